// The game's flags: every value in range or the run ends with code 2 and the usage text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/app/GameProcess.h"

namespace {

// Puts a program name first, as in a real argv. The vector has no null pointer after the last
// argument, so the parser must go by the count. The arguments are taken by value, which keeps the
// insertion local.
bool Parse(std::vector<const char*> args, offroad::CommandLine& out, std::string& error) {
    args.insert(args.begin(), "offroad");
    return offroad::ParseCommandLine(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(CommandLineTest, ValuesInRangeAreTaken) {
    offroad::CommandLine c;
    std::string error;
    // Values at the edges: the seed is 2^64 - 1, the largest that 64 bits hold, and 16384 is the
    // largest side, as 16385 is refused in the next test.
    ASSERT_TRUE(Parse({"--headless", "--run-for", "2.5", "--seed", "18446744073709551615", "--size", "16x16384",
                       "--scene", "TestDrive", "--screenshot", "a.png"},
                      c, error))
        << error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.runFor, 2.5);
    EXPECT_TRUE(c.hasSeed);
    EXPECT_EQ(c.seed, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(c.width, 16);
    EXPECT_EQ(c.height, 16384);
    EXPECT_EQ(c.scene, "TestDrive");
    EXPECT_EQ(c.screenshot, "a.png");
    // A second object, so that nothing set by the first parse can pass for a default here.
    offroad::CommandLine d;
    ASSERT_TRUE(Parse({"--run-for", "0", "--seed", "0"}, d, error)) << error;
    EXPECT_EQ(d.runFor, 0.0);
    // The exponent form is accepted, and a million seconds is the upper limit: 1000001 is refused
    // below.
    ASSERT_TRUE(Parse({"--run-for", "1e6"}, d, error)) << error;
    EXPECT_EQ(d.runFor, 1000000.0);
    // No flag has set this yet, so it is the default interval.
    EXPECT_EQ(d.traceEvery, 0.5);
    ASSERT_TRUE(Parse({"--trace-every", "0"}, d, error)) << error;
    EXPECT_EQ(d.traceEvery, 0.0);
    ASSERT_TRUE(Parse({"--trace-every", "0.1"}, d, error)) << error;
    // Exact comparison holds because the parsed text and the literal both round to the double
    // nearest to 0.1.
    EXPECT_EQ(d.traceEvery, 0.1);
}

TEST(CommandLineTest, NumbersThatAreNotFiniteOrOutOfRangeAreRefusedNamingTheFlag) {
    // Many of these are texts that C's strtod or strtoull would take in whole or in part: nan,
    // inf, hexadecimal, a leading space or plus, trailing characters. The seed
    // 18446744073709551616 is 2^64, one too many. The width 4294967936 is 2^32 + 640, which would
    // pass as 640 if it were cut to 32 bits.
    const struct {
        const char* flag;
        const char* value;
    } cases[] = {
        {"--run-for", "nan"}, {"--run-for", "NaN"}, {"--run-for", "inf"}, {"--run-for", "-inf"},
        {"--run-for", "infinity"}, {"--run-for", "0x2"}, {"--run-for", "-1"}, {"--run-for", "1e400"},
        {"--run-for", "1000001"}, {"--run-for", " 1"}, {"--run-for", "1 "}, {"--run-for", "+1"},
        {"--run-for", ""}, {"--run-for", "."}, {"--run-for", "1e"}, {"--run-for", "soon"},
        {"--seed", "-1"}, {"--seed", "18446744073709551616"}, {"--seed", "0x10"}, {"--seed", "+1"},
        {"--seed", " 1"}, {"--seed", "1.5"}, {"--seed", ""},
        {"--size", "640"}, {"--size", "640x"}, {"--size", "x360"}, {"--size", "640x360x2"}, {"--size", "4x4"},
        {"--size", "-640x360"}, {"--size", "+640x360"}, {"--size", " 640x360"}, {"--size", "640x 360"},
        {"--size", "16385x720"}, {"--size", "4294967936x720"}, {"--size", "640X360"}, {"--size", "0x640x360"},
        {"--trace-every", "nan"}, {"--trace-every", "-0.5"}, {"--trace-every", "1e400"}, {"--trace-every", "often"},
    };
    for (const auto& c : cases) {
        offroad::CommandLine out;
        std::string error;
        EXPECT_FALSE(Parse({c.flag, c.value}, out, error)) << c.flag << " '" << c.value << "'";
        // rfind from position 0 can match only at the very start, so the message has to begin with
        // the flag.
        EXPECT_EQ(error.rfind(c.flag, 0), 0u) << error;
    }
}

TEST(CommandLineTest, AFlagWithoutItsValueOrAnUnknownOneIsRefused) {
    // Each flag stands last with nothing after it; the final one is unknown, and its message must
    // name it too.
    for (const char* flag : {"--run-for", "--seed", "--size", "--screenshot", "--script", "--scene", "--trace",
                             "--trace-every", "--data-dir", "--content-dir", "--bogus"}) {
        offroad::CommandLine out;
        std::string error;
        EXPECT_FALSE(Parse({flag}, out, error)) << flag;
        EXPECT_NE(error.find(flag), std::string::npos) << error;
    }
}

// What the executable does with them: without a finite time it would run for ever, so each run is
// bounded and a timeout (exit 124) shows as the failure it is.
TEST(CommandLineTest, TheGameExitsWithCodeTwoAndTheUsageOnABadNumberOrScriptLine) {
    // There is no fixture here, so the folder is made by hand and removed at the end of the test.
    const auto dir = std::filesystem::temp_directory_path() / ("offroad-flags-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // env lets the command begin with variable assignments, which timeout would take for a program
    // name. The redirection brings the error stream into the output that is searched below.
    auto run = [&](const std::string& args) {
        return offroad::testing::RunShell("timeout 60 env " +
                                          offroad::testing::GameCommand("--headless --data-dir " + dir.string() + " " + args) +
                                          " 2>&1");
    };
    for (const char* bad : {"--run-for nan", "--run-for inf", "--run-for 0x2", "--seed -1", "--size 99999999999x360"}) {
        const auto r = run(bad);
        EXPECT_EQ(r.code, 2) << bad << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: offroad"), std::string::npos) << bad << "\n" << r.output;
    }
    // In the second script the first line is good, which shows that lines are counted from 1 and
    // that an error further down is found as well.
    const struct {
        const char* text;
        const char* says;
    } scripts[] = {
        {"nan quit\n", "script line 1: bad time 'nan'"},
        {"0.5 key w down\ninf quit\n", "script line 2: bad time 'inf'"},
        {"0x2 quit\n", "script line 1: bad time '0x2'"},
        {"1 key shift down\n2 quit\n", "script line 1: unknown key 'shift'"},
        {"1 key w held\n2 quit\n", "script line 1: key needs a name and down or up, not 'held'"},
    };
    for (const auto& s : scripts) {
        const auto path = dir / "script.txt";
        std::ofstream(path) << s.text;
        const auto r = run("--script " + path.string());
        EXPECT_EQ(r.code, 2) << s.text << r.output;
        EXPECT_NE(r.output.find(s.says), std::string::npos) << s.text << r.output;
    }
    // The same command with a good value ends with 0, so the codes above come from the bad values
    // and not from the way the game is started.
    EXPECT_EQ(run("--run-for 0.1").code, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
