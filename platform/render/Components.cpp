/*
 * Implements the mesh drawer, camera and light components and the global lighting settings. Each
 * component enters a list of its type when enabled and leaves it when disabled or destroyed, and
 * lookups such as the primary camera or main light search those lists. List order carries no
 * meaning, so results are ranked by place in the hierarchy. The camera's conversions build on one
 * another: the pixel rectangle gives the aspect, the aspect the projection, and both serve the
 * mapping between world and screen.
 */
#include "platform/render/Components.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"

namespace eng {

namespace {
EnabledList<MeshDrawer>& Renderers() { return EnabledListOf<MeshDrawer>(); }
EnabledList<Camera>& Cameras() { return EnabledListOf<Camera>(); }
EnabledList<Light>& Lights() { return EnabledListOf<Light>(); }

// Scene order of a few components: their hierarchy positions, worked out once per sort.
template <class T>
std::vector<std::pair<std::vector<size_t>, T*>> WithPositions(const std::vector<T*>& items) {
    std::vector<std::pair<std::vector<size_t>, T*>> out;
    out.reserve(items.size());
    // Components that are not live are left out. A lone item gets an empty position, as there is
    // nothing to compare it with.
    for (T* c : items)
        if (Live(c)) out.emplace_back(items.size() > 1 ? HierarchyPosition(c->gameObject) : std::vector<size_t>{}, c);
    return out;
}
}  // namespace

// ---- MeshDrawer ----

MeshDrawer::~MeshDrawer() { Renderers().Remove(this); }
void MeshDrawer::OnEnable() { Renderers().Add(this); }
void MeshDrawer::OnDisable() { Renderers().Remove(this); }
const std::vector<MeshDrawer*>& MeshDrawer::Enabled() { return Renderers().Items(); }

// The first call replaces every shared material with a clone, and empty slots with a default one,
// so that edits touch this drawer alone. Later calls return the same list; a material put into it
// afterwards is not cloned.
std::vector<std::shared_ptr<Material>>& MeshDrawer::materials() {
    if (!instanced.value) {
        for (auto& m : commonMaterials) m = m ? m->Clone() : std::make_shared<Material>();
        instanced.value = true;
    }
    return commonMaterials;
}

// Never null: an empty list first receives a default material, which stays in the drawer.
Material* MeshDrawer::material() {
    auto& list = materials();
    if (list.empty()) list.push_back(std::make_shared<Material>());
    return list.front().get();
}

Bounds MeshDrawer::bounds() const {
    const Matrix4 m = transform() ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    // Without a mesh the bounds are a box of zero size at the object's origin, the matrix's last
    // column.
    if (!mesh) {
        Vector3 p(m[3]);
        return {p, p};
    }
    return mesh->bounds().Transformed(m);
}

// ---- Camera ----

void Camera::Render() { Graphics::RenderCamera(*this); }

Vector2 Camera::targetSize() const {
    if (renderTarget) return {static_cast<float>(renderTarget->width()), static_cast<float>(renderTarget->height())};
    RenderDevice& d = Graphics::device();
    return {static_cast<float>(d.screenWidth()), static_cast<float>(d.screenHeight())};
}

// Returns x, y, width and height in pixels. The edges are clamped, not the width: x -0.25 with
// width 0.5 leaves 0..0.25, which is 250 pixels of a target 1000 wide.
Vector4 Camera::pixelRect() const {
    Vector2 size = targetSize();
    float x0 = Scalar::Clamp01(rect.x), y0 = Scalar::Clamp01(rect.y);
    float x1 = Scalar::Clamp01(rect.x + rect.width), y1 = Scalar::Clamp01(rect.y + rect.height);
    return {std::round(x0 * size.x), std::round(y0 * size.y), std::round((x1 - x0) * size.x),
            std::round((y1 - y0) * size.y)};
}

float Camera::aspect() const {
    Vector4 r = pixelRect();
    // An empty viewport counts as square, which avoids a division by zero in the projection.
    return r.w > 0 && r.z > 0 ? r.z / r.w : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    if (!t) return Matrix4(1.0f);
    // Scale does not change what a camera sees.
    Matrix4 world = glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

Matrix4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, or the matrix would divide by zero: near 0.5 with
    // far 0.1 gives far 0.5005.
    float nearClip = std::max(nearDistance, 1e-4f);
    float farClip = std::max(farDistance, nearClip * 1.001f);
    if (orthographic) {
        // orthographicSize is half the visible height: 5 at aspect 2 shows an area 20 wide and 10
        // high.
        const float h = std::max(orthographicSize, 1e-4f), w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    float fov = Scalar::Clamp(fieldOfView, 0.1f, 179.0f) * Scalar::Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect(), nearClip, farClip);
}

// The z returned is the depth in front of the camera in world units, negative behind it, not a
// depth-buffer value. For x, an ndc of 0 in a viewport starting at 100 and 800 wide gives 500.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    Vector4 r = pixelRect();
    // In perspective, a point level with the camera has w near 0 and no place on screen; the
    // viewport's corner stands in for it.
    if (std::fabs(clip.w) < 1e-8f) return {r.x, r.y, view.z};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, view.z};
}

Ray Camera::RayThroughScreenPoint(const Vector2& pixel) const {
    Vector4 r = pixelRect();
    float nx = r.z > 0 ? (pixel.x - r.x) / r.z * 2.0f - 1.0f : 0.0f;
    float ny = r.w > 0 ? (pixel.y - r.y) / r.w * 2.0f - 1.0f : 0.0f;
    Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // The pixel is taken back to the world on the near plane (z -1) and the far plane (z 1). The
    // ray starts on the near plane, not at the camera, which also suits orthographic views.
    Vector4 a = inv * Vector4(nx, ny, -1.0f, 1.0f);
    Vector4 b = inv * Vector4(nx, ny, 1.0f, 1.0f);
    Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    return {pa, Vec3::Normalize(pb - pa)};
}

// Removing here as well as in OnDisable keeps a dangling pointer out of the list when a camera is
// destroyed while still enabled.
Camera::~Camera() { Cameras().Remove(this); }
void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }

Camera* Camera::Primary() {
    Camera* found = nullptr;
    std::vector<size_t> foundAt;
    for (Camera* c : Cameras().Items()) {
        if (!Live(c) || !c->gameObject->HasTag("MainCamera")) continue;
        if (!found) {
            found = c;
            continue;
        }
        // The first candidate's position is worked out only once a second turns up, so a single
        // tagged camera costs no hierarchy walk. Positions compare element by element: {0, 3}
        // comes before {1}.
        if (foundAt.empty()) foundAt = HierarchyPosition(found->gameObject);
        if (auto at = HierarchyPosition(c->gameObject); at < foundAt) {
            found = c;
            foundAt = std::move(at);
        }
    }
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    auto ordered = WithPositions(Cameras().Items());
    // Lower depth comes first. Equal depths fall back to hierarchy order, since std::sort alone
    // would leave ties in no fixed order.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.second->depth != b.second->depth) return a.second->depth < b.second->depth;
        return a.first < b.first;
    });
    std::vector<Camera*> out;
    out.reserve(ordered.size());
    for (auto& [at, c] : ordered) out.push_back(c);
    return out;
}

// ---- Light ----

Vector3 Light::direction() const { return transform() ? transform()->forward() : Vector3(0, 0, 1); }

Light::~Light() { Lights().Remove(this); }
void Light::OnEnable() { Lights().Add(this); }
void Light::OnDisable() { Lights().Remove(this); }

// The live light that comes first in the hierarchy, whatever its settings; null when there is
// none.
Light* Light::main() {
    auto ordered = WithPositions(Lights().Items());
    if (ordered.empty()) return nullptr;
    return std::min_element(ordered.begin(), ordered.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; })
        ->second;
}

// ---- SceneLighting ----

Color SceneLighting::ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
float SceneLighting::shadowDistance = kDefaultShadowDistance;
int SceneLighting::shadowResolution = kDefaultShadowResolution;
bool SceneLighting::fog = false;
Color SceneLighting::fogColor{0.7f, 0.75f, 0.8f, 1.0f};
float SceneLighting::fogStartDistance = 200.0f;
float SceneLighting::fogEndDistance = 1500.0f;
bool SceneLighting::sky = false;
Color SceneLighting::skyTopColor{0.25f, 0.45f, 0.75f, 1.0f};
Color SceneLighting::skyHorizonColor{0.70f, 0.78f, 0.85f, 1.0f};
Color SceneLighting::skyGroundColor{0.35f, 0.33f, 0.30f, 1.0f};

// Repeats the initial values above, so a default changed there must be changed here as well. The
// settings are static and otherwise keep their last values for the whole process.
void SceneLighting::ResetToDefaults() {
    ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    shadowDistance = kDefaultShadowDistance;
    shadowResolution = kDefaultShadowResolution;
    fog = false;
    fogColor = {0.7f, 0.75f, 0.8f, 1.0f};
    fogStartDistance = 200.0f;
    fogEndDistance = 1500.0f;
    sky = false;
    skyTopColor = {0.25f, 0.45f, 0.75f, 1.0f};
    skyHorizonColor = {0.70f, 0.78f, 0.85f, 1.0f};
    skyGroundColor = {0.35f, 0.33f, 0.30f, 1.0f};
}

}  // namespace eng
