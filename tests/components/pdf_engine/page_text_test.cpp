#include "components/pdf_engine/page_text.h"

#include <gtest/gtest.h>

#include "components/pdf_engine/look_alikes.h"

namespace hexia {
namespace {

using Lines = std::vector<std::string>;

TextBox Box(const std::string& text, double left, double top, double width, double height,
            double ideographWidth = 0) {
    return TextBox{text, left, top, left + width, top + height, ideographWidth};
}

TEST(GroupTextLines, LetterSpacedHeadingIsOneLineBelowItsHeaderLine) {
    Lines lines = GroupTextLines({
        Box("书", 348, 45, 14, 18),
        Box("权", 232, 45, 14, 18),
        Box("利", 261, 45, 14, 18),
        Box("要", 290, 45, 14, 18),
        Box("求", 319, 45, 14, 18),
        Box("申请号：202610000000.0", 420, 30, 103, 11.7),
        Box("1.", 72, 78, 9.5, 15.6),
        Box("一种电压转换器", 84.8, 78, 84, 15.6),
    });
    EXPECT_EQ(lines, (Lines{"申请号：202610000000.0", "权 利 要 求 书", "1. 一种电压转换器"}));
}

TEST(GroupTextLines, SpacesOnlyAtVisibleGaps) {
    // "2mm" and "至" are 2.4 apart (a gap), "至" and "5mm" touch, as do boxes that overlap.
    Lines lines = GroupTextLines({
        Box("2mm", 72, 100, 30, 15.6),
        Box("至", 104.4, 100, 12, 15.6),
        Box("5mm", 116.4, 100, 30, 15.6),
        Box("。", 146, 100, 12, 15.6),
    });
    EXPECT_EQ(lines, (Lines{"2mm 至5mm。"}));
}

TEST(GroupTextLines, BoxesAtTheSameHeightInTwoColumnsShareALine) {
    Lines lines = GroupTextLines({
        Box("参数", 72, 262, 24, 15.6),
        Box("输入电压", 72, 292, 48, 15.6),
        Box("数值", 222, 263, 24, 15.6),
        Box("220", 222, 292, 20, 15.6),
    });
    EXPECT_EQ(lines, (Lines{"参数 数值", "输入电压 220"}));
}

TEST(GroupTextLines, BlocksFarApartOnOneBaselineGoOnLinesOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<TextBox> boxes;
        Lines lines;
    } cases[] = {
        // Agency header: the book name centred, the docket number at the right edge.
        {"docket",
         {Box("NP140840", 463, 50, 42, 13.6), Box("说明书摘要", 262, 48, 70, 18.2, 14),
          Box("本发明公开了一种装置。", 72, 90, 132, 15.6, 12)},
         {"说明书摘要", "NP140840", "本发明公开了一种装置。"}},
        {"published header",
         {Box("CN", 72, 50, 14, 13.6), Box("108809671", 89, 50, 47, 13.6), Box("B", 139, 50, 7, 13.6),
          Box("权", 255, 49, 12, 15.6, 12), Box("利", 279, 49, 12, 15.6, 12),
          Box("要", 303, 49, 12, 15.6, 12), Box("求", 327, 49, 12, 15.6, 12),
          Box("书", 351, 49, 12, 15.6, 12), Box("1/7", 500, 50, 15, 13.6),
          Box("页", 518, 50, 10.5, 13.6, 10.5)},
         {"CN 108809671 B", "权 利 要 求 书", "1/7 页"}},
        // Gaps of one to three character widths are letter spacing.
        {"letter-spaced",
         {Box("权", 200, 45, 14, 18, 14), Box("利", 228, 45, 14, 18, 14), Box("要", 270, 45, 14, 18, 14),
          Box("求", 312, 45, 14, 18, 14), Box("书", 340, 45, 14, 18, 14)},
         {"权 利 要 求 书"}},
        // Distributed alignment spreads the characters evenly, far apart.
        {"evenly spread",
         {Box("说", 90, 45, 14, 18, 14), Box("明", 240, 45, 14, 18, 14), Box("书", 390, 45, 14, 18, 14)},
         {"说 明 书"}},
        // Word gaps, and gaps between ideographs and Latin text or digits.
        {"body line",
         {Box("根据权利要求", 72, 100, 72, 15.6, 12), Box("1", 147, 100, 6, 15.6),
          Box("所述的", 156, 100, 36, 15.6, 12), Box("PWM", 195, 100, 24, 15.6),
          Box("module", 223, 100, 40, 15.6), Box("。", 266, 100, 12, 15.6, 12)},
         {"根据权利要求 1 所述的 PWM module 。"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupTextLines(c.boxes), c.lines) << c.name;
}

TEST(GroupTextLines, SuperscriptJoinsItsLine) {
    Lines lines = GroupTextLines({
        Box("面积为10m", 72, 100, 60, 15.6),
        Box("2", 132, 96, 4, 9),
        Box("下一行", 72, 126, 36, 15.6),
    });
    EXPECT_EQ(lines, (Lines{"面积为10m2", "下一行"}));
}

TEST(GroupTextLines, OversizedFontBoxesOfNeighbouringLinesStayApart) {
    // Boxes 2.85 font sizes tall on a pitch of 1.3 font sizes overlap by more than half;
    // the width of the ideographs gives their true size.
    Lines lines = GroupTextLines({
        Box("第一行文字", 72, 100, 60, 34.2, 12),
        Box("第二行文字", 72, 115.6, 60, 34.2, 12),
        Box("第三行文字", 72, 131.2, 60, 34.2, 12),
    });
    EXPECT_EQ(lines, (Lines{"第一行文字", "第二行文字", "第三行文字"}));
}

TEST(GroupTextLines, NoBoxesGiveNoLines) {
    EXPECT_TRUE(GroupTextLines({}).empty());
    EXPECT_TRUE(GroupTextLines({Box("", 0, 0, 0, 0)}).empty());
}

TEST(FoldLookAlike, MapsLookAlikesToUnifiedIdeographs) {
    struct Case {
        char32_t from;
        char32_t to;
    };
    for (Case c : {Case{0x2F00, 0x4E00},                      // ⼀ Kangxi radical one
                   Case{0x2F64, 0x7528},                      // ⽤
                   Case{0x2FD5, 0x9FA0},                      // last Kangxi radical
                   Case{0x2E9F, 0x6BCD},                      // ⺟ CJK radical supplement
                   Case{0xF900, 0x8C48},                      // 豈 compatibility ideograph
                   Case{0x2F800, 0x4E3D},                     // 丽 supplementary compatibility ideograph
                   Case{0x4E00, 0x4E00},                      // already unified
                   Case{U'A', U'A'}, Case{0xFF0C, 0xFF0C}}) { // full-width comma stays
        EXPECT_EQ(FoldLookAlike(c.from), c.to) << std::hex << static_cast<unsigned>(c.from);
    }
}

} // namespace
} // namespace hexia
