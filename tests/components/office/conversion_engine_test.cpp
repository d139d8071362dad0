// The file URL that LibreOffice's -env:UserInstallation takes, for both path
// styles.
#include "components/office/conversion_engine.h"

#include <gtest/gtest.h>

namespace hexia::office {
namespace {

TEST(FileUrl, EncodesEverythingButUnreservedCharacters) {
    const struct {
        PathStyle style;
        const char* path;
        const char* url;
    } cases[] = {
        {PathStyle::Posix, "/home/li/.cache/hexia", "file:///home/li/.cache/hexia"},
        {PathStyle::Posix, "/tmp/案卷 1/p#%", "file:///tmp/%E6%A1%88%E5%8D%B7%201/p%23%25"},
        {PathStyle::Posix, "/a\\b:c", "file:///a%5Cb%3Ac"},
        {PathStyle::Windows, "C:\\Users\\li\\AppData\\Local\\hexia",
         "file:///C:/Users/li/AppData/Local/hexia"},
        {PathStyle::Windows, "D:\\案卷 1\\p:q", "file:///D:/%E6%A1%88%E5%8D%B7%201/p%3Aq"},
        {PathStyle::Windows, "C:/mixed\\separators", "file:///C:/mixed/separators"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl(c.path, c.style), c.url) << c.path;
}

} // namespace
} // namespace hexia::office
