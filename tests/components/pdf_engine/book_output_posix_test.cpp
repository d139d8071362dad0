// Writing books where writing can go wrong: a full disk, names at the length
// limit, and temporary files left behind by killed processes.
#include "components/pdf_engine/book_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "components/pdf_component_loading.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

const std::string Application = std::string(HEXIA_FIXTURE_DIR) + "/pdf/application.pdf";

// Lowers the largest file this process may write, as a nearly full disk
// would: writes beyond it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

// A process id that is not running: a child that has already ended.
long EndedProcessId() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class BookOutputTest : public testing::Test {
protected:
    void SetUp() override {
        LoadPdfComponent(pdf);
        folder = fs::temp_directory_path() /
                 ("hexia-book-output-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    int PageCount(const std::string& path) {
        const int handle = pdf.DAOpenFileReadOnly(path, "");
        const int count = pdf.DAGetPageCount(handle);
        pdf.DACloseFile(handle);
        return count;
    }

    PdfLibrary pdf;
    fs::path folder;
};

TEST_F(BookOutputTest, BookThatDoesNotFitOnTheDiskIsNotWrittenAtAll) {
    const std::string whole = (folder / "whole.pdf").string();
    ASSERT_EQ(pdf.ExtractFilePages(Application, "", whole, "1-7", 0), 1);
    const auto size = static_cast<rlim_t>(fs::file_size(whole));
    fs::remove(whole);

    // No room at all, room for half, room for all but the last byte.
    for (const rlim_t room : {rlim_t{0}, size / 2, size - 1}) {
        SCOPED_TRACE(room);
        const std::string book = (folder / "100001(权项数10)权利要求书_装置.pdf").string();
        {
            FileSizeLimit limit(room);
            EXPECT_EQ(pdf.ExtractFilePages(Application, "", book, "1-7", 0), 0);
        }
        EXPECT_TRUE(Entries().empty());
    }
    // An earlier book of that name is not replaced by a broken one.
    const std::string earlier = (folder / "book.pdf").string();
    ASSERT_EQ(pdf.ExtractFilePages(Application, "", earlier, "1-1", 0), 1);
    {
        FileSizeLimit limit(size / 2);
        EXPECT_EQ(pdf.ExtractFilePages(Application, "", earlier, "1-7", 0), 0);
    }
    EXPECT_EQ(PageCount(earlier), 1);
    EXPECT_EQ(Entries(), std::set<std::string>{"book.pdf"});
}

TEST_F(BookOutputTest, NamesOfTheFullLengthAreWritable) {
    std::string chinese;
    while (chinese.size() + 3 + 4 <= 255)
        chinese += "长";
    for (const std::string& name : {std::string(251, 'a') + ".pdf", chinese + ".pdf"}) {
        ASSERT_LE(name.size(), 255u);
        EXPECT_EQ(pdf.ExtractFilePages(Application, "", (folder / name).string(), "3-4", 0), 1)
            << name.size();
        EXPECT_EQ(PageCount((folder / name).string()), 2);
    }
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(BookOutputTest, TemporariesOfEndedProcessesAreCleanedWhereBooksAreWritten) {
    const long ended = EndedProcessId();
    const std::string own = TemporaryBookName(getpid(), 99999);
    const std::string endedNew = TemporaryBookName(ended, 3);
    const std::string endedEarlier = "100002说明书_装置.pdf.part-" + std::to_string(ended) + "-0";
    const std::string endedLink = TemporaryBookName(ended, 4);
    const std::string kept[] = {
        own, "notes.part", ".hexia-x-1.part", "a.part-" + std::to_string(ended) + "-0", endedLink, "target"};
    for (const std::string& name :
         {own, endedNew, endedEarlier, std::string("notes.part"), std::string(".hexia-x-1.part"),
          "a.part-" + std::to_string(ended) + "-0", std::string("target")})
        std::ofstream(folder / name) << "partial";
    fs::create_symlink(folder / "target", folder / endedLink);

    ASSERT_EQ(pdf.ExtractFilePages(Application, "", (folder / "book.pdf").string(), "1-1", 0), 1);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert("book.pdf");
    EXPECT_EQ(Entries(), expected);
}

// Anyone who can write the output folder may put links where the temporary
// files used to be named (".hexia-<pid>-0.part", 1, 2, …): the books must
// neither write through them onto another file nor become links themselves.
TEST_F(BookOutputTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
    const fs::path victim = folder / "victim";
    std::ofstream(victim) << "victim";
    for (unsigned n = 0; n < 64; ++n)
        fs::create_symlink(victim, folder / TemporaryBookName(getpid(), n));

    for (const char* range : {"1-1", "2-3"}) {
        const fs::path book = folder / (std::string(range) + ".pdf");
        ASSERT_EQ(pdf.ExtractFilePages(Application, "", book.string(), range, 0), 1);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(book))) << range;
    }
    EXPECT_EQ(PageCount((folder / "2-3.pdf").string()), 2);
    std::ifstream in(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "victim");
    EXPECT_EQ(Entries().size(), 64u + 3u);
}

} // namespace
} // namespace hexia
