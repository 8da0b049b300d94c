// The RPM dial on the driving controls: its needle turns about its pivot to the angle the reading
// calls for, on each of the dial's faces, and never crosses the dial's caption.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/world/DrawnAngle.h"
#include "tests/world/WorldTestFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "world/controls/AnalogGauge.h"

namespace offroad::test {
namespace {

// A face maps readings from 0 to maxValue onto angles from startAngle to endAngle. The angles used
// here fall as the reading rises, so endAngle is the negative one.
struct DialCase {
    float startAngle, endAngle, maxValue;
};

TEST(RpmDialTest, TheNeedleTurnsToTheReadingsAngleAndKeepsClearOfTheCaption) {
    ControlsWorld w;
    AnalogGauge* dial = w.controls->uiVehicleRPM.Get();
    ASSERT_NE(dial, nullptr);
    eng::GameObject* needle = w.At("Canvas/Controls/Instruments/RPM/Needle");
    eng::GameObject* caption = w.At("Canvas/Controls/Instruments/RPM/Caption");
    ASSERT_TRUE(needle && caption);
    ASSERT_EQ(dial->needle.Get(), needle->transform()) << "the dial turns its own needle";

    for (const DialCase& face : {DialCase{135, -135, 6000}, DialCase{120, -120, 5000}, DialCase{110, -110, 6400}}) {
        SCOPED_TRACE(face.startAngle);
        dial->startAngle = face.startAngle;
        dial->endAngle = face.endAngle;
        dial->maxValue = face.maxValue;
        // The last fraction, 1.5, puts the reading past the end of the scale, where the needle has
        // to stop at endAngle. The fraction 0.5 is not in the list; on these symmetric faces it
        // would give an angle of 0.
        for (float fraction : {0.0f, 0.1f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f, 1.5f}) {
            SCOPED_TRACE(fraction);
            dial->value = fraction * face.maxValue;
            // The draw list is collected after this step, so that it holds the needle as turned
            // for the value just set.
            w.rt.Step();
            const std::vector<eng::ui::DrawItem> items = eng::ui::CollectDrawList();
            const eng::ui::DrawItem* drawn = DrawnItemOf(items, needle);
            ASSERT_NE(drawn, nullptr) << "the needle is drawn";
            const float shown = std::min(fraction, 1.0f);
            // The expected angle is linear in the clamped fraction. On the 135 to -135 face a
            // fraction of 0.3 gives 135 + 0.3 * -270 = 54 degrees, and 1.5 is first cut to 1,
            // which gives -135.
            const float expected = face.startAngle + shown * (face.endAngle - face.startAngle);
            EXPECT_NEAR(DrawnAngleOf(*drawn), expected, 0.05f);

            // Along the needle, from its foot to its tip, nothing lies on the caption.
            const eng::ui::DrawItem* label = DrawnItemOf(items, caption);
            ASSERT_NE(label, nullptr);
            // Corners 0 and 3 bound the foot end of the needle and corners 1 and 2 the tip end, so
            // the two midpoints give its centre line.
            const eng::Vector2 foot = (drawn->corners[0] + drawn->corners[3]) * 0.5f;
            const eng::Vector2 tip = (drawn->corners[1] + drawn->corners[2]) * 0.5f;
            // Walks 21 points, 5% of the length apart, both ends included. An item that is not
            // marked as turned skips the walk.
            for (int i = 0; i <= 20 && drawn->turned; ++i) {
                const eng::Vector2 p = foot + (tip - foot) * (i / 20.0f);
                EXPECT_FALSE(label->worldRect.Contains(p)) << "the needle crosses the caption at " << i;
            }
        }
    }
}

TEST(RpmDialTest, TheCaptionSitsInsideTheFaceBelowItsHub) {
    ControlsWorld w;
    auto rectOf = [&](const char* path) {
        return w.At(path)->FindComponent<eng::ui::RectTransform>()->WorldRect();
    };
    const eng::ui::Rect face = rectOf("Canvas/Controls/Instruments/RPM/Background");
    const eng::ui::Rect hub = rectOf("Canvas/Controls/Instruments/RPM/Hub");
    const eng::ui::Rect caption = rectOf("Canvas/Controls/Instruments/RPM/Caption");
    EXPECT_GE(caption.xMin(), face.xMin());
    EXPECT_LE(caption.xMax(), face.xMax());
    EXPECT_GE(caption.yMin(), face.yMin());
    // Y grows upwards in these rectangles, so the caption's top edge may at most touch the hub's
    // bottom edge.
    EXPECT_LE(caption.yMax(), hub.yMin()) << "under the hub, in the gap of the scale";
}

}  // namespace
}  // namespace offroad::test
