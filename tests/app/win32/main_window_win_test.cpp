// hexia.exe as the user meets it: its main window's place, size and layout,
// a drop that runs a batch, a refused drop, the settings window, the window
// during a long batch (it answers, shows progress, stops, asks before it
// closes), and both windows at 150 % scaling. The
// program is started as the shell starts it; its windows are found by their
// titles among the windows of its process and driven by window messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "app/drop_intake.h"
#include "app/main_window_texts.h"
#include "batch/batch_text.h"
#include "cli/program_run_win.h"
#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::wstring Wide(std::string_view text) {
    return PathFromUtf8(std::string(text)).wstring();
}

std::string Utf8(const std::wstring& wide) {
    return Utf8FromPath(fs::path(wide));
}

// Waits up to `limit` for `found` to give something other than nullptr.
template <typename Find> auto WaitFor(Find found, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto result = found();
        if (result || std::chrono::steady_clock::now() > end)
            return result;
        std::this_thread::sleep_for(50ms);
    }
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length))
        return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        10000, &got);
    text.resize(got);
    return text;
}

// The visible top-level window of process `id` with this class and title.
HWND TopWindowOf(DWORD id, const wchar_t* type, const std::wstring& title) {
    struct Search {
        DWORD id;
        const wchar_t* type;
        const std::wstring& title;
        HWND found = nullptr;
    } search{id, type, title};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == s.id && IsWindowVisible(window) &&
                (s.type == nullptr || s.type == std::wstring(name)) && TextOf(window) == s.title) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Place {
    long left, top, width, height;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << place.left << "," << place.top << " " << place.width << "x" << place.height;
}

// The child's place in its parent's client area.
Place PlaceOf(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Place OuterPlaceOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string WithoutTime(const std::string& text) {
    return std::regex_replace(text, std::regex("共用时[0-9.]+秒"), "共用时…秒");
}

const std::string SamplePdf = std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.pdf";

class Win32Window : public testing::Test {
protected:
    fs::path root;
    PROCESS_INFORMATION program{};
    HWND mainWindow = nullptr;

    void SetUp() override {
        if (_wgetenv(L"DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display (scripts/test-windows starts one)";
        root = fs::temp_directory_path() / ("hexia-window-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root / "home" / "config");
    }

    void TearDown() override {
        if (program.hProcess != nullptr) {
            if (WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(program.hProcess, 1);
                WaitForSingleObject(program.hProcess, 10000);
            }
            CloseHandle(program.hThread);
            CloseHandle(program.hProcess);
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path Copy(const std::string& source, const fs::path& folder) {
        fs::create_directories(root / folder);
        const fs::path to = root / folder / PathFromUtf8(source).filename();
        fs::copy_file(PathFromUtf8(source), to);
        return to;
    }

    // Starts hexia.exe with its home under the test's folder and, when given,
    // the files that it drops on itself; waits for its main window. When
    // HEXIA_WINDOW_TEST_PROGRAM names an unpacked program, that one is started
    // with the home it chooses itself.
    void Start(const std::wstring& drop = L"") {
        const wchar_t* unpacked = _wgetenv(L"HEXIA_WINDOW_TEST_PROGRAM");
        const fs::path exe = Program();
        std::wstring line = L"\"" + exe.wstring() + L"\"";
        if (unpacked == nullptr)
            SetEnvironmentVariableW(L"HEXIA_HOME", (root / "home").c_str());
        SetEnvironmentVariableW(L"HEXIA_TEST_DROP", drop.empty() ? nullptr : drop.c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &program);
        SetEnvironmentVariableW(L"HEXIA_HOME", nullptr);
        SetEnvironmentVariableW(L"HEXIA_TEST_DROP", nullptr);
        ASSERT_TRUE(ok) << GetLastError();
        mainWindow =
            WaitFor([&] { return TopWindowOf(program.dwProcessId, nullptr, Wide(MainWindowTitle)); });
        ASSERT_NE(mainWindow, nullptr) << "no main window";
    }

    // Starts a further process, as the shell starts a verb's command, with the
    // test's home.
    PROCESS_INFORMATION Launch(std::wstring line) {
        SetEnvironmentVariableW(L"HEXIA_HOME", (root / "home").c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &started);
        SetEnvironmentVariableW(L"HEXIA_HOME", nullptr);
        EXPECT_TRUE(ok) << GetLastError();
        return started;
    }

    // Opens the settings, sets the two boxes, saves and closes the window.
    void SaveSettings(bool word, bool pdf) {
        PostMessageW(Gear(), BM_CLICK, 0, 0);
        HWND settings = WaitFor([&] { return TopWindowOf(program.dwProcessId, nullptr, L"设置"); });
        ASSERT_NE(settings, nullptr) << "no settings window";
        HWND tabs = FindWindowExW(settings, nullptr, WC_TABCONTROLW, nullptr);
        for (const auto& [text, ticked] : {std::pair{L"将禾匣加入到Word文件的右键快捷菜单", word},
                                           std::pair{L"将禾匣加入到PDF文件的右键快捷菜单", pdf}}) {
            HWND box = FindWindowExW(tabs, nullptr, L"Button", text);
            ASSERT_NE(box, nullptr);
            SendMessageW(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // A failed entry would show a box, and the click would not come back.
        DWORD_PTR ignored = 0;
        EXPECT_TRUE(SendMessageTimeoutW(FindWindowExW(settings, nullptr, L"Button", L"保存"), BM_CLICK, 0, 0,
                                        SMTO_NORMAL, 30000, &ignored))
            << "the save did not end: " << Utf8(TextOf(TopWindowOf(program.dwProcessId, L"#32770", L"设置")));
        PostMessageW(settings, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings) && IsWindowEnabled(mainWindow); }, 30s));
    }

    HWND Log() const { return FindWindowExW(mainWindow, nullptr, L"Edit", nullptr); }

    // The log once it ends with the last line of a batch, which is appended
    // whole and without a line break; what it holds after 120 s otherwise.
    std::string LogOfEndedBatch() const {
        const std::regex end("共用时[0-9.]+秒！$");
        std::string log;
        WaitFor(
            [&] {
                log = Utf8(TextOf(Log()));
                return std::regex_search(log, end);
            },
            120s);
        return log;
    }
    HWND Gear() const { return FindWindowExW(mainWindow, nullptr, L"Button", nullptr); }

    // Closes the main window; the program ends by itself.
    void Close() {
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        ASSERT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(program.hProcess, &code);
        EXPECT_EQ(code, 0u);
    }

    // The program that the tests start.
    static fs::path Program() {
        if (const wchar_t* unpacked = _wgetenv(L"HEXIA_WINDOW_TEST_PROGRAM"))
            return unpacked;
        return fs::path(ThisProgram()).parent_path().parent_path().parent_path().parent_path() / "src" /
               "app" / "win32" / "hexia.exe";
    }

    static std::wstring ThisProgram() {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        return self;
    }
};

TEST_F(Win32Window, OpensAtItsPlaceAndLaysOutItsControlsFromTheOuterSize) {
    Start();
    EXPECT_EQ(OuterPlaceOf(mainWindow), (Place{50, 50, 599, 475}));
    HWND log = Log();
    ASSERT_NE(log, nullptr);
    const LONG style = GetWindowLongW(log, GWL_STYLE);
    EXPECT_TRUE((style & WS_HSCROLL) && (style & WS_VSCROLL) && (style & ES_MULTILINE)) << std::hex << style;
    EXPECT_EQ(Utf8(TextOf(log)), InstructionText);
    ASSERT_NE(Gear(), nullptr);
    EXPECT_EQ(GetWindowLongW(Gear(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // Shown at 599 x 475, the layout rule has run once (on the size message
    // that showing the window sends).
    EXPECT_TRUE(WaitFor(
        [&] {
            return PlaceOf(log) == Place{0, 0, 584, 400} && PlaceOf(Gear()) == Place{539, 405, 30, 30};
        },
        10s))
        << "log " << PlaceOf(log) << ", gear " << PlaceOf(Gear());

    for (const auto& [width, height, logPlace, gearPlace] :
         {std::tuple{800, 600, Place{0, 0, 785, 525}, Place{740, 530, 30, 30}},
          std::tuple{599, 475, Place{0, 0, 584, 400}, Place{539, 405, 30, 30}},
          std::tuple{300, 200, Place{0, 0, 285, 125}, Place{240, 130, 30, 30}}}) {
        SetWindowPos(mainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(WaitFor([&] { return PlaceOf(log) == logPlace && PlaceOf(Gear()) == gearPlace; }, 10s))
            << width << "x" << height << ": log " << PlaceOf(log) << ", gear " << PlaceOf(Gear());
        EXPECT_EQ(OuterPlaceOf(mainWindow), (Place{50, 50, width, height}));
    }
    Close();
}

TEST_F(Win32Window, ADropRunsTheBatchAndTheLogHoldsItsLines) {
    const fs::path pdf = Copy(SamplePdf, PathFromUtf8("案卷"));
    Start(pdf.wstring());
    const std::string log = LogOfEndedBatch();
    EXPECT_EQ(WithoutTime(log), "禾匣尝试调用本地office环境！\r\n"
                                "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n"
                                "\r\n--------当前处理第1/1项：一种智能温控装置.pdf" +
                                    std::string(45, '-') +
                                    "\r\n"
                                    "\r\n说明书主题：一种智能温控装置   权项数：10\r\n"
                                    "\r\n√√√√PDF化后共10页\r\n\r\n"
                                    "100004 说明书摘要  页码范围：1-1，共1页\r\n"
                                    "100005 摘要附图    页码范围：2-2，共1页\r\n"
                                    "100001 权利要求书  页码范围：3-4，共2页\r\n"
                                    "100002 说明书      页码范围：5-7，共3页\r\n"
                                    "100003 说明书附图  页码范围：8-10，共3页\r\n"
                                    "\r\n\r\n处理结束，共用时…秒！");
    const fs::path books = root / PathFromUtf8("案卷") / PathFromUtf8("一种智能温控装置");
    EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 5);
    // The caret, which the log keeps in view, is at the end.
    const LRESULT selection = SendMessageW(Log(), EM_GETSEL, 0, 0);
    EXPECT_EQ(HIWORD(selection), TextOf(Log()).size());
    Close();
}

TEST_F(Win32Window, ARefusedDropShowsTheBoxAndLeavesTheLog) {
    std::ofstream(root / "notes.txt") << "x";
    const fs::path pdf = Copy(SamplePdf, "in");
    // Two files: each path followed by CR LF, as the shell gives them.
    Start(pdf.wstring() + L"|" + (root / "notes.txt").wstring());
    HWND box = WaitFor([&] { return TopWindowOf(program.dwProcessId, L"#32770", Wide(RefusalTitle)); });
    ASSERT_NE(box, nullptr) << "no refusal box";
    EXPECT_EQ(Utf8(TextOf(GetDlgItem(box, 0xFFFF))), RefusalText);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    EXPECT_EQ(Utf8(TextOf(Log())), InstructionText);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 30s));
    EXPECT_EQ(Utf8(TextOf(Log())), InstructionText);
    EXPECT_FALSE(fs::exists(root / "in" / PathFromUtf8("一种智能温控装置")));
    Close();
}

TEST_F(Win32Window, TheSettingsWindowIsModalAndShowsWhatItSaved) {
    Start();
    const fs::path config = root / "home" / "config" / "config.ini";
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        PostMessageW(Gear(), BM_CLICK, 0, 0);
        HWND settings = WaitFor([&] { return TopWindowOf(program.dwProcessId, nullptr, L"设置"); });
        ASSERT_NE(settings, nullptr) << "no settings window";
        EXPECT_EQ(GetWindow(settings, GW_OWNER), mainWindow);
        EXPECT_FALSE(IsWindowEnabled(mainWindow));
        EXPECT_EQ(OuterPlaceOf(settings), (Place{50, 50, 587, 515}));
        HWND tabs = FindWindowExW(settings, nullptr, WC_TABCONTROLW, nullptr);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(PlaceOf(tabs), (Place{0, 0, 584, 488}));
        EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
        HWND wordBox = FindWindowExW(tabs, nullptr, L"Button", L"将禾匣加入到Word文件的右键快捷菜单");
        HWND pdfBox = FindWindowExW(tabs, nullptr, L"Button", L"将禾匣加入到PDF文件的右键快捷菜单");
        HWND wordBooksBox = FindWindowExW(tabs, nullptr, L"Button", L"同时输出各书的Word文件");
        HWND save = FindWindowExW(settings, nullptr, L"Button", L"保存");
        ASSERT_TRUE(wordBox && pdfBox && wordBooksBox && save);
        EXPECT_EQ(PlaceOf(wordBox), (Place{65, 64, 295, 24}));
        EXPECT_EQ(PlaceOf(pdfBox), (Place{65, 114, 295, 24}));
        EXPECT_EQ(PlaceOf(wordBooksBox), (Place{65, 164, 295, 24}));
        EXPECT_EQ(PlaceOf(save), (Place{448, 408, 80, 32}));
        if (opening == 0) {
            EXPECT_EQ(SendMessageW(wordBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(SendMessageW(pdfBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(SendMessageW(wordBooksBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            SendMessageW(wordBox, BM_CLICK, 0, 0);
            SendMessageW(wordBooksBox, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageW(wordBox, BM_GETCHECK, 0, 0), BST_CHECKED);
            SendMessageW(save, BM_CLICK, 0, 0);
            std::ifstream file(config, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            EXPECT_EQ(text.str(), "[config]\r\nxz1=1\r\nxz2=0\r\nxz3=1\r\n");
            // Ticked but not saved: gone at the next opening.
            SendMessageW(pdfBox, BM_CLICK, 0, 0);
        } else {
            EXPECT_EQ(SendMessageW(wordBox, BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_EQ(SendMessageW(pdfBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(SendMessageW(wordBooksBox, BM_GETCHECK, 0, 0), BST_CHECKED);
        }
        PostMessageW(settings, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings) && IsWindowEnabled(mainWindow); }, 30s));
    }
    Close();
}

const std::wstring Associations = L"Software\\Classes\\SystemFileAssociations\\";

std::wstring VerbKey(const wchar_t* extension) {
    return Associations + extension + L"\\shell\\hexia";
}

// The text of a value of a key of the user's classes; "<none>" when missing.
std::wstring RegistryText(const std::wstring& key, const wchar_t* value) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    std::wstring text(size / sizeof(wchar_t), L'\0');
    RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text.data(), &size);
    text.resize(size / sizeof(wchar_t) - 1);
    return text;
}

// The exit status of `reg query` on a key of the current user: 0 when it is there.
DWORD RegQuery(const std::wstring& key) {
    std::wstring line = L"reg.exe query \"HKCU\\" + key + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION reg{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &reg))
        return 1000 + GetLastError();
    WaitForSingleObject(reg.hProcess, 60000);
    DWORD code = 999;
    GetExitCodeProcess(reg.hProcess, &code);
    CloseHandle(reg.hThread);
    CloseHandle(reg.hProcess);
    return code;
}

TEST_F(Win32Window, SavingWritesTheRightClickVerbsAndClearingRemovesExactlyThem) {
    // Another program's verb for PDF files stays as it is.
    const std::wstring other = Associations + L".pdf\\shell\\other";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (other + L"\\command").c_str(), nullptr, REG_SZ,
                              L"other.exe", sizeof L"other.exe"),
              ERROR_SUCCESS);
    Start();
    SaveSettings(true, true);
    for (const wchar_t* extension : {L".doc", L".docx", L".pdf"}) {
        SCOPED_TRACE(Utf8(extension));
        EXPECT_EQ(RegQuery(VerbKey(extension)), 0u);
        EXPECT_EQ(RegistryText(VerbKey(extension), nullptr), L"用禾匣拆分五书");
        EXPECT_EQ(RegistryText(VerbKey(extension), L"MultiSelectModel"), L"Player");
        // The command runs the program that wrote it, with the file.
        const std::wstring command = RegistryText(VerbKey(extension) + L"\\command", nullptr);
        const std::wstring tail = L"\" \"%1\"";
        ASSERT_TRUE(command.size() > tail.size() + 1 && command.front() == L'"' && command.ends_with(tail))
            << Utf8(command);
        const fs::path exe = command.substr(1, command.size() - tail.size() - 1);
        EXPECT_TRUE(fs::equivalent(exe, Program())) << Utf8(command);
        EXPECT_EQ(RegistryText(VerbKey(extension), L"Icon"), L"\"" + exe.wstring() + L"\",0");
    }
    SaveSettings(false, true);
    EXPECT_NE(RegQuery(VerbKey(L".doc")), 0u);
    EXPECT_NE(RegQuery(VerbKey(L".docx")), 0u);
    EXPECT_EQ(RegQuery(VerbKey(L".pdf")), 0u);
    SaveSettings(false, false);
    EXPECT_NE(RegQuery(VerbKey(L".pdf")), 0u);
    EXPECT_EQ(RegQuery(Associations + L".pdf\\shell"), 0u);
    EXPECT_EQ(RegistryText(other + L"\\command", nullptr), L"other.exe");
    RegDeleteTreeW(HKEY_CURRENT_USER, other.c_str());
    Close();
}

// Explorer runs the verb's command once per selected file, at nearly the same
// moment: the processes meet, and the selection is one batch in one window.
TEST_F(Win32Window, TheVerbsCommandRunForTwoFilesGivesOneBatchOfTwo) {
    Start();
    SaveSettings(false, true);
    Close();
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    program = {};
    const std::wstring command = RegistryText(VerbKey(L".pdf") + L"\\command", nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, VerbKey(L".pdf").c_str());
    ASSERT_NE(command.find(L"%1"), std::wstring::npos) << Utf8(command);
    const fs::path first = Copy(SamplePdf, PathFromUtf8("案卷"));
    const fs::path second = root / PathFromUtf8("案卷") / PathFromUtf8("另一件.pdf");
    fs::copy_file(first, second);
    PROCESS_INFORMATION started[2];
    for (int i = 0; i < 2; ++i) {
        std::wstring line = command;
        line.replace(line.find(L"%1"), 2, (i == 0 ? first : second).wstring());
        started[i] = Launch(line);
    }
    // One of them shows the window; the other hands its file over and ends.
    int shown = -1;
    mainWindow = WaitFor([&]() -> HWND {
        for (int i = 0; i < 2; ++i) {
            if (HWND found = TopWindowOf(started[i].dwProcessId, nullptr, Wide(MainWindowTitle))) {
                shown = i;
                return found;
            }
        }
        return nullptr;
    });
    ASSERT_NE(mainWindow, nullptr) << "no main window";
    program = started[shown];
    const PROCESS_INFORMATION& handed = started[1 - shown];
    EXPECT_EQ(WaitForSingleObject(handed.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(handed.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(handed.hThread);
    CloseHandle(handed.hProcess);

    const std::string log = LogOfEndedBatch();
    EXPECT_NE(log.find("当前处理第1/2项："), std::string::npos) << log;
    EXPECT_NE(log.find("当前处理第2/2项："), std::string::npos) << log;
    EXPECT_EQ(log.find("第1/1项"), std::string::npos) << log;
    for (const char* book : {"一种智能温控装置", "另一件"}) {
        const fs::path books = root / PathFromUtf8("案卷") / PathFromUtf8(book);
        EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 5) << book;
    }
    Close();
}

// A batch of Word documents through the stand-in automation server, which
// takes 2 s for each export.
class Win32BatchWindow : public Win32Window {
protected:
    static constexpr const wchar_t* WordClass = L"{5A1D7E4C-3B2F-4C8E-9D61-0F7A2B3C4D01}";
    bool registered = false;

    void TearDown() override {
        if (registered)
            Server({L"unregister", L"Word.Application", WordClass});
        Win32Window::TearDown();
    }
    static ProgramRun Server(const std::vector<std::wstring>& arguments) {
        const fs::path tests = fs::path(Win32Window::ThisProgram()).parent_path().parent_path().parent_path();
        return RunProgram(tests / "cli" / "test_automation_server.exe", arguments);
    }
    void RegisterSlowWord() {
        const std::string fixtures = std::string(HEXIA_SOURCE_DIR) + "/tests/fixtures/word/";
        const ProgramRun run =
            Server({L"register", L"Word.Application", WordClass, L"slow", (root / "record.txt").wstring(),
                    PathFromUtf8(fixtures + "一种智能温控装置.pdf").wstring(),
                    PathFromUtf8(fixtures + "一种智能温控装置.txt").wstring()});
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        registered = true;
    }
    // Copies of the sample under these names, for the drop.
    std::wstring Documents(const std::vector<std::string>& names) {
        std::wstring drop;
        for (const std::string& name : names) {
            const fs::path to = root / "in" / PathFromUtf8(name);
            fs::create_directories(to.parent_path());
            fs::copy_file(PathFromUtf8(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx"), to);
            drop += (drop.empty() ? L"" : L"|") + to.wstring();
        }
        return drop;
    }
    HWND Bar() const { return FindWindowExW(mainWindow, nullptr, PROGRESS_CLASSW, nullptr); }
    HWND StopButton() const { return FindWindowExW(mainWindow, nullptr, L"Button", L"停止"); }
    // Documents done as the bar shows them, and of how many.
    std::pair<int, int> BarShows() const {
        const auto position = static_cast<int>(SendMessageW(Bar(), PBM_GETPOS, 0, 0));
        const auto range = static_cast<int>(SendMessageW(Bar(), PBM_GETRANGE, FALSE, 0));
        return {position / 100, range / 100};
    }
    // The stand-in servers that the batch started and that still run.
    std::vector<DWORD> ServersLeft() {
        std::vector<DWORD> running;
        std::ifstream in(root / "record.txt", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("created pid=", 0) != 0)
                continue;
            const DWORD id = static_cast<DWORD>(std::stoul(line.substr(12)));
            if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id)) {
                if (WaitForSingleObject(process, 10000) == WAIT_TIMEOUT)
                    running.push_back(id);
                CloseHandle(process);
            }
        }
        return running;
    }
    // True while the stand-in is inside an export: its record ends with the
    // call, and the next call has not come.
    bool Exporting() {
        std::ifstream in(root / "record.txt", std::ios::binary);
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        return last.rfind("ExportAsFixedFormat", 0) == 0;
    }
    std::vector<std::string> FilesUnder(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() != ".lock")
                names.push_back(Utf8FromPath(fs::relative(entry.path(), folder)));
        return names;
    }
};

TEST_F(Win32BatchWindow, AnswersDuringTheConversionsShowsProgressAndStopsDuringTheThirdOfFour) {
    RegisterSlowWord();
    Start(Documents({"甲.docx", "乙.docx", "丙.docx", "丁.docx"}));
    ASSERT_NE(WaitFor([&] { return IsWindowVisible(StopButton()) ? StopButton() : nullptr; }, 30s), nullptr);
    ASSERT_NE(Bar(), nullptr);
    // Under the log, left of the gear, by the layout rule.
    EXPECT_EQ(PlaceOf(Bar()), (Place{5, 411, 449, 22}));
    EXPECT_EQ(PlaceOf(StopButton()), (Place{459, 411, 70, 22}));

    // The window answers within 100 ms while the office converts: asked
    // while the stand-in is inside an export, answered before it has left it.
    long long slowest = 0;
    long long slowestOverall = 0;
    int answered = 0;
    int duringExports = 0;
    for (;;) {
        const bool exporting = Exporting();
        const auto sent = std::chrono::steady_clock::now();
        DWORD_PTR result = 0;
        ASSERT_TRUE(SendMessageTimeoutW(mainWindow, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result));
        const long long took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent)
                .count();
        slowestOverall = std::max(slowestOverall, took);
        if (exporting && Exporting()) {
            slowest = std::max(slowest, took);
            ++duringExports;
        }
        ++answered;
        if (BarShows() == std::pair{2, 4})
            break;
        ASSERT_LT(answered, 2000) << "the bar never showed 2 of 4 but " << BarShows().first << " of "
                                  << BarShows().second << "; log:\n"
                                  << Utf8(TextOf(Log()));
        std::this_thread::sleep_for(20ms);
    }
    std::printf("slowest answer during the exports: %lld ms over %d messages (%lld ms over all %d)\n",
                slowest, duringExports, slowestOverall, answered);
    EXPECT_LT(slowest, 100);
    EXPECT_GT(duringExports, 20);

    // Document 3 is in the office's hands now.
    PostMessageW(StopButton(), BM_CLICK, 0, 0);
    const std::string log = LogOfEndedBatch();
    EXPECT_TRUE(WithoutTime(log).ends_with(
        "\r\n" + FileHeaderLine(3, 4, "丙.docx") +
        "\r\n\r\n××××处理已被停止，剩余2项未处理！\r\n\r\n\r\n处理结束，共用时…秒！"))
        << log;
    EXPECT_EQ(
        std::distance(fs::directory_iterator(root / "in" / PathFromUtf8("甲")), fs::directory_iterator()), 5);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(root / "in" / PathFromUtf8("乙")), fs::directory_iterator()), 5);
    EXPECT_FALSE(fs::exists(root / "in" / PathFromUtf8("丙")));
    EXPECT_FALSE(fs::exists(root / "in" / PathFromUtf8("丁")));
    for (const std::string& name : FilesUnder(root / "in"))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_EQ(FilesUnder(root / "home" / "temp"), std::vector<std::string>());
    EXPECT_EQ(ServersLeft(), std::vector<DWORD>());
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(StopButton()) && !IsWindowVisible(Bar()); }, 10s));
    Close();
}

TEST_F(Win32BatchWindow, ClosingDuringTheBatchAsksAndYesStopsItThenExits) {
    RegisterSlowWord();
    Start(Documents({"甲.docx", "乙.docx", "丙.docx"}));
    const std::wstring title = Wide(MainWindowTitle);
    const auto ask = [&] {
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        return WaitFor([&] { return TopWindowOf(program.dwProcessId, L"#32770", title); }, 30s);
    };
    HWND question = ask();
    ASSERT_NE(question, nullptr) << "no question";
    EXPECT_EQ(Utf8(TextOf(GetDlgItem(question, 0xFFFF))), "处理尚未结束，确定停止并退出吗？");
    EXPECT_EQ(GetWindow(question, GW_OWNER), mainWindow);
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 30s));
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));

    question = ask();
    ASSERT_NE(question, nullptr) << "no question the second time";
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_EQ(WaitForSingleObject(program.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ServersLeft(), std::vector<DWORD>());
    EXPECT_EQ(FilesUnder(root / "home" / "temp"), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(root / "in" / PathFromUtf8("丙")));
}

// Wine's system DPI is the prefix's LogPixels, read when a program starts.
class Win32WindowAt144Dpi : public Win32Window {
protected:
    DWORD before = 0;
    bool hadValue = false;

    void SetUp() override {
        Win32Window::SetUp();
        DWORD size = sizeof before;
        hadValue = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                                nullptr, &before, &size) == ERROR_SUCCESS;
        const DWORD dpi = 144;
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                                  sizeof dpi),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        if (hadValue)
            RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &before,
                            sizeof before);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
        Win32Window::TearDown();
    }
};

TEST_F(Win32WindowAt144Dpi, BothWindowsScaleAndTheCheckBoxesHoldTheirTexts) {
    Start();
    // 1.5 times 599 x 475 at 1.5 times 50, 50.
    EXPECT_EQ(OuterPlaceOf(mainWindow), (Place{75, 75, 899, 713}));
    EXPECT_TRUE(WaitFor(
        [&] {
            return PlaceOf(Log()) == Place{0, 0, 876, 600} && PlaceOf(Gear()) == Place{809, 608, 45, 45};
        },
        10s))
        << "log " << PlaceOf(Log()) << ", gear " << PlaceOf(Gear());
    // The batch's row, hidden now, has its places scaled as well.
    EXPECT_EQ(PlaceOf(FindWindowExW(mainWindow, nullptr, PROGRESS_CLASSW, nullptr)),
              (Place{8, 617, 674, 33}));
    EXPECT_EQ(PlaceOf(FindWindowExW(mainWindow, nullptr, L"Button", L"停止")), (Place{689, 617, 105, 33}));

    PostMessageW(Gear(), BM_CLICK, 0, 0);
    HWND settings = WaitFor([&] { return TopWindowOf(program.dwProcessId, nullptr, L"设置"); });
    ASSERT_NE(settings, nullptr) << "no settings window";
    EXPECT_EQ(OuterPlaceOf(settings), (Place{75, 75, 881, 773}));
    HWND tabs = FindWindowExW(settings, nullptr, WC_TABCONTROLW, nullptr);
    EXPECT_EQ(PlaceOf(FindWindowExW(tabs, nullptr, L"Button", L"同时输出各书的Word文件")),
              (Place{98, 246, 443, 36}));
    // The program's font at 144 DPI: the message font of this program (which
    // started at 96 DPI) scaled by 1.5.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, 3, 2);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    for (const wchar_t* text : {L"将禾匣加入到Word文件的右键快捷菜单", L"将禾匣加入到PDF文件的右键快捷菜单",
                                L"同时输出各书的Word文件"}) {
        HWND box = FindWindowExW(tabs, nullptr, L"Button", text);
        ASSERT_NE(box, nullptr);
        SIZE extent{};
        GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &extent);
        // The box's square and the gap before the text come first.
        const long needed = extent.cx + MulDiv(GetSystemMetrics(SM_CXMENUCHECK), 3, 2) + 6;
        EXPECT_GE(PlaceOf(box).width, needed) << Utf8(text);
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    PostMessageW(settings, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings) && IsWindowEnabled(mainWindow); }, 30s));
    Close();
}

} // namespace
} // namespace hexia
