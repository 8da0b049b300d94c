#pragma once
// A mud patch that keeps the tracks wheels leave on it. Its camera (the first one on the patch or
// its children, looking straight down, drawn only on request) sees the wheels' track masks and
// the feedback quad, which shows the tracks so far; what it draws is copied back into the track
// texture, so the tracks add up for the life of the scene. The patch's renderers read that texture
// as "_MudMaskRender". Only the look changes: nothing here slows or sinks a vehicle.
//
// When started the patch also fits what the scene leaves to it: the camera stands just above the
// highest ground under its square (so a wheel well up in the air leaves no track) and sees down to
// the feedback quad under the lowest; a feedback quad without a mesh gets a square the camera's
// size, and any other renderer without a mesh a sheet over the ground of that square, drawn with
// the tracks shader. Such a sheet lies on the ground as the tiles draw it, at their level of detail,
// and follows it when that changes.
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Unshared.h"
#include "platform/render/Components.h"
#include "platform/render/Texture.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

struct MudRunning {
    std::shared_ptr<eng::RenderTarget> renderTextureMud;
    std::shared_ptr<eng::RenderTarget> renderTextureCamera;
    eng::Handle<eng::Camera> cam;
    eng::Handle<VehicleMain> playerVehicle;
    // Far until a vehicle is known, so nothing is copied for a patch nobody is near.
    float playerDistance = std::numeric_limits<float>::infinity();
    int renderRequests = 0;
    int copies = 0;
    // The sheets the patch laid over the ground itself, and the drawn ground they lie on.
    std::vector<eng::Handle<eng::MeshDrawer>> sheets;
    uint64_t groundRevision = 0;
    float sheetHalf = 0.5f;
};

class Mud : public eng::Component, private eng::RunningState<MudRunning> {
    ENG_COMPONENT(Mud)

public:
    // The side of the track textures in texels.
    enum class TracksMaskSize { extra_small_128 = 128, small_256 = 256, medium_512 = 512, big_1024 = 1024 };

    TracksMaskSize tracksMaskSize = TracksMaskSize::small_256;
    eng::Handle<eng::MeshDrawer> mudTrackMaskRenderer;
    float playerDistanceTrigger = 64.0f;  // metres from the patch's origin
    ENG_FIELDS(Mud, tracksMaskSize, mudTrackMaskRenderer, playerDistanceTrigger)

    // How high above the highest ground of the patch a wheel's centre may be and still leave a track.
    static constexpr float kWheelReach = 1.6f;

    using MudRunning::cam;
    using MudRunning::playerDistance;
    using MudRunning::playerVehicle;
    using MudRunning::renderTextureCamera;
    using MudRunning::renderTextureMud;
    // Render requests made and copies done since the patch started.
    int RenderRequests() const { return renderRequests; }
    int Copies() const { return copies; }
    // The side in texels: tracksMaskSize, or small_256 for a value that is none of the four.
    int MaskSide() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // The sheets follow the ground as it is drawn: a coarser or finer tile under them moves them.
    void LateUpdate() override;

private:
    eng::Routine RenderRoutine();
    void FitToGround();
};

}  // namespace offroad
