#include <windows.h>

#include <shellapi.h>

#include <streambuf>

#include "cli/console_output.h"

namespace hexia {

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), length, nullptr, nullptr);
    converted.pop_back(); // the terminating NUL
    return converted;
}

// The length of `text` without an incomplete UTF-8 character at its end, which
// is kept for the next write so that no character is split between two.
std::size_t CompleteUtf8Prefix(std::string_view text) {
    std::size_t start = text.size();
    for (int back = 0; start > 0 && back < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80;
         ++back)
        --start;
    if (start == 0)
        return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < needed ? start - 1 : text.size();
}

// A stream buffer over a standard handle. Text is collected until a flush, or
// until 4 KB have gathered.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(DWORD which) : which(which) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending += traits_type::to_char_type(c);
        if (pending.size() >= 4096)
            sync();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending.append(text, static_cast<std::size_t>(count));
        if (pending.size() >= 4096)
            sync();
        return count;
    }
    int sync() override {
        const std::size_t complete = CompleteUtf8Prefix(pending);
        const std::string text = WithCrLfLineEnds(std::string_view(pending).substr(0, complete), pendingCr);
        pending.erase(0, complete);
        return Write(text) ? 0 : -1;
    }

private:
    bool Write(const std::string& text) {
        if (text.empty())
            return true;
        const HANDLE handle = GetStdHandle(which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
            return false;
        DWORD mode = 0;
        if (GetConsoleMode(handle, &mode)) {
            const int length =
                MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(length), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
            DWORD written = 0;
            return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        }
        // Redirected to a file or a pipe: the UTF-8 bytes as they are.
        std::size_t done = 0;
        while (done < text.size()) {
            DWORD written = 0;
            if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                           nullptr) ||
                written == 0)
                return false;
            done += written;
        }
        return true;
    }

    DWORD which;
    std::string pending;
    bool pendingCr = false;
};

} // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

std::ostream& ConsoleOut() {
    static ConsoleBuffer buffer(STD_OUTPUT_HANDLE);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& ConsoleErr() {
    static ConsoleBuffer buffer(STD_ERROR_HANDLE);
    static std::ostream stream(&buffer);
    return stream;
}

} // namespace hexia
