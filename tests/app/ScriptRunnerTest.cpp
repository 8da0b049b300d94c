/*
 * Checks the script parser and the due-time runner in process, then starts the real game
 * executable to check its exit codes. A runner is used in a fixed order: Parse turns the text into
 * commands sorted by time, the handlers are set, and RunDue is called with rising times until it
 * returns true for quit. Parse reports a bad line through its return value and an error text. The
 * executable tests at the end see only the exit status, because the game's output is thrown away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "app/ScriptRunner.h"

using offroad::ScriptCommand;
using offroad::ScriptRunner;

TEST(ScriptRunnerTest, ParsesCommandsInTimeOrder) {
    ScriptRunner r;
    std::string error;
    // The lines are out of order on purpose: 2.0, 0.5 and 1 must come back as key, tap, quit. The
    // comment and the blank line yield no command, so five lines give three commands.
    ASSERT_TRUE(r.Parse("# comment\n2.0 quit\n0.5 key left shift down\n1 tap Canvas/Accept\n\n", error)) << error;
    ASSERT_EQ(r.Commands().size(), 3u);
    EXPECT_EQ(r.Commands()[0].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(r.Commands()[0].argument, "left shift");
    EXPECT_TRUE(r.Commands()[0].down);
    EXPECT_EQ(r.Commands()[1].argument, "Canvas/Accept");
    EXPECT_EQ(r.Commands()[2].kind, ScriptCommand::Kind::Quit);
}

TEST(ScriptRunnerTest, RejectsBadLinesNamingThem) {
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"x key w down", "line 1: bad time"},
        {"1 key w sideways", "line 1: key needs"},
        {"\n1 tap", "line 2: tap needs"},
        {"1 jump", "unknown command 'jump'"},
        {"-1 quit", "bad time"},
        {"nan quit", "line 1: bad time 'nan'"},
        {"# nan\ninf quit", "line 2: bad time 'inf'"},
        {"-inf quit", "bad time"},
        {"0x2 quit", "line 1: bad time '0x2'"},
        {"1e400 quit", "bad time"},
        {"1000001 quit", "bad time"},
        {"+1 quit", "bad time"},
        {"1.2.3 quit", "bad time"},
        {"1 key shift down", "line 1: unknown key 'shift'"},
        {"1 key Wq down", "unknown key 'wq'"},
        {"1 warp", "line 1: warp needs an object path"},
        {"1 type Canvas/Field", "line 1: type needs an object path and a text"},
        {"1 type", "type needs"},
        {"1 key f13 up", "unknown key 'f13'"},
        {"1 key w Down", "line 1: key needs a name and down or up, not 'Down'"},
        {"1 key w pressed", "not 'pressed'"},
        {"\n\n1 key w", "line 3: key needs"},
        {"1 key down", "line 1: key needs a name and down or up"},
    };
    // A fresh runner and error text for each case keep one failure from leaking into the next, and
    // the EXPECT checks let the remaining cases run after a mismatch.
    for (const auto& c : cases) {
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(ScriptRunnerTest, TakesPlainDecimalTimesAndEveryKeyName) {
    ScriptRunner r;
    std::string error;
    // 1000000 is the largest time taken here, while 1000001 is refused in the test above. The last
    // word of a key line is the state and all before it is the name, which is how "right alt"
    // keeps its space. The last line has no line break and must still be read.
    ASSERT_TRUE(r.Parse("0 key f12 down\n.5 key right alt down\n1e1 key enter up\n1000000 quit\n2.25 key 0 up", error))
        << error;
    ASSERT_EQ(r.Commands().size(), 5u);
    // Exact comparison of doubles holds because 0.5, 2.25, 10 and 1000000 all have exact binary
    // forms.
    EXPECT_EQ(r.Commands()[1].time, 0.5);
    EXPECT_EQ(r.Commands()[1].argument, "right alt");
    EXPECT_EQ(r.Commands()[2].time, 2.25);
    EXPECT_EQ(r.Commands()[3].time, 10.0);
    EXPECT_EQ(r.Commands()[4].time, 1000000.0);
}

TEST(ScriptRunnerTest, ReadsKeyNamesWithoutRegardToCase) {
    ScriptRunner r;
    std::string error;
    ASSERT_TRUE(r.Parse("1 key W down\n2 key Left Shift up\n3 key F12 down\n4 key SPACE up", error)) << error;
    ASSERT_EQ(r.Commands().size(), 4u);
    EXPECT_EQ(r.Commands()[0].argument, "w");
    EXPECT_EQ(r.Commands()[1].argument, "left shift");
    EXPECT_EQ(r.Commands()[2].argument, "f12");
    EXPECT_EQ(r.Commands()[3].argument, "space");
}

TEST(ScriptRunnerTest, WarpsAndTypesThroughTheirHandlers) {
    ScriptRunner r;
    std::string error;
    ASSERT_TRUE(r.Parse("1 warp Places/Point 3\n2 type Canvas/Chat/Field  hello there  world\n3 warp Gone\n4 quit",
                        error))
        << error;
    std::vector<std::string> warped;
    std::string typedPath, typedText;
    // The handlers are set after Parse but before the first RunDue. Their return value says
    // whether the path was found, so "Gone" plays a missing object.
    r.warpHandler = [&](const std::string& p) {
        warped.push_back(p);
        return p != "Gone";
    };
    r.typeHandler = [&](const std::string& p, const std::string& t) {
        typedPath = p;
        typedText = t;
        return true;
    };
    // A command is due when its time is equal to or below the time given, so 1.0 already runs the
    // warp. False means that quit has not been reached.
    EXPECT_FALSE(r.RunDue(1.0));
    ASSERT_EQ(warped.size(), 1u);
    EXPECT_EQ(warped[0], "Places/Point 3");
    EXPECT_FALSE(r.RunDue(2.0));
    EXPECT_EQ(typedPath, "Canvas/Chat/Field");
    // The path of a type command ends at the first space. Extra spaces before the text are
    // dropped, but the double space inside it is kept. A warp takes the rest of the line as its
    // path, so "Places/Point 3" stays whole.
    EXPECT_EQ(typedText, "hello there  world");
    // A warp to nothing is logged and the script goes on.
    EXPECT_FALSE(r.RunDue(3.0));
    // Two entries, not more: a command that has run is not run again by a later call.
    EXPECT_EQ(warped.size(), 2u);
    EXPECT_TRUE(r.RunDue(4.0));
}

TEST(ScriptRunnerTest, TapsThroughTheHandlerWhenDue) {
    ScriptRunner r;
    std::string error;
    ASSERT_TRUE(r.Parse("1 tap A/B\n3 quit", error));
    std::string tapped;
    r.tapHandler = [&](const std::string& p) {
        tapped = p;
        return true;
    };
    EXPECT_FALSE(r.RunDue(0.5));
    EXPECT_TRUE(tapped.empty());
    EXPECT_FALSE(r.RunDue(1.0));
    EXPECT_EQ(tapped, "A/B");
    // Frames seldom land on a command's exact time, so a quit set for 3 must still run at 3.2.
    EXPECT_TRUE(r.RunDue(3.2));
}

namespace {
int RunGame(const std::string& args) {
    const std::string cmd = offroad::testing::GameCommand(args) + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // A child that did not exit normally, for example one killed by a signal, gives -1, which
    // cannot be mistaken for an exit code of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(GameExecutableTest, HeadlessRunForExitsCleanly) {
    const auto dir = std::filesystem::temp_directory_path() / ("offroad-exe-" + std::to_string(::getpid()));
    // This run has to come first: the test does not create the folder itself, and the script below
    // is written into it.
    EXPECT_EQ(RunGame("--headless --run-for 2 --seed 1 --data-dir " + dir.string()), 0);
    const auto script = dir / "quit.txt";
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the game opens it.
    std::ofstream(script) << "0.5 key space down\n1 quit\n";
    EXPECT_EQ(RunGame("--headless --script " + script.string() + " --data-dir " + dir.string()), 0);
    // Exit code 2 stands for a command line that cannot be used: here an unknown option, and below
    // a run time that is not a number.
    EXPECT_EQ(RunGame("--headless --bogus"), 2);
    EXPECT_EQ(RunGame("--headless --run-for soon"), 2);
    std::filesystem::remove_all(dir);
}
