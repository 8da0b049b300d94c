// The tune panels of the workshop and the gold price of each tune against the saved record.
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/workshop/GearsInterface.h"
#include "garage/workshop/TunePrices.h"
#include "garage/workshop/WeightInterface.h"
#include "garage/workshop/WorkshopLookups.h"
#include "garage/workshop/WorkshopManager.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "frame/catalogue/SuspensionList.h"


namespace offroad {

namespace {
// The row's own item when the row is there, else a new one named after the template.
std::shared_ptr<Item> TuneItem(const WorkshopManager::ModElement* row, const std::shared_ptr<Item>& templ, int price) {
    // A row that already has an item keeps that object, which is repriced in place, so moving the
    // slider again changes the price without making a second item. Only a tune without a row takes
    // its names from the template; with a null template they stay at their defaults.
    std::shared_ptr<Item> item = row && row->item_object ? row->item_object : std::make_shared<Item>();
    if (!row && templ) {
        item->name_id = templ->name_id;
        item->display_name = templ->display_name;
    }
    item->price_cash = 0;
    item->price_gold = price;
    item->inPromotion = true;
    item->promo_price_gold = TunePrices::PromotionPrice(price);
    return item;
}
}  // namespace

// Hides the three tune panels first and then shows the one that fits tune_id, so an unknown id, a
// missing vehicle or a gear part without an item leaves them hidden.
void WorkshopManager::OnTabTune(const std::string& tune_id) {
    VehicleMain* v = workshopVehicle.Get();
    AxlesInterface* axlesPanel = axlesInterface.Get();
    if (axlesPanel) {
        axlesPanel->Hide();
        // A listener id of 0 means not yet subscribed. This method runs again with each tab
        // opened, and without the test one slider release would price the same tune several times.
        if (axlesListener == 0) axlesListener = axlesPanel->OnSliderTouchUp.Subscribe([this](CustomSlider* s) { OnTuneAxle(s); });
    }
    GearsInterface* gears = gearsInterface.Get();
    WeightInterface* weight = weightInterface.Get();
    if (gears) {
        gears->Hide();
        if (gearsListener == 0) gearsListener = gears->OnSliderTouchUp.Subscribe([this] { OnTuneGears(); });
    }
    if (weight) {
        weight->Hide();
        if (weightListener == 0) weightListener = weight->OnSliderTouchUp.Subscribe([this] { OnTuneWeight(); });
    }
    if (!v) return;
    if (tune_id == "gearbox" && gears && v->gearbox.item) {
        gears->SetupGearbox(*v->gearbox.item, v->gearbox.data);
        gears->Show();
    } else if (tune_id == "transfercase" && gears && v->transfercase.item) {
        gears->SetupTransfercase(*v->transfercase.item, v->transfercase.data);
        gears->Show();
    } else if ((tune_id == "wheels" || tune_id == "tracks" || tune_id == "suspensions") && axlesPanel) {
        axlesPanel->Show(tune_id);
        // The panel needs a finer id than the tab gives, for example "tracks_size" for "tracks".
        // OnTuneAxle goes by prefix, so both forms of the id lead to the same branch there.
        axlesPanel->OnTuneTab(tune_id == "wheels" ? "wheels_width" : tune_id == "tracks" ? "tracks_size" : "suspensions_width");
    } else if (tune_id == "weight" && weight) {
        weight->Initialize(v);
        weight->Show();
    }
}

void WorkshopManager::OnTuneGears() {
    VehicleMain* v = workshopVehicle.Get();
    const GearsInterface* gears = gearsInterface.Get();
    if (!v || !gears || !savedVehicleData) return;
    const UpgradeData& saved = savedVehicleData->upgradeData;
    // The data pointer the panel holds decides which part is being priced; the gearbox wins if
    // both are set.
    if (gears->gearboxData && v->gearbox.item) {
        std::shared_ptr<UpgradeData::GearboxData> savedTune;
        // The record keeps tunes by part name, so the one for the installed gearbox is searched
        // for. With no match savedTune stays null, and the pricing gets that null together with
        // the catalogue item.
        for (const auto& g : saved.gearboxDatas)
            if (g && g->name_id == v->gearbox.item->name_id) savedTune = g;
        const int price = TunePrices::Gearbox(*v->gearbox.item, savedTune.get(), *gears->gearboxData);
        AddMod("gearbox_tune", "TUNE GEARBOX", TuneItem(FindMod("gearbox_tune"), itemGearboxTune, price), -1, savedTune,
               false, v->gearbox.item->name_id);
    } else if (gears->transfercaseData && v->transfercase.item) {
        std::shared_ptr<UpgradeData::TransfercaseData> savedTune;
        for (const auto& t : saved.transfercaseDatas)
            if (t && t->name_id == v->transfercase.item->name_id) savedTune = t;
        const int price = TunePrices::Transfercase(*v->transfercase.item, savedTune.get(), *gears->transfercaseData);
        AddMod("transfercase_tune", "TUNE TRANSFERCASE", TuneItem(FindMod("transfercase_tune"), itemTransfercaseTune, price),
               -1, savedTune, false, v->transfercase.item->name_id);
    }
}

void WorkshopManager::OnTuneAxle(CustomSlider* slider) {
    VehicleMain* v = workshopVehicle.Get();
    const AxlesInterface* axlesPanel = axlesInterface.Get();
    DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    // Without a panel the axle is -1, for which WorkingAxle has to answer null: the check below is
    // then what keeps axlesPanel from being used.
    const int axle = axlesPanel ? axlesPanel->AxleOf(slider) : -1;
    std::shared_ptr<AxleData> working = WorkingAxle(axle);
    std::shared_ptr<AxleData> saved = SavedAxle(axle);
    if (!dv || !working || !saved) return;
    const std::string AXLE = workshop::Upper(AxleName(axle));
    const std::string name = AxleName(axle);
    const std::string& tune = axlesPanel->tune_id;
    // rfind with position 0 is a prefix test: "wheels" and "wheels_width" both match, while an id
    // with "wheels" further in does not.
    if (tune.rfind("wheels", 0) == 0) {
        const int price = TunePrices::Wheels(*saved, *working);
        // InstallWheelsOf removes the wheel and track tune rows by these same ids, so the prefix
        // and the axle name must stay alike in both places.
        const std::string id = "wheels_tune_" + name;
        AddMod(id, "TUNE \n WHEELS " + AXLE, TuneItem(FindMod(id), itemWheelsTune, price), axle, saved, false, "");
    } else if (tune.rfind("tracks", 0) == 0) {
        const int price = TunePrices::Tracks(*saved, *working);
        const std::string id = "tracks_tune_" + name;
        AddMod(id, "TUNE \n TRACKS " + AXLE, TuneItem(FindMod(id), itemTracksTune, price), axle, saved, false, "");
    } else if (SuspensionsVehicle* live = dv->axles[static_cast<size_t>(axle)].suspensionsVehicle.Get()) {
        std::shared_ptr<SuspensionsData> savedTune;
        for (const auto& t : savedVehicleData->suspensionsData)
            if (t && t->name_id == working->suspensionsInstalled) savedTune = t;
        // The price is measured from the saved tune of the installed suspension. A suspension that
        // was never tuned starts from its catalogue values, and one without an item from a default
        // SuspensionsData.
        SuspensionsData base;
        if (savedTune) {
            base = *savedTune;
        } else if (const SuspensionItem* item = live->suspensionItem.get()) {
            base = workshop::CatalogueTune(*item);
        }
        SuspensionsData tuned;
        // The new values are read from the live suspension, not from the working record.
        live->SaveTuneData(&tuned);
        const int price = TunePrices::Suspensions(base, tuned);
        const std::string id = "suspensions_tune_" + name;
        std::any data1;
        // With no saved tune data1 stays an empty std::any, so a reader can tell that case by
        // has_value and need not look for a null pointer inside.
        if (savedTune) data1 = savedTune;
        AddMod(id, "TUNE \n SUSPENSIONS " + AXLE, TuneItem(FindMod(id), itemSuspensionsTune, price), axle, data1, false,
               working->suspensionsInstalled);
    }
}

void WorkshopManager::OnTuneWeight() {
    VehicleMain* v = workshopVehicle.Get();
    if (!v || !savedVehicleData || !workingVehicleData) return;
    const int price = TunePrices::Weight(savedVehicleData->upgradeData.custom_weight, workingVehicleData->upgradeData.custom_weight);
    AddMod("weight_tune", "TUNE WEIGHT", TuneItem(FindMod("weight_tune"), itemWeightTune, price), -1, {}, false, "custom");
    // The label takes v->rb->mass, not the custom_weight that was priced above.
    if (auto* info = VehicleInfoPanel::instance.Get(); info && v->rb) info->UpdateWeightLabel(v->rb->mass);
}

}  // namespace offroad
