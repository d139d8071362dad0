#include "components/office/libreoffice/font_substitution.h"

#include "components/office/libreoffice/office_profile.h"

#include <algorithm>

namespace hexia::office {

namespace {

const std::string SerifSc = "Noto Serif CJK SC";
const std::string SansSc = "Noto Sans CJK SC";
// Debian has no FangSong face with Simplified Chinese forms. FangSong is a
// Song structure drawn with a brush; of the faces there are, the kai one
// comes closest, and LibreOffice's own fallback list for FangSong also goes
// to kai faces.
const std::string KaiCn = "AR PL UKai CN";

const std::string SubstitutionPath = "/org.openoffice.Office.Common/Font/Substitution";
const std::string LinguisticPath = "/org.openoffice.Office.Linguistic/General";

std::string Prop(const std::string& name, const std::string& value) {
    return "<prop oor:name=\"" + name + "\" oor:op=\"fuse\"><value>" + XmlEscaped(value) + "</value></prop>";
}

} // namespace

const std::vector<FontReplacement>& ChineseFontReplacements() {
    // Each first to our face with the Windows face's metrics, so that a page
    // holds the lines it holds in Word; where that is missing, to the
    // distribution's face of the same style. The GB2312 names are those of
    // older Windows versions; where the later family is installed, it is
    // the one Word would take for them.
    static const std::vector<FontReplacement> table = {
        {"宋体", {"Hexia Song", SerifSc}},
        {"SimSun", {"Hexia Song", SerifSc}},
        {"新宋体", {"Hexia Song", SerifSc}},
        {"NSimSun", {"Hexia Song", SerifSc}},
        {"黑体", {"Hexia Hei", SansSc}},
        {"SimHei", {"Hexia Hei", SansSc}},
        {"微软雅黑", {"Hexia YaHei", SansSc}},
        {"Microsoft YaHei", {"Hexia YaHei", SansSc}},
        {"等线", {"Hexia DengXian", SansSc}},
        {"DengXian", {"Hexia DengXian", SansSc}},
        {"等线 Light", {"Hexia DengXian Light", SansSc}},
        {"DengXian Light", {"Hexia DengXian Light", SansSc}},
        {"楷体", {"Hexia Kai", KaiCn}},
        {"KaiTi", {"Hexia Kai", KaiCn}},
        {"楷体_GB2312", {"KaiTi", "Hexia Kai", KaiCn}},
        {"KaiTi_GB2312", {"KaiTi", "Hexia Kai", KaiCn}},
        {"仿宋", {"Hexia FangSong", KaiCn}},
        {"FangSong", {"Hexia FangSong", KaiCn}},
        {"仿宋_GB2312", {"FangSong", "Hexia FangSong", KaiCn}},
        {"FangSong_GB2312", {"FangSong", "Hexia FangSong", KaiCn}},
    };
    return table;
}

std::string WithChineseFonts(std::string text, const std::function<bool(const std::string&)>& installed) {
    RemoveProfileItems(text, "<item oor:path=\"" + SubstitutionPath);
    RemoveProfileItems(text, "<item oor:path=\"" + LinguisticPath, "oor:name=\"DefaultLocale_CJK\"");
    std::string items;
    int entries = 0;
    for (const auto& replacement : ChineseFontReplacements()) {
        if (installed(replacement.font)) {
            continue;
        }
        auto substitute =
            std::find_if(replacement.substitutes.begin(), replacement.substitutes.end(), installed);
        if (substitute == replacement.substitutes.end()) {
            continue;
        }
        // "Always": LibreOffice consults the table before the system's font
        // matching. Without it the table is never used on Linux, where
        // fontconfig offers some CJK face for any missing name and that
        // counts as the font being found. Which is why a font that is
        // installed gets no entry: it is used as it is.
        items += "<item oor:path=\"" + SubstitutionPath + "/FontPairs\"><node oor:name=\"hexia-" +
                 std::to_string(++entries) + "\" oor:op=\"replace\">" + Prop("Always", "true") +
                 Prop("OnScreenOnly", "false") + Prop("ReplaceFont", replacement.font) +
                 Prop("SubstituteFont", *substitute) + "</node></item>\n";
    }
    if (entries > 0) {
        items += "<item oor:path=\"" + SubstitutionPath + "\">" + Prop("Replacement", "true") + "</item>\n";
    }
    // A document that gives its East Asian text no language takes this one:
    // it picks the default faces, and the Simplified Chinese glyph forms of
    // faces that cover several regions (Noto CJK), whatever the user's
    // locale. Under a Japanese locale the same text comes out in Japanese
    // forms otherwise.
    items += "<item oor:path=\"" + LinguisticPath + "\">" + Prop("DefaultLocale_CJK", "zh-CN") + "</item>\n";
    return WithProfileItems(std::move(text), items);
}

bool SeedProfileFonts(const std::string& profileFolder) {
    const std::string text = ReadProfileModifications(profileFolder);
    std::vector<std::string> families;
    for (const auto& replacement : ChineseFontReplacements()) {
        families.push_back(replacement.font);
        families.insert(families.end(), replacement.substitutes.begin(), replacement.substitutes.end());
    }
    const std::set<std::string> installed = InstalledFonts(families);
    const std::string seeded =
        WithChineseFonts(text, [&](const std::string& family) { return installed.count(family) > 0; });
    return seeded == text || WriteProfileModifications(profileFolder, seeded);
}

} // namespace hexia::office
