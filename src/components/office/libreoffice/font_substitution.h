// The fonts that Chinese patent documents name, replaced in our office
// profiles by the closest Simplified Chinese faces that Linux distributions
// ship, so that a book looks like the document in Word. Only our own
// profiles get the table; the user's LibreOffice settings are never touched.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace hexia::office {

struct FontReplacement {
    std::string font;                     // as a document names it, in Chinese or in English
    std::vector<std::string> substitutes; // the first of them installed stands in for it
};

// 宋体 and the other Windows families, each to its serif, sans or kai face.
const std::vector<FontReplacement>& ChineseFontReplacements();

// `text` (a registrymodifications.xcu, or "" for none) with our replacement
// table in place of any earlier one: an entry for each font that
// `installed` does not know, to the first of its substitutes that it does. East Asian text
// whose font is not named takes the Simplified Chinese default faces.
std::string WithChineseFonts(std::string text, const std::function<bool(const std::string&)>& installed);

// Writes WithChineseFonts for the fonts installed on this machine into
// `profileFolder`, unless the profile has it already. False when the file
// could not be written.
bool SeedProfileFonts(const std::string& profileFolder);

// Those of `families` that are installed (under any of their names, so
// "宋体" is found when SimSun is installed).
std::set<std::string> InstalledFonts(const std::vector<std::string>& families);

} // namespace hexia::office
