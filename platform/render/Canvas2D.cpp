/*
 * Records 2D shapes and text into the background draw list of a private ImGui context, to be
 * handed to the render device later. Begin opens a frame, draw calls append to the list and do
 * nothing outside a frame, and End closes it and makes the draw data available to Submit until the
 * next Begin. Each canvas has its own context, but all share one font atlas and its texture, built
 * on first use. Work that depends on ImGui's current context switches to the canvas's own and then
 * puts the earlier one back.
 */
#include "platform/render/Canvas2D.h"

#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Graphics.h"

namespace eng {

namespace {

// Glyphs from the font file are rasterised once at this size and scaled when drawn: text of size
// 24 shows them at half size.
constexpr float kAtlasPixels = 48.0f;

struct SharedFont {
    ImFontAtlas atlas;
    ImFont* font = nullptr;
    std::shared_ptr<Texture> texture;
    bool dejaVu = false;
};

// Built by the first caller and never deleted, so the atlas and font pointers held by the contexts
// stay valid until the process ends.
SharedFont& Font() {
    static SharedFont* shared = [] {
        auto* s = new SharedFont();
        // Inclusive first/last pairs closed by a zero. ImGui keeps the pointer rather than a copy,
        // so the array must outlive the building of the atlas.
        static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};
        std::vector<std::string> candidates = {Paths::ContentFolder() + "/fonts/DejaVuSans.ttf",
                                               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
        for (const auto& path : candidates) {
            // With an error code a missing or unreadable path does not throw; the next candidate
            // is tried.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 1;
            s->font = s->atlas.AddFontFromFileTTF(path.c_str(), kAtlasPixels, &config, ranges);
            if (s->font) {
                s->dejaVu = true;
                break;
            }
        }
        if (!s->font) {
            Log::Warning("Canvas2D: DejaVu Sans not found; using the built-in font");
            ImFontConfig config;
            config.SizePixels = 13.0f;
            s->font = s->atlas.AddFontDefault(&config);
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // This call builds the atlas. The pixels it returns belong to the atlas and are gone after
        // ClearTexData, hence the copy into an Image first.
        s->atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        Image image(w, h);
        std::memcpy(image.data(), pixels, image.byteSize());
        s->texture = Texture::FromImage(std::move(image));
        s->texture->mipmaps = false;
        s->texture->wrap = WrapMode::Clamp;
        s->texture->keepPixels = false;
        // Texture ids are plain Texture pointers throughout; Digest casts them back.
        s->atlas.SetTexID(static_cast<ImTextureID>(s->texture.get()));
        // The atlas keeps its glyphs' places; its own copies of the pixels are ours now.
        s->atlas.ClearTexData();
        return s;
    }();
    return *shared;
}

ImU32 Pack(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Scalar::Clamp01(c.r), Scalar::Clamp01(c.g), Scalar::Clamp01(c.b),
                                                 Scalar::Clamp01(c.a)));
}

ImVec2 V(Vector2 v) { return {v.x, v.y}; }

constexpr uint64_t kDigestSeed = 1469598103934665603ull;

// Folds in one byte at a time from the digest given, so hashing A and then B from A's result
// equals hashing AB at once. Digest relies on this to add only what is new.
uint64_t Mix(uint64_t digest, const void* bytes, size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) digest = (digest ^ b[i]) * 1099511628211ull;
    return digest;
}

uint64_t MixValue(uint64_t digest, uint64_t value) { return Mix(digest, &value, sizeof value); }

// Nothing in the process draws into a render texture between two digests of one canvas frame, but
// frames apart anything may: each frame's pictures of render textures count as new ones.
uint64_t canvasFrames = 0;

// Makes a context current for a scope, putting back whichever was current before.
struct ContextScope {
    explicit ContextScope(ImGuiContext* ctx) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ctx); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ImGuiContext* previous;
};

}  // namespace

// The list belongs to the context and is null until the first Begin. clipDepth counts only
// rectangles pushed through this canvas, not the one ImGui itself puts at the bottom of the stack.
struct Canvas2D::State {
    ImGuiContext* context = nullptr;
    ImDrawList* list = nullptr;
    bool inFrame = false;
    bool hasData = false;
    int clipDepth = 0;
    // Kept alive until the lists are drawn.
    std::vector<std::shared_ptr<Texture>> textures;
    // The digest of the vertices and indices hashed so far: they are only ever appended.
    uint64_t vertexDigest = kDigestSeed, indexDigest = kDigestSeed;
    // How many elements the two digests cover: with 400 vertices hashed and 4 more drawn, the next
    // Digest reads only those 4.
    int hashedVertices = 0, hashedIndices = 0;
};

Canvas2D::Canvas2D() : state(std::make_unique<State>()) {
    SharedFont& font = Font();
    // Read before CreateContext, which makes the new context current when there was none;
    // restoring this value undoes that too.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    state->context = ImGui::CreateContext(&font.atlas);
    ImGui::SetCurrentContext(state->context);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui neither loads nor writes its settings and log files for this
    // context.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.FontDefault = font.font;
    ImGui::SetCurrentContext(previous);
}

Canvas2D::~Canvas2D() {
    if (!state->context) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (state->inFrame) {
        ImGui::SetCurrentContext(state->context);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(state->context);
    // If this canvas's own context was the current one, it has just been destroyed and must not be
    // put back.
    ImGui::SetCurrentContext(previous == state->context ? nullptr : previous);
}

void Canvas2D::Begin(Vector2 size) {
    ContextScope scope(state->context);
    // A Begin without an End drops the unfinished frame; ImGui does not accept NewFrame while one
    // is open.
    if (state->inFrame) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    // A size of (0, 720) becomes (1, 720), so the display area is never empty.
    io.DisplaySize = ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
    // ImGui demands a positive time step. A fixed one keeps the wall clock out of the canvas.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // This list needs no ImGui window, so shapes land straight in canvas pixels.
    state->list = ImGui::GetBackgroundDrawList();
    state->inFrame = true;
    state->hasData = false;
    state->clipDepth = 0;
    state->textures.clear();
    state->vertexDigest = state->indexDigest = kDigestSeed;
    state->hashedVertices = state->hashedIndices = 0;
    ++canvasFrames;
}

void Canvas2D::FillRect(Vector2 min, Vector2 max, const Color& color, float rounding) {
    if (!state->inFrame) return;
    state->list->AddRectFilled(V(min), V(max), Pack(color), rounding);
}

void Canvas2D::StrokeRect(Vector2 min, Vector2 max, const Color& color, float thickness, float rounding) {
    if (!state->inFrame) return;
    state->list->AddRect(V(min), V(max), Pack(color), rounding, 0, thickness);
}

void Canvas2D::DrawImage(const std::shared_ptr<Texture>& texture, Vector2 min, Vector2 max, const Color& tint,
                         Vector2 uvMin, Vector2 uvMax) {
    if (!state->inFrame) return;
    if (!texture) {
        FillRect(min, max, tint);
        return;
    }
    // The draw command stores only the raw pointer; this share keeps the texture alive if the
    // caller lets go of it before Submit.
    state->textures.push_back(texture);
    state->list->AddImage(static_cast<ImTextureID>(texture.get()), V(min), V(max), V(uvMin), V(uvMax), Pack(tint));
}

void Canvas2D::FillQuad(const Vector2 corners[4], const Color& color) {
    if (!state->inFrame) return;
    state->list->AddQuadFilled(V(corners[0]), V(corners[1]), V(corners[2]), V(corners[3]), Pack(color));
}

void Canvas2D::DrawImageQuad(const std::shared_ptr<Texture>& texture, const Vector2 corners[4], const Color& tint,
                             Vector2 uvMin, Vector2 uvMax) {
    if (!state->inFrame) return;
    if (!texture) {
        FillQuad(corners, tint);
        return;
    }
    state->textures.push_back(texture);
    state->list->AddImageQuad(static_cast<ImTextureID>(texture.get()), V(corners[0]), V(corners[1]), V(corners[2]),
                              V(corners[3]), V(uvMin), ImVec2(uvMax.x, uvMin.y), V(uvMax), ImVec2(uvMin.x, uvMax.y),
                              Pack(tint));
}

void Canvas2D::DrawText(Vector2 position, std::string_view text, const Color& color, float size) {
    if (!state->inFrame || text.empty() || size <= 0) return;
    // The end is passed explicitly because a string_view need not be null-terminated.
    state->list->AddText(Font().font, size, V(position), Pack(color), text.data(), text.data() + text.size());
}

Vector2 Canvas2D::MeasureText(std::string_view text, float size) const {
    if (text.empty() || size <= 0) return {0, 0};
    // No width limit and a wrap width of 0: only line breaks in the text start a new line.
    ImVec2 s = Font().font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

void Canvas2D::PushClipRect(Vector2 min, Vector2 max) {
    if (!state->inFrame) return;
    state->list->PushClipRect(V(min), V(max), true);
    state->clipDepth++;
}

void Canvas2D::PopClipRect() {
    // An unmatched pop is ignored, so the canvas-wide clip rectangle beneath stays in place.
    if (!state->inFrame || state->clipDepth == 0) return;
    state->list->PopClipRect();
    state->clipDepth--;
}

void Canvas2D::End() {
    if (!state->inFrame) return;
    ContextScope scope(state->context);
    while (state->clipDepth > 0) PopClipRect();
    ImGui::Render();
    // Cleared only after the clips are popped: PopClipRect does nothing outside a frame, so the
    // loop above would never end.
    state->inFrame = false;
    state->hasData = true;
}

// May be called during a frame or after End. Though const, it moves the running digests forward.
uint64_t Canvas2D::Digest() const {
    if (!state->list) return kDigestSeed;
    const ImDrawList& list = *state->list;
    State& s = *state;
    // A buffer shorter than what was hashed no longer holds the same content, so hashing starts
    // over.
    if (list.VtxBuffer.Size < s.hashedVertices || list.IdxBuffer.Size < s.hashedIndices) {
        s.vertexDigest = s.indexDigest = kDigestSeed;
        s.hashedVertices = s.hashedIndices = 0;
    }
    s.vertexDigest = Mix(s.vertexDigest, list.VtxBuffer.Data + s.hashedVertices,
                         static_cast<size_t>(list.VtxBuffer.Size - s.hashedVertices) * sizeof(ImDrawVert));
    s.indexDigest = Mix(s.indexDigest, list.IdxBuffer.Data + s.hashedIndices,
                        static_cast<size_t>(list.IdxBuffer.Size - s.hashedIndices) * sizeof(ImDrawIdx));
    s.hashedVertices = list.VtxBuffer.Size;
    s.hashedIndices = list.IdxBuffer.Size;
    uint64_t digest = MixValue(MixValue(kDigestSeed, s.vertexDigest), s.indexDigest);
    // Commands are hashed in full each time, unlike vertices, because a later shape with the same
    // texture and clip can extend the last command. Fields are taken one by one to keep padding
    // bytes out.
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        digest = Mix(digest, &cmd.ClipRect, sizeof cmd.ClipRect);
        const uint64_t counts[3] = {cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount};
        digest = Mix(digest, counts, sizeof counts);
        const auto* texture = static_cast<const Texture*>(cmd.TextureId);
        digest = MixValue(digest, texture ? texture->id() : 0);
        digest = MixValue(digest, texture ? texture->version() : 0);
        if (texture && texture->drawnInto) digest = MixValue(digest, canvasFrames);
        // What a callback draws cannot be seen from here, so it counts as new in each canvas
        // frame.
        if (cmd.UserCallback) digest = MixValue(digest, canvasFrames);
    }
    return digest;
}

// Answers for the open frame only: once End has run it returns true whatever was drawn.
bool Canvas2D::empty() const {
    if (!state->inFrame || !state->list) return true;
    return state->list->VtxBuffer.Size == 0;
}

const ImDrawData* Canvas2D::drawData() const {
    if (!state->hasData) return nullptr;
    ContextScope scope(state->context);
    return ImGui::GetDrawData();
}

// Counts draw commands, not shapes: ImGui merges neighbours with the same texture and clip, so ten
// plain rectangles in a row usually count as 1.
int Canvas2D::commandCount() const {
    const ImDrawData* data = drawData();
    if (!data) return 0;
    int n = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.ElemCount > 0) ++n;
    return n;
}

void Canvas2D::Submit(const RenderTarget* target) {
    if (const ImDrawData* data = drawData()) Graphics::device().DrawCanvas(*data, target);
}

std::shared_ptr<Texture> Canvas2D::fontTexture() { return Font().texture; }
bool Canvas2D::usingDejaVu() { return Font().dejaVu; }

}  // namespace eng
