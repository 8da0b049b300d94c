/*
 * Shows one level's renderers and hides the others', by how tall the group looks to a camera. Once
 * enabled, a group subscribes to the selecting camera's beforeDraw, so the choice is made just
 * before that camera draws; LateUpdate moves the subscription when the camera changes. A selection
 * goes from RelativeHeightFor through LevelFor to Show, unless a forced level skips the measuring.
 * Disabling or destroying the group ends the subscription.
 */
#include "platform/render/DetailLevelGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/QualityLevels.h"

namespace eng {

namespace {
// The absolute value keeps a mirrored, negative scale from counting as small.
float LargestScale(const Transform* t) {
    if (!t) return 1.0f;
    const Vector3 s = glm::abs(t->lossyScale());
    return std::max({s.x, s.y, s.z});
}

// Every group looks for its camera each frame; the answer is worked out once a frame.
struct CameraCache {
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
        cache.camera = DetailLevelGroup::SelectingCamera();
    }
    return cache.camera.Get();
}

EnabledList<DetailLevelGroup>& Groups() { return EnabledListOf<DetailLevelGroup>(); }

bool Contains(const std::vector<Handle<MeshDrawer>>& list, const MeshDrawer* r) {
    for (const auto& h : list)
        if (h.Get() == r) return true;
    return false;
}
}  // namespace

void DetailLevelGroup::SetLODs(std::vector<LOD> levels) {
    lods = std::move(levels);
    RecalculateBounds();
}

// Stores the largest world side divided by the largest scale, which RelativeHeightFor multiplies
// in again, so the size follows later rescaling: a 6 metre box on an object scaled by 3 gives size
// 2.
void DetailLevelGroup::RecalculateBounds() {
    Bounds box;
    bool any = false;
    for (const LOD& level : lods)
        for (const auto& h : level.renderers) {
            MeshDrawer* r = h.Get();
            if (!r) continue;
            const Bounds b = r->bounds();
            if (!any) box = b;
            else box.Encapsulate(b);
            any = true;
        }
    const Transform* t = transform();
    // Size 0 also makes SelectFor measure again next time, so renderers that appear later are
    // picked up.
    if (!any) {
        localReferencePoint = Vector3(0.0f);
        size = 0.0f;
        return;
    }
    localReferencePoint = t ? t->WorldToLocalPoint(box.center()) : box.center();
    const Vector3 side = box.size();
    const float worldSize = std::max({side.x, side.y, side.z});
    const float scale = LargestScale(t);
    size = scale > 0.0f ? worldSize / scale : worldSize;
}

// Any negative index ends the forcing, and an active group then chooses for the selecting camera
// at once instead of at its next draw.
void DetailLevelGroup::ForceDetailLevel(int index) {
    forced = index < 0 ? -1 : index;
    if (forced >= 0) {
        Show(forced);
    } else if (Camera* camera = SelectingCamera(); camera && IsEnabledAndActive()) {
        SelectFor(*camera);
    }
}

// The group's largest side over the height of the view at its distance. Size 2 at scale and bias
// 1, 10 metres away with a 60 degree view: 2 / (2 * 10 * tan 30) is about 0.17.
float DetailLevelGroup::RelativeHeightFor(const Camera& camera) const {
    const Transform* t = transform();
    const Vector3 centre = t ? t->LocalToWorldPoint(localReferencePoint) : localReferencePoint;
    const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3(0.0f);
    const float scaledSize = size * LargestScale(t) * QualityLevels::lodBias();
    const float fov = Scalar::Clamp(camera.fieldOfView, 0.1f, 179.0f) * Scalar::Deg2Rad;
    const float viewHeight = 2.0f * glm::length(centre - eye) * std::tan(fov * 0.5f);
    // A camera at the centre would divide by zero; infinity picks the first level instead.
    if (viewHeight <= 1e-6f) return scaledSize > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    return scaledSize / viewHeight;
}

// The first threshold reached wins, so levels need falling thresholds: with 0.5 and 0.1, a height
// of 0.17 gives level 1. Below all of them the result is lodCount(), for which Show hides
// everything.
int DetailLevelGroup::LevelFor(const Camera& camera) const {
    const float height = RelativeHeightFor(camera);
    for (int i = 0; i < lodCount(); ++i)
        if (height >= lods[i].screenRelativeTransitionHeight) return i;
    return lodCount();
}

void DetailLevelGroup::SelectFor(const Camera& camera) {
    if (forced >= 0) {
        Show(forced);
        return;
    }
    if (size <= 0.0f) RecalculateBounds();
    Show(LevelFor(camera));
}

void DetailLevelGroup::SelectAllFor(const Camera& camera) {
    // A choice enables and disables renderers, not groups; the list holds still meanwhile.
    for (DetailLevelGroup* group : Groups().Items())
        if (Live(group)) group->SelectFor(camera);
}

Camera* DetailLevelGroup::SelectingCamera() {
    if (Camera* main = Camera::Primary()) return main;
    const auto cameras = Camera::allCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void DetailLevelGroup::Show(int level) {
    const int count = lodCount();
    static const std::vector<Handle<MeshDrawer>> none;
    const auto& shown = level >= 0 && level < count ? lods[level].renderers : none;
    // Hide first, then show, so a renderer in both the old and the new level ends up shown.
    for (int i = 0; i < count; ++i) {
        if (i == level) continue;
        for (const auto& h : lods[i].renderers)
            if (MeshDrawer* r = h.Get(); r && !Contains(shown, r)) r->SetEnabled(false);
    }
    for (const auto& h : shown)
        if (MeshDrawer* r = h.Get()) r->SetEnabled(true);
    current = level >= 0 && level < count ? level : -1;
}

void DetailLevelGroup::Follow(Camera* camera) {
    // Nothing to do when already subscribed to this camera, or when none is wanted and none
    // followed.
    if (followed.Get() == camera && (listener != 0 || !camera)) return;
    Unfollow();
    if (!camera) return;
    followed = camera;
    // The callback holds a handle, not this, so it can tell when the group is gone.
    Handle<DetailLevelGroup> self(this);
    listener = camera->beforeDraw.Subscribe([self](Camera* drawing) {
        DetailLevelGroup* group = self.Get();
        if (group && drawing && group->IsEnabledAndActive()) group->SelectFor(*drawing);
    });
}

void DetailLevelGroup::Unfollow() {
    if (Camera* camera = followed.Get(); camera && listener != 0) camera->beforeDraw.Unsubscribe(listener);
    followed = nullptr;
    listener = 0;
}

DetailLevelGroup::~DetailLevelGroup() { Groups().Remove(this); }

void DetailLevelGroup::OnEnable() {
    Groups().Add(this);
    Follow(SelectingCamera());
}

// The main camera may change (a camera made, tagged or disabled), so the group checks every frame
// which camera it should follow.
void DetailLevelGroup::LateUpdate() { Follow(SelectingCameraThisFrame()); }

void DetailLevelGroup::OnDisable() {
    Groups().Remove(this);
    Unfollow();
}

void DetailLevelGroup::OnDestroy() { Unfollow(); }

}  // namespace eng
