// The vehicle's look: body colour and finish on the body and the body-painted parts, and the
// decal layers of its record baked into the body's paintable textures.
#include <algorithm>

#include "frame/catalogue/DecalsList.h"
#include "frame/catalogue/PaintsList.h"
#include "platform/core/GameObject.h"
#include "platform/paint/PaintAtlas.h"
#include "vehicle/body/BodyPaintValues.h"
#include "vehicle/body/PaintController.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"

namespace offroad {

// Colour is remembered in bodyColor, then written to the body's materials and to the listed parts
// that take body paint. Handles to parts that are gone are skipped.
void VehicleMain::SetBodyColor(const eng::Color& color) {
    bodyColor = color;
    for (eng::Material* m : BodyPaintMaterials()) m->SetColor("_PaintColor", color);
    for (const auto& h : parts)
        if (auto* p = h.Get(); p && p->isBodyPaint) p->SetBodyColor(color);
}

void VehicleMain::SetBodyMaterial(const std::shared_ptr<BodyPaint>& paint) {
    // No finish given leaves the present one in place.
    if (!paint) return;
    bodyPaint = paint;
    for (eng::Material* m : BodyPaintMaterials()) WriteBodyPaint(*m, *paint);
    for (const auto& h : parts)
        if (auto* p = h.Get(); p && p->isBodyPaint) p->SetBodyPaint(*paint);
}

void VehicleMain::SetPaintByData() {
    if (!vehicleData) return;
    // Colour needs no catalogue, so it is applied even when the finish cannot be looked up; an
    // unknown finish keeps the one already on the body.
    SetBodyColor(vehicleData->paintData.color);
    if (const PaintsList* paints = PaintsList::instance.Get())
        if (auto finish = paints->GetBodyPaint(vehicleData->paintData.paint)) SetBodyMaterial(finish);
}

namespace {
std::shared_ptr<eng::paint::PaintableTexture> MakeDecalTexture(eng::ColorBytes clear) {
    return std::make_shared<eng::paint::PaintableTexture>(VehicleMain::decalTextureSize, VehicleMain::decalTextureSize, clear);
}
}  // namespace

eng::paint::PaintableTexture* VehicleMain::DecalTexture() {
    eng::MeshDrawer* body = bodyRenderer.Get();
    if (!body || !body->mesh) return nullptr;
    // Both textures are made together in this block, so testing one is enough. Later calls return
    // the existing texture and leave the mesh alone.
    if (!paintableTexture_decals.value) {
        // The model's UVs tile (box mapping): the body takes a copy of its mesh whose UVs give
        // every face texels of its own, and the dirt noise is rescaled to match.
        eng::paint::AtlasResult atlas = eng::paint::MakePaintAtlas(*body->mesh, decalTextureSize);
        // Nothing has been changed yet at this point, so a failed atlas leaves the body as it was
        // and the next call tries again.
        if (!atlas.mesh) return nullptr;
        body->mesh = atlas.mesh;
        // Set before SetupDirtRenderer, which divides the noise tiling by it: at 0.125 UV units
        // per metre the tiling of 4 becomes 32.
        paintUvPerMetre = atlas.uvPerMetre;
        SetupDirtRenderer(body);
        paintableTexture_decals.value = MakeDecalTexture({0, 0, 0, 0});
        paintableTexture_decalsMS.value = MakeDecalTexture({0, 0, 0, 0});
        for (auto& m : body->materials()) {
            if (m->shader != VehiclePart::bodyPaintShader) continue;
            m->SetTexture("_DecalTex", paintableTexture_decals.value->texture());
            m->SetTexture("_DecalMSTex", paintableTexture_decalsMS.value->texture());
        }
    }
    return paintableTexture_decals.value.get();
}

eng::paint::PaintableTexture* VehicleMain::DecalMSTexture() {
    // Goes through DecalTexture so that the pair exists before the second one is read.
    return DecalTexture() ? paintableTexture_decalsMS.value.get() : nullptr;
}

// Never builds the atlas itself; callers ask for DecalTexture first so that the mesh here is the
// one with paintable UVs. Empty without a body renderer.
eng::paint::PaintSurface VehicleMain::BodyPaintSurface() const {
    const eng::MeshDrawer* body = bodyRenderer.Get();
    if (!body) return {};
    return {body->mesh, body->transform()->localToWorldMatrix()};
}

// Textures that were never made are passed over, so clearing does not force an atlas on an
// undecorated body.
void VehicleMain::ClearDecalTextures() {
    if (auto& t = paintableTexture_decals.value) t->Clear();
    if (auto& t = paintableTexture_decalsMS.value) t->Clear();
}

// Makes a temporary painter under the body for each shown layer, lets it stamp once, and destroys
// the painters after a short wait.
eng::Task<> VehicleMain::ApplyDecals() {
    // Whatever was stamped before goes first, also when the record now has no layers.
    ClearDecalTextures();
    if (!vehicleData || vehicleData->decalsData.layer_datas.empty()) co_return;
    const std::vector<DecalsData::LayerData> layers = vehicleData->decalsData.ShownLayers();
    eng::MeshDrawer* body = bodyRenderer.Get();
    if (!body) co_return;
    const DecalsList* catalogue = DecalsList::instance.Get();
    // Handles rather than pointers, because painters may be destroyed by something else during the
    // wait, for instance along with the body.
    std::vector<eng::Handle<eng::GameObject>> painters;
    for (size_t i = 0; i < layers.size(); ++i) {
        const DecalsData::LayerData& layer = layers[i];
        eng::GameObject* object = nullptr;
        if (catalogue && catalogue->paintController_prefab)
            object = eng::Instantiate(catalogue->paintController_prefab.Get(), body->transform());
        if (!object) object = eng::GameObject::Create("PaintController", body->transform());
        // Listed before the catalogue lookup, so a painter whose layer is skipped is destroyed
        // with the rest.
        painters.push_back(object);
        PaintController* painter = object->FindComponent<PaintController>();
        if (!painter) painter = object->AttachComponent<PaintController>();
        const auto item = catalogue ? catalogue->GetDecalItem(layer.cat_id, layer.name_id) : nullptr;
        if (!item) continue;
        painter->target = body->transform();
        painter->transform()->SetLocalPosition(layer.position);
        painter->transform()->SetLocalRotation(layer.rotation);
        // Must precede SetTexture, which builds the finish picture from this name; set later, the
        // stamp would carry the wrong finish.
        painter->decal_shading = layer.shading;
        painter->SetTexture(item->Picture());
        painter->SetColor(layer.color);
        painter->SetSize(layer.size);
        painter->SetAngle(layer.angle);
        // The layer's index in the shown list. Skipped layers leave a gap rather than renumbering:
        // if the second of three is unknown, the others keep 0 and 2.
        painter->priority = static_cast<int>(i);
        painter->mirror = layer.mirror;
        // The painter lives on through the wait, and its default DecalMode would preview the decal
        // again every frame.
        painter->SetMode(PaintController::PaintMode::PlacedMode);
        painter->ApplyDecal();
    }
    co_await eng::Task<>::Delay(50);
    for (const auto& h : painters)
        if (eng::GameObject* o = h.Get()) eng::Destroy(o);
}

}  // namespace offroad
