// Where the main window's controls go for a given outer size of the window
// (frame included). Kept free of Qt so it can be checked with plain numbers.
#pragma once

#include <algorithm>

namespace hexia {

struct MainWindowLayout {
    int logWidth;
    int logHeight;
    int buttonLeft;
    int buttonTop;
};

// The log keeps its place at 0, 0 and the button its size. A window smaller
// than 60 x 75 would give negative values; they stop at 0.
constexpr MainWindowLayout MainWindowLayoutFor(int outerWidth, int outerHeight) {
    return {std::max(0, outerWidth - 15), std::max(0, outerHeight - 75), std::max(0, outerWidth - 60),
            std::max(0, outerHeight - 70)};
}

// The row a batch adds under the log, left of the gear: the progress bar and
// the stop button, both 22 high, shown only while a batch runs. The bar's top
// is 11 below the log's bottom (H - 75); the bar ends 5 before the button,
// the button 10 before the gear (W - 60).
struct BatchRowLayout {
    int barLeft;
    int barTop;
    int barWidth;
    int stopLeft;
    int stopTop;
};

inline constexpr int BatchRowHeight = 22;
inline constexpr int StopButtonWidth = 70;

constexpr BatchRowLayout BatchRowLayoutFor(int outerWidth, int outerHeight) {
    return {5, std::max(0, outerHeight - 64), std::max(0, outerWidth - 150), std::max(0, outerWidth - 140),
            std::max(0, outerHeight - 64)};
}

} // namespace hexia
