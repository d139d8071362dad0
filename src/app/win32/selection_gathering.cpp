#include "app/win32/selection_gathering.h"

#include <cwctype>
#include <functional>
#include <utility>

#include "app/win32/command_line_drop.h"
#include "util/program_directory.h"
#include "util/utf8_path.h"

namespace hexia {

namespace {

constexpr wchar_t ClassName[] = L"hexia.SelectionGathering";
// Marks our WM_COPYDATA among any other.
constexpr ULONG_PTR FilesTag = 0x68657869; // "hexi"
constexpr UINT_PTR QuietTimer = 1;
// Explorer starts the processes of one selection within a few hundred
// milliseconds of each other, even on a loaded machine.
constexpr UINT QuietMilliseconds = 700;

// One name per copy of the program, so that two unpacked versions never mix
// their files: the path's hash, case folded as Windows compares paths.
std::wstring MeetingName() {
    std::wstring path = PathFromUtf8(ProgramPath()).wstring();
    for (wchar_t& c : path)
        c = static_cast<wchar_t>(std::towlower(c));
    wchar_t hash[32];
    swprintf(hash, 32, L"%016llx", static_cast<unsigned long long>(std::hash<std::wstring>{}(path)));
    return std::wstring(L"hexia.selection.") + hash;
}

// Waits for the mutex while answering the messages sent to this thread: a
// process that holds it may be waiting for our answer to its files.
bool Acquire(HANDLE mutex) {
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &mutex, FALSE, 10000, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

std::wstring Joined(const std::vector<std::wstring>& files) {
    std::wstring block;
    for (const std::wstring& file : files) {
        block += file;
        block += L'\0';
    }
    return block;
}

void RegisterClassOnce(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW type{};
    if (GetClassInfoExW(instance, ClassName, &type))
        return;
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.lpszClassName = ClassName;
    RegisterClassExW(&type);
}

} // namespace

std::unique_ptr<SelectionGathering> SelectionGathering::Join(HINSTANCE instance,
                                                             std::vector<std::wstring> files) {
    const std::wstring name = MeetingName();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    // Without the mutex this process simply handles its own files.
    const bool held = mutex != nullptr && Acquire(mutex);
    if (held) {
        if (HWND gatherer = FindWindowExW(HWND_MESSAGE, nullptr, ClassName, name.c_str())) {
            const std::wstring block = Joined(files);
            COPYDATASTRUCT data{FilesTag, static_cast<DWORD>(block.size() * sizeof(wchar_t)),
                                const_cast<wchar_t*>(block.data())};
            DWORD_PTR taken = FALSE;
            if (SendMessageTimeoutW(gatherer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                    SMTO_ABORTIFHUNG, 10000, &taken) &&
                taken == TRUE) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
                return nullptr;
            }
        }
    }
    std::unique_ptr<SelectionGathering> gathering(new SelectionGathering(mutex, std::move(files)));
    RegisterClassOnce(instance, Procedure);
    gathering->window = CreateWindowExW(0, ClassName, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        instance, gathering.get());
    if (held)
        ReleaseMutex(mutex);
    return gathering;
}

SelectionGathering::SelectionGathering(HANDLE meeting, std::vector<std::wstring> files)
    : meeting(meeting), files(std::move(files)) {}

SelectionGathering::~SelectionGathering() {
    if (window != nullptr)
        DestroyWindow(window);
    if (meeting != nullptr)
        CloseHandle(meeting);
}

void SelectionGathering::DropWhenGathered(HWND dropTarget) {
    target = dropTarget;
    if (window == nullptr || !SetTimer(window, QuietTimer, QuietMilliseconds, nullptr))
        Finish();
}

LRESULT CALLBACK SelectionGathering::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SelectionGathering*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (self == nullptr || self->finished || data->dwData != FilesTag)
            return FALSE;
        const auto* text = static_cast<const wchar_t*>(data->lpData);
        const size_t length = data->cbData / sizeof(wchar_t);
        for (size_t start = 0, end; start < length; start = end + 1) {
            end = start;
            while (end < length && text[end] != L'\0')
                ++end;
            if (end > start)
                self->files.emplace_back(text + start, end - start);
        }
        // The moment of quiet counts from the last arrival.
        if (self->target != nullptr)
            SetTimer(window, QuietTimer, QuietMilliseconds, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        if (self != nullptr && wParam == QuietTimer) {
            self->Finish();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        if (self != nullptr)
            self->window = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SelectionGathering::Finish() {
    if (finished)
        return;
    // Under the mutex no process is between finding this window and handing
    // its files over: once the window is gone, later ones gather on their own.
    const bool held = meeting != nullptr && Acquire(meeting);
    finished = true;
    if (window != nullptr) {
        KillTimer(window, QuietTimer);
        DestroyWindow(window);
    }
    if (held)
        ReleaseMutex(meeting);
    PostDrop(target, files);
}

} // namespace hexia
