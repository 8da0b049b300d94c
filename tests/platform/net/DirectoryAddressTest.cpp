/*
 * Runs a table of stored values through the settings that name the directory and the public host,
 * and checks both the value used and whether a warning is logged. It then checks how the public
 * host changes a session's listen and advertise hosts. The settings live in a data folder reached
 * through static calls, so the test points that folder at a temporary one first and puts the old
 * one back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/net/DirectoryAddress.h"
#include "platform/net/PublicHost.h"

namespace eng::net {
namespace {

TEST(DirectoryAddress, TheSettingsNameTheDirectoryAndThePublicHostAndBadOnesFallBack) {
    // mkdtemp writes the name it makes over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/offroad-directory-setting-XXXXXX";
    std::string dir = mkdtemp(pattern);
    const std::string previous = Paths::DataFolder();
    Paths::SetDataFolder(dir);
    Settings::Reload();
    struct Case {
        const char* stored;  // nullptr: not set
        const char* used;
        bool warned;
    };
    for (const Case& c : {Case{nullptr, "127.0.0.1:7777", false}, Case{"10.0.0.5:9000", "10.0.0.5:9000", false},
                          Case{"games.example:7777", "games.example:7777", false}, Case{"10.0.0.5", "127.0.0.1:7777", true},
                          Case{"10.0.0.5:0", "127.0.0.1:7777", true}, Case{"10.0.0.5:70000", "127.0.0.1:7777", true},
                          Case{":7777", "127.0.0.1:7777", true}}) {
        if (c.stored) Settings::SetString(kDirectorySetting, c.stored);
        else Settings::DeleteKey(kDirectorySetting);
        // Made anew in each round, after the value is stored and before it is read, so a warning
        // belongs to this row's read.
        LogCapture log;
        EXPECT_EQ(DirectoryAddressFromSettings(), c.used) << (c.stored ? c.stored : "(unset)");
        EXPECT_EQ(log.HasContaining(LogLevel::Warning, kDirectorySetting), c.warned);
    }
    for (const Case& c : {Case{nullptr, "", false}, Case{"192.168.1.20", "192.168.1.20", false},
                          Case{"my-pc.lan", "my-pc.lan", false}, Case{"10.0.0.1:7000", "", true}, Case{"a b", "", true},
                          Case{"<b>", "", true}}) {
        if (c.stored) Settings::SetString(kPublicHostSetting, c.stored);
        else Settings::DeleteKey(kPublicHostSetting);
        LogCapture log;
        EXPECT_EQ(PublicHostFromSettings(), c.used) << (c.stored ? c.stored : "(unset)");
        EXPECT_EQ(log.HasContaining(LogLevel::Warning, kPublicHostSetting), c.warned);
    }
    SessionConfig config;
    ApplyPublicHost(config, "");
    EXPECT_EQ(config.listenHost, "127.0.0.1");
    EXPECT_TRUE(config.advertiseHost.empty());
    ApplyPublicHost(config, "192.168.1.20");
    EXPECT_EQ(config.listenHost, "0.0.0.0");
    EXPECT_EQ(config.advertiseHost, "192.168.1.20");
    Settings::Reload();
    Paths::SetDataFolder(previous);
    Settings::Reload();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::net
