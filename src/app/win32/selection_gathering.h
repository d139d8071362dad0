// One batch for a selection of files. Explorer runs a context-menu verb that
// is a command line once for each selected file, MultiSelectModel "Player"
// notwithstanding: several processes start at nearly the same moment, each
// with one file. They meet through a message-only window named after the
// program's path: the first one to arrive gathers, the others hand their files
// over and end, and once no file has come for a moment the gatherer drops them
// all on its window as one drop.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace hexia {

class SelectionGathering {
public:
    // Hands the files to a gathering process of this program, or else starts
    // gathering here. Null when the files were handed over: this process then
    // has nothing left to do.
    static std::unique_ptr<SelectionGathering> Join(HINSTANCE instance, std::vector<std::wstring> files);

    ~SelectionGathering();
    SelectionGathering(const SelectionGathering&) = delete;
    SelectionGathering& operator=(const SelectionGathering&) = delete;

    // Drops the gathered files on the window once none has come for a moment.
    void DropWhenGathered(HWND target);

private:
    SelectionGathering(HANDLE meeting, std::vector<std::wstring> files);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Finish();

    HANDLE meeting;
    std::vector<std::wstring> files;
    HWND window = nullptr;
    HWND target = nullptr;
    bool finished = false;
};

} // namespace hexia
