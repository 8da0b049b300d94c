/*
 * Draws a frame's cameras and then its overlays through one shared device, kept with the screen
 * checks and picture helpers in function-local statics. MakeView turns a camera into view values
 * and GatherScene collects the items, light and sky it sees; the device draws from those two.
 * RenderCameras first asks whether the cameras are needed: a covered screen skips them, a held
 * picture stands in for them, and a veil lets them draw smaller. It must run before
 * RenderOverlays, since it clears the statistics and the overlays go on top.
 */
#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/BlendedScene.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/HeldPicture.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/render/OpaqueOrder.h"
#include "platform/render/ShadowMapState.h"
#include "platform/render/VeiledScreen.h"

namespace eng {

namespace {
std::unique_ptr<RenderDevice>& Slot() {
    static std::unique_ptr<RenderDevice> device;
    return device;
}

std::function<bool()>& CoveredCheck() {
    static std::function<bool()> check;
    return check;
}

std::function<bool()>& HeldCheck() {
    static std::function<bool()> check;
    return check;
}

std::function<float()>& VeilCheck() {
    static std::function<float()> check;
    return check;
}

VeiledScreen& Veiled() {
    static VeiledScreen veiled;
    return veiled;
}

HeldPicture& Held() {
    static HeldPicture held;
    return held;
}

uint64_t heldShown = 0;

Event<Canvas2D&>& OverlayEvent() {
    static Event<Canvas2D&> e;
    return e;
}

// Distance from a point to a box, zero inside.
float DistanceToBox(const Bounds& b, const Vector3& p) {
    // On each axis at most one difference is positive: for a box from 0 to 2 and a point at 5 they
    // are -5 and 3, so 3 counts; a point at 1 gives -1 twice, and the zero wins.
    Vector3 d = glm::max(glm::max(b.min - p, p - b.max), Vector3(0.0f));
    return glm::length(d);
}

// The part of the world the shadow map covers: around the camera, but moving only in steps of a
// quarter of the shadow distance, so that a camera that moves a little keeps the map it has.
struct ShadowArea {
    Vector3 centre{0.0f};
    // No distance is below zero, so this default reaches no box: without shadows, GatherScene
    // drops the drawers that lie outside the view.
    float reach = -1.0f;
};

constexpr float kShadowAreaStep = 0.25f;

// With a distance of 40 the step is 10: an eye at x = 14 gets the centre 10 and a reach of 45, and
// keeps both until it passes 15. The distance must be above zero, as the eye is divided by the
// step.
ShadowArea ShadowAreaAround(const Vector3& eye, float distance) {
    const float step = distance * kShadowAreaStep;
    // Within half a step of the centre on each axis, the eye's own distance stays inside the reach.
    return {glm::round(eye / step) * step, distance + step * 0.5f};
}

// Joins the boxes of the items in reach, whether they cast or not, cuts the result to a cube
// around the shadow centre, and fits an orthographic light view round the sphere that encloses it.
// The items must be gathered first; with none in reach it returns the identity matrix.
Matrix4 FitShadow(const SceneData& scene, const Vector3& lightDir, const ShadowArea& shadow) {
    Bounds area;
    bool any = false;
    for (const auto& item : scene.items) {
        if (DistanceToBox(item.worldBounds, shadow.centre) > shadow.reach) continue;
        if (!any) {
            area = item.worldBounds;
            any = true;
        } else {
            area.Encapsulate(item.worldBounds);
        }
    }
    if (!any) return Matrix4(1.0f);
    // Far-off parts of large receivers (the ground) do not need a shadow.
    area.min = glm::max(area.min, shadow.centre - Vector3(shadow.reach));
    area.max = glm::min(area.max, shadow.centre + Vector3(shadow.reach));
    area.max = glm::max(area.max, area.min);
    const Vector3 centre = area.center();
    // Half the diagonal is the radius of the enclosing sphere, so the fit holds whichever way the
    // light points. The floor of 0.01 keeps a single point from giving a projection of no width.
    const float radius = std::max(glm::length(area.extents()), 0.01f);
    Vector3 dir = Vec3::Normalize(lightDir);
    if (dir == Vector3(0.0f)) dir = Vector3(0, -1, 0);
    // lookAtLH needs an up vector that is not parallel to the view direction, or its cross product
    // vanishes; a light within about 8 degrees of vertical takes z instead.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye stands two radii back, so the sphere spans depths of one to three radii, with half a
    // radius spare before each plane: for radius 10 it lies at 10 to 30, between planes at 5 and
    // 35.
    const Matrix4 view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    const Matrix4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    return proj * view;
}

// Casters wholly outside the light's box would be clipped away by the device: they are not drawn
// into the map and do not count among what it shows.
void KeepCastersInLightSpace(SceneData& scene) {
    Vector4 planes[6];
    ExtractFrustumPlanes(scene.light.viewProjection, planes);
    // Changes the flag alone: an item that loses it stays in the list and can still be drawn and
    // take shadow. Items with instances are passed over and keep their flag.
    for (DrawItem& item : scene.items)
        if (item.castShadows && item.instances.empty() && !BoxInFrustum(item.worldBounds, planes)) item.castShadows = false;
}

// A receiver wholly past one side of the light's box, or beyond its far end, reads "lit" wherever
// the lookup lands: it takes no shadow, and is drawn without the lookup. The light's projection is
// orthographic, so the box's corners bound every point of it; a margin keeps rounding at the edge
// on the looked-up side.
void LeaveUnshadowedOutsideLight(SceneData& scene) {
    constexpr float kMargin = 1e-3f;
    const Matrix4& light = scene.light.viewProjection;
    for (DrawItem& item : scene.items) {
        if (!item.receiveShadows || !item.instances.empty()) continue;
        const Bounds& b = item.worldBounds;
        Vector3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick the corner: 5 is binary 101, so it takes max x, min y and
            // max z.
            const Vector4 p = light * Vector4(c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z, 1.0f);
            const Vector3 ndc = Vector3(p) / p.w;
            low = glm::min(low, ndc);
            high = glm::max(high, ndc);
        }
        const float edge = 1.0f + kMargin;
        // Mirrors the early return in the shader's ShadowFactor, which tests the same limits after
        // mapping them to 0 to 1. The near end is left out because the shader has no such exit for
        // depths below 0.
        if (high.x < -edge || low.x > edge || high.y < -edge || low.y > edge || low.z > edge) item.receiveShadows = false;
    }
}

// beforeDraw runs first, so changes a listener makes to the camera still count for this picture. A
// view of no size is neither drawn nor counted, yet afterDraw is still called. Collecting the
// device's garbage is left to the callers.
void RenderCameraInternal(Camera& camera) {
    RenderDevice& d = Graphics::device();
    camera.beforeDraw.Invoke(&camera);
    ViewData view = Graphics::MakeView(camera);
    if (view.width > 0 && view.height > 0) {
        SceneData scene = Graphics::GatherScene(camera);
        d.DrawView(view, scene);
        d.stats.cameras++;
    }
    camera.afterDraw.Invoke(&camera);
}
}  // namespace

// An empty slot is filled with a null device first, so callers need no check. The reference must
// not be kept across SetDevice, which destroys the device behind it.
RenderDevice& Graphics::device() {
    auto& slot = Slot();
    if (!slot) slot = CreateNullDevice();
    return *slot;
}

namespace {
uint64_t deviceGeneration = 0;
}

uint64_t Graphics::DeviceGeneration() { return deviceGeneration; }

// The held and reduced pictures are dropped while the old device still exists, since assigning the
// new one destroys it. The generation rises even when null is passed, but not when device()
// creates a null device by itself.
void Graphics::SetDevice(std::unique_ptr<RenderDevice> device) {
    ++deviceGeneration;
    Held().Drop();
    Veiled().Drop();
    heldShown = 0;
    auto& slot = Slot();
    slot = std::move(device);
    if (!slot) slot = CreateNullDevice();
}

ViewData Graphics::MakeView(const Camera& camera) {
    ViewData v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.position = camera.transform() ? camera.transform()->position() : Vector3(0.0f);
    v.target = camera.renderTarget.get();
    Vector4 r = camera.pixelRect();
    v.x = static_cast<int>(r.x);
    v.y = static_cast<int>(r.y);
    v.width = static_cast<int>(r.z);
    v.height = static_cast<int>(r.w);
    v.clearFlags = camera.clearFlags;
    v.background = camera.backgroundColor;
    v.replacementShader = camera.replacementShader;
    v.replacementTag = camera.replacementTag;
    v.nearClip = camera.nearDistance;
    v.farClip = camera.farDistance;
    for (const RenderFeature& f : camera.features) {
        if (!f.isActive) continue;
        // The first active feature of a kind wins, because later ones find enabled already set.
        // Values are forced into range: an intensity of 1.5 becomes 1 and a radius of 0 becomes
        // 0.01.
        if (f.type == RenderFeatureType::AmbientOcclusion && !v.occlusion.enabled) {
            v.occlusion = {true, Scalar::Clamp01(f.intensity), std::max(f.radius, 0.01f)};
        } else if (f.type == RenderFeatureType::PostProcessing && !v.post.enabled) {
            v.post = {true, std::max(f.exposure, 0.0f), std::max(f.contrast, 0.0f), std::max(f.saturation, 0.0f),
                      f.colorFilter};
        }
    }
    return v;
}

// Works in a fixed order: mesh items, instances and blended shapes, then the light, whose matrix
// is fitted to the items, and the sort last. Items hold raw pointers to meshes and materials, so
// the result must be used while those are still alive.
SceneData Graphics::GatherScene(const Camera& camera) {
    SceneData scene;
    scene.ambient = SceneLighting::ambientLight;
    scene.fog = {SceneLighting::fog, SceneLighting::fogColor, SceneLighting::fogStartDistance, SceneLighting::fogEndDistance};
    scene.sky = {SceneLighting::sky, SceneLighting::skyTopColor, SceneLighting::skyHorizonColor, SceneLighting::skyGroundColor};
    scene.items.reserve(MeshDrawer::Enabled().size());
    // What lies outside the view is left out, unless it may throw a shadow into it.
    const Matrix4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vector4 planes[6];
    ExtractFrustumPlanes(viewProjection, planes);
    const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3(0.0f);
    const bool anyShadows = camera.shadows && Light::main() && Light::main()->shadows != LightShadows::None;
    const float shadowDistance = std::min(std::max(SceneLighting::shadowDistance, 0.1f), camera.farDistance);
    const ShadowArea shadowArea = anyShadows ? ShadowAreaAround(eye, shadowDistance) : ShadowArea{};
    for (MeshDrawer* r : MeshDrawer::Enabled()) {
        if (!Live(r) || !r->mesh || r->mesh->vertices.empty()) continue;
        const int layer = r->gameObject->layer;
        // Layer 3 is tested with bit 3 of the mask, value 8. A layer outside 0 to 31 has no bit
        // there, so the mask cannot hide it from a camera.
        if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1u << layer))) continue;
        DrawItem item;
        item.mesh = r->drawnMesh && !r->drawnMesh->vertices.empty() ? r->drawnMesh.get() : r->mesh.get();
        for (const auto& m : r->commonMaterials) item.materials.push_back(m.get());
        item.model = r->transform()->localToWorldMatrix();
        item.worldBounds = item.mesh->bounds().Transformed(item.model);
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
        item.encloses = r->encloses;
        if (!BoxInFrustum(item.worldBounds, planes)) {
            // Outside the view, an item stays only as a caster near enough to matter, marked not
            // visible because it is wanted for its shadow alone.
            if (!item.castShadows || DistanceToBox(item.worldBounds, shadowArea.centre) > shadowArea.reach) continue;
            item.visible = false;
        } else if (const Mesh& mesh = *item.mesh; mesh.subMeshBounds.size() == mesh.subMeshCount() && mesh.subMeshCount() <= 64) {
            for (size_t s = 0; s < mesh.subMeshBounds.size(); ++s)
                if (!BoxInFrustum(mesh.subMeshBounds[s].Transformed(item.model), planes)) item.hiddenSubMeshes |= uint64_t{1} << s;
            // Shifting a 64-bit value by 64 is undefined, so the full mask is written out for that
            // count; with 3 sub-meshes it is (1 << 3) - 1 = 7.
            const uint64_t all = mesh.subMeshCount() == 64 ? ~uint64_t{0} : (uint64_t{1} << mesh.subMeshCount()) - 1;
            if (item.hiddenSubMeshes == all) {
                if (!item.castShadows) continue;
                item.visible = false;
            }
        }
        scene.items.push_back(std::move(item));
    }
    InstanceDrawer::GatherAll(camera, viewProjection, scene);
    // Built on the processor for each camera, so only when something will draw them.
    if (!device().isNull()) BlendedScene::Gather(camera, scene.blended);
    if (Light* light = Light::main()) {
        LightData& l = scene.light;
        l.present = true;
        l.direction = Vec3::Normalize(light->direction());
        l.color = light->color;
        l.intensity = light->intensity;
        l.shadows = camera.shadows && light->shadows != LightShadows::None && light->shadowStrength > 0;
        l.softShadows = light->shadows == LightShadows::Soft;
        l.shadowStrength = Scalar::Clamp01(light->shadowStrength);
        l.shadowBias = light->shadowBias;
        l.shadowResolution = std::clamp(SceneLighting::shadowResolution, 64, 8192);
        if (l.shadows) {
            // Each step relies on an earlier one: the matrix is fitted to the items, casters are
            // cut against it, the key is made once they are cut, and receivers are tested against
            // the same matrix. Keying before the cut would count casters the map cannot show.
            l.viewProjection = FitShadow(scene, l.direction, shadowArea);
            KeepCastersInLightSpace(scene);
            KeyShadowCasters(scene, shadowArea.centre, shadowArea.reach);
            LeaveUnshadowedOutsideLight(scene);
        }
    }
    // After the shadow casters are keyed, in the order they were gathered: a camera that only
    // turns changes the drawing order but not what the shadow map shows.
    const Quaternion turn = camera.transform() ? camera.transform()->rotation() : Quat::Identity();
    OpaqueOrder::Sort(scene.items, eye, turn * Vector3(0, 0, 1));
    return scene;
}

void Graphics::RenderCamera(Camera& camera) {
    device().CollectGarbage();
    RenderCameraInternal(camera);
}

bool Graphics::CopyTexture(const RenderTarget& from, const RenderTarget& to) { return device().CopyTexture(from, to); }

Event<Canvas2D&>& Graphics::overlays() { return OverlayEvent(); }

void Graphics::RenderFrame() {
    RenderCameras();
    RenderOverlays();
}

void Graphics::RenderCameras() {
    RenderDevice& d = device();
    d.stats = RenderStats{};
    d.CollectGarbage();
    heldShown = 0;
    if (ScreenCovered()) {
        Held().Drop();
        return;
    }
    const bool held = ScreenHeld();
    // When Show has no picture to give, as on the first held frame, the cameras draw below and
    // Take keeps the result for the frames after.
    if (held && Held().Show(d)) {
        heldShown = Held().taking();
        return;
    }
    const std::vector<Camera*> cameras = Camera::allCameras();
    // A null device draws no pixels, so there is nothing a smaller picture would save.
    const bool reduced = !held && !d.isNull() &&
                         Veiled().Begin(cameras, VeiledScreen::ScaleUnder(ScreenVeil()), d.screenWidth(), d.screenHeight());
    // A held frame is not reduced, as its picture is about to be kept. Where Begin returned true,
    // End must follow this loop; in other frames that reach this point, Drop takes its place.
    for (Camera* camera : cameras) RenderCameraInternal(*camera);
    if (reduced)
        Veiled().End();
    else
        Veiled().Drop();
    if (held)
        Held().Take(d);
    else
        Held().Drop();
}

void Graphics::SetScreenCoveredCheck(std::function<bool()> covered) { CoveredCheck() = std::move(covered); }

// The picture is dropped as well, so one taken under the old check cannot stand for the cameras
// under the new one.
void Graphics::SetScreenHeldCheck(std::function<bool()> held) {
    HeldCheck() = std::move(held);
    Held().Drop();
}

bool Graphics::ScreenHeld() {
    const auto& check = HeldCheck();
    return check && check();
}

void Graphics::SetScreenVeilCheck(std::function<float()> opacity) { VeilCheck() = std::move(opacity); }

float Graphics::ScreenVeil() {
    const auto& check = VeilCheck();
    const float opacity = check ? check() : 0.0f;
    // clamp would pass NaN through, so the finite test comes first: NaN and infinity count as no
    // veil, while 1.5 counts as 1.
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
}

uint64_t Graphics::HeldPictureShown() { return heldShown; }

bool Graphics::ScreenCovered() {
    const auto& check = CoveredCheck();
    return check && check();
}

void Graphics::RenderOverlays() {
    RenderDevice& d = device();
    if (OverlayEvent().ListenerCount() > 0) {
        static Canvas2D* canvas = new Canvas2D();  // kept for the process: its font atlas is costly
        canvas->Begin({static_cast<float>(d.screenWidth()), static_cast<float>(d.screenHeight())});
        OverlayEvent().Invoke(*canvas);
        canvas->End();
        canvas->Submit();
    }
}

bool Graphics::ReadScreen(Image& out) { return device().ReadBackPixels(nullptr, out); }

// The flag makes a second call do nothing; without it the hooks would be added again and the
// cameras drawn twice a frame. Cameras and overlays go in as separate hooks, so this path does not
// use RenderFrame.
void Graphics::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddRenderHook(Runtime::RenderStep::Scene, [] { RenderCameras(); });
    Runtime::AddRenderHook(Runtime::RenderStep::Interface, [] { RenderOverlays(); });
    Runtime::AddResetHook([] { SceneLighting::ResetToDefaults(); });
}

}  // namespace eng
