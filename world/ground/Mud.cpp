#include "world/ground/Mud.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/GroundSheet.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

using eng::Vector3;

namespace {
// The tracks sheet lies this far over the ground, as the patch's own ground does.
constexpr float kSheetLift = 0.04f;
// Mud of the flats' colour, for sheets the scene gives no material.
const eng::Color kMudColour{0.33f, 0.25f, 0.17f, 1.0f};

struct GroundRange {
    float low, high;
};

// The ground's heights under the square, from the map's ground when it has one, else level with y.
GroundRange GroundUnder(float cx, float cz, float half, float y) {
    const TerrainManager* terrain = TerrainManager::instance.Get();
    if (!terrain || !terrain->HasHeights()) return {y, y};
    GroundRange r{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    const int steps = std::max(2, static_cast<int>(std::ceil(half)));
    for (int iz = 0; iz <= steps; ++iz)
        for (int ix = 0; ix <= steps; ++ix) {
            const float h = terrain->SampleHeight(cx - half + 2.0f * half * ix / steps, cz - half + 2.0f * half * iz / steps);
            r.low = std::min(r.low, h);
            r.high = std::max(r.high, h);
        }
    return r;
}

// The sheet over the patch's square, on the ground as the tiles draw it now.
void LaySheet(eng::Mesh& mesh, const eng::Transform& at, eng::Vector3 centre, float half) {
    GroundSheetPlace place;
    place.origin = at.position();
    place.centreX = centre.x;
    place.centreZ = centre.z;
    place.half = half;
    place.lift = kSheetLift;
    place.fallbackY = centre.y;
    LayGroundSheet(mesh, TerrainManager::instance.Get(), place);
}
}  // namespace

int Mud::MaskSide() const {
    switch (tracksMaskSize) {
        case TracksMaskSize::extra_small_128:
        case TracksMaskSize::small_256:
        case TracksMaskSize::medium_512:
        case TracksMaskSize::big_1024: return static_cast<int>(tracksMaskSize);
    }
    return static_cast<int>(TracksMaskSize::small_256);
}

void Mud::Awake() { cam = gameObject->FindComponentBelow<eng::Camera>(true); }

void Mud::Start() {
    const int side = MaskSide();
    if (side != static_cast<int>(tracksMaskSize))
        eng::Log::Warning("Mud " + gameObject->name + ": tracksMaskSize " + std::to_string(static_cast<int>(tracksMaskSize)) +
                          " is not a texture size; using 256");
    renderTextureMud = std::make_shared<eng::RenderTarget>(side, side, 0);
    renderTextureCamera = std::make_shared<eng::RenderTarget>(side, side, 16);
    if (eng::Camera* c = cam.Get()) {
        // It draws when asked, never with the frame's cameras.
        c->SetEnabled(false);
        c->renderTarget = renderTextureCamera;
        FitToGround();
    } else {
        eng::Log::Warning("Mud " + gameObject->name + ": no camera on the patch; its tracks are not recorded");
    }
    const auto mudTexture = eng::Texture::OfRenderTarget(renderTextureMud);
    for (eng::MeshDrawer* drawer : gameObject->FindComponentsBelow<eng::MeshDrawer>(true))
        for (auto& material : drawer->materials())
            if (material) material->SetTexture("_MudMaskRender", mudTexture);
    if (eng::MeshDrawer* feedback = mudTrackMaskRenderer.Get()) feedback->material()->SetTexture("_MainTex", mudTexture);
    if (const TerrainManager* terrain = TerrainManager::instance.Get()) groundRevision = terrain->DrawnGroundRevision();
    StartRoutine(RenderRoutine());
}

void Mud::LateUpdate() {
    const TerrainManager* terrain = TerrainManager::instance.Get();
    if (!terrain || sheets.empty() || terrain->DrawnGroundRevision() == groundRevision) return;
    groundRevision = terrain->DrawnGroundRevision();
    const Vector3 centre = transform()->position();
    for (const auto& handle : sheets)
        if (eng::MeshDrawer* sheet = handle.Get(); sheet && sheet->mesh) LaySheet(*sheet->mesh, *sheet->transform(), centre, sheetHalf);
}

void Mud::FitToGround() {
    eng::Camera* c = cam.Get();
    const Vector3 centre = transform()->position();
    const float half = std::max(c->orthographicSize, 0.5f);
    const GroundRange ground = GroundUnder(centre.x, centre.z, half, centre.y);
    const float top = ground.high + kWheelReach, bottom = ground.low - 1.0f;
    eng::Transform* eye = c->transform();
    eye->SetPosition(Vector3(centre.x, top, centre.z));
    // Straight down with the picture's right along +x and its top along +z, the way the mud
    // shaders read the texture.
    eye->SetRotation(eng::Quat::Euler(90.0f, 0.0f, 0.0f));
    c->orthographic = true;
    c->nearDistance = 0.01f;
    c->farDistance = top - bottom + 0.5f;
    // Where the texture lies on the ground, for the shaders: its first texel corner and its side.
    const eng::Color rect(centre.x - half, centre.z - half, half * 2.0f, 0.0f);
    for (eng::MeshDrawer* drawer : gameObject->FindComponentsBelow<eng::MeshDrawer>(true)) {
        const bool feedback = drawer == mudTrackMaskRenderer.Get();
        if (!drawer->mesh) {
            if (feedback) {
                drawer->transform()->SetPosition(Vector3(centre.x, bottom + 0.25f, centre.z));
                drawer->mesh = eng::Mesh::Plane(half * 2.0f, half * 2.0f, 1);
            } else {
                drawer->mesh = std::make_shared<eng::Mesh>();
                drawer->mesh->name = "MudSheet";
                LaySheet(*drawer->mesh, *drawer->transform(), centre, half);
                sheetHalf = half;
                sheets.push_back(drawer);
            }
            drawer->castShadows = false;
        }
        if (drawer->commonMaterials.empty()) {
            auto material = std::make_shared<eng::Material>(feedback ? "MudMaskFeedback" : "MudTracks");
            if (!feedback) material->SetColor(kMudColour);
            drawer->SetCommonMaterial(std::move(material));
        }
        for (auto& material : drawer->materials())
            if (material) material->SetColor("_MudMaskRect", rect);
    }
}

eng::Routine Mud::RenderRoutine() {
    co_await eng::EndOfFrame{};
    for (;;) {
        if (!playerVehicle.Get()) playerVehicle = VehicleSpawner::PlayerVehicle();
        co_await eng::EndOfFrame{};
        if (playerVehicle.Get() && playerDistance < playerDistanceTrigger) {
            if (eng::Camera* c = cam.Get()) {
                c->Render();
                ++renderRequests;
            }
        }
        // The cycle begins again at this same end of frame, so a render goes out every second frame.
        co_await eng::EndOfFrame{};
    }
}

void Mud::FixedUpdate() {
    const VehicleMain* vehicle = playerVehicle.Get();
    // A vehicle that has gone is far away: nothing more to copy.
    playerDistance = vehicle ? glm::length(vehicle->transform()->position() - transform()->position())
                             : std::numeric_limits<float>::infinity();
    if (renderTextureMud && renderTextureCamera && playerDistance < playerDistanceTrigger) {
        eng::Graphics::CopyTexture(*renderTextureCamera, *renderTextureMud);
        ++copies;
    }
}

}  // namespace offroad
