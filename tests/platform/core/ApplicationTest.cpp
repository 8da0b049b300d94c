/*
 * Checks the URL opener and the clock source of Application by putting a fake in place of each,
 * then passing nullptr so that the fake does not reach later tests.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

using namespace eng;

TEST(ApplicationTest, OpensOnlyWebPages) {
    std::string opened;
    Application::SetUrlOpener([&](const std::string& u) {
        opened = u;
        return true;
    });
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"https://example.com/privacy", true}, {"http://example.com", true},
                 {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https://a b", false},
                 {"", false}};
    for (const auto& c : cases) {
        // Without this, the address from an accepted case would make the next refused one look
        // opened.
        opened.clear();
        LogCapture log;
        EXPECT_EQ(Application::OpenWebAddress(c.url), c.ok) << c.url;
        EXPECT_EQ(opened.empty(), !c.ok) << c.url;
    }
    Application::SetUrlOpener(nullptr);
    LogCapture log;
    EXPECT_TRUE(Application::OpenWebAddress("https://example.com/terms"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "open page: https://example.com/terms"));
}

TEST(ApplicationTest, UnixMillisCanBeReplaced) {
    Application::SetUnixMillisSource([] { return 1234567890123LL; });
    EXPECT_EQ(Application::UnixMillis(), 1234567890123LL);
    Application::SetUnixMillisSource(nullptr);
    // The bound lies above the fake's 1234567890123, so a fake still in place would fail here.
    EXPECT_GT(Application::UnixMillis(), 1700000000000LL);
}
