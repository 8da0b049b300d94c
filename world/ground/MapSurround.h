#pragma once
// The land beyond a map's edge, which no vehicle reaches but the camera sees from near it: the
// map's own ground mirrored at the edge, falling within fallMetres to a gently rolling plain, in
// the map's colours fading into the plain's. Without it the far ground and the tiles past the edge
// draw the edge's last heights and colours drawn out into streaks.
//
// The tiles take their heights from HeightAt; the ground programs run the same rule (SurroundGlsl)
// for the far ground's heights and for both stages' colours.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace offroad {

struct MapSurround {
    static constexpr float fallMetres = 500.0f;
    // Metres the plain rolls up and down by.
    static constexpr float rollMetres = 9.0f;

    float size = 0.0f;         // metres of the square map, from world (0, 0)
    float plainHeight = 0.0f;  // metres
    eng::Color plainColor{0.35f, 0.42f, 0.25f, 1.0f};

    // The plain a little below most of the edge (its lowest quarter), in the base map's mean colour;
    // heights are side² fractions of heightScale, the base map may be none.
    static MapSurround Of(const std::vector<float>& heights, int side, float heightScale, float size, const eng::Image* base);

    // Metres a point lies beyond the map, 0 inside it.
    float Beyond(float x, float z) const;
    // The point of the map mirrored at its edges that ground beyond it repeats.
    eng::Vector2 Mirrored(float x, float z) const;
    // How far the ground there has turned into the plain: 0 inside the map to 1 past fallMetres.
    float Fade(float x, float z) const;
    static float Roll(float x, float z);
    // The ground's height at a world point: the map's own inside it (mapHeight at that point),
    // beyond it the mirrored map's falling into the plain.
    float HeightAt(float x, float z, const std::function<float(float, float)>& mapHeight) const;
};

// The same rule for the ground programs, over uv = world xz / uTerrainSize: SurroundMirror(uv),
// SurroundFade(uv) and SurroundPlain(world xz) read uTerrainSize, uSurroundFall, uSurroundRoll and
// uPlainHeight, which the ground programs take from the constants above and the material's
// "_PlainHeight" (and "_PlainColor" for uPlainColor).
extern const char* const SurroundGlsl;

}  // namespace offroad
