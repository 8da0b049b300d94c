/*
 * Turns the collected draw list into 2D drawing calls whenever the renderer's overlay event fires.
 * Paint looks for the topmost item that hides all under it, then hands KeptLayers two callbacks:
 * one paints a range of the remaining items, the other tells how much of the surface an item
 * covers. An item's rectangle is mapped from canvas units with y up to surface pixels with y down,
 * then painted as image, label or plain colour. Sprites and label layouts live in function-local
 * statics: layouts are pruned at the end of each Paint, sprites stay until ClearCache.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeptLayers.h"
#include "platform/ui/UiCast.h"

namespace eng::ui {

Color UiPainter::background = Color::Black();

namespace {

// A name that was asked for is in loaded or in missing, not both, and opaque holds only names that
// are also in loaded.
struct SpriteCache {
    std::unordered_map<std::string, std::shared_ptr<Texture>> loaded;
    std::unordered_set<std::string> missing;
    // Loaded sprites with no pixel short of full opacity.
    std::unordered_set<std::string> opaque;
};

SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// False also for a sprite that has not been loaded yet, so call LoadSprite for the name first.
bool SpriteIsOpaque(const std::string& name) { return Cache().opaque.count(name) > 0; }

// Steps through the alpha bytes, the fourth of every four. An empty picture has no such byte to
// fail on, so the last line turns it down explicitly.
bool NoSeeThroughPixel(const eng::Image& picture) {
    const uint8_t* p = picture.data();
    for (size_t i = 3; i < picture.byteSize(); i += 4)
        if (p[i] != 255) return false;
    return !picture.empty();
}

// The transparent comparator lets SpriteOfSet search with a string_view without building a string.
std::map<std::string, std::vector<std::string>, std::less<>>& SpriteSets() {
    static std::map<std::string, std::vector<std::string>, std::less<>> sets = {
        {UiPainter::kCurrencySet, {"UI/Currency/cash", "UI/Currency/gold", "UI/Currency/blueprint"}},
    };
    return sets;
}

// Screen pixels per world unit of the outermost canvas above the graphic: the canvas is laid out
// for its screen size, which need not be the surface's.
float SurfaceScale(const Canvas* root, Vector2 surface) {
    // Without a canvas, or with one that has no size, units count as pixels.
    if (!root) return 1.0f;
    const Vector2 screen = root->ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return 1.0f;
    // The smaller ratio keeps the whole canvas on the surface: a 1000 x 500 screen on a 2000 x 800
    // surface gives min(2, 1.6) = 1.6.
    return std::min(surface.x / screen.x, surface.y / screen.y);
}


// One word (with the spaces after it), a forced line break, or an inline sprite.
struct Piece {
    enum class Kind { Text, Break, Sprite } kind = Kind::Text;
    std::string text;
    float size = 0;         // line height in pixels
    float width = 0;        // with trailing spaces
    float inkWidth = 0;     // without them
    Color color;
    bool bold = false;
    bool strike = false;
    Color strikeColor;
    // Null when the sprite has no name or cannot be read; PaintText then draws a rounded rectangle
    // in its place.
    std::shared_ptr<Texture> sprite;
    std::string spriteName;
};

// The pieces from left to right. Pieces are placed by width, which counts trailing spaces, while
// alignment uses inkWidth, so that spaces at the end of a line do not push centred or
// right-aligned text to the left. The height is that of the tallest piece.
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float inkWidth = 0;
    float height = 0;
};

// Spaces stay with the word before them: "a  bc\nd" gives "a  ", "bc", "\n", "d". Leading spaces
// become a piece of their own. Every pass takes at least one character, so the loop ends.
void SplitWords(const std::string& text, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            out.emplace_back("\n");
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
}

// Resolves each span's size and colours and measures its words, so that LayOut only has to add up
// widths. Sizes are in surface pixels, and the group's alpha is already multiplied into the
// colours.
std::vector<Piece> MakePieces(const DrawItem& item, const Text& label, float pixelScale, const Canvas2D& canvas) {
    std::vector<Piece> pieces;
    const float groupAlpha = item.groupAlpha;
    for (const RichSpan& span : item.spans) {
        // The floor of one pixel keeps a label that is scaled down to nothing from producing
        // pieces without height.
        const float size = std::max(span.ResolveSize(label.fontSize) * pixelScale, 1.0f);
        if (span.isSprite) {
            Piece p;
            p.kind = Piece::Kind::Sprite;
            p.size = size;
            // An inline sprite takes a square as wide as its text is high.
            p.width = p.inkWidth = size;
            // Without a colour of its own the sprite gets white rather than the label's colour. A
            // span alpha replaces the colour's alpha, and the group's then multiplies it: 0.5 in a
            // group at 0.5 paints at 0.25.
            Color c = span.color.value_or(Color::White());
            if (span.alpha) c.a = *span.alpha;
            c.a *= groupAlpha;
            p.color = c;
            p.spriteName = UiPainter::SpriteOfSet(label.spriteAsset, span.spriteIndex);
            if (!p.spriteName.empty()) p.sprite = UiPainter::LoadSprite(p.spriteName);
            pieces.push_back(std::move(p));
            continue;
        }
        Color c = span.ResolveColor(label.color);
        c.a *= groupAlpha;
        Color strike = span.ResolveStrikeColor(label.color);
        strike.a *= groupAlpha;
        std::vector<std::string> words;
        SplitWords(span.text, words);
        for (auto& w : words) {
            Piece p;
            p.size = size;
            if (w == "\n") {
                // A break has no text but keeps the span's size, which gives a blank line its
                // height.
                p.kind = Piece::Kind::Break;
                pieces.push_back(std::move(p));
                continue;
            }
            p.text = std::move(w);
            p.color = c;
            p.bold = span.bold;
            p.strike = span.strike;
            p.strikeColor = strike;
            p.width = canvas.MeasureText(p.text, size).x;
            // A piece made only of spaces has no ink: it takes up room but can neither overflow
            // the line nor be struck through by itself.
            size_t ink = p.text.find_last_not_of(' ');
            p.inkWidth = ink == std::string::npos ? 0.0f : canvas.MeasureText(std::string_view(p.text).substr(0, ink + 1), size).x;
            pieces.push_back(std::move(p));
        }
    }
    return pieces;
}

// Fills lines greedily from left to right. The result has at least one line, even without pieces,
// which LayOutLabel relies on to recognise an entry that was never laid out.
std::vector<Line> LayOut(std::vector<Piece> pieces, float maxWidth) {
    std::vector<Line> lines(1);
    for (auto& p : pieces) {
        Line* line = &lines.back();
        if (p.kind == Piece::Kind::Break) {
            line->height = std::max(line->height, p.size);
            lines.emplace_back();
            continue;
        }
        // Only the ink has to fit, so trailing spaces may hang over the edge. With maxWidth 100
        // and 60 used, a word with ink 40 and width 45 stays; the line is then 105 wide and the
        // next word wraps. The half pixel absorbs rounding, and a word too wide for any line stays
        // alone on its own instead of leaving an empty one before it.
        if (!line->pieces.empty() && line->width + p.inkWidth > maxWidth + 0.5f) {
            lines.emplace_back();
            line = &lines.back();
        }
        line->inkWidth = line->width + p.inkWidth;
        line->width += p.width;
        line->height = std::max(line->height, p.size);
        line->pieces.push_back(std::move(p));
    }
    // A line without pieces, such as the one after a final break, takes the first piece's size.
    // The pieces were moved from, but a move leaves the float size as it was.
    for (auto& l : lines)
        if (l.height <= 0) l.height = pieces.empty() ? 0.0f : pieces.front().size;
    return lines;
}

// Where in its rectangle an image draws, and which part of its picture: a filled image draws the
// filled share, a picture that keeps its aspect the largest such box in the middle.
struct ImageArea {
    Vector2 min, max;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    bool empty = false;
};

ImageArea FitImage(const Image& image, const Texture* texture, Vector2 min, Vector2 max) {
    ImageArea area{min, max};
    if (image.type == Image::Type::Filled) {
        const float f = Scalar::Clamp01(image.fillAmount);
        if (f <= 0) {
            area.empty = true;
            return area;
        }
        // The rectangle and the picture are cut by the same share from the left, so the picture is
        // cropped rather than squeezed: 100 to 300 at a fill of 0.25 draws 100 to 150 with u from
        // 0 to 0.25.
        area.max.x = min.x + (max.x - min.x) * f;
        area.uvMax.x = f;
    }
    if (texture && image.preserveAspect && texture->width() > 0 && texture->height() > 0) {
        const Vector2 size = area.max - area.min;
        const float aspect = static_cast<float>(texture->width()) / texture->height();
        Vector2 fit = size;
        // Shrinks the side that is too long for the picture: a square picture in a 200 x 100 box
        // becomes 100 x 100, with 50 left free on either side. The small floor avoids dividing by
        // a height of zero.
        if (size.x / std::max(size.y, 1e-6f) > aspect) fit.x = size.y * aspect;
        else fit.y = size.x / aspect;
        const Vector2 centre = (area.min + area.max) * 0.5f;
        area.min = centre - fit * 0.5f;
        area.max = centre + fit * 0.5f;
    }
    return area;
}

std::shared_ptr<Texture> SpriteOf(const DrawItem& item) {
    // An item without a sprite name must not reach LoadSprite, which would log it as unreadable.
    return item.sprite.empty() ? nullptr : UiPainter::LoadSprite(item.sprite);
}

void PaintImage(Canvas2D& canvas, const DrawItem& item, const Image& image, Vector2 min, Vector2 max) {
    // A texture set on the image itself takes precedence over the item's sprite name.
    const std::shared_ptr<Texture> texture = image.texture ? image.texture : SpriteOf(item);
    const ImageArea area = FitImage(image, texture.get(), min, max);
    if (area.empty) return;
    if (!texture) canvas.FillRect(area.min, area.max, item.color);
    else canvas.DrawImage(texture, area.min, area.max, item.color, area.uvMin, area.uvMax);
}

// A turned image: quad holds the surface points of its picture's top-left, top-right, bottom-right
// and bottom-left. The image is fitted in its own upright frame, then carried onto the quad.
void PaintTurnedImage(Canvas2D& canvas, const DrawItem& item, const Image& image, const Vector2 quad[4]) {
    const Vector2 across = quad[1] - quad[0], down = quad[3] - quad[0];
    const float w = glm::length(across), h = glm::length(down);
    // place divides by both lengths, so a quad folded to a line stops here.
    if (w <= 0 || h <= 0) return;
    const std::shared_ptr<Texture> texture = image.texture ? image.texture : SpriteOf(item);
    const ImageArea area = FitImage(image, texture.get(), {0, 0}, {w, h});
    if (area.empty) return;
    // Turns a point of the upright frame into shares of the two edges: with w = 200, x = 50 lies a
    // quarter of the way along the top edge.
    auto place = [&](float x, float y) { return quad[0] + across * (x / w) + down * (y / h); };
    const Vector2 corners[4] = {place(area.min.x, area.min.y), place(area.max.x, area.min.y),
                                place(area.max.x, area.max.y), place(area.min.x, area.max.y)};
    if (!texture) canvas.FillQuad(corners, item.color);
    else canvas.DrawImageQuad(texture, corners, item.color, area.uvMin, area.uvMax);
}

// A label's lines depend only on what is in the key; most labels keep theirs frame after frame, and
// measuring every word again each frame is most of the cost of painting text.
struct TextLayoutKey {
    std::string text;
    bool richText = true;
    std::string spriteAsset;
    // Colour and groupAlpha belong to the key because they are baked into the pieces; a fading
    // label is therefore laid out again at each step of the fade.
    float fontSize = 0, pixelScale = 0, width = 0, groupAlpha = 0;
    Color color;
    // The defaulted comparison covers every member, so a new label property that MakePieces or
    // LayOut reads has to become a member here, or old lines would go on being drawn.
    bool operator==(const TextLayoutKey&) const = default;
};

// The lines of one label with the key they were made from, their summed height, and the number of
// the Paint pass that last used them.
struct TextLayout {
    TextLayoutKey key;
    std::vector<Line> lines;
    float total = 0;
    uint64_t paint = 0;
};

struct TextLayouts {
    std::unordered_map<const Text*, TextLayout> byLabel;
    uint64_t paint = 0;
};

TextLayouts& Layouts() {
    static TextLayouts layouts;
    return layouts;
}

// Returns the kept lines while the key matches and lays them out again otherwise. The reference
// stays good until the entry is erased, since an unordered_map does not move its elements when it
// grows.
const TextLayout& LayOutLabel(const DrawItem& item, const Text& label, float pixelScale, float width,
                              const Canvas2D& canvas) {
    TextLayoutKey key{label.text, label.richText, label.spriteAsset, label.fontSize, pixelScale, width,
                      item.groupAlpha, label.color};
    TextLayout& entry = Layouts().byLabel[&label];
    // Stamped before the early return: an entry reused without the stamp would be dropped at the
    // end of the pass.
    entry.paint = Layouts().paint;
    // The address only finds the slot. Should a new label come to live at an old one's address,
    // the key comparison decides whether the lines still apply.
    if (!entry.lines.empty() && entry.key == key) return entry;
    entry.lines = LayOut(MakePieces(item, label, pixelScale, canvas), width);
    entry.total = 0;
    for (const auto& l : entry.lines) entry.total += l.height;
    entry.key = std::move(key);
    return entry;
}

void PaintText(Canvas2D& canvas, const DrawItem& item, const Text& label, Vector2 min, Vector2 max, float pixelScale) {
    if (item.spans.empty()) return;
    const float width = max.x - min.x;
    const TextLayout& layout = LayOutLabel(item, label, pixelScale, width, canvas);
    const std::vector<Line>& lines = layout.lines;
    const float total = layout.total;
    // The alignment value counts row by row, three to a row: 5 gives column 2 and row 1, right and
    // middle.
    const int align = static_cast<int>(label.alignment);
    const int column = align % 3;  // left, centre, right
    const int row = align / 3;     // top, middle, bottom
    float y = min.y;
    // Text taller than its rectangle sticks out equally at the top and bottom here, and upwards
    // when aligned to the bottom.
    if (row == 1) y = (min.y + max.y - total) * 0.5f;
    if (row == 2) y = max.y - total;
    for (const auto& line : lines) {
        float x = min.x;
        if (column == 1) x = (min.x + max.x - line.inkWidth) * 0.5f;
        if (column == 2) x = max.x - line.inkWidth;
        for (const auto& p : line.pieces) {
            // Smaller pieces share the line's bottom with the largest one.
            const float top = y + line.height - p.size;
            if (p.kind == Piece::Kind::Sprite) {
                // Insets the sprite by 6% on each side, 3 pixels at size 50, while it still takes
                // its full width in the line.
                const float pad = p.size * 0.06f;
                const Vector2 a{x + pad, top + pad}, b{x + p.size - pad, top + p.size - pad};
                if (p.sprite) canvas.DrawImage(p.sprite, a, b, p.color);
                else canvas.FillRect(a, b, p.color, p.size * 0.2f);
            } else {
                canvas.DrawText({x, top}, p.text, p.color, p.size);
                // Bold is the same text drawn a second time, moved right by a 24th of its size and
                // at least one pixel: 2 pixels at size 48. The measured width does not include
                // this shift.
                if (p.bold) canvas.DrawText({x + std::max(1.0f, p.size / 24.0f), top}, p.text, p.color, p.size);
                if (p.strike && p.inkWidth > 0) {
                    const float mid = top + p.size * 0.55f;
                    // Half the bar's thickness, which is a 20th of the size but at least one
                    // pixel: at size 40 the bar is 2 pixels thick.
                    const float half = std::max(1.0f, p.size / 20.0f) * 0.5f;
                    canvas.FillRect({x, mid - half}, {x + p.inkWidth, mid + half}, p.strikeColor);
                }
            }
            x += p.width;
        }
        y += line.height;
    }
}

bool SomeCameraClearsTheScreen() {
    // A camera with a render target clears that target, not the screen, so it does not count.
    for (Camera* c : Camera::allCameras())
        if (!c->renderTarget && c->clearFlags != CameraClearFlags::Nothing) return true;
    return false;
}

// Where an item lies on the surface: top-left and bottom-right corners.
std::pair<Vector2, Vector2> SurfaceBox(const DrawItem& item, Vector2 surface) {
    const float toSurface = SurfaceScale(item.canvas, surface);
    // Canvas y grows upwards and surface y downwards, so yMax becomes the top: on a surface 600
    // high at scale 1, y from 100 to 250 ends up as 350 to 500.
    auto flip = [&](float x, float y) { return Vector2{x * toSurface, surface.y - y * toSurface}; };
    return {flip(item.worldRect.xMin(), item.worldRect.yMax()), flip(item.worldRect.xMax(), item.worldRect.yMin())};
}

void PaintItem(Canvas2D& canvas, const DrawItem& item, Vector2 surface) {
    if (!item.graphic || item.graphic->IsDestroyed()) return;
    const float toSurface = SurfaceScale(item.canvas, surface);
    auto flip = [&](float x, float y) { return Vector2{x * toSurface, surface.y - y * toSurface}; };
    const auto [min, max] = SurfaceBox(item, surface);
    if (item.clipped) {
        const Vector2 cmin = flip(item.clipRect.xMin(), item.clipRect.yMax());
        const Vector2 cmax = flip(item.clipRect.xMax(), item.clipRect.yMin());
        // An empty clip leaves nothing to draw. Returning before the push keeps pushes and pops
        // paired.
        if (cmax.x <= cmin.x || cmax.y <= cmin.y) return;
        canvas.PushClipRect(cmin, cmax);
    }
    // Corners of the picture's top-left, top-right, bottom-right, bottom-left on the surface.
    const Vector2 quad[4] = {flip(item.corners[1].x, item.corners[1].y), flip(item.corners[2].x, item.corners[2].y),
                             flip(item.corners[3].x, item.corners[3].y), flip(item.corners[0].x, item.corners[0].y)};
    // Images and plain graphics are skipped at zero alpha by the item's colour. Labels are not,
    // because their pieces carry colours resolved from the spans.
    if (auto* image = As<Image>(item.graphic)) {
        if (item.color.a > 0) {
            if (item.turned) PaintTurnedImage(canvas, item, *image, quad);
            else PaintImage(canvas, item, *image, min, max);
        }
    } else if (auto* label = As<Text>(item.graphic)) {
        // Labels read upright, in the box around a turned element.
        PaintText(canvas, item, *label, min, max, item.worldScaleY * toSurface);
    } else if (item.color.a > 0) {
        if (item.turned) canvas.FillQuad(quad, item.color);
        else canvas.FillRect(min, max, item.color);
    }
    if (item.clipped) canvas.PopClipRect();
}

// Whether the item leaves nothing under it to be seen: an upright picture without a see-through
// pixel, or a plain colour, over the whole surface at full opacity.
bool HidesTheScreen(const DrawItem& item, Vector2 surface) {
    if (!item.graphic || item.graphic->IsDestroyed() || item.turned || item.color.a < 1.0f) return false;
    // Glyphs leave gaps, so a label never counts as hiding the screen.
    if (As<Text>(item.graphic)) return false;
    const auto covers = [&](Vector2 min, Vector2 max) {
        return min.x <= 0 && min.y <= 0 && max.x >= surface.x && max.y >= surface.y;
    };
    const auto [min, max] = SurfaceBox(item, surface);
    if (!covers(min, max)) return false;
    // The clip rectangle has to cover the surface too, since it cuts whatever the item draws.
    if (item.clipped) {
        const float toSurface = SurfaceScale(item.canvas, surface);
        const Rect& c = item.clipRect;
        if (!covers({c.xMin() * toSurface, surface.y - c.yMax() * toSurface}, {c.xMax() * toSurface, surface.y - c.yMin() * toSurface}))
            return false;
    }
    if (auto* image = As<Image>(item.graphic)) {
        if (image->type == Image::Type::Filled && image->fillAmount < 1.0f) return false;
        // A picture made at run time may see through anywhere.
        if (image->texture) return false;
        // A sprite that cannot be read is painted as a plain rectangle of the colour.
        if (!item.sprite.empty() && UiPainter::LoadSprite(item.sprite))
            return !image->preserveAspect && SpriteIsOpaque(item.sprite);
    }
    return true;
}

// How much of the surface the item covers, 1 for all of it.
float ScreenShare(const DrawItem& item, Vector2 surface) {
    if (surface.x <= 0 || surface.y <= 0) return 0.0f;
    const auto [min, max] = SurfaceBox(item, surface);
    // Only the part on the surface counts: on 1000 x 500, a box from x -100 to 500 and y 0 to 250
    // overlaps by 500 x 250, a share of 0.25.
    const float w = std::min(max.x, surface.x) - std::max(min.x, 0.0f);
    const float h = std::min(max.y, surface.y) - std::max(min.y, 0.0f);
    return w > 0 && h > 0 ? w * h / (surface.x * surface.y) : 0.0f;
}

}  // namespace

void UiPainter::Install() {
    // A second subscription would paint the interface twice in each frame.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Graphics::overlays().Subscribe([](Canvas2D& canvas) { Paint(canvas); });
}

void UiPainter::Paint(Canvas2D& canvas) {
    const std::vector<DrawItem> items = CollectDrawList();
    TextLayouts& layouts = Layouts();
    // Labels drawn in this pass are stamped with this number, and entries with an older one are
    // erased at the end. A label that returns later is simply laid out anew.
    const uint64_t paint = ++layouts.paint;
    const RenderDevice& device = Graphics::device();
    const Vector2 surface{static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())};
    // What an opaque layer over the whole screen hides is not painted.
    size_t first = 0;
    bool hidden = false;
    // Later items paint over earlier ones, so the search runs from the end and stops at the
    // topmost hiding item. Testing before the decrement lets the unsigned index reach 0 without
    // wrapping.
    for (size_t i = items.size(); i-- > 0;)
        if (HidesTheScreen(items[i], surface)) {
            first = i;
            hidden = true;
            break;
        }
    // A screen no camera clears would show the last frame through the interface.
    const bool fill = !hidden && !SomeCameraClearsTheScreen();
    // from and to count from first, not from the start of items. The background goes in only with
    // the range that starts at the bottom; filling it for a later range would cover the layers
    // already painted.
    const auto paintLayers = [&](size_t from, size_t to) {
        if (from == 0 && to > 0 && fill) canvas.FillRect({0, 0}, surface, background);
        for (size_t i = first + from; i < first + to; ++i) PaintItem(canvas, items[i], surface);
    };
    const auto screens = [&](size_t i) { return ScreenShare(items[first + i], surface); };
    // With a hiding item at the bottom, what lies under the interface no longer matters, so a
    // fixed value replaces the one from Graphics.
    const uint64_t under = hidden ? KeptLayers::kNothingShowsUnder : Graphics::HeldPictureShown();
    KeptLayers::Paint(canvas, surface, under, items.size() - first, paintLayers, screens);
    // Labels not painted this time (gone, hidden) let go of their lines.
    std::erase_if(layouts.byLabel, [paint](const auto& entry) { return entry.second.paint != paint; });
}

std::string UiPainter::SpritePath(const std::string& name) {
    std::string path = Paths::ContentFolder() + "/Pictures/" + name;
    // A name may come with or without the ending: "UI/a" and "UI/a.png" give the same path. The
    // comparison is case-sensitive.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) path += ".png";
    return path;
}

std::shared_ptr<Texture> UiPainter::LoadSprite(const std::string& name) {
    SpriteCache& cache = Cache();
    if (auto it = cache.loaded.find(name); it != cache.loaded.end()) return it->second;
    // A failure is remembered as well, so the file is not tried again and the warning appears
    // once; a picture added later is found only after ClearCache.
    if (cache.missing.count(name)) return nullptr;
    eng::Image picture;
    std::string why;
    if (name.empty() || !Png::ReadFile(SpritePath(name), picture, &why)) {
        cache.missing.insert(name);
        Log::Warning("UiPainter: sprite '" + name + "' could not be read (" + (why.empty() ? "no file" : why) +
                     "); drawing a plain rectangle");
        return nullptr;
    }
    // The pixels have to be examined before the picture is moved into the texture.
    if (NoSeeThroughPixel(picture)) cache.opaque.insert(name);
    auto texture = Texture::FromImage(std::move(picture));
    texture->wrap = WrapMode::Clamp;
    texture->mipmaps = false;
    texture->keepPixels = false;
    cache.loaded.emplace(name, texture);
    return texture;
}

// Label layouts go too, because their pieces hold sprite textures and would keep showing the old
// pictures.
void UiPainter::ClearCache() {
    Layouts().byLabel.clear();
    Cache().loaded.clear();
    Cache().missing.clear();
    Cache().opaque.clear();
    KeptLayers::Forget();
}

void UiPainter::RegisterSpriteSet(const std::string& name, std::vector<std::string> sprites) {
    // Replaces a set that already has this name, including the built-in currency set.
    SpriteSets()[name] = std::move(sprites);
}

std::string UiPainter::SpriteOfSet(const std::string& set, int index) {
    auto& sets = SpriteSets();
    auto it = sets.find(set.empty() ? std::string_view(kCurrencySet) : std::string_view(set));
    // An unknown set or an index out of range gives an empty name, which MakePieces takes as no
    // sprite.
    if (it == sets.end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
    return it->second[static_cast<size_t>(index)];
}

}  // namespace eng::ui
