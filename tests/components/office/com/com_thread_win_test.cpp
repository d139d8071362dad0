// The office adapter's apartment thread and the naming of an automation
// server's program: the pieces that let a hung office be cut off.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "components/office/com/com_thread_win.h"
#include "components/office/com/office_server_process_win.h"

namespace hexia::office {
namespace {

using namespace std::chrono_literals;

TEST(ComThread, RunsWorkInAnApartmentOfItsOwnAndStopsWaitingAtTheDeadline) {
    ComThread thread;
    ASSERT_TRUE(thread.Ready());
    // The thread is a single-threaded apartment already: asking for the
    // multithreaded one there is refused.
    auto multithreaded = std::make_shared<HRESULT>(S_OK);
    auto threadId = std::make_shared<DWORD>(0);
    EXPECT_TRUE(thread.Run(
        [=] {
            *multithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(*multithreaded))
                CoUninitialize();
            *threadId = GetCurrentThreadId();
        },
        std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(*multithreaded, RPC_E_CHANGED_MODE);
    EXPECT_NE(*threadId, GetCurrentThreadId());

    // A call that hangs: the caller is free at the deadline, and again when
    // a stop is requested, while the thread is still caught.
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.Run(
        [=] {
            while (!*release)
                Sleep(10);
        },
        start + 300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    std::stop_source stop;
    std::thread([&] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    }).join();
    EXPECT_FALSE(thread.Run([] {}, std::chrono::steady_clock::now() + 10s, stop.get_token()));
    EXPECT_FALSE(thread.WaitUntilFree(100ms));
    *release = true;
    EXPECT_TRUE(thread.WaitUntilFree(5s));
}

TEST(ServerProgramName, IsTheFileNameOfTheLocalServerCommandLine) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\PROGRA~1\\MICROS~1\\Office16\\WINWORD.EXE /Automation", L"winword.exe"},
        {L"\"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE\" /Automation", L"winword.exe"},
        {L"C:\\Program Files (x86)\\Kingsoft\\WPS Office\\12.1\\office6\\wpsoffice.exe /Automation",
         L"wpsoffice.exe"},
        {L"  wps.exe", L"wps.exe"},
        {L"C:\\tools\\server", L"server"},
        {L"", L""},
    };
    for (const auto& [line, name] : cases)
        EXPECT_EQ(ServerProgramName(line), name);
}

} // namespace
} // namespace hexia::office
