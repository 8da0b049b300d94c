#pragma once
// Draws the interface: every active canvas's draw list, once a frame, on the renderer's 2D overlay.
//
// Sprites are pictures in the content folder: sprite "UI/Home/backdrop" is
// <streaming assets>/Pictures/UI/Home/backdrop.png. Each is read once and kept; one that cannot be
// read is logged once and drawn as a plain rectangle of its colour.
//
// An element turned about the screen's axis (a needle, a heading marker) draws its image or colour
// turned about its pivot; a label on one reads upright in the box around it.
//
// Labels lay out their rich-text spans in lines (at '\n' and, where a word would overflow the
// rectangle, at spaces), aligned in the rectangle. An inline <sprite index=N> is sprite N of the
// label's sprite set (Text::spriteAsset); an empty set name means the currency set:
// 0 cash, 1 gold, 2 blueprint.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {
class Canvas2D;
class Texture;
}  // namespace eng

namespace eng::ui {

class UiPainter {
public:
    // Hooks Paint into the renderer's overlays; once per process.
    static void Install();

    // Draws the current draw list on the canvas (which covers the screen, top-left origin).
    static void Paint(Canvas2D& canvas);

    // The picture of a sprite, or none when it cannot be read (logged the first time).
    static std::shared_ptr<Texture> LoadSprite(const std::string& name);
    // The file a sprite is read from.
    static std::string SpritePath(const std::string& name);
    // Forgets every loaded picture (content changed, or tests).
    static void ClearCache();

    // Names the sprites of an inline sprite set, by index.
    static void RegisterSpriteSet(const std::string& name, std::vector<std::string> sprites);
    // Sprite index of a set; empty when there is none.
    static std::string SpriteOfSet(const std::string& set, int index);

    static constexpr const char* kCurrencySet = "Currency";
    // Where the painter draws over the screen when no camera clears it.
    static Color background;
};

}  // namespace eng::ui
