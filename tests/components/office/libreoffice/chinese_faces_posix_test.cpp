// The Chinese faces that scripts/make-faces builds: each carries the vertical
// metrics of its Windows face and its widths (full-width ideographs, Latin at
// half width where the Windows face has it), read back from the files as
// LibreOffice and fontconfig read them.
#include "components/office/libreoffice/office_font_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;

struct Metrics {
    int upm = 0;
    int ascender = 0, descender = 0, lineGap = 0;             // hhea
    int typoAscender = 0, typoDescender = 0, typoLineGap = 0; // OS/2
    int winAscent = 0, winDescent = 0;                        // OS/2
    bool useTypoMetrics = false;
    int latinAdvance = 0;     // of "A"
    int ideographAdvance = 0; // of "中"
};

class Sfnt {
public:
    // Read where the tables are: the files are tens of megabytes.
    explicit Sfnt(const fs::path& file) : in_(file, std::ios::binary) {}

    // The offset of each face's table directory.
    std::vector<std::size_t> Faces() const {
        if (Tag(0) != "ttcf") {
            return {0};
        }
        std::vector<std::size_t> faces;
        for (std::uint32_t i = 0; i < U32(8); ++i) {
            faces.push_back(U32(12 + 4 * i));
        }
        return faces;
    }

    std::optional<std::size_t> Table(std::size_t face, const std::string& tag) const {
        for (std::size_t i = 0; i < U16(face + 4); ++i) {
            const std::size_t record = face + 12 + 16 * i;
            if (Tag(record) == tag) {
                return U32(record + 8);
            }
        }
        return std::nullopt;
    }

    // The Windows English family name (name ID 1), ASCII only.
    std::string Family(std::size_t face) const {
        const std::size_t name = *Table(face, "name");
        const std::size_t strings = name + U16(name + 4);
        for (std::size_t i = 0; i < U16(name + 2); ++i) {
            const std::size_t record = name + 6 + 12 * i;
            if (U16(record) == 3 && U16(record + 6) == 1) {
                std::string family;
                for (std::size_t at = 0; at < U16(record + 8); at += 2) {
                    family += static_cast<char>(U16(strings + U16(record + 10) + at));
                }
                return family;
            }
        }
        return {};
    }

    Metrics Read(std::size_t face) const {
        Metrics m;
        const std::size_t head = *Table(face, "head"), hhea = *Table(face, "hhea"),
                          os2 = *Table(face, "OS/2");
        m.upm = U16(head + 18);
        m.ascender = S16(hhea + 4);
        m.descender = S16(hhea + 6);
        m.lineGap = S16(hhea + 8);
        m.useTypoMetrics = (U16(os2 + 62) & (1 << 7)) != 0;
        m.typoAscender = S16(os2 + 68);
        m.typoDescender = S16(os2 + 70);
        m.typoLineGap = S16(os2 + 72);
        m.winAscent = U16(os2 + 74);
        m.winDescent = U16(os2 + 76);
        m.latinAdvance = Advance(face, Glyph(face, U'A'), hhea);
        m.ideographAdvance = Advance(face, Glyph(face, U'中'), hhea);
        return m;
    }

private:
    // The glyph of a BMP character in the Windows Unicode cmap (format 4).
    int Glyph(std::size_t face, char32_t c) const {
        const std::size_t cmap = *Table(face, "cmap");
        for (std::size_t i = 0; i < U16(cmap + 2); ++i) {
            const std::size_t record = cmap + 4 + 8 * i;
            const std::size_t sub = cmap + U32(record + 4);
            if (U16(record) != 3 || U16(record + 2) != 1 || U16(sub) != 4) {
                continue;
            }
            const std::size_t segments = U16(sub + 6) / 2;
            const std::size_t ends = sub + 14, starts = ends + 2 * segments + 2;
            const std::size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
            for (std::size_t s = 0; s < segments; ++s) {
                if (c > U16(ends + 2 * s) || c < U16(starts + 2 * s)) {
                    continue;
                }
                const std::size_t range = U16(ranges + 2 * s);
                if (range == 0) {
                    return (c + U16(deltas + 2 * s)) & 0xFFFF;
                }
                const int glyph = U16(ranges + 2 * s + range + 2 * (c - U16(starts + 2 * s)));
                return glyph == 0 ? 0 : (glyph + U16(deltas + 2 * s)) & 0xFFFF;
            }
        }
        return 0;
    }

    int Advance(std::size_t face, int glyph, std::size_t hhea) const {
        const int longMetrics = U16(hhea + 34);
        return U16(*Table(face, "hmtx") + 4 * std::min(glyph, longMetrics - 1));
    }

    std::string Bytes(std::size_t at, std::size_t count) const {
        std::string bytes(count, '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(bytes.data(), static_cast<std::streamsize>(count));
        return in_ ? bytes : std::string(count, '\0');
    }
    std::string Tag(std::size_t at) const { return Bytes(at, 4); }
    std::uint32_t U16(std::size_t at) const {
        const std::string b = Bytes(at, 2);
        return static_cast<std::uint8_t>(b[0]) << 8 | static_cast<std::uint8_t>(b[1]);
    }
    int S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }

    mutable std::ifstream in_;
};

// The Windows faces' values in their own units per em (docs/chinese-faces.md
// gives their sources); each built face must carry the same in ems, except
// that its hhea line is Word's East Asian line: 1.3 times the Windows face's,
// the extra split evenly above and below.
struct WindowsFace {
    int upm;
    int ascender, descender, lineGap;
    int typoAscender, typoDescender, typoLineGap;
    int winAscent, winDescent;
    bool halfWidthLatin;
};

const WindowsFace SimSun{256, 220, -36, 0, 220, -36, 0, 220, 36, true};
const WindowsFace YaHei{2048, 2167, -536, 0, 1638, -410, 0, 2167, 536, false};
const WindowsFace DengXian{1000, 880, -120, 0, 880, -120, 0, 880, 120, false};

TEST(ChineseFaces, CarryTheWindowsFacesMetricsAndWidths) {
    const std::string folder = ChineseFacesFolder();
    ASSERT_FALSE(folder.empty()) << "no faces: scripts/make-faces makes them in the build";
    const std::map<std::string, WindowsFace> expected = {
        {"Hexia Song", SimSun},
        {"Hexia Hei", SimSun},
        {"Hexia Kai", SimSun},
        {"Hexia FangSong", SimSun},
        {"Hexia YaHei", YaHei},
        {"Hexia DengXian", DengXian},
        {"Hexia DengXian Light", DengXian},
    };
    std::map<std::string, int> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const Sfnt file(entry.path());
        if (entry.path().extension() != ".otf" && entry.path().extension() != ".ttc") {
            continue;
        }
        for (std::size_t face : file.Faces()) {
            const std::string family = file.Family(face);
            SCOPED_TRACE(family + " in " + entry.path().filename().string());
            ASSERT_TRUE(expected.count(family));
            ++found[family];
            const WindowsFace& w = expected.at(family);
            const Metrics m = file.Read(face);
            // Rounded to the built face's own units.
            auto same = [&](int built, double windows) {
                return std::abs(static_cast<double>(built) / m.upm - windows / w.upm) <= 0.5 / m.upm + 1e-9;
            };
            const double extra = 0.3 * (w.ascender - w.descender) / 2;
            EXPECT_TRUE(same(m.ascender, w.ascender + extra)) << m.ascender;
            EXPECT_TRUE(same(m.descender, w.descender - extra)) << m.descender;
            EXPECT_TRUE(same(m.lineGap, w.lineGap)) << m.lineGap;
            EXPECT_TRUE(same(m.typoAscender, w.typoAscender)) << m.typoAscender;
            EXPECT_TRUE(same(m.typoDescender, w.typoDescender)) << m.typoDescender;
            EXPECT_TRUE(same(m.typoLineGap, w.typoLineGap)) << m.typoLineGap;
            EXPECT_TRUE(same(m.winAscent, w.winAscent)) << m.winAscent;
            EXPECT_TRUE(same(m.winDescent, w.winDescent)) << m.winDescent;
            EXPECT_FALSE(m.useTypoMetrics);
            EXPECT_EQ(m.ideographAdvance, m.upm);
            if (w.halfWidthLatin) {
                EXPECT_EQ(2 * m.latinAdvance, m.upm);
            } else {
                EXPECT_GT(m.latinAdvance, 0);
                EXPECT_NE(2 * m.latinAdvance, m.upm);
            }
        }
    }
    // YaHei and DengXian have a bold face too.
    EXPECT_EQ(found, (std::map<std::string, int>{{"Hexia Song", 1},
                                                 {"Hexia Hei", 1},
                                                 {"Hexia Kai", 1},
                                                 {"Hexia FangSong", 1},
                                                 {"Hexia YaHei", 2},
                                                 {"Hexia DengXian", 2},
                                                 {"Hexia DengXian Light", 1}}));
}

} // namespace
} // namespace hexia::office
