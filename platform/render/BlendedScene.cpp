/*
 * Walks the enabled particle systems, lines and dynamic meshes, drops those with nothing to draw,
 * on a culled layer or out of view, and has the rest build batches. All three kinds share one
 * visibility test and one finishing step, and a final sort merges them into a single drawing
 * order.
 */
#include "platform/render/BlendedScene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

bool BlendedScene::InView(const Matrix4& m, const Bounds& box) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // In clip space a point is in view when x, y and z each lie within -w..w. Each of these six
    // limits is a plane: row 3 plus or minus another row.
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& p : planes) {
        // The box corner farthest along the plane's normal.
        const Vector3 far(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                          p.z >= 0 ? box.max.z : box.min.z);
        // If even this corner is behind the plane, the whole box is. A box outside the view may
        // still pass all six tests, which only costs a batch.
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
}

void BlendedScene::Gather(const Camera& camera, std::vector<BlendedBatch>& out) {
    const Transform* t = camera.transform();
    const Vector3 eye = t ? t->position() : Vector3(0.0f);
    const Quaternion turn = t ? t->rotation() : Quat::Identity();
    const Vector3 forward = turn * Vector3(0, 0, 1);
    const Matrix4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    auto wanted = [&](const Component* c, const Bounds& box) {
        if (!Live(c)) return false;
        const int layer = c->gameObject->layer;
        // A layer outside 0..31 has no mask bit to shift to, so it is never masked out.
        if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1u << layer))) return false;
        return InView(viewProjection, box);
    };
    auto finish = [&](BlendedBatch& batch, const Bounds& box) {
        // Depth along the view, not distance: a centre 3 to the side and 4 ahead gives 4, not 5.
        batch.viewDepth = Vec3::Dot(box.center() - eye, forward);
        out.push_back(std::move(batch));
    };
    for (ParticleSystem* ps : EnabledListOf<ParticleSystem>().Items()) {
        if (ps->particleCount() == 0) continue;
        const Bounds box = ps->bounds();
        if (!wanted(ps, box)) continue;
        BlendedBatch batch;
        if (ps->BuildBatch(eye, turn, batch)) finish(batch, box);
    }
    for (PolylineDrawer* line : EnabledListOf<PolylineDrawer>().Items()) {
        if (line->positionCount() < 2) continue;
        const Bounds box = line->bounds();
        if (!wanted(line, box)) continue;
        BlendedBatch batch;
        if (line->BuildBatch(eye, batch)) finish(batch, box);
    }
    for (DynamicMeshDrawer* r : EnabledListOf<DynamicMeshDrawer>().Items()) {
        if (!r->mesh) continue;
        const Bounds box = r->bounds();
        if (!wanted(r, box)) continue;
        BlendedBatch batch;
        if (r->BuildBatch(batch)) finish(batch, box);
    }
    // Stable, so batches at equal depth keep the order in which they were gathered.
    std::stable_sort(out.begin(), out.end(),
                     [](const BlendedBatch& a, const BlendedBatch& b) { return a.viewDepth > b.viewDepth; });
}

}  // namespace eng
