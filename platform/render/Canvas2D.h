#pragma once
// 2D drawing in pixels, top-left origin, through ImGui draw lists with the DejaVu Sans font atlas.
// The UI painter builds on this; the same lists draw on the GL device or are counted by the null one.
//
//   Canvas2D canvas;
//   canvas.Begin({1280, 720});
//   canvas.FillRect({10, 10}, {200, 60}, Color(0.2f, 0.6f, 0.2f));
//   canvas.DrawText({20, 20}, "Accept", Color::White(), 24.0f);
//   canvas.End();
//   canvas.Submit();  // to the screen, or Submit(renderTexture)
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

struct ImDrawData;
struct ImGuiContext;

namespace eng {

class RenderTarget;

class Canvas2D {
public:
    Canvas2D();
    ~Canvas2D();
    Canvas2D(const Canvas2D&) = delete;
    Canvas2D& operator=(const Canvas2D&) = delete;

    void Begin(Vector2 size);
    // min is the top-left corner, max the bottom-right.
    void FillRect(Vector2 min, Vector2 max, const Color& color, float rounding = 0.0f);
    void StrokeRect(Vector2 min, Vector2 max, const Color& color, float thickness = 1.0f, float rounding = 0.0f);
    // uv (0,0) is the top-left of the picture.
    void DrawImage(const std::shared_ptr<Texture>& texture, Vector2 min, Vector2 max, const Color& tint = Color::White(),
                   Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
    // A picture on any four-cornered shape: corners clockwise from the picture's top-left (a turned
    // rectangle, say), with the picture's uv rectangle spread over them.
    void DrawImageQuad(const std::shared_ptr<Texture>& texture, const Vector2 corners[4],
                       const Color& tint = Color::White(), Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
    void FillQuad(const Vector2 corners[4], const Color& color);
    // UTF-8 text with its top-left at position; size is the line height in pixels.
    void DrawText(Vector2 position, std::string_view text, const Color& color, float size);
    Vector2 MeasureText(std::string_view text, float size) const;
    // Later draws are cut to this rectangle (within the enclosing one) until the matching pop.
    void PushClipRect(Vector2 min, Vector2 max);
    void PopClipRect();
    void End();

    // A digest of everything drawn since Begin: the shapes, their colours and clips, and which
    // pictures they show at which version. Two canvases with equal digests put the same pixels over
    // the same screen. A picture that samples a render texture changes with every draw into it, so
    // a canvas showing one never matches another.
    uint64_t Digest() const;
    bool empty() const;

    // Valid between End and the next Begin.
    const ImDrawData* drawData() const;
    int commandCount() const;
    void Submit(const RenderTarget* target = nullptr);

    // The font atlas picture (white glyphs on transparent), shared by every canvas.
    static std::shared_ptr<Texture> fontTexture();
    // False when DejaVu Sans was not found and ImGui's built-in font stands in.
    static bool usingDejaVu();

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace eng
