// The fonts of our office profiles: the replacement table written into them,
// and a real conversion whose PDF shows each named font in its mapped face,
// with Simplified Chinese glyph forms.
#include "components/office/libreoffice/font_substitution.h"
#include "components/office/libreoffice/libreoffice_word.h"
#include "components/office/libreoffice/office_font_config.h"

#include "components/office/docx_fixture.h"
#include "components/office/office_test_support.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

int Count(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

TEST(WithChineseFonts, WritesEntriesOnlyForMissingFontsWithInstalledSubstitutes) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n";
    const std::string other = "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop "
                              "oor:name=\"FirstRun\" oor:op=\"fuse\"><value>false</value></prop></item>\n";
    const std::string stale = "<item oor:path=\"/org.openoffice.Office.Common/Font/Substitution/FontPairs\">"
                              "<node oor:name=\"old\" oor:op=\"replace\"><prop oor:name=\"ReplaceFont\" "
                              "oor:op=\"fuse\"><value>Old</value></prop></node></item>\n";
    const std::string locale =
        "<item oor:path=\"/org.openoffice.Office.Linguistic/General\"><prop "
        "oor:name=\"DefaultLocale_CJK\" oor:op=\"fuse\"><value>ja-JP</value></prop></item>\n";
    const std::set<std::string> substitutes = {"Noto Serif CJK SC", "Noto Sans CJK SC", "AR PL UKai CN"};
    const std::set<std::string> ourFaces = {"Hexia Song",          "Hexia Hei",      "Hexia YaHei",
                                            "Hexia Kai",           "Hexia FangSong", "Hexia DengXian",
                                            "Hexia DengXian Light"};
    const std::set<std::string> windowsFonts = {"宋体", "SimSun", "黑体", "SimHei", "FangSong"};
    auto with = [](std::set<std::string> all, const std::set<std::string>& more) {
        all.insert(more.begin(), more.end());
        return all;
    };
    const struct {
        const char* name;
        std::set<std::string> installed;
        int entries;
        std::string fangSongGb2312; // its substitute, "" for none
        std::vector<std::string> absent;
    } cases[] = {
        {"Linux with our faces",
         with(substitutes, ourFaces),
         20,
         "Hexia FangSong",
         {"<value>Noto Serif CJK SC</value>", "<value>AR PL UKai CN</value>", "Old", "ja-JP"}},
        {"Linux without them", substitutes, 20, "AR PL UKai CN", {"Hexia", "Old", "ja-JP"}},
        {"Windows fonts installed beside them",
         with(with(substitutes, ourFaces), windowsFonts),
         15,
         "FangSong",
         {"<value>宋体</value>", "<value>SimSun</value>", "<value>黑体</value>", "Old"}},
        {"no substitutes installed", {}, 0, "", {"Replacement", "Old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            WithChineseFonts(head + stale + other + locale + "</oor:items>\n",
                             [&](const std::string& family) { return c.installed.count(family) > 0; });
        EXPECT_EQ(Count(text, "<node oor:name=\"hexia-"), c.entries);
        EXPECT_EQ(Count(text, "<value>zh-CN</value>"), 1);
        EXPECT_EQ(Count(text, other), 1);
        EXPECT_EQ(text.rfind("</oor:items>\n"), text.size() - 13);
        if (!c.fangSongGb2312.empty()) {
            EXPECT_NE(text.find("<value>仿宋_GB2312</value></prop><prop oor:name=\"SubstituteFont\" "
                                "oor:op=\"fuse\"><value>" +
                                c.fangSongGb2312 + "</value>"),
                      std::string::npos);
        }
        for (const auto& piece : c.absent) {
            EXPECT_EQ(text.find(piece), std::string::npos) << piece;
        }
        // Seeding again changes nothing.
        EXPECT_EQ(WithChineseFonts(text, [&](const std::string& f) { return c.installed.count(f) > 0; }),
                  text);
    }
    EXPECT_NE(WithChineseFonts("", [](const std::string&) { return false; }).find("<oor:items"),
              std::string::npos);
}

// The family that `config` (null: the system's) matches for a fontconfig
// pattern such as "Arial:lang=zh-cn", as LibreOffice asks for a font it does
// not have.
std::string Matched(FcConfig* config, const std::string& name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* family = nullptr;
    std::string found = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
                            ? reinterpret_cast<const char*>(family)
                            : "";
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

// Chinese text in a font that is neither installed nor in the table falls
// back to the serif face; Latin names and other languages match as before.
TEST(OfficeFontEnvironment, MissingChineseFontsFallBackToTheSerifFace) {
    TempDir dir;
    const auto environment = OfficeFontEnvironment(dir / "profile");
    ASSERT_EQ(environment.size(), 1u);
    const std::string prefix = "FONTCONFIG_FILE=";
    ASSERT_EQ(environment[0].rfind(prefix, 0), 0u);
    const std::string file = environment[0].substr(prefix.size());
    EXPECT_EQ(file.rfind(dir / "profile", 0), 0u);
    FcConfig* ours = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(ours, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(ours));
    const struct {
        std::string pattern;
        std::string family; // "" for the system's match
    } rows[] = {
        {"方正小标宋简体:lang=zh-cn", "Noto Serif CJK SC"},
        {"华文中宋:lang=zh-cn:weight=bold", "Noto Serif CJK SC"},
        {"Noto Sans CJK SC:lang=zh-cn", "Noto Sans CJK SC"},
        {"sans-serif:lang=zh-cn", "Noto Sans CJK SC"},
        {"方正小标宋简体:lang=ja", ""},
        {"No Such Latin Font:lang=en-us", ""},
        {"Times New Roman:lang=zh-cn", ""},
        {"Arial:lang=zh-cn", ""},
        {"Calibri:lang=zh-cn", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Matched(ours, row.pattern), row.family.empty() ? Matched(nullptr, row.pattern) : row.family)
            << row.pattern;
    }
    FcConfigDestroy(ours);
    // Written once: a second start finds it in place.
    EXPECT_EQ(OfficeFontEnvironment(dir / "profile"), environment);
}

std::string StreamText(QPDFObjectHandle stream) {
    auto data = stream.getStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// A font is found under any of its family names: SimSun must count as
// installed when a document names it 宋体.
TEST(InstalledFonts, FindsFamiliesByTheirLocalizedNamesToo) {
    EXPECT_EQ(InstalledFonts({"文泉驿正黑", "WenQuanYi Zen Hei", "No Such Font 无此字体"}),
              (std::set<std::string>{"文泉驿正黑", "WenQuanYi Zen Hei"}));
}

// The glyph names (LibreOffice writes "cid<N>", the glyph of the face's
// shared CFF table) by PDF font and character, read from each embedded
// font's program and its ToUnicode map.
std::map<std::string, std::map<char32_t, std::string>> GlyphNames(const std::string& pdf) {
    std::map<std::string, std::map<char32_t, std::string>> names;
    QPDF file;
    file.processFile(pdf.c_str());
    const std::regex unicode("<([0-9A-Fa-f]+)> *<([0-9A-Fa-f]+)>");
    const std::regex glyph("dup (\\d+) /(\\S+) put");
    for (auto& page : QPDFPageDocumentHelper(file).getAllPages()) {
        for (auto& [key, font] : page.getObjectHandle().getKey("/Resources").getKey("/Font").ditems()) {
            QPDFObjectHandle program = font.getKey("/FontDescriptor").getKey("/FontFile");
            if (!font.getKey("/ToUnicode").isStream() || !program.isStream()) {
                continue;
            }
            std::map<int, char32_t> characters;
            const std::string map = StreamText(font.getKey("/ToUnicode"));
            for (std::sregex_iterator it(map.begin(), map.end(), unicode), end; it != end; ++it) {
                characters[std::stoi((*it)[1], nullptr, 16)] = std::stoul((*it)[2], nullptr, 16);
            }
            auto& byCharacter = names[font.getKey("/BaseFont").getName().substr(1)];
            const std::string data = StreamText(program);
            for (std::sregex_iterator it(data.begin(), data.end(), glyph), end; it != end; ++it) {
                if (characters.count(std::stoi((*it)[1]))) {
                    byCharacter[characters[std::stoi((*it)[1])]] = (*it)[2];
                }
            }
        }
    }
    return names;
}

// Per page, the characters shown and the PDF font of each.
std::vector<std::vector<std::pair<char32_t, std::string>>> PageGlyphs(const std::string& pdf) {
    std::vector<std::vector<std::pair<char32_t, std::string>>> pages;
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(pdf));
    for (int i = 0; document && i < document->pages(); ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        auto& glyphs = pages.emplace_back();
        for (auto& box : page->text_list(poppler::page::text_list_include_font)) {
            const poppler::ustring text = box.text();
            for (std::size_t c = 0; c < text.size(); ++c) {
                glyphs.emplace_back(text[c], box.get_font_name(static_cast<int>(c)));
            }
        }
    }
    return pages;
}

std::string PageOfRun(const std::string& font, const std::string& text, const std::string& language = "") {
    std::string properties;
    if (!font.empty()) {
        properties +=
            "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:eastAsia=\"" + font + "\"/>";
    }
    if (!language.empty()) {
        properties += "<w:lang w:eastAsia=\"" + language + "\"/>";
    }
    return "<w:p><w:r><w:rPr>" + properties + "</w:rPr><w:t>" + text +
           "</w:t></w:r></w:p><w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
}

// Under a Japanese locale, where LibreOffice would otherwise take Japanese
// faces and forms for text that names no language.
TEST(LibreOfficeFonts, NamedChineseFontsComeOutInTheirMappedFacesWithSimplifiedForms) {
    if (FindSoffice().empty()) {
        GTEST_FAIL() << "LibreOffice is not installed (scripts/setup installs it)";
    }
    // Text in two characters whose Japanese and Simplified Chinese forms differ.
    const std::string sample = "宋文";
    const struct {
        std::string font; // "" names no font
        std::string text;
        std::string face;  // in the PDF font's name
        std::string forms; // the reference run whose glyphs it shows, "" for faces of one region
    } rows[] = {
        {"宋体", sample, "HexiaSerif-CJK", "serif"},
        {"SimSun", sample, "HexiaSerif-CJK", "serif"},
        {"黑体", sample, "HexiaSans-CJK", "sans"},
        {"Microsoft YaHei", sample, "HexiaSans-CJK", "sans"},
        {"等线", sample, "HexiaSans-CJK", "sans"},
        {"楷体", sample, "HexiaKai", ""},
        {"仿宋", sample, "HexiaFangSong", ""},
        {"", sample, "NotoSerifCJK", "serif"},
        {"方正小标宋简体", sample, "NotoSerifCJK", "serif"}, // neither installed nor in the table
        {"Times New Roman", "Claims", "LiberationSerif", ""},
        {"No Such Latin Font", "Claims", "DejaVuSans", ""},
    };
    // The reference runs name a face and a language: these glyphs are the
    // forms of that region by construction.
    const std::vector<std::pair<std::string, std::string>> references = {
        {"serif", PageOfRun("Noto Serif CJK SC", sample, "zh-CN")},
        {"sans", PageOfRun("Noto Sans CJK SC", sample, "zh-CN")},
        {"serif JP", PageOfRun("Noto Serif CJK JP", sample, "ja-JP")},
        {"sans JP", PageOfRun("Noto Sans CJK JP", sample, "ja-JP")},
    };
    TempDir dir;
    std::string body;
    for (const auto& row : rows) {
        body += PageOfRun(row.font, row.text);
    }
    for (const auto& reference : references) {
        body += reference.second;
    }
    ASSERT_TRUE(testing::WriteDocx(dir / "fonts.docx", body + "<w:sectPr/>"));

    // ASCII names: a locale that the system may not have leaves the office
    // reading its arguments as ASCII.
    const char* oldLanguage = std::getenv("LC_ALL");
    const std::string saved = oldLanguage ? oldLanguage : "";
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = LibreOfficeOptions::Mode::Automatic;
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    OfficeStatus status = word->get_Documents()
                              ->Open(dir / "fonts.docx", false)
                              ->ExportAsFixedFormat(dir / "fonts.pdf", wdExportFormatPDF);
    word->Quit();
    oldLanguage ? ::setenv("LC_ALL", saved.c_str(), 1) : ::unsetenv("LC_ALL");
    ASSERT_EQ(status, OfficeStatus::Ok);

    const auto names = GlyphNames(dir / "fonts.pdf");
    const auto pages = PageGlyphs(dir / "fonts.pdf");
    ASSERT_GE(pages.size(), std::size(rows) + references.size());
    // The glyph of each sample character on a page, by its PDF font.
    auto glyphsOf = [&](std::size_t page) {
        std::vector<std::string> glyphs;
        for (const auto& [character, font] : pages[page]) {
            auto byFont = names.find(font);
            glyphs.push_back(byFont == names.end() || !byFont->second.count(character)
                                 ? "?"
                                 : byFont->second.at(character));
        }
        return glyphs;
    };
    std::map<std::string, std::vector<std::string>> referenceGlyphs;
    for (std::size_t i = 0; i < references.size(); ++i) {
        referenceGlyphs[references[i].first] = glyphsOf(std::size(rows) + i);
    }
    // Else the sample does not tell the regions apart and the check below proves nothing.
    ASSERT_NE(referenceGlyphs["serif"], referenceGlyphs["serif JP"]);
    ASSERT_NE(referenceGlyphs["sans"], referenceGlyphs["sans JP"]);

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.font.empty() ? "no font named" : row.font);
        ASSERT_FALSE(pages[i].empty());
        for (const auto& [character, font] : pages[i]) {
            EXPECT_NE(font.find(row.face), std::string::npos) << font;
        }
        if (!row.forms.empty()) {
            EXPECT_EQ(glyphsOf(i), referenceGlyphs[row.forms]);
        }
    }
}

} // namespace
} // namespace hexia::office
