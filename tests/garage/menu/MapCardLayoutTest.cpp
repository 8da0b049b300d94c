// The map list's card as the template lays it out: the size label sits centred in the band above
// the picture, clear of the card's rounded corners.
#include <gtest/gtest.h>

#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/GameTestTypes.h"

namespace {

TEST(MapCardLayoutTest, TheSizeLabelIsCentredInTheBandAboveThePicture) {
    eng::HeadlessRuntime runtime{1.0 / 60.0};
    eng::Input::SetScreenSize({1280, 720});
    offroad::test::RegisterTypesThroughGarage();
    eng::GameObject* canvasObject = eng::GameObject::Create("Canvas");
    eng::ui::AddRectTransform(canvasObject);
    auto* canvas = canvasObject->AttachComponent<eng::ui::Canvas>();
    // Equal to the screen size set above, so the canvas has no difference in size to scale for and
    // the tolerances below keep their meaning.
    canvas->designSize = {1280, 720};
    auto doc = eng::Documents::LoadTemplateFile("Templates/UI/MapElement.json");
    ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
    eng::GameObject* card = eng::Instantiate(doc.roots.front().get(), canvasObject->transform());
    // The layout must be brought up to date after the card is added, before any rectangle is read.
    canvas->Refresh();

    // An empty path stands for the card itself. A child that is missing gives a default rectangle
    // instead of a crash, which is why the size object is looked up again and asserted below.
    auto rectOf = [card](const char* path) {
        eng::Transform* t = path[0] ? card->transform()->Find(path) : card->transform();
        auto* rt = t ? dynamic_cast<eng::ui::RectTransform*>(t) : nullptr;
        return rt ? rt->WorldRect() : eng::ui::Rect{};
    };
    const eng::ui::Rect whole = rectOf("");
    const eng::ui::Rect picture = rectOf("image-mask");
    const eng::ui::Rect size = rectOf("size");
    eng::Transform* sizeObject = card->transform()->Find("size");
    ASSERT_TRUE(sizeObject);
    auto* label = sizeObject->gameObject->FindComponent<eng::ui::Text>();
    ASSERT_NE(label, nullptr);

    EXPECT_EQ(label->alignment, eng::ui::TextAlignment::Center);
    EXPECT_NEAR(size.center().x, whole.center().x, 0.5f);
    // The band between the card's top and the picture's.
    EXPECT_NEAR(size.center().y, (whole.yMax() + picture.yMax()) * 0.5f, 2.0f);
    // World y grows upwards, so the label's lower edge must lie at the picture's top or above it,
    // with 1 unit of tolerance.
    EXPECT_GE(size.yMin(), picture.yMax() - 1.0f) << "the label does not cover the picture";
    EXPECT_GE(size.height, label->fontSize) << "room for a line";
    // Measuring the left side is enough: the centres differ by at most 0.5, so the right margin is
    // within 1 unit of the left one.
    EXPECT_GE(size.xMin() - whole.xMin(), 20.0f) << "clear of the rounded corner";
}

}  // namespace
