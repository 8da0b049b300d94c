// The game executable's picture: a headless run writes its last frame, which shows the privacy
// screen with its accept button where the scene lays it out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestFolder.h"
#include "tests/app/GameProcess.h"
#include "tests/app/GameTestScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Image.h"
#include "platform/ui/RectTransform.h"
#include "app/ScreenshotFile.h"

namespace {

// Gives only the exit code and drops what the game prints; -1 means that it did not exit by
// itself, for example because a signal ended it.
int RunGame(const std::string& args) {
    const std::string cmd = offroad::testing::GameCommand("--headless --seed 5 " + args) + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = offroad::test::FreshTestFolder("offroad-shot");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string DataDir() const { return (dir / "data").string(); }
    std::filesystem::path dir;
};

// Green has to lead both other channels by more than 25, so white, grey and black fail however
// bright they are: (60, 120, 60) passes, (200, 210, 200) does not.
bool Greenish(eng::ColorBytes c) { return c.g > c.r + 25 && c.g > c.b + 25; }

// Where the scene puts an element on a screen of the given size (bottom-left origin).
eng::ui::Rect LaidOutRect(const std::string& scene, const std::string& path, eng::Vector2 screen) {
    eng::HeadlessRuntime rt;
    eng::Paths::SetDataFolder(std::filesystem::temp_directory_path().string() + "/offroad-shot-layout-" +
                                      std::to_string(::getpid()));
    eng::Input::SetScreenSize(screen);
    offroad::test::RegisterGameTypesAndScenes();
    if (!eng::SceneManager::LoadScene(scene)) return {};
    rt.Frames(2);
    eng::GameObject* go = eng::GameObject::Find(path);
    auto* rt2 = go ? dynamic_cast<eng::ui::RectTransform*>(go->transform()) : nullptr;
    eng::ui::Rect r = rt2 ? rt2->WorldRect() : eng::ui::Rect{};
    std::filesystem::remove_all(eng::Paths::DataFolder());
    return r;
}

TEST_F(ScreenshotTest, HeadlessRunShowsThePrivacyScreensAcceptButton) {
    const auto shotPath = dir / "start.png";
    ASSERT_EQ(RunGame("--run-for 1 --screenshot " + shotPath.string() + " --data-dir " + DataDir()), 0);
    eng::Image shot;
    ASSERT_TRUE(eng::Png::ReadFile(shotPath.string(), shot));
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    offroad::test::RegisterGameTypesAndScenes();  // the first scene's name comes with the list
    const eng::ui::Rect accept = LaidOutRect(offroad::FirstSceneName(), "Canvas/Privacy/Accept", {1280, 720});
    ASSERT_GT(accept.width, 20.0f);
    ASSERT_GT(accept.height, 20.0f);
    // Sample the button's lower band (under its label) and a band of the same size just below it.
    auto greenShare = [&](float y0, float y1) {
        int green = 0, total = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = accept.x + accept.width * 0.1f; x < accept.xMax() - accept.width * 0.1f; x += 4) {
                ++total;
                if (Greenish(shot.GetPixel(static_cast<int>(x), shot.height() - 1 - static_cast<int>(y)))) ++green;
            }
        return total ? static_cast<float>(green) / total : 0.0f;
    };
    const float band = accept.height * 0.15f;
    EXPECT_GT(greenShare(accept.y + accept.height * 0.2f, accept.y + accept.height * 0.2f + band), 0.8f);
    EXPECT_LT(greenShare(accept.y - band - 4, accept.y - 4), 0.2f);
}

TEST_F(ScreenshotTest, SizeFlagSetsTheFramesSizeAndBadValuesAreRefused) {
    const auto shotPath = dir / "small.png";
    ASSERT_EQ(RunGame("--run-for 0.2 --size 640x360 --screenshot " + shotPath.string() + " --data-dir " + DataDir()), 0);
    eng::Image shot;
    ASSERT_TRUE(eng::Png::ReadFile(shotPath.string(), shot));
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 360);
    // Missing numbers, a third number and a minus sign are refused, and so is 4x4, although it is
    // well formed.
    for (const char* bad : {"640", "640x", "x360", "640x360x2", "4x4", "-640x360"})
        EXPECT_EQ(RunGame(std::string("--run-for 0.1 --size ") + bad + " --data-dir " + DataDir()), 2) << bad;
    EXPECT_EQ(RunGame("--run-for 0.1 --screenshot"), 2);
}

TEST_F(ScreenshotTest, UnwritableScreenshotIsAFailure) {
    // A folder that cannot exist: its parent is a plain file.
    const auto blocker = dir / "plain-file";
    std::fclose(std::fopen(blocker.string().c_str(), "w"));
    const auto shotPath = blocker / "shot.png";
    // Exit code 1, not the 2 of a bad argument: the command line is in order and only the writing
    // fails.
    EXPECT_EQ(RunGame("--run-for 0.1 --screenshot " + shotPath.string() + " --data-dir " + DataDir()), 1);
}

// What stands at the path decides: the picture replaces a regular file only, and never makes a
// folder. The rest is refused before the run, with code 1 and the reason, and left as it was.
TEST_F(ScreenshotTest, OnlyARegularFileInAFolderThatExistsTakesThePicture) {
    const auto pipe = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const auto folder = dir / "folder.png";
    std::filesystem::create_directories(folder);
    const auto target = dir / "target.txt";
    std::fclose(std::fopen(target.string().c_str(), "w"));
    const auto link = dir / "link.png";
    std::filesystem::create_symlink(target, link);
    const auto missing = dir / "missing" / "deeper" / "shot.png";
    const struct {
        std::filesystem::path path;
        const char* says;
    } refused[] = {
        {pipe, "is a named pipe, not a regular file"},
        {folder, "is a folder, not a regular file"},
        {link, "is a symbolic link, not a regular file"},
        {missing, "does not exist"},
    };
    for (const auto& c : refused) {
        const auto r = offroad::testing::RunGame("--run-for 0.1 --screenshot " + c.path.string() + " --data-dir " + DataDir());
        EXPECT_EQ(r.code, 1) << c.path << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot write the screenshot " + c.path.string() + ": "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // Refused before the run: nothing was started, not even the data folder.
    EXPECT_FALSE(std::filesystem::exists(DataDir()));

    // A regular file already there takes the picture.
    const auto old = dir / "old.png";
    std::fclose(std::fopen(old.string().c_str(), "w"));
    ASSERT_EQ(RunGame("--run-for 0.1 --size 64x32 --screenshot " + old.string() + " --data-dir " + DataDir()), 0);
    eng::Image shot;
    ASSERT_TRUE(eng::Png::ReadFile(old.string(), shot));
    EXPECT_EQ(shot.width(), 64);
}

TEST(ScreenshotPath, DevicesAndFoldersAreNamedAsWhatTheyAre) {
    EXPECT_NE(offroad::ScreenshotPathProblem("/dev/null").find("/dev/null is a device, not a regular file"),
              std::string::npos);
    EXPECT_NE(offroad::ScreenshotPathProblem("/").find("is a folder"), std::string::npos);
    EXPECT_NE(offroad::ScreenshotPathProblem("").find("no file"), std::string::npos);
    EXPECT_EQ(offroad::ScreenshotPathProblem("fresh-name-in-the-working-folder.png"), "");
}

}  // namespace
