#pragma once
// The scene's skid marks: a ring of the last 512 mark points, joined into strips of quads in one
// dynamic mesh. Every wheel of every vehicle writes into the one ring; a wheel continues its strip
// by handing back the slot its last call returned.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/DynamicMesh.h"
#include "platform/render/DynamicMeshDrawer.h"

namespace offroad {

class Skidmarks : public eng::Component {
    ENG_COMPONENT(Skidmarks)

    static constexpr int MAX_MARKS = 512;
    static constexpr float GROUND_OFFSET = 0.01f;
    static constexpr float MIN_DISTANCE = 0.25f;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;
    static constexpr float MAX_OPACITY = 1.0f;

    class MarkSection {
    public:
        eng::Vector3 Pos{0.0f};
        eng::Vector3 Normal{0.0f};
        eng::Vector4 Tangent{0.0f};
        eng::Vector3 Posl{0.0f};
        eng::Vector3 Posr{0.0f};
        eng::ColorBytes Colour{0, 0, 0, 0};
        int LastIndex = -1;
    };

    Skidmarks() = default;
    // A copy starts with an empty ring and a mesh of its own.
    Skidmarks(const Skidmarks& other) : Component(other), skidmarksMaterial(other.skidmarksMaterial) {}

    // The picture of a mark, drawn times the vertex colours (none: plain colour).
    eng::TextureRef skidmarksMaterial;
    int markIndex = 0;
    std::vector<MarkSection> skidmarks;
    std::shared_ptr<eng::DynamicMesh> marksMesh;
    eng::Handle<eng::DynamicMeshDrawer> mr;
    eng::Handle<eng::DynamicMeshDrawer> mf;
    std::vector<eng::Vector3> vertices;
    std::vector<eng::Vector3> normals;
    std::vector<eng::Vector4> tangents;
    std::vector<eng::ColorBytes> colors;
    std::vector<eng::Vector2> uvs;
    std::vector<uint32_t> triangles;
    bool meshUpdated = false;
    bool haveSetBounds = false;
    eng::ColorBytes black{0, 0, 0, 255};
    ENG_FIELDS(Skidmarks, skidmarksMaterial)

    // The slot written; lastIndex when the point lay too close to it to draw; -1 when nothing was
    // drawn (no opacity, or the ring is not ready).
    int AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float width, float opacity, int lastIndex);
    int AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float width, eng::ColorBytes colour, int lastIndex);

    // How many times the slot has been written; a wheel that kept a slot compares it to tell
    // whether another mark has taken the slot since.
    uint64_t SerialOf(int slot) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Slots ready (the first update has run, or Prepare was called).
    bool IsReady() const { return static_cast<int>(skidmarks.size()) == MAX_MARKS; }
    // What the first update does; safe to call again.
    void Prepare();

private:
    void UpdateSkidmarksMesh(int slot);
    // A slot that now starts a strip draws nothing, whatever quad it held.
    void ClearQuad(int slot);
    std::vector<uint64_t> serials;
};

}  // namespace offroad
