#pragma once
// Levels of detail: a group shows the renderers of one of its levels at a time, chosen by how tall
// the group looks on screen.
//
// The choice is made for one camera, the selecting camera: the camera tagged "MainCamera", else the
// first camera in drawing order. It is made just before that camera draws (from its pre-render
// event), so it sees the camera where it stands when it draws, whatever order the scripts that move
// it run in. Cameras drawn before it in the same frame see the previous frame's choice; a camera
// drawn on request (Camera::Render) can have its own choice made first with SelectFor.
//
// The group's height on screen, as a fraction of the view's height, is
//     size × QualityLevels::lodBias() / (2 × distance × tan(fieldOfView / 2))
// with the distance from the camera to the group's reference point. The first level whose
// screenRelativeTransitionHeight that height reaches is shown; below the last level nothing is
// (culled). Levels are meant to go from the most detailed (largest threshold) down.
//
// Showing a level enables its renderers and disables the renderers of the other levels that are
// not also in it, so one renderer may sit in several levels. A disabled group stops choosing and
// leaves its renderers as they are.
#include <vector>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Components.h"

namespace eng {

struct LOD {
    LOD() = default;
    LOD(float height, std::vector<Handle<MeshDrawer>> levelRenderers)
        : screenRelativeTransitionHeight(height), renderers(std::move(levelRenderers)) {}

    // Shown while the group is at least this fraction of the view's height (0 to 1).
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Handle<MeshDrawer>> renderers;
    ENG_FIELDS(LOD, screenRelativeTransitionHeight, renderers)
};

// A copy chooses for itself: it is subscribed to no camera and has chosen nothing yet.
struct DetailLevelGroupRunning {
    int forced = -1;
    int current = -1;
    Handle<Camera> followed;
    ListenerId listener = 0;
};

class DetailLevelGroup : public Component, private RunningState<DetailLevelGroupRunning> {
    ENG_COMPONENT(DetailLevelGroup)

    DetailLevelGroup() = default;
    DetailLevelGroup(const DetailLevelGroup&) = default;
    ~DetailLevelGroup() override;

    std::vector<LOD> lods;
    // The group's box, in its own space: the centre distances are measured to, and the largest side.
    // A zero size is not measured yet: the bounds are taken from the renderers before each choice.
    Vector3 localReferencePoint{0.0f};
    float size = 0.0f;
    ENG_FIELDS(DetailLevelGroup, lods, localReferencePoint, size)

    int lodCount() const { return static_cast<int>(lods.size()); }
    const std::vector<LOD>& GetLODs() const { return lods; }
    // Replaces the levels and measures the bounds again.
    void SetLODs(std::vector<LOD> levels);
    // The box around every live renderer of every level; a group without any is a point at its
    // object's position.
    void RecalculateBounds();

    // Shows that level from now on whatever the camera; -1 goes back to choosing by size. An index
    // past the last level shows nothing.
    void ForceDetailLevel(int index);
    int forcedLOD() const { return forced; }

    // The level shown by the last choice; -1 when nothing is shown (culled, or nothing chosen yet).
    int currentLOD() const { return current; }

    // The fraction of the camera's view height the group takes, the bias applied.
    float RelativeHeightFor(const Camera& camera) const;
    // The level the group would show for the camera (lodCount() when culled), ignoring ForceDetailLevel.
    int LevelFor(const Camera& camera) const;
    // Chooses for this camera now (ForceDetailLevel still wins) and enables and disables the renderers.
    void SelectFor(const Camera& camera);
    // Every enabled group chooses for this camera.
    static void SelectAllFor(const Camera& camera);

    // The camera groups choose for: the main camera, else the first drawn; none without cameras.
    static Camera* SelectingCamera();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Shows level (lodCount() or more: none).
    void Show(int level);
    void Follow(Camera* camera);
    void Unfollow();
};

}  // namespace eng
