#pragma once
// The pieces the decal editor's screen is built from in code: rectangles placed in pixels of the
// design size from a corner of their parent, pictures, labels and buttons.
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace offroad::decals {

// A rectangle of the given size whose pivot sits at `at` from the parent's anchor point, the
// anchor and pivot both at `corner` (0,0 bottom-left to 1,1 top-right).
eng::ui::RectTransform* Rect(eng::Transform* parent, const std::string& name, eng::Vector2 corner, eng::Vector2 at,
                             eng::Vector2 size);
// Stretched over the whole parent.
eng::ui::RectTransform* Fill(eng::Transform* parent, const std::string& name);
eng::ui::Image* Picture(eng::ui::RectTransform* rect, const std::string& sprite, eng::Color color, bool takesPointer = false);
eng::ui::Text* Label(eng::ui::RectTransform* rect, const std::string& text, float fontSize,
                     eng::ui::TextAlignment alignment = eng::ui::TextAlignment::Center);
// A button with a plain background (or sprite) and a centred label; the click runs `onClick`.
eng::ui::Button* MakeButton(eng::ui::RectTransform* rect, const std::string& label, eng::Color background,
                            std::function<void()> onClick, const std::string& sprite = "");

}  // namespace offroad::decals
