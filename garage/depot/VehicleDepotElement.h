#pragma once
// One row of the depot: an owned vehicle's picture, name, power and weight, with its selection
// and home marks.
#include <memory>

#include "frame/catalogue/VehicleItem.h"
#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class VehicleDepotElement : public eng::Component {
    ENG_COMPONENT(VehicleDepotElement)

    eng::Color colorSelected{0.95f, 0.60f, 0.12f, 1.0f};
    eng::Color colorUnselected{0.16f, 0.2f, 0.26f, 0.95f};
    eng::Handle<eng::ui::Image> background;
    eng::Handle<eng::ui::Image> vehicle_icon_sprite;
    eng::Handle<eng::ui::Image> vehicle_icon_raw;
    eng::Handle<eng::ui::Text> vehicle_name;
    eng::Handle<eng::ui::Text> vehicle_power;
    eng::Handle<eng::ui::Text> vehicle_weight;
    eng::Handle<eng::GameObject> select;
    eng::Handle<eng::GameObject> homeMarker;
    ENG_FIELDS(VehicleDepotElement, colorSelected, colorUnselected, background, vehicle_icon_sprite, vehicle_icon_raw,
               vehicle_name, vehicle_power, vehicle_weight, select, homeMarker)

    std::shared_ptr<VehicleData> vehicleData;
    std::shared_ptr<VehicleItem> vehicleItem;
    std::shared_ptr<VehicleBuildItem> vehicleBuildItem;

    void Awake() override;
    void OnClick();
    void Unselect();
    void UpdateElement(std::shared_ptr<VehicleData> data, std::shared_ptr<VehicleItem> item,
                       std::shared_ptr<VehicleBuildItem> build);

    // The cached thumbnail in raw, or else the catalogue picture (the build's first) in sprite.
    static void ShowPicture(eng::ui::Image* raw, eng::ui::Image* sprite, const VehicleData& data, const VehicleItem& item,
                            const VehicleBuildItem* build);
};

}  // namespace offroad
