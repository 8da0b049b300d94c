/*
 * Fills one depot row from a vehicle record and its catalogue entries, and passes clicks on to
 * DepotManager. UpdateElement stores the three records, which the manager later reads back from
 * the row it was given. ShowPicture is static and shared, so the row's icon and the manager's
 * large picture follow the same choice.
 */
#include "garage/depot/VehicleDepotElement.h"

#include "frame/catalogue/GameMap.h"
#include "frame/save/GameDataController.h"
#include "garage/depot/DepotManager.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/NumberFormat.h"

namespace offroad {

void VehicleDepotElement::Awake() {
    if (auto* b = background.Get()) b->color = colorUnselected;
}

void VehicleDepotElement::OnClick() {
    // The manager goes first and unselects the previous row; this row then marks itself.
    if (auto* depot = DepotManager::instance.Get()) depot->OnDepotElementClick(this);
    if (auto* s = select.Get()) s->SetActivation(true);
    if (auto* b = background.Get()) b->color = colorSelected;
}

void VehicleDepotElement::Unselect() {
    if (auto* s = select.Get()) s->SetActivation(false);
    if (auto* b = background.Get()) b->color = colorUnselected;
}

void VehicleDepotElement::ShowPicture(eng::ui::Image* raw, eng::ui::Image* sprite, const VehicleData& data,
                                      const VehicleItem& item, const VehicleBuildItem* build) {
    const VehiclePreviewManager* previews = VehiclePreviewManager::instance.Get();
    std::shared_ptr<eng::Texture> thumb = previews ? previews->GetVehicleThumb(data.id) : nullptr;
    if (raw) {
        raw->texture = thumb;
        // One of the two images is shown and the other hidden, depending on whether a thumbnail
        // exists for this id.
        raw->gameObject->SetActivation(thumb != nullptr);
    }
    if (sprite) {
        sprite->gameObject->SetActivation(thumb == nullptr);
        // A build with no picture of its own falls back to the vehicle's. The sprite is set even
        // while hidden.
        sprite->sprite = GameMap::SpriteOf(build && !build->picture.empty() ? build->picture : item.picture);
    }
}

void VehicleDepotElement::UpdateElement(std::shared_ptr<VehicleData> data, std::shared_ptr<VehicleItem> item,
                                        std::shared_ptr<VehicleBuildItem> build) {
    vehicleData = std::move(data);
    vehicleItem = std::move(item);
    vehicleBuildItem = std::move(build);
    // The build may be null, but without the record or the catalogue item the old texts and
    // picture stay.
    if (!vehicleData || !vehicleItem) return;
    ShowPicture(vehicle_icon_raw.Get(), vehicle_icon_sprite.Get(), *vehicleData, *vehicleItem, vehicleBuildItem.get());
    if (auto* t = vehicle_name.Get()) t->text = vehicleItem->display_name;
    // The figure is divided by 0.746 before rounding for display, so 74.6 is shown as 100.
    if (auto* t = vehicle_power.Get())
        t->text = eng::ui::FormatNumber(GameDataController::GetPowerFromData(*vehicleData) / 0.746f, "F0");
    if (auto* t = vehicle_weight.Get()) t->text = eng::ui::FormatNumber(GameDataController::GetWeightFromData(*vehicleData), "F0");
}

}  // namespace offroad
