// The LibreOffice object model with fake soffice programs: finding soffice,
// the failure paths of the export, and the main text.
#include "components/office/libreoffice/libreoffice_word.h"

#include "components/office/docx_fixture.h"
#include "components/office/office_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

// A fake soffice: finds --outdir and the source among its arguments, logs the
// call, then does what `behaviour` says.
std::string FakeSoffice(const TempDir& dir, const std::string& behaviour) {
    return testing::WriteScript(dir / "soffice", "out=''; prev=''\n"
                                                 "for a in \"$@\"; do\n"
                                                 "  if [ \"$prev\" = --outdir ]; then out=$a; fi\n"
                                                 "  prev=$a; src=$a\n"
                                                 "done\n"
                                                 "echo \"$@\" >> '" +
                                                     dir / "calls.log" + "'\nname=$(basename \"$src\")\n" +
                                                     behaviour);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LibreOfficeOptions FakeOptions(const TempDir& dir, const std::string& soffice) {
    LibreOfficeOptions options;
    options.sofficePath = soffice;
    options.profileFolder = dir / "profile";
    options.timeLimit = 10s;
    options.mode = LibreOfficeOptions::Mode::ProcessPerConversion;
    return options;
}

TEST(FindSoffice, SearchesThePathThenTheInstallFolders) {
    TempDir dir;
    fs::create_directories(dir.Path() / "bin");
    fs::create_directories(dir.Path() / "program");
    testing::WriteScript(dir / "program/soffice", "exit 0");
    EXPECT_EQ(FindSoffice("/nonexistent:" + dir / "bin", {dir / "program"}), dir / "program/soffice");
    auto onPath = testing::WriteScript(dir / "bin/libreoffice", "exit 0");
    EXPECT_EQ(FindSoffice("/nonexistent:" + dir / "bin", {dir / "program"}), onPath);
    EXPECT_EQ(FindSoffice("", {dir / "bin"}), "");
}

TEST(CreateWordApplication, GivesNothingWithoutSoffice) {
    TempDir dir;
    std::ofstream(dir / "not-executable") << "#!/bin/sh\n";
    for (const auto& path : {dir / "missing", dir / "not-executable", dir.Path().string()}) {
        EXPECT_EQ(CreateWordApplication(FakeOptions(dir, path)), nullptr) << path;
    }
}

TEST(LibreOfficeWord, ExportFailuresAreToldApartAndLeaveNoFile) {
    struct Case {
        const char* behaviour;
        OfficeStatus expected;
    };
    const Case cases[] = {
        {"exit 5", OfficeStatus::ExitFailed},
        {"exit 0", OfficeStatus::NoOutput},
        {"kill -KILL $$", OfficeStatus::ExitFailed},
        {"sleep 30 & echo $! > helper.pid; wait", OfficeStatus::TimedOut},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto options = FakeOptions(
            dir, FakeSoffice(dir, std::string("cd '") + dir.Path().string() + "'\n" + c.behaviour));
        options.timeLimit = 300ms;
        auto word = CreateWordApplication(options);
        ASSERT_NE(word, nullptr);
        ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"));
        // A stale file at the output path must not pass for the result.
        std::ofstream(dir / "1.pdf") << "stale";
        auto document = word->get_Documents()->Open(dir / "a.docx");
        EXPECT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), c.expected) << c.behaviour;
        EXPECT_FALSE(fs::exists(dir / "1.pdf")) << c.behaviour;
        word->Quit();
        if (c.expected == OfficeStatus::TimedOut) {
            EXPECT_TRUE(testing::ProcessGone(testing::ReadPid(dir / "helper.pid")));
        }
    }
}

TEST(LibreOfficeWord, StartsNoOfficeUntilADocumentNeedsIt) {
    // A batch of PDF files creates the application too; it must not pay for
    // starting the office suite.
    TempDir dir;
    const std::string marker = dir / "started";
    auto soffice = FakeSoffice(dir, "touch '" + marker + "'");
    testing::WriteScript(dir / "soffice.bin", "touch '" + marker + "'");
    auto options = FakeOptions(dir, soffice);
    options.mode = LibreOfficeOptions::Mode::Automatic;
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    word->put_Visible(false);
    word->get_Documents()->Close();
    word->Quit();
    EXPECT_FALSE(fs::exists(marker));
}

TEST(LibreOfficeWord, OneTimeLimitCoversTheSharedInstanceAndTheFallback) {
    // soffice.bin runs but never accepts a connection, and the fallback's
    // soffice hangs as well: the document gets one time limit, not one for
    // each attempt.
    TempDir dir;
    auto soffice = FakeSoffice(dir, "exec sleep 30");
    testing::WriteScript(dir / "soffice.bin", "exec sleep 30");
    auto options = FakeOptions(dir, soffice);
    options.mode = LibreOfficeOptions::Mode::Automatic;
    options.timeLimit = 1s;
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", "<w:p/>"));
    auto document = word->get_Documents()->Open(dir / "a.docx");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(document->ExportAsFixedFormat(dir / "a.pdf", wdExportFormatPDF), OfficeStatus::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1900ms);
    word->Quit();
}

TEST(OfficeTimeLimit, ComesInSecondsFromTheEnvironment) {
    const std::pair<const char*, std::chrono::milliseconds> cases[] = {
        {nullptr, 120s}, {"", 120s},   {"30", 30s},   {"0.5", 500ms}, {"2.25", 2250ms},
        {"0", 120s},     {"-5", 120s}, {"10s", 120s}, {"abc", 120s},  {"1e9", 120s},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(OfficeTimeLimit(value), expected) << (value ? value : "(unset)");
    }
}

TEST(LibreOfficeWord, StartFailureOfTheOffice) {
    TempDir dir;
    // Executable when the application is made, gone when the export runs.
    auto soffice = FakeSoffice(dir, "exit 0");
    auto word = CreateWordApplication(FakeOptions(dir, soffice));
    ASSERT_NE(word, nullptr);
    fs::remove(soffice);
    ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", "<w:p/>"));
    EXPECT_EQ(word->get_Documents()->Open(dir / "a.docx")->ExportAsFixedFormat(dir / "a.pdf", 17),
              OfficeStatus::StartFailed);
}

TEST(LibreOfficeWord, ExportsThroughSofficeWithAPrivateProfile) {
    TempDir dir;
    auto soffice = FakeSoffice(dir, "printf '%%PDF-1.4 fake' > \"$out/${name%.*}.pdf\"");
    auto word = CreateWordApplication(FakeOptions(dir, soffice));
    ASSERT_NE(word, nullptr);
    word->put_Visible(false);
    auto documents = word->get_Documents();
    ASSERT_TRUE(testing::WriteDocx(dir / "申请 1.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"));

    auto document = documents->Open(dir / "申请 1.docx", false);
    ASSERT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_EQ(ReadAll(dir / "1.pdf"), "%PDF-1.4 fake");
    std::string calls = ReadAll(dir / "calls.log");
    EXPECT_NE(calls.find("-env:UserInstallation=file://" + dir.Path().string() + "/profile "),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("--headless"), std::string::npos);
    EXPECT_NE(calls.find("--convert-to pdf --outdir "), std::string::npos);
    // Held to the Word filter, so that a damaged file is not opened as text.
    EXPECT_NE(calls.find(" --infilter=MS Word 2007 XML " + dir / "申请 1.docx"), std::string::npos) << calls;

    EXPECT_EQ(document->ExportAsFixedFormat(dir / "1.xps", 18), OfficeStatus::BadArgument);
    EXPECT_EQ(documents->Open(dir / "missing.docx")->ExportAsFixedFormat(dir / "2.pdf", 17),
              OfficeStatus::BadArgument);
    EXPECT_EQ(documents->Open(dir / "missing.docx")->Range()->Text(), "");

    documents->Close();
    word->Quit();
    EXPECT_EQ(document->ExportAsFixedFormat(dir / "3.pdf", 17), OfficeStatus::StartFailed);
    EXPECT_FALSE(fs::exists(dir / "3.pdf"));
}

// The working folder holds the user's own files: a relative name is refused
// before anything there is deleted or written.
TEST(LibreOfficeWord, ExportToARelativeNameTouchesNothing) {
    TempDir dir;
    auto word = CreateWordApplication(
        FakeOptions(dir, FakeSoffice(dir, "printf '%%PDF-1.4 fake' > \"$out/${name%.*}.pdf\"")));
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"));
    std::ofstream(dir / "1.pdf") << "mine";
    const fs::path saved = fs::current_path();
    fs::current_path(dir.Path());
    const OfficeStatus status =
        word->get_Documents()->Open(dir / "a.docx")->ExportAsFixedFormat("1.pdf", wdExportFormatPDF);
    fs::current_path(saved);
    EXPECT_EQ(status, OfficeStatus::BadArgument);
    EXPECT_EQ(ReadAll(dir / "1.pdf"), "mine");
    word->Quit();
}

TEST(LibreOfficeWord, AnnouncedDocumentsAreConvertedAheadOnTwoSeededProfiles) {
    TempDir dir;
    // An install with the registry data that names its version.
    fs::create_directories(dir.Path() / "office/program");
    fs::create_directories(dir.Path() / "office/share/registry");
    std::ofstream(dir / "office/share/registry/main.xcd")
        << "<prop oor:name=\"ooSetupVersion\"><value>7.4</value></prop>";
    // Each conversion takes a while and writes the source's name as its PDF.
    auto soffice = testing::WriteScript(dir / "office/program/soffice",
                                        "out=''; prev=''\n"
                                        "for a in \"$@\"; do\n"
                                        "  if [ \"$prev\" = --outdir ]; then out=$a; fi\n"
                                        "  prev=$a; src=$a\n"
                                        "done\n"
                                        "name=$(basename \"$src\")\n"
                                        "sleep 0.3\n"
                                        "printf '%s' \"$name\" > \"$out/${name%.*}.pdf\"\n"
                                        "echo \"$1\" >> '" +
                                            dir / "calls.log" + "'\n");
    auto options = FakeOptions(dir, soffice);
    options.officeProcesses = 2;
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    fs::create_directories(dir.Path() / "batch");
    BatchPlan plan;
    plan.workFolder = dir / "batch";
    for (const char* name : {"a.docx", "b.docx", "c.docx", "d.docx"}) {
        ASSERT_TRUE(
            testing::WriteDocx(dir / name, std::string("<w:p><w:r><w:t>") + name + "</w:t></w:r></w:p>"));
        plan.documents.push_back(dir / name);
    }
    word->PrepareBatch(plan);
    auto conversions = [&] {
        const std::string log = ReadAll(dir / "calls.log");
        return std::count(log.begin(), log.end(), '\n');
    };
    // All four are converted before the first is opened.
    for (int i = 0; i < 500 && conversions() < 4; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    const std::string calls = ReadAll(dir / "calls.log");
    EXPECT_EQ(conversions(), 4) << calls;
    EXPECT_NE(calls.find("profile\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("profile-2\n"), std::string::npos) << calls;
    for (const char* profile : {"profile", "profile-2"}) {
        EXPECT_NE(
            ReadAll(dir / (std::string(profile) + "/user/registrymodifications.xcu")).find("<value>7.4<"),
            std::string::npos)
            << profile;
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / "batch/office"));

    // Each export gives its own document's PDF, whichever office made it.
    auto documents = word->get_Documents();
    int position = 0;
    for (const char* name : {"a.docx", "b.docx", "c.docx", "d.docx"}) {
        auto document = documents->Open(dir / name, false);
        const std::string pdf = dir / (std::to_string(++position) + ".pdf");
        EXPECT_EQ(document->ExportAsFixedFormat(pdf, wdExportFormatPDF), OfficeStatus::Ok);
        EXPECT_EQ(ReadAll(pdf), name);
        EXPECT_EQ(document->Range()->Text(), std::string(name) + "\r");
    }
    EXPECT_EQ(conversions(), 4) << "nothing converted twice";
    documents->Close();
    word->Quit();
    EXPECT_FALSE(fs::exists(dir.Path() / "batch/office"));
}

TEST(LibreOfficeWord, TextOfDocxIsReadDirectlyAndOtherFormatsThroughDocx) {
    TempDir dir;
    ASSERT_TRUE(testing::WriteDocx(
        dir / "converted.docx", "<w:p><w:r><w:t>甲</w:t><w:br w:type=\"page\"/><w:t>乙</w:t></w:r></w:p>"));
    // The fake writes the prepared DOCX as its conversion of any source.
    auto soffice = FakeSoffice(dir, "case \"$*\" in *docx*) cp '" + dir / "converted.docx" +
                                        "' \"$out/${name%.*}.docx\";; esac");
    auto word = CreateWordApplication(FakeOptions(dir, soffice));
    ASSERT_NE(word, nullptr);
    auto documents = word->get_Documents();

    ASSERT_TRUE(testing::WriteDocx(dir / "direct.docx", "<w:p><w:r><w:t>direct</w:t></w:r></w:p>"));
    EXPECT_EQ(documents->Open(dir / "direct.docx")->Range()->Text(), "direct\r");
    EXPECT_FALSE(fs::exists(dir / "calls.log")) << "a DOCX needs no office";

    std::ofstream(dir / "old.doc") << "\xd0\xcf\x11\xe0 an old Word file";
    auto old = documents->Open(dir / "old.doc");
    EXPECT_EQ(old->Range()->Text(), "甲\f乙\r");
    EXPECT_EQ(old->Range()->Text(), "甲\f乙\r");
    std::string calls = ReadAll(dir / "calls.log");
    EXPECT_NE(calls.find("--convert-to docx:MS Word 2007 XML"), std::string::npos) << calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << "the text is converted once";
    word->Quit();
}

// A DOCX whose main part inflates past any real document is refused before
// the office sees it, and the text of a file that the office refused is not
// read either.
TEST(LibreOfficeWord, RefusedFilesAreNotRead) {
    TempDir dir;
    auto word = CreateWordApplication(FakeOptions(dir, FakeSoffice(dir, "exit 5")));
    ASSERT_NE(word, nullptr);
    auto documents = word->get_Documents();
    fs::copy_file(std::string(HEXIA_FIXTURE_DIR) + "/hostile/zip-bomb.docx", dir / "bomb.docx");
    auto bomb = documents->Open(dir / "bomb.docx");
    EXPECT_EQ(bomb->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::TooLarge);
    EXPECT_EQ(bomb->Range()->Text(), "");
    EXPECT_FALSE(fs::exists(dir / "calls.log")) << "no office for a zip bomb";

    ASSERT_TRUE(testing::WriteDocx(dir / "refused.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"));
    auto refused = documents->Open(dir / "refused.docx");
    EXPECT_EQ(refused->ExportAsFixedFormat(dir / "2.pdf", wdExportFormatPDF), OfficeStatus::ExitFailed);
    EXPECT_EQ(refused->Range()->Text(), "");
    word->Quit();
}

// The batch asks for Word files of the books: a .doc is converted once, PDF
// and DOCX together, and the DOCX that gave the text is the copy delivered.
// Without the plan's word a copy is made when asked for, from a load of its own.
TEST(LibreOfficeWord, ADocIsSavedAsDocxFromTheConversionThatGaveItsPdf) {
    TempDir dir;
    ASSERT_TRUE(testing::WriteDocx(dir / "converted.docx", "<w:p><w:r><w:t>甲</w:t></w:r></w:p>"));
    auto soffice = FakeSoffice(dir, "case \"$*\" in *docx*) cp '" + dir / "converted.docx" +
                                        "' \"$out/${name%.*}.docx\";; *) printf '%%PDF-1.4 fake' > "
                                        "\"$out/${name%.*}.pdf\";; esac");
    const std::string original = "\xd0\xcf\x11\xe0 an old Word file";
    std::ofstream(dir / "old.doc") << original;
    auto conversions = [&] {
        const std::string calls = ReadAll(dir / "calls.log");
        return std::count(calls.begin(), calls.end(), '\n');
    };
    for (const bool planned : {true, false}) {
        SCOPED_TRACE(planned ? "announced with docx copies" : "not announced");
        fs::remove(dir / "calls.log");
        auto word = CreateWordApplication(FakeOptions(dir, soffice));
        ASSERT_NE(word, nullptr);
        fs::create_directories(dir.Path() / "batch");
        BatchPlan plan;
        plan.workFolder = dir / "batch";
        if (planned) {
            plan.documents = {dir / "old.doc"};
            plan.docxCopies = true;
        }
        word->PrepareBatch(plan);
        auto document = word->get_Documents()->Open(dir / "old.doc");
        ASSERT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::Ok);
        EXPECT_EQ(document->Range()->Text(), "甲\r");
        std::ofstream(dir / "old-copy.docx") << "stale";
        ASSERT_EQ(document->SaveAsDocx(dir / "old-copy.docx"), OfficeStatus::Ok);
        EXPECT_EQ(ReadAll(dir / "old-copy.docx"), ReadAll(dir / "converted.docx"));
        EXPECT_EQ(conversions(), planned ? 2 : 3) << ReadAll(dir / "calls.log");
        // Asked again, it makes another.
        ASSERT_EQ(document->SaveAsDocx(dir / "again.docx"), OfficeStatus::Ok);
        EXPECT_EQ(ReadAll(dir / "again.docx"), ReadAll(dir / "converted.docx"));
        EXPECT_NE(ReadAll(dir / "calls.log").find("--convert-to docx:MS Word 2007 XML"), std::string::npos);
        EXPECT_EQ(ReadAll(dir / "old.doc"), original);
        word->Quit();
        EXPECT_FALSE(fs::exists(dir.Path() / "batch/office"));
    }
}

// Whatever goes wrong, no file is left at the target, the source is never
// written, and a file the office refused for its PDF is not given to it again.
TEST(LibreOfficeWord, SaveAsDocxFailuresLeaveNoFile) {
    struct Case {
        const char* behaviour; // of the DOCX conversion; the PDF is made
        OfficeStatus expected;
    };
    const Case cases[] = {
        {"exit 5", OfficeStatus::ExitFailed},
        {"exit 0", OfficeStatus::NoOutput},
        {"sleep 30 & echo $! > helper.pid; wait", OfficeStatus::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        TempDir dir;
        auto options = FakeOptions(
            dir, FakeSoffice(dir, std::string("cd '") + dir.Path().string() + "'\ncase \"$*\" in *docx*) " +
                                      c.behaviour + ";; esac\nprintf '%%PDF' > \"$out/${name%.*}.pdf\""));
        options.timeLimit = 500ms;
        auto word = CreateWordApplication(options);
        ASSERT_NE(word, nullptr);
        std::ofstream(dir / "a.doc") << "\xd0\xcf\x11\xe0";
        auto document = word->get_Documents()->Open(dir / "a.doc");
        std::ofstream(dir / "a-copy.docx") << "stale";
        EXPECT_EQ(document->SaveAsDocx(dir / "a-copy.docx"), c.expected);
        EXPECT_FALSE(fs::exists(dir / "a-copy.docx"));
        word->Quit();
        if (c.expected == OfficeStatus::TimedOut) {
            EXPECT_TRUE(testing::ProcessGone(testing::ReadPid(dir / "helper.pid")));
        }
    }

    TempDir dir;
    auto word = CreateWordApplication(FakeOptions(dir, FakeSoffice(dir, "exit 5")));
    ASSERT_NE(word, nullptr);
    const std::string original = "\xd0\xcf\x11\xe0 the user's own";
    std::ofstream(dir / "a.doc") << original;
    auto document = word->get_Documents()->Open(dir / "a.doc");
    EXPECT_EQ(document->SaveAsDocx(dir / "a.doc"), OfficeStatus::BadArgument);
    EXPECT_EQ(document->SaveAsDocx("a.docx"), OfficeStatus::BadArgument);
    EXPECT_FALSE(fs::exists(dir / "calls.log"));
    EXPECT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::ExitFailed);
    fs::remove(dir / "calls.log");
    EXPECT_EQ(document->SaveAsDocx(dir / "a.docx"), OfficeStatus::ExitFailed);
    EXPECT_FALSE(fs::exists(dir / "calls.log")) << "refused once, not asked again";
    EXPECT_EQ(word->get_Documents()->Open(dir / "missing.doc")->SaveAsDocx(dir / "b.docx"),
              OfficeStatus::BadArgument);
    word->Quit();
    EXPECT_EQ(document->SaveAsDocx(dir / "a.docx"), OfficeStatus::StartFailed);
    EXPECT_EQ(ReadAll(dir / "a.doc"), original);
    EXPECT_FALSE(fs::exists(dir / "a.docx"));
}

} // namespace
} // namespace hexia::office
