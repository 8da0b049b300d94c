// Damaged files met by the game executable end to end: what it says, how it ends, what it keeps.
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
using offroad::testing::GameRun;
using offroad::testing::RunGame;

// Gives a test its own folder, named by process id and test name so that runs side by side do not
// meet. The data folder exists before the game starts; the content copy is made only when a test
// calls Content().
class BadFilesRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-badfiles-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Data() const { return (dir / "data").string(); }
    // A copy of the game's content to damage.
    std::string Content() {
        // Without the variable the content is looked for under the current directory. Call this
        // once per test: the copy has no overwrite option, so a second one into the same folder
        // would throw.
        const char* source = std::getenv("OFFROAD_SOURCE_DIR");
        const std::filesystem::path from = std::filesystem::path(source ? source : ".") / "content";
        std::filesystem::copy(from, dir / "content", std::filesystem::copy_options::recursive);
        return (dir / "content").string();
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the game is started. A file already there is replaced.
    void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(BadFilesRoadTest, ASettingsFileBeyondDoubleRangeIsKeptAsideAndTheGameRuns) {
    // 1e400 is correct JSON syntax, but the largest double is about 1.8e308.
    Write(dir / "data/settings.json", R"({"speed":1e400})");
    // The second run starts from what the first one left, so the check after the loop also shows
    // that a further start does not replace the kept copy.
    for (int run = 0; run < 2; ++run) {
        GameRun r = RunGame("--data-dir " + Data() + " --run-for 2");
        EXPECT_EQ(r.code, 0) << r.output;
    }
    // Were the file missing, the string would stay empty and the comparison would fail, so no
    // separate check for its existence is needed.
    std::ifstream kept(dir / "data/settings.json.damaged");
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, R"({"speed":1e400})");
}

TEST_F(BadFilesRoadTest, AMissingOrBrokenFirstSceneEndsTheGameWithAMessage) {
    const std::string content = Content();
    // The broken text is well-formed JSON and 3e38 still fits a float, whose largest value is
    // about 3.4e38, though its square does not. The case therefore covers a bad value, not bad
    // syntax.
    const struct {
        const char* what;
        bool remove;
        const char* text;
    } cases[] = {
        {"missing", true, ""},
        {"broken", false, R"({"name": "Start", "objects": [{"name": "A", "scale": [3e38, 1, 1]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::filesystem::path(content) / "Scenes/Start.json";
        // The missing case deletes the file and the broken one creates it again, so both can share
        // one copy of the content.
        if (c.remove) std::filesystem::remove(start);
        else Write(start, c.text);
        GameRun r = RunGame("--data-dir " + Data() + " --content-dir " + content + " --run-for 3");
        EXPECT_NE(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("cannot run: the first scene 'Start' could not be loaded"), std::string::npos) << r.output;
    }
}

TEST_F(BadFilesRoadTest, AMissingOrBadSceneListEndsTheGameWithAMessage) {
    const std::string content = Content();
    const auto list = std::filesystem::path(content) / "ContentPack/Scenes.json";
    // Messages are matched as substrings from "Scenes.json:" on, so a folder printed before the
    // name does not matter. Scenes are counted from 1: in the repeated name case the second entry
    // is at fault, hence "scene 2".
    const struct {
        const char* what;
        bool remove;
        const char* text;
        const char* message;
    } cases[] = {
        {"missing", true, "", "Scenes.json: cannot be read"},
        {"malformed", false, R"({"first": "Start", "scenes": [)", "Scenes.json: malformed JSON"},
        {"no scenes", false, R"({"first": "Start", "scenes": []})", "Scenes.json: needs a list of \"scenes\""},
        {"no first", false, R"({"scenes": [{"name": "Start", "document": "Scenes/Start.json"}]})",
         "Scenes.json: needs a \"first\" scene name"},
        {"an entry without its document", false, R"({"first": "Start", "scenes": [{"name": "Start"}]})",
         "Scenes.json: scene 1 needs a \"name\" and a \"document\""},
        {"a name twice", false,
         R"({"first": "Start", "scenes": [{"name": "Start", "document": "Scenes/Start.json"},
                                           {"name": "Start", "document": "Scenes/Home.json"}]})",
         "Scenes.json: scene 2: 'Start' is listed twice"},
        {"the first not listed", false, R"({"first": "Begin", "scenes": [{"name": "Start", "document": "Scenes/Start.json"}]})",
         "Scenes.json: the first scene 'Begin' is not in the list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove) std::filesystem::remove(list);
        else Write(list, c.text);
        GameRun r = RunGame("--data-dir " + Data() + " --content-dir " + content + " --run-for 3");
        // Code 1 tells a refused start from a usage error, which ends with 2, and from a crash.
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find("offroad: cannot run: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(BadFilesRoadTest, ABrokenHomeEndsTheGameInsteadOfLoadingForEver) {
    const std::string content = Content();
    Write(std::filesystem::path(content) / "Scenes/Home.json", R"({"name": "Home", "objects": [)");
    Write(dir / "data/settings.json", R"({"privacy_policy":1})");
    // A game that kept trying to load Home would reach the 30 s limit and end normally with code
    // 0. The non-zero code shows that it gave up by itself.
    GameRun r = RunGame("--data-dir " + Data() + " --content-dir " + content + " --run-for 30");
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cannot run: scene 'Home' could not be loaded"), std::string::npos) << r.output;
    // The first message names the scene and this one the document and the cause; both must reach
    // the output.
    EXPECT_NE(r.output.find("Scenes/Home.json: malformed JSON"), std::string::npos) << r.output;
}
