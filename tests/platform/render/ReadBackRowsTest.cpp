// Reading a picture back from the device: the top row first, whatever the picture read into held.
#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

TEST(ReadBackRows, ThePictureComesTopRowFirstIntoAnEmptyAStaleOrAWronglySizedPicture) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    HeadlessRuntime rt;
    // Odd height: the middle row stays where it is when the rows are turned.
    auto target = std::make_shared<RenderTarget>(12, 7);
    Canvas2D canvas;
    canvas.Begin({12, 7});
    canvas.FillRect({0, 0}, {12, 7}, Color(0, 0, 1));
    canvas.FillRect({0, 0}, {12, 2}, Color(1, 0, 0));
    canvas.FillRect({0, 3}, {12, 4}, Color(0, 1, 0));
    canvas.End();
    canvas.Submit(target.get());
    const ColorBytes red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const ColorBytes rows[7] = {red, red, blue, green, blue, blue, blue};
    struct Case {
        const char* what;
        Image before;
    };
    Case cases[] = {{"empty", Image()}, {"stale, of the size", Image(12, 7, {9, 9, 9, 9})},
                    {"of another size", Image(5, 30, {9, 9, 9, 9})}};
    for (Case& c : cases) {
        ASSERT_TRUE(target->ReadBackPixels(c.before)) << c.what;
        ASSERT_EQ(c.before.width(), 12) << c.what;
        ASSERT_EQ(c.before.height(), 7) << c.what;
        for (int y = 0; y < 7; ++y)
            for (int x : {0, 11}) EXPECT_EQ(c.before.GetPixel(x, y), rows[y]) << c.what << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace eng
