#include "split/book_file_names.h"

#include <gtest/gtest.h>

#include <set>

#include "split/output_folder.h"
#include "split/page_ranges.h"
#include "split/split_document.h"
#include "util/paths.h"

namespace hexia {
namespace {

TEST(BookFileName, FollowsTheFormatOfEachBook) {
    struct Case {
        const char* book;
        const char* expected;
    } cases[] = {
        {"权利要求书", "100001(权项数12)权利要求书_一种装置.pdf"},
        {"说明书", "100002说明书_一种装置.pdf"},
        {"说明书附图", "100003说明书附图_一种装置.pdf"},
        {"说明书摘要", "100004说明书摘要_一种装置.pdf"},
        {"摘要附图", "100005摘要附图_一种装置.pdf"},
        {"封面", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookFileName(c.book, "12", "一种装置"), c.expected) << c.book;
    EXPECT_EQ(BookFileName("说明书", "12", ""), "100002说明书_.pdf");
    EXPECT_EQ(BookFileName("权利要求书", "未获取", "T"), "100001(权项数未获取)权利要求书_T.pdf");
}

TEST(BookFileName, TitleCannotLeaveTheFolder) {
    struct Case {
        std::string title;
        std::string safe;
    } cases[] = {
        {"一种AC/DC转换器", "一种AC／DC转换器"},
        {R"(a\b:c*d?e"f<g>h|i)", "a＼b：c＊d？e＂f＜g＞h｜i"},
        {"..", ""},
        {"../../etc/passwd", "..／..／etc／passwd"},
        {"一种\t装置\x01\x7f", "一种装置"},
        {"一种装置. . .", "一种装置"},
        {"一种\xc2\x85装置", "一种装置"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileNameText(c.title), c.safe) << c.title;
}

TEST(BookFileName, LongTitleIsCutAtACharacterBoundary) {
    std::string title;
    for (int i = 0; i < 100; ++i)
        title += "装";
    for (const char* book : {"权利要求书", "说明书"}) {
        const std::string name = BookFileName(book, "12", title);
        EXPECT_LE(name.size(), MaxFileNameBytes);
        EXPECT_GT(name.size(), MaxFileNameBytes - 3);
        ASSERT_TRUE(name.ends_with("装.pdf")) << name;
    }
}

TEST(PageRangeList, WritesRunsOfConsecutivePages) {
    EXPECT_EQ(PageRangeList({1, 2, 3}), "1-3");
    EXPECT_EQ(PageRangeList({11}), "11-11");
    EXPECT_EQ(PageRangeList({2, 3, 5, 7, 8}), "2-3,5-5,7-8");
    EXPECT_EQ(PageRangeList({}), "");
}

TEST(DocumentOutputFolder, IsNamedAfterTheDocument) {
    // Paths as the system writes them.
    const std::string s(1, PathSeparator());
    const std::string root = s + "案卷" + s;
    EXPECT_EQ(DocumentOutputFolder(root + "申请.docx", root), root + "申请" + s);
    EXPECT_EQ(DocumentOutputFolder(s + "其他" + s + "申请.pdf", root), root + "申请" + s);
    EXPECT_EQ(DocumentOutputFolder(root + "申请", root), root + "申请" + s);
}

// A folder name of "", "." or ".." would put the books loose in the output
// root or above it.
TEST(DocumentOutputFolder, NeverLeavesTheOutputRoot) {
    const struct {
        const char* source;
        const char* folder; // the folder's name under the root
    } cases[] = {
        {"/in/...pdf", "．．．pdf"},
        {"/in/.pdf", "．pdf"},
        {"/in/..docx", "．．docx"},
        {"/in/a..pdf", "a"},
#ifdef _WIN32
        {"/in/x\\..\\y.pdf", "y"},  // "\\" separates folders here
        {"/in/CON.docx", "ＣＯＮ"}, // a device, not a folder, here
#else
        {"/in/CON.docx", "CON"},
        {"/in/x\\..\\y.pdf", "x＼..＼y"},
#endif
        {"/in/\x01\x02.pdf", "．pdf"},
        // Ordinary names stay as they are, leading dots and spaces included.
        {"/in/.申请 1.docx", ".申请 1"},
        {"/in/ 申请.v2.PDF", " 申请.v2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentOutputFolder(c.source, "/out/"), "/out/" + std::string(c.folder) + PathSeparator())
            << c.source;
}

// Windows opens a device for these names, with or without an extension, so a
// folder of that name could not be made; elsewhere they are ordinary names.
TEST(DocumentFolderName, DeviceNamesTakeASafeFormOnWindows) {
    const struct {
        const char* name; // without its extension
        const char* windows;
    } cases[] = {
        {"CON", "ＣＯＮ"},
        {"nul", "ｎｕｌ"},
        {"Aux.v2", "Ａｕｘ.v2"},
        {"PRN .old", "ＰＲＮ .old"},
        {"COM1", "ＣＯＭ１"},
        {"lpt9", "ｌｐｔ９"},
        {"COM¹", "ＣＯＭ¹"},
        {"CONIN$", "ＣＯＮＩＮ＄"},
        // Not devices.
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"LPT", "LPT"},
        {"申请CON", "申请CON"},
        {"CON申请", "CON申请"},
    };
    for (const auto& c : cases) {
        const std::string fileName = std::string(c.name) + ".docx";
        EXPECT_EQ(DocumentFolderName(c.name, fileName, PathStyle::Windows), c.windows) << c.name;
        EXPECT_EQ(DocumentFolderName(c.name, fileName, PathStyle::Posix), c.name) << c.name;
        EXPECT_EQ(ReservedDeviceNameLength(DocumentFolderName(c.name, fileName, PathStyle::Windows),
                                           PathStyle::Windows),
                  0u)
            << c.name;
    }
    // A title is never a whole name: the book's code comes first.
    EXPECT_EQ(ReservedDeviceNameLength(BookFileName("说明书", "1", "NUL"), PathStyle::Windows), 0u);
}

TEST(FirstFreeFolderName, NumbersTheNameUntilOneIsFree) {
    const std::set<std::string, std::less<>> taken = {"申请", "申请(2)", "申请(3)"};
    const auto isTaken = [&](std::string_view name) { return taken.contains(name); };
    EXPECT_EQ(FirstFreeFolderName("申请", isTaken), "申请(4)");
    EXPECT_EQ(FirstFreeFolderName("申请(2)", isTaken), "申请(2)(2)");
    EXPECT_EQ(FirstFreeFolderName("其他", isTaken), "其他");
    // A name of the longest length gives room for its number.
    std::string longest;
    while (longest.size() + 3 <= MaxFileNameBytes)
        longest += "长";
    const std::string numbered =
        FirstFreeFolderName(longest, [&](std::string_view name) { return name == longest; });
    EXPECT_LE(numbered.size(), MaxFileNameBytes);
    EXPECT_TRUE(numbered.ends_with("长(2)")) << numbered;
}

} // namespace
} // namespace hexia
