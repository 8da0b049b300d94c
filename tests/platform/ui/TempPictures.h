#pragma once
// A content folder of a test's own holding the pictures it draws, in place of the game's for the
// test's length and removed afterwards; the painter's pictures are forgotten on both ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "platform/ui/UiPainter.h"

namespace eng::ui::testing {

struct TempContent {
    std::filesystem::path dir;
    std::string previous;
    TempContent() {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-painter-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Pictures" / "UI");
        previous = Paths::ContentFolder();
        Paths::SetContentFolder(dir.string());
        UiPainter::ClearCache();
    }
    ~TempContent() {
        Paths::SetContentFolder(previous);
        UiPainter::ClearCache();
        std::filesystem::remove_all(dir);
    }
    // Sprite "UI/x" is the picture Pictures/UI/x.png.
    void Picture(const std::string& sprite, const eng::Image& img) const {
        ASSERT_TRUE(Png::WriteFile((dir / "Pictures" / (sprite + ".png")).string(), img));
    }
    void Picture(const std::string& sprite, int w, int h, ColorBytes fill) const { Picture(sprite, eng::Image(w, h, fill)); }
};

}  // namespace eng::ui::testing
