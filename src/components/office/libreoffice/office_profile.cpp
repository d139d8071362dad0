#include "components/office/libreoffice/office_profile.h"

#include "util/file_lock.h"
#include "util/process.h"
#include "util/utf8_path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string VersionItem(const std::string& version) {
    return "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
           "oor:op=\"fuse\"><value>" +
           version + "</value></prop></item>\n";
}

bool IsPlainVersion(const std::string& version) {
    return !version.empty() && version.size() < 16 &&
           version.find_first_not_of("0123456789.") == std::string::npos;
}

} // namespace

std::string InstalledOfficeVersion(const std::string& programFolder) {
    const std::string data = ReadFile(PathFromUtf8(programFolder) / ".." / "share" / "registry" / "main.xcd");
    const std::string key = "<prop oor:name=\"ooSetupVersion\">";
    std::size_t at = data.find(key);
    if (at == std::string::npos) {
        return "";
    }
    at = data.find("<value>", at);
    const std::size_t end = at == std::string::npos ? at : data.find("</value>", at);
    if (end == std::string::npos) {
        return "";
    }
    std::string version = data.substr(at + 7, end - at - 7);
    return IsPlainVersion(version) ? version : "";
}

bool SeedProfileVersion(const std::string& profileFolder, const std::string& version) {
    if (!IsPlainVersion(version)) {
        return false;
    }
    std::string text = ReadProfileModifications(profileFolder);
    const std::string item = VersionItem(version);
    if (text.find(item) != std::string::npos) {
        return true;
    }
    // Another version recorded before (the office was upgraded): that item
    // goes, ours takes its place.
    const std::size_t old = text.find("<prop oor:name=\"ooSetupLastVersion\"");
    if (old != std::string::npos) {
        const std::size_t begin = text.rfind("<item", old);
        const std::size_t end = text.find("</item>", old);
        if (begin != std::string::npos && end != std::string::npos) {
            std::size_t after = end + 7;
            if (after < text.size() && text[after] == '\n') {
                ++after;
            }
            text.erase(begin, after - begin);
        }
    }
    return WriteProfileModifications(profileFolder, WithProfileItems(text, item));
}

std::string WithProfileItems(std::string text, const std::string& items) {
    const std::size_t close = text.rfind("</oor:items>");
    if (close == std::string::npos) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n" +
               items + "</oor:items>\n";
    }
    text.insert(close, items);
    return text;
}

void RemoveProfileItems(std::string& text, const std::string& itemStart, const std::string& holding) {
    std::size_t at = 0;
    while ((at = text.find(itemStart, at)) != std::string::npos) {
        std::size_t end = text.find("</item>", at);
        if (end == std::string::npos) {
            return;
        }
        end += 7;
        if (end < text.size() && text[end] == '\n') {
            ++end;
        }
        if (!holding.empty() && text.substr(at, end - at).find(holding) == std::string::npos) {
            at = end;
            continue;
        }
        text.erase(at, end - at);
    }
}

std::string ReadProfileModifications(const std::string& profileFolder) {
    return ReadFile(PathFromUtf8(profileFolder) / "user" / "registrymodifications.xcu");
}

bool WriteProfileModifications(const std::string& profileFolder, const std::string& text) {
    return WriteProfileFile(Utf8FromPath(PathFromUtf8(profileFolder) / "user" / "registrymodifications.xcu"),
                            text);
}

std::string ReadProfileFile(const std::string& file) {
    return ReadFile(PathFromUtf8(file));
}

bool WriteProfileFile(const std::string& file, const std::string& text) {
    const fs::path path = PathFromUtf8(file);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Written beside and renamed, so that the office never reads half a file.
    fs::path temporary = path;
    temporary += ".hexia-" + std::to_string(CurrentProcessId());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

int LockProfile(const std::string& profile) {
    std::error_code ignored;
    fs::create_directories(PathFromUtf8(profile).parent_path(), ignored);
    return AcquireFileLock(profile + ".lock", LockMode::Exclusive, false);
}

} // namespace hexia::office
