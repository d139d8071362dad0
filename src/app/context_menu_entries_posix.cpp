// On Linux the entries are desktop entries in $XDG_DATA_HOME/applications
// (~/.local/share/applications): one for the Word types, one for PDF, so each
// option adds and removes its own. They are hidden from the applications menu
// and offered by file managers for their MIME types.
#include "app/context_menu_entries.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

extern char** environ;

namespace hexia {

namespace {

namespace fs = std::filesystem;

struct DesktopEntry {
    const char* fileName;
    const char* mimeTypes;
};

const DesktopEntry WordEntry{"hexia-split-word.desktop",
                             "application/msword;"
                             "application/vnd.openxmlformats-officedocument.wordprocessingml.document;"};
const DesktopEntry PdfEntry{"hexia-split-pdf.desktop", "application/pdf;"};

// $XDG_DATA_HOME/applications, or ~/.local/share/applications when the
// variable is unset or relative; empty when there is no home folder.
fs::path EntryFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return fs::path(data) / "applications";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return fs::path(home) / ".local" / "share" / "applications";
    return {};
}

// The program as one argument of the Exec key: quoted, with the characters
// that stay special inside quotes escaped, then with the escapes of a string
// value applied over that (so a backslash becomes four), and "%" doubled
// because field codes start with it.
std::string ExecArgument(const std::string& program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

std::string EntryText(const DesktopEntry& entry, const std::string& program) {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") +
           ContextMenuText +
           "\n"
           "Icon=hexia\n"
           "Exec=" +
           ExecArgument(program) +
           " %F\n"
           "MimeType=" +
           entry.mimeTypes +
           "\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

std::string Reason(const std::error_code& error) {
    return error.message();
}

// Writes the entry beside its place and moves it there, so that a file
// manager never reads half an entry. "" when written, else the reason.
std::string WriteEntry(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return Reason(error);
    const fs::path partial = file.parent_path() / ("." + file.filename().string() + ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return std::strerror(errno);
        out << text;
        out.close();
        if (!out) {
            fs::remove(partial, error);
            return "写入失败";
        }
    }
    fs::rename(partial, file, error);
    if (error) {
        const std::string reason = Reason(error);
        fs::remove(partial, error);
        return reason;
    }
    return {};
}

// Tells the desktop that the entries changed, when its tool is installed; file
// managers that watch the folder see the change without it.
void RefreshDesktopDatabase(const fs::path& folder) {
    const std::string folderText = folder.string();
    char tool[] = "update-desktop-database";
    char quiet[] = "--quiet";
    char* arguments[] = {tool, quiet, const_cast<char*>(folderText.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, tool, &actions, nullptr, arguments, environ) == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

std::vector<std::string> ApplyContextMenuEntries(const SettingsOptions& options,
                                                 const std::string& programPath) {
    std::vector<std::string> failures;
    const fs::path folder = EntryFolder();
    bool changed = false;
    for (const auto& [entry, wanted] :
         {std::pair{&WordEntry, options.xz1}, std::pair{&PdfEntry, options.xz2}}) {
        if (folder.empty()) {
            failures.push_back(std::string(entry->fileName) + "：找不到用户的主文件夹（HOME 未设置）");
            continue;
        }
        const fs::path file = folder / entry->fileName;
        if (wanted) {
            std::string reason = programPath.empty() || programPath.find_first_of("\r\n") != std::string::npos
                                     ? "本程序的路径无法写入桌面文件"
                                     : WriteEntry(file, EntryText(*entry, programPath));
            if (!reason.empty())
                failures.push_back("无法写入 " + file.string() + "：" + reason);
            else
                changed = true;
        } else {
            std::error_code error;
            if (fs::remove(file, error))
                changed = true;
            else if (error)
                failures.push_back("无法删除 " + file.string() + "：" + Reason(error));
        }
    }
    if (changed)
        RefreshDesktopDatabase(folder);
    return failures;
}

} // namespace hexia
