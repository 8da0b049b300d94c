/*
 * Shows one of several sets of renderers according to how tall the object appears on screen. Each
 * enabled group listens to one camera and chooses its level just before that camera renders;
 * LateUpdate moves the listener when the selecting camera changes. SelectAllFor makes the same
 * choice for all live groups at once, for a given camera. The choice is made by enabling and
 * disabling renderers, so it is shared by all cameras and lasts until the next selection.
 */
#include "platform/render/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"

namespace eng {

namespace {
float LargestScale(const Transform* t) {
    if (!t) return 1.0f;
    const Vector3 s = glm::abs(t->lossyScale());
    // With uneven scaling the largest axis counts, and its sign is dropped so that mirrored
    // objects keep a positive size.
    return std::max({s.x, s.y, s.z});
}

// Every group looks for its camera each frame; the answer is worked out once a frame.
struct CameraCache {
    // Starts at -1 so that frame 0 does not match and the first call looks for the camera.
    int64_t frame = -1;
    Handle<Camera> camera;
};

CameraCache& Cache() {
    static CameraCache cache;
    return cache;
}

Camera* SelectingCameraThisFrame() {
    static bool resetInstalled = false;
    if (!resetInstalled) {
        resetInstalled = true;
        // Frame numbers start again after a reset.
        Runtime::AddResetHook([] { Cache() = {}; });
    }
    CameraCache& cache = Cache();
    if (cache.frame != Time::frameCount) {
        cache.frame = Time::frameCount;
        cache.camera = LODGroup::SelectingCamera();
    }
    // The cache holds a handle, so a camera destroyed later in the frame comes back as null.
    return cache.camera.Get();
}

EnabledList<LODGroup>& Groups() { return EnabledListOf<LODGroup>(); }

bool Contains(const std::vector<Handle<MeshRenderer>>& list, const MeshRenderer* r) {
    for (const auto& h : list)
        if (h.Get() == r) return true;
    return false;
}
}  // namespace

void LODGroup::SetLODs(std::vector<LOD> levels) {
    lods = std::move(levels);
    RecalculateBounds();
}

void LODGroup::RecalculateBounds() {
    Bounds box;
    bool any = false;
    for (const LOD& level : lods)
        for (const auto& h : level.renderers) {
            MeshRenderer* r = h.Get();
            if (!r) continue;
            const Bounds b = r->bounds();
            // The first box is taken as it is, so the default box does not stretch the result.
            if (!any) box = b;
            else box.Encapsulate(b);
            any = true;
        }
    const Transform* t = transform();
    if (!any) {
        localReferencePoint = Vector3(0.0f);
        size = 0.0f;
        return;
    }
    localReferencePoint = t ? t->InverseTransformPoint(box.center()) : box.center();
    const Vector3 side = box.size();
    const float worldSize = std::max({side.x, side.y, side.z});
    const float scale = LargestScale(t);
    // The size is stored without the object's scale, which RelativeHeightFor multiplies back in,
    // so later scaling still counts. A world size of 6 at scale 2 is stored as 3.
    size = scale > 0.0f ? worldSize / scale : worldSize;
}

void LODGroup::ForceLOD(int index) {
    // Any negative index ends the forcing; the level is then chosen again at once if the group is
    // active and a camera exists.
    forced = index < 0 ? -1 : index;
    if (forced >= 0) {
        Show(forced);
    } else if (Camera* camera = SelectingCamera(); camera && IsActiveAndEnabled()) {
        SelectFor(*camera);
    }
}

// Divides the object's size by the height of the view at its distance. A size of 2 at distance 10
// with a 60 degree field of view gives 2 / 11.55, about 0.17; a higher bias raises this and so
// favours the finer levels.
float LODGroup::RelativeHeightFor(const Camera& camera) const {
    const Transform* t = transform();
    const Vector3 centre = t ? t->TransformPoint(localReferencePoint) : localReferencePoint;
    const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3(0.0f);
    const float scaledSize = size * LargestScale(t) * QualitySettings::lodBias();
    const float fov = Mathf::Clamp(camera.fieldOfView, 0.1f, 179.0f) * Mathf::Deg2Rad;
    const float viewHeight = 2.0f * glm::length(centre - eye) * std::tan(fov * 0.5f);
    // With the eye at the centre the division would fail, so an object with a size counts as
    // endlessly tall and gets its first level.
    if (viewHeight <= 1e-6f) return scaledSize > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    return scaledSize / viewHeight;
}

// The first level whose threshold is reached wins, so thresholds must fall from level to level.
// With 0.5 and 0.1, a height of 0.17 gives level 1, while 0.05 gives 2, the level count, for which
// Show hides everything.
int LODGroup::LevelFor(const Camera& camera) const {
    const float height = RelativeHeightFor(camera);
    for (int i = 0; i < lodCount(); ++i)
        if (height >= lods[i].screenRelativeTransitionHeight) return i;
    return lodCount();
}

void LODGroup::SelectFor(const Camera& camera) {
    if (forced >= 0) {
        Show(forced);
        return;
    }
    // A group that was never measured, or had no renderers then, is measured when first needed.
    if (size <= 0.0f) RecalculateBounds();
    Show(LevelFor(camera));
}

void LODGroup::SelectAllFor(const Camera& camera) {
    // A choice enables and disables renderers, not groups; the list holds still meanwhile.
    for (LODGroup* group : Groups().Items())
        if (Live(group)) group->SelectFor(camera);
}

Camera* LODGroup::SelectingCamera() {
    if (Camera* main = Camera::main()) return main;
    const auto cameras = Camera::allCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void LODGroup::Show(int level) {
    const int count = lodCount();
    static const std::vector<Handle<MeshRenderer>> none;
    const auto& shown = level >= 0 && level < count ? lods[level].renderers : none;
    // Hide first, then show, so a renderer in both the old and the new level ends up shown.
    for (int i = 0; i < count; ++i) {
        if (i == level) continue;
        for (const auto& h : lods[i].renderers)
            if (MeshRenderer* r = h.Get(); r && !Contains(shown, r)) r->SetEnabled(false);
    }
    for (const auto& h : shown)
        if (MeshRenderer* r = h.Get()) r->SetEnabled(true);
    current = level >= 0 && level < count ? level : -1;
}

void LODGroup::Follow(Camera* camera) {
    // A listener of 0 means that none is attached, so the same camera is skipped only while the
    // group is listening to it.
    if (followed.Get() == camera && (listener != 0 || !camera)) return;
    Unfollow();
    if (!camera) return;
    followed = camera;
    // The callback holds a handle instead of this, so a call after the group is gone does nothing.
    Handle<LODGroup> self(this);
    listener = camera->onPreRender.AddListener([self](Camera* drawing) {
        LODGroup* group = self.Get();
        if (group && drawing && group->IsActiveAndEnabled()) group->SelectFor(*drawing);
    });
}

void LODGroup::Unfollow() {
    // When the camera no longer exists there is nothing to detach from, and only the stored state
    // is cleared.
    if (Camera* camera = followed.Get(); camera && listener != 0) camera->onPreRender.RemoveListener(listener);
    followed = nullptr;
    listener = 0;
}

LODGroup::~LODGroup() { Groups().Remove(this); }

void LODGroup::OnEnable() {
    Groups().Add(this);
    Follow(SelectingCamera());
}

// The main camera may change (a camera made, tagged or disabled), so the group checks every frame
// which camera it should follow.
void LODGroup::LateUpdate() { Follow(SelectingCameraThisFrame()); }

void LODGroup::OnDisable() {
    Groups().Remove(this);
    Unfollow();
}

void LODGroup::OnDestroy() { Unfollow(); }

}  // namespace eng
