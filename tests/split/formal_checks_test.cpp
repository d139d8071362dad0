#include "split/formal_checks.h"

#include <gtest/gtest.h>

#include "split/claim_checks.h"

namespace hexia {
namespace {

// A clean application as the PDF component gives its pages: docket number
// and page number around each book, claims with sub-items, a description
// that names a book inside a sentence.
const std::string Abstract = "说明书摘要\r\nNP140840\r\n本发明公开了一种装置，包括壳体和线圈。\r\n1";
const std::string AbstractDrawing = "摘要附图\r\n图1\r\n1";
const std::string Claims = "权利要求书\r\n1.一种装置，包括以下步骤：\r\n步骤1，采集电压。\r\n(1)D=V。\r\n"
                           "2.根据权利要求1所述的装置，包括B。\r\n3.根据权利要求1或2所述的装置，包括C。\r\n1";
const std::string Description = "说明书\r\n一种装置\r\n技术领域\r\n本发明涉及电源技术领域。\r\n背景技术\r\n"
                                "现有装置不稳定。\r\n发明内容\r\n本发明提供一种装置。\r\n附图说明\r\n"
                                "如说明书附图所示，图1为结构图。\r\n具体实施方式\r\n实施例见图1。\r\n1";
const std::string Drawings = "说明书附图\r\n图1\r\n1";

const std::vector<std::string> CleanPages = {Abstract, AbstractDrawing, Claims, Description, Drawings};

struct Document {
    std::vector<std::string> pages = CleanPages;
    std::vector<std::string> wordSections = {};
    // By page; pages left out are A4.
    std::vector<PageSizeMm> sizes = {};
};

std::string Findings(const Document& document) {
    std::vector<std::string> pages;
    for (const std::string& raw : document.pages)
        pages.push_back(CleanPageText(raw));
    const PageAnalysis analysis = AnalysePages(pages);
    std::vector<PageSizeMm> sizes = document.sizes;
    sizes.resize(pages.size(), {210, 297});
    return FormalCheckLines({analysis, pages, document.wordSections, sizes});
}

// `count` characters of body text, the last a full stop.
std::string Body(int count) {
    std::string text;
    for (int i = 1; i < count; ++i)
        text += "字";
    return text + "。";
}

std::vector<std::string> With(std::size_t index, const std::string& page) {
    std::vector<std::string> pages = CleanPages;
    pages[index] = page;
    return pages;
}

std::string Line(const std::string& text) {
    return "！！！！形式提示：" + text + "！\r\n";
}

struct Case {
    const char* name;
    Document document;
    std::string findings;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FormalChecks : public testing::TestWithParam<Case> {};

TEST_P(FormalChecks, FindDefectsAndPassNearMisses) {
    EXPECT_EQ(Findings(GetParam().document), GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FormalChecks,
    testing::Values(
        Case{"CleanDocument", {}, ""},
        // F7: 2 mm either way is A4, so is A4 turned; a size the component
        // could not tell is not judged.
        Case{"LetterPagesButNotAPageOneMillimetreOff",
             {CleanPages, {}, {{211, 297}, {215.9, 279.4}, {279.4, 215.9}, {297, 210}, {0, 0}}},
             Line("第2-3页不是A4幅面")},
        Case{"PageRunsAndSinglePages",
             {{Abstract, AbstractDrawing, Claims, Description, "图2", "图3", Drawings},
              {},
              {{216, 297}, {210, 297}, {210, 300}, {210, 300}, {210, 297}, {210, 297}, {210, 288}}},
             Line("第1,3-4,7页不是A4幅面")},
        // F4: a book's name alone below line 3, also letter-spaced; inside a
        // sentence it is no heading.
        Case{"BookStartingInsideAPage",
             {With(3, Description + "\r\n说 明 书 附 图\r\n图2")},
             Line("第4页中间出现“说明书附图”，该书未另起一页")},
        // F1: the body only: heading, docket number and page number are not counted.
        Case{"AbstractOf301Characters",
             {With(0, "说明书摘要\r\nNP140840\r\n" + Body(150) + "\r\n" + Body(151) + "\r\n1")},
             Line("说明书摘要共301字，超过300字")},
        Case{
            "AbstractOf290Characters", {With(0, "说明书摘要\r\nNP140840\r\n" + Body(290) + "\r\n1/1页")}, ""},
        Case{"AbstractOverItsSecondPage",
             {{"说明书摘要\r\n" + Body(200) + "\r\n1", Body(120) + "\r\n2", AbstractDrawing, Claims,
               Description, Drawings}},
             Line("说明书摘要共320字，超过300字")},
        // From Word's text when its sections are the books: no header there,
        // and a heading written in the body does not count.
        Case{"AbstractInWordsText",
             {CleanPages,
              {"说明书摘要\r" + Body(200) + "\r\v　" + Body(101) + "\r", "图1\r", "1.一种装置。\r",
               "一种装置\r", "图1\r"}},
             Line("说明书摘要共301字，超过300字")},
        // F6
        Case{"AbstractDrawingOfTwoPages",
             {{Abstract, AbstractDrawing, "图2", Claims, Description, Drawings}},
             Line("摘要附图共2页，只能有一幅图")},
        // F2: a gap and a repeat; sub-items "(1)" and "步骤1" are no claims.
        Case{"ClaimNumbersWithAGap",
             {With(
                 2,
                 "权利要求书\r\n1.一种装置。\r\n2.根据权利要求1所述的装置。\r\n4.根据权利要求1所述的装置。")},
             Line("权利要求编号不连续：第2项之后是第4项")},
        Case{"ClaimNumberRepeated",
             {With(2,
                   "权利要求书\r\n1.一种装置。\r\n2.根据权利要求1所述的装置。\r\n2.根据权利要求1所述的装置。"
                   "\r\n3.根据权利要求2所述的装置。")},
             Line("权利要求编号不连续：第2项之后是第2项")},
        Case{"NoClaimOne", {With(2, "权利要求书\r\n2.一种装置。\r\n4.根据权利要求5所述的装置。")}, ""},
        // F3: itself, a later claim, a range; a citation broken over two lines.
        Case{"ClaimsCitingThemselvesOrLaterClaims",
             {With(
                 2,
                 "权利要求书\r\n1.一种装置。\r\n2.根据权利要求1或2所述的装置。\r\n3.根据权利要\r\n"
                 "求4所述的装置。\r\n4.如权利要求1-5中任一项所述的装置。\r\n5.根据权利要求1至4所述的装置。")},
             Line("权利要求2引用了权利要求2，只能引用在前的权利要求") +
                 Line("权利要求3引用了权利要求4，只能引用在前的权利要求") +
                 Line("权利要求4引用了权利要求4，只能引用在前的权利要求") +
                 Line("权利要求4引用了权利要求5，只能引用在前的权利要求")},
        // F5: headings with numbers, spaces and colons count.
        Case{"DescriptionWithoutBackground",
             {With(3, "说明书\r\n一种装置\r\n一、技术领域\r\n本发明涉及电源。\r\n（二）发 明 内 "
                      "容：\r\n本发明。\r\n"
                      "3.附图说明:\r\n图1。\r\n【具体实施方式】\r\n实施例。\r\n　　具体实施方式　\r\n1")},
             Line("说明书缺少“背景技术”部分")},
        Case{"DescriptionWithoutDrawingsSection",
             {{Abstract, AbstractDrawing, Claims,
               "说明书\r\n一种装置\r\n技术领域\r\n背景技术\r\n发明内容\r\n具体实施方式\r\n1", Drawings}},
             Line("说明书缺少“附图说明”部分")},
        Case{"DescriptionWithoutDrawingsNeedsNoDrawingsSection",
             {{Abstract, Claims,
               "说明书\r\n一种装置\r\n技术领域\r\n背景技术\r\n发明内容\r\n具体实施方式\r\n1"}},
             ""},
        Case{"UtilityModel",
             {With(3, "说明书\r\n一种装置\r\n技术领域\r\n本实用新型涉及电源。\r\n背景技术\r\n附图说明\r\n"
                      "具体实施方式\r\n1")},
             Line("说明书缺少“实用新型内容”部分")},
        Case{"UtilityModelSummary",
             {With(3, "说明书\r\n一种装置\r\n技术领域\r\n本实用新型涉及电源。\r\n背景技术\r\n实用新型内容\r\n"
                      "附图说明\r\n具体实施方式\r\n1")},
             ""},
        // Each rule in its turn, each finding by page or by claim.
        Case{"RulesInTheirOrder",
             {{"说明书摘要\r\n" + Body(310), "摘要附图\r\n图1", "图2",
               "权利要求书\r\n1.一种装置。\r\n3.根据权利要求4所述的装置。\r\n说明书",
               "说明书\r\n一种装置\r\n技术领域\r\n背景技术\r\n具体实施方式\r\n说明书附图\r\n图1"},
              {},
              {{210, 297}, {210, 297}, {215.9, 279.4}}},
             Line("第3页不是A4幅面") + Line("第4页中间出现“说明书”，该书未另起一页") +
                 Line("第5页中间出现“说明书附图”，该书未另起一页") + Line("说明书摘要共310字，超过300字") +
                 Line("摘要附图共2页，只能有一幅图") + Line("权利要求编号不连续：第1项之后是第3项") +
                 Line("权利要求3引用了权利要求4，只能引用在前的权利要求") +
                 Line("说明书缺少“发明内容”部分")}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(CitedClaims, NumbersAfterTheWordClaim) {
    struct {
        const char* text;
        std::vector<int> cited;
    } cases[] = {
        {"根据权利要求1或2所述的", {1, 2}},
        {"如权利要求1、2或4所述", {1, 2, 4}},
        {"如权利要求2-4中任一项所述", {2, 3, 4}},
        {"如权利要求1～3任一项或权利要求5所述", {1, 2, 3, 5}},
        {"根据权利要求 ２ 所述", {2}},
        {"根据权利要求1或权利要求3所述，权利要求3中", {1, 3}},
        {"权利要求书所述的上述权利要求中任一项", {}},
        {"根据权利要求1-500所述", {1, 500}},
        {"根据权利要求1所述，厚度为2-3mm", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CitedClaims(c.text), c.cited) << c.text;
}

} // namespace
} // namespace hexia
