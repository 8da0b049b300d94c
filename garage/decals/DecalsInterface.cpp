/*
 * Turns a vehicle's saved decal records into painter objects with rows in a list, lets one of them
 * be edited at a time and writes the result back. Open loads the layers; Update turns fingers,
 * wheel and keys into a target point, an angle and a size, and FixedUpdate moves the painter to
 * that point on the paint. ConfirmDecal stamps the placed layers on the body and stores them in
 * the vehicle's record. currentDecalLayer is the layer in DecalMode, which stamping leaves out.
 * The order of decalLayers gives the rows, the priorities and the stamping order, so a change to
 * it has to reach all three.
 */
#include "garage/decals/DecalsInterface.h"

#include <algorithm>
#include <cmath>

#include "frame/save/GameDataController.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/decals/DecalsScreenParts.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/paint/MeshRay.h"
#include "platform/render/Components.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FingerGestures.h"
#include "vehicle/body/VehiclePart.h"

namespace offroad {

eng::Handle<DecalsInterface> DecalsInterface::instance;

using eng::Color;
using eng::Vector2;
using eng::Vector3;

namespace {
// The sprite name of a content picture path ("Pictures/X/y.png" -> "X/y").
std::string SpriteOf(const eng::TextureRef& ref) {
    // Each end is cut only when it is there, so a path without the prefix or the ending passes
    // through unchanged.
    std::string s = ref.path;
    if (s.rfind("Pictures/", 0) == 0) s = s.substr(9);
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) s.resize(s.size() - 4);
    return s;
}
const Color kPanel(0.08f, 0.1f, 0.13f, 0.86f);
const Color kButton(0.24f, 0.29f, 0.36f, 1.0f);
const Color kAccent(0.95f, 0.6f, 0.12f, 1.0f);
const Color kSelect(1.0f, 0.75f, 0.2f, 1.0f);
}  // namespace

// Gives 28 colours: white, three greys of value 0, 1/3 and 2/3, then eight hues 45 degrees apart,
// each at the values 1, about 0.77 and about 0.53. The greys stop at 2/3 because white is already
// first.
std::vector<Color> DecalsInterface::DefaultPalette() {
    std::vector<Color> colors{Color(1, 1, 1, 1)};
    for (int i = 0; i < 3; ++i) colors.push_back(eng::ui::ColorPicker::FromHsv(0, 0, 0.33333334f * i));
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 3; ++k)
            colors.push_back(eng::ui::ColorPicker::FromHsv(j / 8.0f, 0.7f, 1.0f - 0.23333333f * k));
    return colors;
}

// The centre is taken once and in whole pixels: a width of 1921 gives 960. New layers start their
// search for paint there.
void DecalsInterface::Awake() {
    instance = this;
    const Vector2 screen = eng::Input::screenSize();
    screenCenter = Vector2(std::floor(screen.x / 2), std::floor(screen.y / 2));
}

// Clears the shared instance only while it still points here, so that an editor which has replaced
// this one stays reachable.
void DecalsInterface::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

// The separator is put in as given: with 3 layers and a limit of 20, "/ " makes "3/ 20".
std::string DecalsInterface::LayerCountText(const char* separator) const {
    return std::to_string(decalLayers.size()) + separator + std::to_string(maxLayers);
}

// Prefers the camera under the current control, then the garage's, then the primary one. Picking
// paint and projecting the marker both go through here, so they agree on the view.
eng::Camera* DecalsInterface::ViewCamera() const {
    if (const CameraControl* c = cameraControl.Get())
        if (auto* cam = c->gameObject->FindComponentBelow<eng::Camera>()) return cam;
    if (const GarageManager* g = GarageManager::instance.Get())
        if (auto* cam = g->garageCamera.Get()) return cam;
    return eng::Camera::Primary();
}

void DecalsInterface::SetCameraControls(bool on) {
    if (auto* c = cameraControl.Get()) c->SetControls(on);
}

// ---- Opening and closing ----

void DecalsInterface::Open(VehicleMain* vehicle, CameraControl* camera, std::function<void()> onClosed) {
    // A null vehicle leaves the editor as it was. Setup comes last because it loads the layers of
    // the vehicle that Initialize has just stored.
    if (!vehicle) return;
    Initialize(vehicle, camera);
    closed = std::move(onClosed);
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("decals");
    open = true;
    Setup();
}

// Does nothing until the garage reports that it is ready. Editing changes only the vehicle's
// record in memory; the callback given here calls SaveData when the editor closes, then goes back
// to the garage view.
void DecalsInterface::OpenOnStand() {
    GarageManager* garage = GarageManager::instance.Get();
    if (!garage || !garage->ReadyToPlay()) return;
    Open(garage->spawnedVehicle.Get(), garage->cameraControl.Get(), [] {
        if (auto* save = GameDataController::instance.Get()) save->SaveData();
        if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
    });
}

void DecalsInterface::Initialize(VehicleMain* vehicle, CameraControl* camera) {
    vehicleMain = vehicle;
    cameraControl = camera;
}

// Builds the screen ahead of the first opening. Setup builds it itself if this has not happened.
void DecalsInterface::OnGameStart() {
    if (built) return;
    BuildScreen();
}

// Starts a session from the vehicle's record, with the category list in front and the highlights
// and edit controls of an earlier session switched off.
void DecalsInterface::Setup() {
    if (!built) BuildScreen();
    LoadLayers();
    OnBackCategory();
    for (const auto& c : decalsCategories)
        if (auto* s = c->select.Get()) s->SetActivation(false);
    for (const auto& i : decalsItems)
        if (auto* s = i->select.Get()) s->SetActivation(false);
    if (auto* c = uiDecalControls.Get()) c->SetActivation(false);
    if (auto* m = decalCenter.Get()) m->gameObject->SetActivation(false);
}

// An edit in progress is confirmed, not dropped. The painters and rows are then destroyed, while
// the stamps on the body and the record stay.
void DecalsInterface::OnBackMenu() {
    if (!open) return;
    SetCameraControls(true);
    // Has to come before the layers are destroyed, because SaveDecalsData writes whatever
    // decalLayers holds and would store an empty list afterwards.
    if (currentDecalLayer) ConfirmDecal();
    // Walks a copy, since DestroyLayer erases from decalLayers.
    for (const auto& layer : std::vector(decalLayers)) DestroyLayer(layer);
    decalLayers.clear();
    open = false;
    // The callback is moved out before it runs, so it may open the editor again and set a new one
    // without replacing the function being executed.
    if (auto fn = std::move(closed)) fn();
}

// ---- Catalogue ----

void DecalsInterface::OnCategoryElement(const std::shared_ptr<DecalCategoryElement>& category) {
    if (auto* l = decalsListHolder.Get()) l->gameObject->SetActivation(true);
    if (auto* b = buttonCategoryBack.Get()) b->SetActivation(true);
    if (auto* c = categoriesListHolder.Get()) c->gameObject->SetActivation(false);
    // The items of all categories stay in one list, and choosing a category only shows or hides
    // them.
    for (const auto& item : decalsItems)
        if (auto* e = item->element.Get()) e->SetActivation(item->decalCategoryElement == category);
    for (const auto& c : decalsCategories)
        if (auto* s = c->select.Get()) s->SetActivation(c == category);
}

void DecalsInterface::OnBackCategory() {
    if (auto* l = decalsListHolder.Get()) l->gameObject->SetActivation(false);
    if (auto* b = buttonCategoryBack.Get()) b->SetActivation(false);
    if (auto* c = categoriesListHolder.Get()) c->gameObject->SetActivation(true);
}

// Returns null when the list has no entry for the item; LoadLayers then skips the saved layer.
std::shared_ptr<DecalsInterface::DecalItemElement> DecalsInterface::ItemElementOf(const std::shared_ptr<DecalItem>& item) const {
    for (const auto& e : decalsItems)
        if (e->decalItem == item) return e;
    return nullptr;
}

// Has two uses: with a layer in edit it only swaps that layer's decal, otherwise it creates a
// layer, selects it and sends it looking for paint.
void DecalsInterface::OnDecalElement(const std::shared_ptr<DecalItemElement>& item) {
    if (!item || !vehicleMain) return;
    // The limit holds for new layers only, so with a full list the decal of the edited layer can
    // still be changed.
    if (!currentDecalLayer && static_cast<int>(decalLayers.size()) >= maxLayers) {
        if (auto* s = item->select.Get()) s->SetActivation(false);
        return;
    }
    for (const auto& i : decalsItems)
        if (auto* s = i->select.Get()) s->SetActivation(i == item);
    if (currentDecalLayer) {
        UpdateDecalLayer(currentDecalLayer, item);
        return;
    }
    eng::MeshDrawer* body = vehicleMain->bodyRenderer.Get();
    if (!body) return;
    const eng::Camera* cam = ViewCamera();
    // The painter starts at the centre of the body's bounds, turned like the camera; FixedUpdate
    // then brings it to the surface.
    const eng::Quaternion rotation = cam ? cam->transform()->rotation() : eng::Quaternion(1, 0, 0, 0);
    auto layer = CreateLayer(item, body->bounds().center(), rotation);
    UpdateDecalLayer(layer, item);
    if (auto* p = layer->paintController.Get()) p->SetSize(newLayerSize);
    if (auto* s = layer->select.Get()) s->SetActivation(true);
    // This call makes the layer current. It must come while the layer is not current yet, because
    // OnDecalLayer ignores the one that already is.
    OnDecalLayer(layer);
    currentDecalLayer = layer;
    if (auto* c = uiDecalControls.Get()) c->SetActivation(true);
    if (auto* p = layer->paintController.Get()) ShowMirror(p->mirror);
    touchRayPos = screenCenter;
    // Allows FixedUpdate to move the painter without a drag until it has found paint.
    placeEditedLayer = true;
    if (auto* p = layer->paintController.Get()) p->SetMode(PaintController::PaintMode::DecalMode);
    if (auto* picker = colorPicker.Get()) picker->SetColor(Color::White());
}

// ---- Layers ----

std::shared_ptr<DecalsInterface::DecalLayer> DecalsInterface::CreateLayer(const std::shared_ptr<DecalItemElement>& item,
                                                                          const Vector3& position, const eng::Quaternion& rotation) {
    // Callers make sure that the vehicle and its body exist. The painter becomes a child of the
    // body, so it moves along with the vehicle, and its local pose is what SaveDecalsData stores.
    // The new layer is listed but not selected.
    eng::MeshDrawer* body = vehicleMain->bodyRenderer.Get();
    auto layer = std::make_shared<DecalLayer>();
    eng::GameObject* painterObject = eng::GameObject::Create("PaintController", body->transform());
    auto* painter = painterObject->AttachComponent<PaintController>();
    painter->target = body->transform();
    layer->paintController = painter;
    layer->decalItemElement = item;

    eng::Transform* rows = decalLayersContainer.Get();
    // Read before the layer is added, so the first one gets index 0. Rows are 38 units apart,
    // which puts the third, index 2, at -76.
    const int index = static_cast<int>(decalLayers.size());
    auto* row = decals::Rect(rows, "DecalLayer", {0, 1}, {0, -38.0f * index}, {236, 34});
    // The row's callback holds the layer weakly, so the button does not keep a destroyed layer
    // alive.
    std::weak_ptr<DecalLayer> weak = layer;
    layer->button = decals::MakeButton(row, "", kButton, [this, weak] {
        if (auto l = weak.lock()) {
            if (auto* s = l->select.Get()) s->SetActivation(true);
            OnDecalLayer(l);
        }
    });
    layer->element = row->gameObject;
    auto* select = decals::Rect(row->transform(), "select", {0, 0}, {0, 0}, {236, 34});
    decals::Picture(select, "", Color(kSelect.r, kSelect.g, kSelect.b, 0.45f));
    select->gameObject->SetActivation(false);
    layer->select = select->gameObject;
    auto* icon = decals::Rect(row->transform(), "icon", {0, 0.5f}, {6, 0}, {30, 30});
    icon->pivot = {0, 0.5f};
    layer->texture = decals::Picture(icon, "", Color::White());
    auto* name = decals::Rect(row->transform(), "Name", {0, 0.5f}, {44, 0}, {150, 30});
    name->pivot = {0, 0.5f};
    decals::Label(name, item && item->decalItem ? item->decalItem->name_id : "", 16, eng::ui::TextAlignment::Left);
    auto* warning = decals::Rect(row->transform(), "warning", {1, 0.5f}, {-6, 0}, {26, 26});
    warning->pivot = {1, 0.5f};
    decals::Label(warning, "!", 22)->color = Color(1, 0.3f, 0.2f, 1);
    warning->gameObject->SetActivation(false);
    layer->warning = warning->gameObject;

    // commitPos and commitRot keep the last settled pose, while the transform follows a drag. Both
    // start out equal.
    painter->commitPos = position;
    painter->commitRot = rotation;
    painter->transform()->SetPositionAndRotation(position, rotation);
    painter->priority = index;
    painter->SetShading("normal");
    ShowShading("normal");
    decalLayers.push_back(layer);
    if (auto* label = labelLayersCount.Get()) label->text = LayerCountText("/ ");
    return layer;
}

void DecalsInterface::UpdateDecalLayer(const std::shared_ptr<DecalLayer>& layer, const std::shared_ptr<DecalItemElement>& item) {
    // Changes the decal, its icon and its name and leaves pose, size and colour alone. The warning
    // follows isFloating, which must therefore be set before the call.
    if (!layer || !item || !item->decalItem) return;
    layer->decalItemElement = item;
    if (auto* p = layer->paintController.Get()) p->SetTexture(item->decalItem->Picture());
    if (auto* icon = layer->texture.Get()) icon->sprite = SpriteOf(item->decalItem->texture);
    if (auto* w = layer->warning.Get()) w->SetActivation(layer->isFloating);
    if (auto* row = layer->element.Get())
        if (auto* name = row->transform()->Find("Name"))
            if (auto* t = name->gameObject->FindComponent<eng::ui::Text>()) t->text = item->decalItem->name_id;
}

// Rebuilds the layers from the record. The old ones go first, so a vehicle without a record, a
// body or a catalogue ends with an empty list and not with the previous vehicle's layers.
void DecalsInterface::LoadLayers() {
    for (const auto& layer : std::vector(decalLayers)) DestroyLayer(layer);
    decalLayers.clear();
    currentDecalLayer.reset();
    VehicleMain* vehicle = vehicleMain.Get();
    if (auto* label = labelLayersCount.Get()) label->text = "0/" + std::to_string(maxLayers);
    if (!vehicle || !vehicle->vehicleData) return;
    eng::MeshDrawer* body = vehicle->bodyRenderer.Get();
    const DecalsList* catalogue = DecalsList::instance.Get();
    if (!body || !catalogue) return;
    // Only what a vehicle shows is loaded: at most maxLayers layers, sizes within their limits.
    const std::vector<DecalsData::LayerData> saved = vehicle->vehicleData->decalsData.ShownLayers();
    // The limit counts layers made, not records read, so a record whose decal is not found takes
    // no place.
    for (size_t i = 0; i < saved.size() && static_cast<int>(decalLayers.size()) < maxLayers; ++i) {
        const DecalsData::LayerData& l = saved[i];
        auto element = ItemElementOf(catalogue->GetDecalItem(l.cat_id, l.name_id));
        if (!element) continue;
        // The record holds poses relative to the body, while CreateLayer expects world poses.
        const Vector3 position = body->transform()->LocalToWorldPoint(l.position);
        const eng::Quaternion rotation = body->transform()->rotation() * l.rotation;
        auto layer = CreateLayer(element, position, rotation);
        PaintController* p = layer->paintController.Get();
        // Floating: nothing of the body within 0.1 m either side of the painter along its axis.
        eng::Vector3 hit;
        // The ray starts 0.1 m behind the painter, so a hit at distance 0.1 lies exactly at it and
        // one at 0.2 lies 0.1 m in front. A hit at 0.25, or none, marks the layer as floating.
        const eng::Ray probe{p->transform()->position() - p->transform()->forward() * 0.1f, p->transform()->forward()};
        float distance = 0;
        layer->isFloating = !(body->mesh && eng::paint::RayHitsMesh(*body->mesh, body->transform()->localToWorldMatrix(), probe, hit,
                                                                   &distance) &&
                              distance <= 0.2f);
        // The saved pose as it was written, not as the world pose round trip gives it back.
        p->transform()->SetLocalPosition(l.position);
        p->transform()->SetLocalRotation(l.rotation);
        // The settled pose is read again, because the local pose was written after CreateLayer had
        // set it.
        p->commitPos = p->transform()->position();
        p->commitRot = p->transform()->rotation();
        p->mirror = l.mirror;
        p->SetSize(l.size);
        p->SetColor(l.color);
        p->SetShading(l.shading);
        p->SetAngle(l.angle);
        p->priority = static_cast<int>(decalLayers.size()) - 1;
        if (auto* icon = layer->texture.Get()) icon->color = l.color;
        UpdateDecalLayer(layer, element);
        ShowShading(l.shading);
        // Needed before the stamping below, which takes only layers in PlacedMode.
        p->SetMode(PaintController::PaintMode::PlacedMode);
    }
    // The painters stamp only on a commit; the record's stamps are on the body already.
    vehicle->ClearDecalTextures();
    ApplyDecalLayers();
}

// Removes the painter, the row and the list entry, but leaves stamps and record to the caller. The
// argument must not refer to an element of decalLayers itself, since the erase shifts and ends
// those elements; callers pass a pointer from a copy.
void DecalsInterface::DestroyLayer(const std::shared_ptr<DecalLayer>& layer) {
    if (!layer) return;
    if (auto* p = layer->paintController.Get()) eng::Destroy(p->gameObject);
    if (auto* e = layer->element.Get()) eng::Destroy(e);
    std::erase(decalLayers, layer);
    if (currentDecalLayer == layer) currentDecalLayer.reset();
}

// Makes a layer the edited one and sets the controls to its values. A layer that is already
// current is left alone, so repeated clicks on its row do not confirm it.
void DecalsInterface::OnDecalLayer(const std::shared_ptr<DecalLayer>& layer) {
    if (!layer || layer == currentDecalLayer) return;
    PaintController* p = layer->paintController.Get();
    if (!p) return;
    // Set before the stamps are redrawn by either branch below, so that this layer is left out of
    // them. Otherwise its old stamp would stay on the body while the painter moves.
    p->SetMode(PaintController::PaintMode::DecalMode);
    // Confirming the previous layer stamps and saves it; without one, only the stamps are redrawn.
    if (currentDecalLayer) ConfirmDecal();
    else ApplyDecalLayers();
    currentDecalLayer = layer;
    p->SetMode(PaintController::PaintMode::DecalMode);
    p->ShowFloating(layer->isFloating);
    if (auto* w = decalCenterWarning.Get()) w->SetActivation(layer->isFloating);
    if (auto* m = floatingDecalMessage.Get()) m->SetActivation(layer->isFloating);
    if (VehicleMain* v = vehicleMain.Get()) {
        p->target = v->bodyRenderer.Get() ? v->bodyRenderer->transform() : nullptr;
        v->SetPivotPos(p->commitPos);
    }
    if (auto* cam = cameraControl.Get()) {
        // FixedUpdate gives a painter the camera's rotation, so turning the camera to commitRot
        // looks at the decal from the side it was placed from. The angles are brought into 0 to
        // 360: -30 becomes 330 and 725 becomes 5.
        Vector3 e = eng::Quat::EulerAngles(p->commitRot);
        for (int i = 0; i < 3; ++i) e[i] = std::fmod(std::fmod(e[i], 360.0f) + 360.0f, 360.0f);
        cam->SetRotation(e.x, e.y, e.z);
    }
    // With the camera's own controls off, a drag moves the decal and not the view.
    SetCameraControls(false);
    if (auto* c = uiDecalControls.Get()) c->SetActivation(true);
    if (auto* m = decalCenter.Get()) m->gameObject->SetActivation(true);
    ShowMirror(p->mirror);
    ShowShading(p->decal_shading);
    if (auto* picker = colorPicker.Get()) picker->SetColor(p->GetColor());
    for (const auto& l : decalLayers)
        if (auto* s = l->select.Get()) s->SetActivation(l == layer);
}

// ---- Following the finger ----

bool DecalsInterface::GetPaintPos(Vector2 screen, Vector3& point) const {
    // Returns true with the world point where the view through a screen position meets paint. With
    // no paint nearby it returns false and sets the point to the body's position; without a body,
    // mesh or camera the point is untouched.
    const VehicleMain* v = vehicleMain.Get();
    const eng::MeshDrawer* body = v ? v->bodyRenderer.Get() : nullptr;
    const eng::Camera* cam = ViewCamera();
    if (!body || !body->mesh || !cam) return false;
    const eng::Matrix4 model = body->transform()->localToWorldMatrix();
    // Decals go on the paint, not on the glass or the trim: only the body-paint submeshes count.
    std::vector<size_t> painted;
    const auto& materials = body->commonMaterials;
    for (size_t s = 0; s < body->mesh->subMeshCount(); ++s) {
        // Submeshes beyond the material list use its last entry: with 2 materials, submesh 4 is
        // judged by material 1.
        const eng::Material* m = materials.empty() ? nullptr : materials[std::min(s, materials.size() - 1)].get();
        if (m && m->shader == VehiclePart::bodyPaintShader) painted.push_back(s);
    }
    // If no submesh has the body-paint shader, all of them count, since otherwise no place on such
    // a body would accept a decal.
    const std::vector<size_t>* only = painted.empty() ? nullptr : &painted;
    // What the eye sees first must be paint: a point behind the glass does not count.
    auto onPaint = [&](Vector2 at, Vector3& hit) {
        const eng::Ray ray = cam->RayThroughScreenPoint(at);
        Vector3 any;
        float first = 0, paint = 0;
        // Compares the nearest hit on the whole mesh with the nearest on paint. Glass at 3.0
        // before paint at 3.4 is refused; when both hits are the same surface they agree within
        // the small tolerance for rounding.
        if (!eng::paint::RayHitsMesh(*body->mesh, model, ray, any, &first)) return false;
        if (!eng::paint::RayHitsMesh(*body->mesh, model, ray, hit, &paint, only)) return false;
        return paint <= first + 1e-4f;
    };
    // The point itself, then a scan of 6 × 6 points from 3 pixels left of and below it.
    if (onPaint(screen, point)) return true;
    // The offsets run from -3 to +2 in both directions and the first hit wins, so a narrow gap in
    // the paint does not stop a drag.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (onPaint(screen + Vector2(x - 3, y - 3), point)) return true;
    point = body->transform()->position();
    return false;
}

namespace {
// The marker's offset is in canvas units, the camera's projection in screen pixels.
float MarkerCanvasScale(const eng::ui::RectTransform& marker) {
    // Climbs from the marker to the nearest enabled canvas. At a scale factor of 2, a projected x
    // of 800 pixels becomes an offset of 400. The lower bound keeps the caller from dividing by
    // zero, and without a canvas the scale is 1.
    for (const eng::Transform* t = &marker; t; t = t->parent())
        if (auto* c = t->gameObject->FindComponent<eng::ui::Canvas>(); c && c->IsEnabled())
            return std::max(c->ScaleFactor(), 1e-4f);
    return 1.0f;
}
}  // namespace

// Puts the marker over the edited painter, then moves the painter to the paint under the target
// point. Update only collects the input, so this step is where a drag takes effect.
void DecalsInterface::FixedUpdate() {
    if (!open || !currentDecalLayer) return;
    PaintController* p = currentDecalLayer->paintController.Get();
    const eng::Camera* cam = ViewCamera();
    if (!p || !cam || p->paintMode != PaintController::PaintMode::DecalMode) return;
    // The marker is placed before the check for a drag, so it follows the painter also when only
    // the camera moves.
    const Vector3 screen = cam->WorldToScreenPoint(p->transform()->position());
    centerPos = Vector2(screen.x, screen.y);
    if (auto* marker = decalCenter.Get()) marker->anchorOffset = centerPos / MarkerCanvasScale(*marker);
    // Only a drag (or a new layer finding its place) moves the painter: a layer that is only
    // selected and confirmed keeps the pose it was saved with, so its record stays equal.
    if (!isTouchingDecal && !placeEditedLayer) return;
    const Vector3 committed = cam->WorldToScreenPoint(p->commitPos);
    Vector2 aim = isTouchingDecal ? touchRayPos : (placeEditedLayer ? screenCenter : Vector2(committed.x, committed.y));
    Vector3 hit;
    bool found = GetPaintPos(aim, hit);
    // A new layer looks for paint round the centre of the screen (which may show glass) in
    // widening rings.
    for (int ring = 1; !found && placeEditedLayer && !isTouchingDecal && ring <= 6; ++ring)
        for (int k = 0; k < 12 && !found; ++k) {
            // Each ring tries 12 points 30 degrees apart. The radii grow by 40 pixels from 40 to
            // 240, and the search ends at the first point that shows paint.
            const float a = k * 3.14159265f / 6.0f;
            const Vector2 at = screenCenter + Vector2(std::cos(a), std::sin(a)) * (40.0f * ring);
            if ((found = GetPaintPos(at, hit))) aim = at;
        }
    if (found) {
        if (auto* point = paintPoint.Get()) point->SetPosition(hit);
        placeEditedLayer = false;
    } else {
        // Off the paint, the target returns to where the painter stands on the screen, so a drag
        // resumes from the decal and does not keep running away from the body. A new layer keeps
        // placeEditedLayer and searches again in the next step.
        touchRayPos = centerPos;
        return;
    }
    if (auto* point = paintPoint.Get()) point->SetRotation(cam->transform()->rotation());
    if (!currentDecalLayer->isFloating)
        if (auto* point = paintPoint.Get()) p->transform()->SetPositionAndRotation(point->position(), point->rotation());
    // During a drag the pose is not settled until OnTouchUp; a new layer that has found its place
    // is settled at once.
    if (!isTouchingDecal) {
        p->commitPos = p->transform()->position();
        p->commitRot = p->transform()->rotation();
    }
}

// One finger drags, two fingers turn and scale. The wheel scales as well, and the q and e keys
// turn.
void DecalsInterface::Update() {
    if (!open) return;
    const eng::ui::WorldFingers f = eng::ui::CurrentWorldFingers();
    if (f.pressedCount > 0 && f.count == 1) OnTouchDown();
    if (f.count == 1 && isTouchingDecal) OnTouchPos(f.position[0] - f.previous[0]);
    if (f.count == 2) {
        const Vector2 before = f.previous[1] - f.previous[0], now = f.position[1] - f.position[0];
        const float turned = glm::degrees(std::atan2(now.y, now.x) - std::atan2(before.y, before.x));
        // The wrap takes the short way round: from 179 to -179 degrees the raw difference is -358,
        // which becomes 2.
        OnUpdateAngle(std::remainder(turned, 360.0f));
        // Half the change in finger distance counts: from 200 to 240 pixels gives 20, which
        // OnUpdateSize turns into 0.6.
        OnUpdateSize((glm::length(now) - glm::length(before)) * 0.5f);
    }
    // The drag ends when the last finger has left, not when one of two is lifted.
    if (f.releasedCount > 0 && f.count == 0 && isTouchingDecal) OnTouchUp();
    const float wheel = eng::Input::mouseScrollDelta().y;
    if (wheel != 0) OnUpdateSize(wheel * 10.0f);
    // Each Update with the key held turns the decal by 1.8 degrees.
    if (eng::Input::KeyHeld("q")) OnUpdateAngle(90.0f * 0.02f);
    if (eng::Input::KeyHeld("e")) OnUpdateAngle(-90.0f * 0.02f);
}

// The target starts at the decal's own place on the screen and not under the finger, so a touch
// elsewhere drags the decal without making it jump.
void DecalsInterface::OnTouchDown() {
    isTouchingDecal = true;
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get(); p && p->paintMode == PaintController::PaintMode::DecalMode)
        touchRayPos = centerPos;
}

// Adds the movements up, so those of several Updates between two FixedUpdates are not lost.
void DecalsInterface::OnTouchPos(Vector2 delta) {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get(); p && p->paintMode == PaintController::PaintMode::DecalMode)
        touchRayPos += delta;
}

// Settles the pose that the drag has reached and moves the vehicle's pivot there. Stamps and
// record wait for ConfirmDecal.
void DecalsInterface::OnTouchUp() {
    isTouchingDecal = false;
    if (!currentDecalLayer) return;
    PaintController* p = currentDecalLayer->paintController.Get();
    if (!p || p->paintMode != PaintController::PaintMode::DecalMode) return;
    p->commitPos = p->transform()->position();
    p->commitRot = p->transform()->rotation();
    if (VehicleMain* v = vehicleMain.Get()) v->SetPivotPos(p->transform()->position());
}

void DecalsInterface::OnUpdateAngle(float degrees) {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get()) p->DecalRotation(degrees);
}

void DecalsInterface::OnUpdateSize(float pixels) {
    if (!currentDecalLayer) return;
    // Finger pixels become a size step here: 10 pixels give 0.3.
    if (auto* p = currentDecalLayer->paintController.Get()) p->DecalSize(pixels * 0.03f);
}

// ---- Commit, delete, order ----

void DecalsInterface::ApplyDecalLayers() {
    // Wipes the decal textures and stamps the placed layers again in list order. The edited layer
    // is in DecalMode and is left out.
    VehicleMain* v = vehicleMain.Get();
    if (!v) return;
    v->ClearDecalTextures();
    for (const auto& layer : decalLayers)
        if (auto* p = layer->paintController.Get(); p && p->paintMode == PaintController::PaintMode::PlacedMode) p->ApplyDecal();
}

// Writes the whole list anew, so the record takes over its order and loses deleted layers. The
// pose comes from the painter's transform, relative to the body. A layer without a painter or
// catalogue item is not written.
void DecalsInterface::SaveDecalsData() {
    VehicleMain* v = vehicleMain.Get();
    if (!v || !v->vehicleData) return;
    DecalsData data;
    for (const auto& layer : decalLayers) {
        const PaintController* p = layer->paintController.Get();
        if (!p || !layer->decalItemElement || !layer->decalItemElement->decalItem) continue;
        const auto& item = layer->decalItemElement->decalItem;
        const auto& category = layer->decalItemElement->decalCategoryElement;
        data.layer_datas.push_back(std::make_shared<DecalsData::LayerData>(
            item->name_id, category && category->decalCategory ? category->decalCategory->category_id : "", p->mirror,
            p->transform()->localPosition(), p->transform()->localRotation(), p->GetColor(), p->GetAngle(), p->GetSize(),
            p->decal_shading));
    }
    v->vehicleData->decalsData = std::move(data);
}

// Ends editing without stamping or saving; callers do that where it is needed. It also works with
// no current layer and then only resets the controls, the camera and the pivot.
void DecalsInterface::ExitDecalMode() {
    if (currentDecalLayer) {
        if (auto* p = currentDecalLayer->paintController.Get()) {
            p->SetMode(PaintController::PaintMode::PlacedMode);
            p->ShowFloating(false);
        }
        if (auto* s = currentDecalLayer->select.Get()) s->SetActivation(false);
        currentDecalLayer.reset();
    }
    placeEditedLayer = false;
    if (auto* c = uiDecalControls.Get()) c->SetActivation(false);
    if (auto* m = decalCenter.Get()) m->gameObject->SetActivation(false);
    for (const auto& c : decalsCategories)
        if (auto* s = c->select.Get()) s->SetActivation(false);
    for (const auto& i : decalsItems)
        if (auto* s = i->select.Get()) s->SetActivation(false);
    SetCameraControls(true);
    if (VehicleMain* v = vehicleMain.Get()) v->ResetPivotPos();
    if (auto* w = decalCenterWarning.Get()) w->SetActivation(false);
    if (auto* m = floatingDecalMessage.Get()) m->SetActivation(false);
}

// The layer has to be in PlacedMode before the stamps are drawn, or it would be left out.
// ExitDecalMode comes last because it clears currentDecalLayer.
void DecalsInterface::ConfirmDecal() {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get()) {
        p->commitPos = p->transform()->position();
        p->commitRot = p->transform()->rotation();
        p->SetMode(PaintController::PaintMode::PlacedMode);
    }
    ApplyDecalLayers();
    SaveDecalsData();
    ExitDecalMode();
}

void DecalsInterface::OnButtonConfirm() {
    if (!currentDecalLayer) return;
    ConfirmDecal();
    if (VehicleMain* v = vehicleMain.Get()) v->ResetPivotPos();
}

void DecalsInterface::OnButtonDeleteLayer() {
    if (!currentDecalLayer) return;
    // Keeps its own pointer, since ExitDecalMode clears currentDecalLayer. The body needs no new
    // stamps: this layer was left out of them when it was selected.
    auto layer = currentDecalLayer;
    ExitDecalMode();
    DestroyLayer(layer);
    RebuildLayerRows();
    SaveDecalsData();
    if (auto* label = labelLayersCount.Get()) label->text = LayerCountText("/");
}

// With the list empty, ApplyDecalLayers only wipes the textures and SaveDecalsData stores an empty
// list.
void DecalsInterface::OnButtonRemoveDecals() {
    ExitDecalMode();
    for (const auto& layer : std::vector(decalLayers)) DestroyLayer(layer);
    decalLayers.clear();
    ApplyDecalLayers();
    SaveDecalsData();
    if (auto* label = labelLayersCount.Get()) label->text = LayerCountText("/ ");
}

// Brings row positions and priorities back in line with decalLayers after a removal or a swap:
// index 2 goes to -76 and gets priority 2. The stamps are not touched.
void DecalsInterface::RebuildLayerRows() {
    for (size_t i = 0; i < decalLayers.size(); ++i) {
        if (auto* row = decalLayers[i]->element.Get())
            if (auto* rt = dynamic_cast<eng::ui::RectTransform*>(row->transform())) rt->anchorOffset = {0, -38.0f * i};
        if (auto* p = decalLayers[i]->paintController.Get()) p->priority = static_cast<int>(i);
    }
}

// Redraws the stamps but does not save. The moves below need a layer in edit, and the new order
// reaches the record when that layer is confirmed.
void DecalsInterface::ReorderLayers() {
    RebuildLayerRows();
    ApplyDecalLayers();
}

// Up means later in the list, so the layer is stamped after its neighbour: with A in edit, A, B, C
// becomes B, A, C. The last layer stays where it is.
void DecalsInterface::OnLayerUp() {
    if (!currentDecalLayer) return;
    auto it = std::find(decalLayers.begin(), decalLayers.end(), currentDecalLayer);
    if (it != decalLayers.end() && it + 1 != decalLayers.end()) std::iter_swap(it, it + 1);
    ReorderLayers();
}

// The opposite swap, towards an earlier stamp; the first layer stays in place.
void DecalsInterface::OnLayerDown() {
    if (!currentDecalLayer) return;
    auto it = std::find(decalLayers.begin(), decalLayers.end(), currentDecalLayer);
    if (it != decalLayers.end() && it != decalLayers.begin()) std::iter_swap(it, it - 1);
    ReorderLayers();
}

// ---- Look of the edited layer ----

void DecalsInterface::ShowMirror(bool on) {
    // Only colours the toggle. The setting itself is kept in the painter.
    if (auto* t = toggleMirror.Get())
        if (auto* img = t->gameObject->FindComponent<eng::ui::Image>()) img->color = on ? kAccent : kButton;
}

void DecalsInterface::ShowShading(const std::string& shading) {
    // The ids stand in the order of shadingTabs. An unknown shading lights the "normal" tab, and
    // the painter is not changed.
    static const char* ids[] = {"normal", "metal", "matte"};
    const std::string selected = shading == "metal" || shading == "matte" ? shading : "normal";
    for (size_t i = 0; i < shadingTabs.size() && i < 3; ++i)
        if (auto* b = shadingTabs[i].Get())
            if (auto* img = b->gameObject->FindComponent<eng::ui::Image>()) img->color = selected == ids[i] ? kAccent : kButton;
}

void DecalsInterface::OnToggleMirror(bool on) {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get()) p->mirror = on;
    ShowMirror(on);
}

void DecalsInterface::OnTabShading(const std::string& shading) {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get()) p->SetShading(shading);
    ShowShading(shading);
}

// Tints the row's icon as well, so the list shows the layer's colour before it is stamped.
void DecalsInterface::OnColorChanged(const Color& color) {
    if (!currentDecalLayer) return;
    if (auto* p = currentDecalLayer->paintController.Get()) p->SetColor(color);
    if (auto* icon = currentDecalLayer->texture.Get()) icon->color = color;
}

void DecalsInterface::OnDefaultColor(const Color& color) {
    if (!currentDecalLayer) return;
    // OnColorChanged leaves the picker alone, so a palette colour has to be handed to it
    // separately.
    OnColorChanged(color);
    if (auto* picker = colorPicker.Get()) picker->SetColor(color);
}

}  // namespace offroad
