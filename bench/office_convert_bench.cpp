// Converts ten application-like DOCX files (nine pages each) to PDF:
//   1. with one `soffice --headless --convert-to pdf` call on all ten, whose
//      profile records the office's version (the fair baseline: the call a
//      user would type, on a profile that a start with a window has seeded),
//      and the same on a profile of headless starts only, which never records
//      it;
//   2. through the Word object model as a batch makes its calls (the batch's
//      plan, then Open, export and text in order), with one office process
//      per core and with a single one;
//   3. with hexia-split itself on all ten, for each build whose path is
//      given (#2, #3 for the later ones): the whole batch, splitting and books
//      included.
// The measures alternate within each run; the median wall time of each over
// the runs (default 5) is printed, with its ratio to the baseline:
//   office_convert_bench [runs] [hexia-split...]
#include "components/office/child_process.h"
#include "components/office/conversion_engine.h"
#include "components/office/conversion_pool.h"
#include "components/office/libreoffice/libreoffice_word.h"
#include "components/office/libreoffice/office_profile.h"
#include "docx_fixture.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace hexia::office;
using Clock = std::chrono::steady_clock;

namespace {

std::string Paragraph(const std::string& text) {
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}
std::string PageBreak() {
    return "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
}

// Claims, five description pages, drawings, abstract and abstract drawing.
std::string ApplicationBody(int n) {
    std::string sentence = "本发明涉及一种用于处理专利申请文件的装置，其包括读取单元、分析单元和输出单元。";
    std::string filler;
    for (int i = 0; i < 6; ++i) {
        filler += sentence;
    }
    std::string body = Paragraph("权利要求书");
    for (int i = 1; i <= 8; ++i) {
        body += Paragraph(std::to_string(i) + ". 一种装置，其特征在于，" + sentence);
    }
    body +=
        PageBreak() + Paragraph("说明书") + Paragraph("处理装置" + std::to_string(n)) + Paragraph("技术领域");
    for (int page = 0; page < 5; ++page) {
        if (page > 0) {
            body += PageBreak();
        }
        for (int i = 0; i < 6; ++i) {
            body += Paragraph("[" + std::to_string(page * 6 + i + 1) + "] " + filler);
        }
    }
    body += PageBreak() + Paragraph("说明书附图") + Paragraph("图1");
    body += PageBreak() + Paragraph("说明书摘要") + Paragraph(filler);
    body += PageBreak() + Paragraph("摘要附图") + Paragraph("图1");
    return body;
}

double Seconds(const std::function<bool()>& run) {
    auto start = Clock::now();
    if (!run()) {
        std::fprintf(stderr, "run failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds used so far by this process and every child it has reaped
// (the office processes, hexia-split and its offices).
double CpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool ThroughTheObjectModel(const std::vector<std::string>& files, const fs::path& out,
                           const std::string& profile, int officeProcesses) {
    LibreOfficeOptions options;
    options.profileFolder = profile;
    options.officeProcesses = officeProcesses;
    auto word = CreateWordApplication(options);
    if (!word) {
        return false;
    }
    word->put_Visible(false);
    auto documents = word->get_Documents();
    BatchPlan plan;
    plan.workFolder = out.string();
    plan.documents = files;
    word->PrepareBatch(plan);
    bool ok = true;
    int position = 0;
    for (const auto& file : files) {
        auto document = documents->Open(file, false);
        ok = document->ExportAsFixedFormat((out / (std::to_string(++position) + ".pdf")).string(),
                                           wdExportFormatPDF) == OfficeStatus::Ok &&
             !document->Range()->Text().empty() && ok;
    }
    documents->Close();
    word->Quit();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::string> programs; // hexia-split builds to compare
    for (int i = 2; i < argc; ++i) {
        programs.push_back(fs::absolute(argv[i]).string());
    }
    std::string soffice = FindSoffice();
    if (soffice.empty()) {
        std::fprintf(stderr, "soffice not found\n");
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "hexia-office-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    fs::path dir = pattern;
    fs::create_directories(dir / "docs");
    std::vector<std::string> files;
    for (int i = 1; i <= 10; ++i) {
        files.push_back((dir / "docs" / ("application-" + std::to_string(i) + ".docx")).string());
        hexia::office::testing::WriteDocx(files.back(), ApplicationBody(i));
    }
    const std::string version = InstalledOfficeVersion(fs::canonical(soffice).parent_path().string());
    const std::string seeded = (dir / "seeded-profile").string();
    const std::string headless = (dir / "headless-profile").string();
    const std::string ours = (dir / "profile").string();
    fs::path out = dir / "out";

    auto bulkCall = [&](const std::string& profile) {
        return [&, profile] {
            fs::remove_all(out);
            std::vector<std::string> command = {soffice,        "-env:UserInstallation=" + FileUrl(profile),
                                                "--headless",   "--invisible",
                                                "--nologo",     "--norestore",
                                                "--nodefault",  "--nolockcheck",
                                                "--convert-to", "pdf",
                                                "--outdir",     out.string()};
            command.insert(command.end(), files.begin(), files.end());
            return RunProcess(command, std::chrono::minutes(5)).status == OfficeStatus::Ok &&
                   fs::exists(out / "application-10.pdf");
        };
    };
    auto model = [&](int officeProcesses) {
        return [&, officeProcesses] {
            fs::remove_all(out);
            fs::create_directories(out);
            return ThroughTheObjectModel(files, out, ours, officeProcesses);
        };
    };
    auto program = [&](std::size_t index) {
        return [&, index] {
            // The books go beside the first file; temp/ under a home of its own,
            // the office profiles in a cache of its own that no other run (nor
            // another build) holds.
            for (const auto& entry : fs::directory_iterator(dir / "docs")) {
                if (entry.is_directory()) {
                    fs::remove_all(entry.path());
                }
            }
            std::vector<std::string> command = {
                "env", "HEXIA_HOME=" + (dir / "home").string(),
                "XDG_CACHE_HOME=" + (dir / ("cache-" + std::to_string(index))).string(), programs[index]};
            command.insert(command.end(), files.begin(), files.end());
            return RunProcess(command, std::chrono::minutes(5)).status == OfficeStatus::Ok &&
                   fs::exists(dir / "docs" / "application-10");
        };
    };
    // The profiles are made (and the seeded one seeded) before anything is
    // measured: their first start is not what a batch pays.
    Seconds(bulkCall(seeded));
    if (version.empty() || !SeedProfileVersion(seeded, version)) {
        std::fprintf(stderr, "cannot seed the baseline's profile\n");
        return 1;
    }
    Seconds(bulkCall(headless));
    Seconds(model(0));

    struct Measure {
        std::string name;
        std::function<bool()> run;
        std::vector<double> times = {};
        std::vector<double> cpu = {};
    };
    std::vector<Measure> measures = {
        {"one soffice --convert-to call, seeded profile", bulkCall(seeded)},
        {"one soffice --convert-to call, headless profile", bulkCall(headless)},
        {"object model, " + std::to_string(OfficeProcessCount(MaxOfficeProcesses)) + " office process(es)",
         model(0)},
        {"object model, 1 office process", model(1)},
    };
    for (std::size_t i = 0; i < programs.size(); ++i) {
        Seconds(program(i));
        measures.push_back(
            {"hexia-split on all 10 (whole batch)" + (i == 0 ? std::string() : " #" + std::to_string(i + 1)),
             program(i)});
    }
    for (int run = 0; run < runs; ++run) {
        for (auto& measure : measures) {
            const double cpu = CpuSeconds();
            measure.times.push_back(Seconds(measure.run));
            measure.cpu.push_back(CpuSeconds() - cpu);
        }
    }
    double baseline = Median(measures[0].times);
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf(
        "10 DOCX files of 9 pages, LibreOffice %s, median of %d alternated runs, %d cores, load %.1f\n",
        version.c_str(), runs, OfficeProcessCount(1024), load[0]);
    for (const auto& measure : measures) {
        double median = Median(measure.times);
        std::printf("%-50s %6.2f s  %4.2fx  (CPU %5.2f s)\n", measure.name.c_str(), median, median / baseline,
                    Median(measure.cpu));
    }
    fs::remove_all(dir);
    return 0;
}
