#include "cli/console_output.h"

#include <gtest/gtest.h>

namespace hexia {
namespace {

TEST(WithCrLfLineEnds, EveryLineEndsWithCrLfOnce) {
    struct Case {
        std::vector<std::string> pieces;
        std::string expected;
    };
    const Case cases[] = {
        {{"a\nb\n"}, "a\r\nb\r\n"},   {{"a\r\nb\r\n"}, "a\r\nb\r\n"},
        {{"\n\n"}, "\r\n\r\n"},       {{"a\r", "\nb\n"}, "a\r\nb\r\n"}, // CR LF split between two writes
        {{"a\r", "b\n"}, "a\rb\r\n"},                                   // a lone CR stays as it is
        {{"禾匣\n", ""}, "禾匣\r\n"},
    };
    for (const Case& c : cases) {
        bool pendingCr = false;
        std::string converted;
        for (const std::string& piece : c.pieces)
            converted += WithCrLfLineEnds(piece, pendingCr);
        EXPECT_EQ(converted, c.expected) << testing::PrintToString(c.pieces);
    }
}

} // namespace
} // namespace hexia
