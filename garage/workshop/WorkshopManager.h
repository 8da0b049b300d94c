#pragma once
// The workshop of "Home": one owned vehicle is changed on a working copy of its record, every
// change listed as a priced pending modification (a row) that the player pays and applies, reverts
// one by one, tries in a test drive, or leaves behind.
//
// The visit is in WorkshopManager.cpp, the rows, paying and reverting in WorkshopMods.cpp, the
// lists and what a choice installs in WorkshopLists.cpp, the tune prices in WorkshopTuning.cpp and
// the test drive's hand-over in WorkshopTestDrive.cpp.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/Item.h"
#include "frame/records/VehicleData.h"
#include "garage/workshop/AxlesInterface.h"
#include "garage/workshop/GearsInterface.h"
#include "garage/workshop/ModPrices.h"
#include "garage/workshop/WeightInterface.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/parts/VehiclePartItem.h"
#include "world/camera/CameraControl.h"

namespace offroad {

class WorkshopManager : public eng::Component {
    ENG_COMPONENT(WorkshopManager)

    // One pending modification.
    class ModElement {
    public:
        std::string id;
        // What is priced.
        std::shared_ptr<Item> item_object;
        bool isOwned = false;
        // The axle the row concerns, or -1.
        int axle = -1;
        // The choice the row was decided for (an item's name_id or a wheel type); applying stores
        // this, not whatever the working record holds by then.
        std::string choice;
        // A body part's record.
        std::shared_ptr<PartData> partData;
        // The saved state a tune row is compared with and reverted to.
        std::any data1;
        eng::Handle<eng::GameObject> element;
        eng::Handle<eng::ui::Text> label;
        eng::Handle<eng::ui::Text> price;
        eng::Handle<eng::ui::Button> buttonRemove;
    };

    // One entry of a list of choices.
    class Element {
    public:
        std::string list_key;
        std::shared_ptr<Item> item;
        int axle = -1;
        eng::Handle<eng::GameObject> element;
        eng::Handle<eng::ui::Button> button;
        eng::Handle<eng::GameObject> icon_lock;
        eng::Handle<eng::ui::Text> header;
        eng::Handle<eng::GameObject> price_tag;
        eng::Handle<eng::ui::Text> label_price;
        eng::Handle<eng::ui::Text> label_data;
        eng::Handle<eng::GameObject> select;
        // A body part's entry: its part item, and the working record's entry of it (a new one
        // when the part is not owned).
        eng::Handle<VehiclePartItem> partItem;
        std::shared_ptr<PartData> partData;
        bool selected = false;
        bool owned = false;
        void Select();
        void Unselect();
        void SetOwned(bool isOwned);
    };

    static eng::Handle<WorkshopManager> instance;

    eng::Handle<eng::Transform> pivotCamera;
    eng::Handle<CameraControl> cameraControl;
    eng::Handle<eng::GameObject> environment;
    eng::Handle<eng::Transform> spawnPos;
    // The view's panels.
    eng::Handle<eng::GameObject> ui_main;
    eng::Handle<eng::GameObject> ui_upgrades;
    eng::Handle<eng::GameObject> ui_wheels;
    eng::Handle<eng::GameObject> ui_tune;
    eng::Handle<eng::GameObject> ui_parts;
    eng::Handle<eng::GameObject> ui_paint;
    // One button a parts category, made from category_prefab.
    eng::Handle<eng::Transform> partCategoriesHolder;
    eng::TemplateRef category_prefab;
    eng::Handle<eng::ui::Text> listTitle;
    // Where the lists' objects go; each list is one object made from list_prefab.
    eng::Handle<eng::Transform> listsHolder;
    eng::TemplateRef list_prefab;
    eng::TemplateRef element_prefab;
    eng::TemplateRef modElementPrefab;
    eng::Handle<eng::Transform> modsHolder;
    eng::Handle<eng::GameObject> buttonBuy;
    eng::Handle<eng::ui::Text> labelButtonPrice;
    eng::Handle<eng::GameObject> buttonApply;
    eng::Handle<eng::GameObject> panelApplyRemainder;
    eng::Handle<eng::GameObject> buttonStopTestDrive;
    eng::Handle<GearsInterface> gearsInterface;
    eng::Handle<WeightInterface> weightInterface;
    eng::Handle<AxlesInterface> axlesInterface;
    // The row items of what has no catalogue entry of its own.
    std::shared_ptr<Item> itemWheelsTune;
    std::shared_ptr<Item> itemTracksTune;
    std::shared_ptr<Item> itemWheelsType;
    std::shared_ptr<Item> itemSuspensionsTune;
    std::shared_ptr<Item> itemGearboxTune;
    std::shared_ptr<Item> itemTransfercaseTune;
    std::shared_ptr<Item> itemWeightTune;
    std::shared_ptr<Item> itemBodyPaint;
    std::shared_ptr<Item> itemRimsPaint;
    std::shared_ptr<Item> itemDecals;
    // Turn of the stand while the workshop is shown, degrees a second.
    float standTurnSpeed = 6.0f;
    ENG_FIELDS(WorkshopManager, pivotCamera, cameraControl, environment, spawnPos, ui_main, ui_upgrades, ui_wheels,
               ui_tune, ui_parts, ui_paint, partCategoriesHolder, category_prefab, listTitle, listsHolder, list_prefab, element_prefab, modElementPrefab, modsHolder, buttonBuy,
               labelButtonPrice, buttonApply, panelApplyRemainder, buttonStopTestDrive, gearsInterface,
               weightInterface, axlesInterface, itemWheelsTune, itemTracksTune, itemWheelsType, itemSuspensionsTune, itemGearboxTune,
               itemTransfercaseTune, itemWeightTune, itemBodyPaint, itemRimsPaint, itemDecals, standTurnSpeed)

    eng::Handle<VehicleMain> workshopVehicle;
    std::shared_ptr<VehicleData> savedVehicleData;
    std::shared_ptr<VehicleData> workingVehicleData;
    eng::Task<VehicleMain*> vehicleTask;
    std::vector<std::shared_ptr<ModElement>> modElements;
    std::map<std::string, std::vector<std::shared_ptr<Element>>> lists_table;
    std::vector<eng::Handle<eng::GameObject>> cleanObjects;
    std::vector<eng::Handle<eng::GameObject>> categoryButtons;
    int mods_price_cash = 0;
    int mods_price_gold = 0;
    // The list shown in the lists panel.
    std::string shownList;
    bool testDriving = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The visit.
    void Setup();
    void ReturnToGarage(bool ignoreApply);
    void ResetWorkshop();
    void OnCustomButtonClick(const std::string& custom_id);
    void OnHideInterface(const std::string& interface_id);
    // Shows one list of choices ("upgrades_cpu", "rims_front", ...).
    void ShowList(const std::string& list_key);
    // The view's buttons.
    void Buy() { Apply(false); }
    void ApplyFree() { Apply(true); }
    void Leave() { ReturnToGarage(false); }
    void LeaveWithoutApplying() { ReturnToGarage(true); }
    void StayInWorkshop() {
        if (auto* panel = panelApplyRemainder.Get()) panel->SetActivation(false);
    }
    // Inside the workshop and not leaving it.
    bool Visiting() const { return visiting; }

    // The rows.
    ModElement* AddMod(const std::string& id, const std::string& name_prefix, std::shared_ptr<Item> item, int axle,
                       std::any data1, bool isOwned, const std::string& choice);
    eng::Task<> RemoveMod(std::string id);
    void DeleteMod(const std::string& id);
    void CalculateModsPrices();
    ModElement* FindMod(const std::string& id) const;
    // Pays (unless free, which only ever applies rows that cost nothing) and applies; false when
    // refused.
    bool Apply(bool apply_free);
    // Applies the rows: into the given record only (the test drive's copy), or into the player's
    // record, which is then saved.
    void ApplyMods(VehicleData* saveVehicleDataCopy);

    // The lists.
    void OnSpawned(VehicleMain* vehicle);
    void OnItemElement(const std::shared_ptr<Element>& element);
    void OnPartElement(const std::shared_ptr<Element>& element);
    Element* FindElement(const std::string& list_key, const std::string& name_id) const;
    // Installs that have been asked for and not yet ended.
    int PendingInstalls() const { return pendingInstalls; }

    // Tuning.
    void OnTuneGears();
    void OnTuneWeight();
    void OnTuneAxle(CustomSlider* slider);
    void OnTabTune(const std::string& tune_id);

    // An axle's wheel type ("wheels", "wheels_dually" or "tracks"); it waits for the installs.
    eng::Task<> OnTabWheelsTypeTask(int axle, std::string type);
    // The view's wheel-type buttons: "front/tracks".
    void OnWheelsType(const std::string& axle_and_type);

    // Paint and decals (WorkshopPaint.cpp): a body colour ("paint_body"), a body finish
    // ("paint_finish") or a rims finish ("paint_rims") put on the working copy.
    void OnPaintChoice(const std::string& list_key, const std::string& name_id);
    void ClosePaint();
    void OpenDecals();
    void OnDecalsClosed();

    // The test drive.
    void OnClictTestDrive();
    void OnClictStopTestDrive();

    // The working record's entry of an axle of the workshop vehicle, and the saved one of that name.
    std::shared_ptr<AxleData> WorkingAxle(int axle) const;
    std::shared_ptr<AxleData> SavedAxle(int axle) const;
    std::string AxleName(int axle) const;

private:
    eng::Routine RepositionatePivotCameraCoroutine();
    eng::Routine StartTestDrive();
    eng::Routine StopTestDrive();
    void BuildLists(VehicleMain& vehicle);
    void BuildPartLists(VehicleMain& vehicle);
    // Where a category's part goes: the first install point of that name on the vehicle or on
    // its installed parts; none when the vehicle has none.
    eng::Transform* PartInstallPoint(const std::string& category_id) const;
    // Each category's button can be chosen while the vehicle has a place for its parts.
    void RefreshPartCategories();
    std::shared_ptr<Element> AddItemElement(eng::Transform* container, const std::string& list_key,
                                            std::shared_ptr<Item> item, bool isOwned, bool isSelected, int axle);
    eng::Transform* MakeList(const std::string& list_key);
    void UpgradeRow(const std::string& id, const std::string& prefix, const std::shared_ptr<Item>& item,
                    const std::string& savedChoice, const std::vector<std::string>& savedOwned);
    void InstallAxleChoice(const std::shared_ptr<Element>& element);
    // What a row stores into a record once applied.
    void ApplyRowTo(VehicleData& target, const ModElement& row);
    void MarkOwned(const ModElement& row);
    void BuildPaintLists();
    void RevertAppearanceRow(const std::string& id);
    void DestroyRows();
    eng::Task<> RevertRow(std::shared_ptr<ModElement> row);
    // What stands on each axle as its suspensions, rims and tires, by list key.
    std::map<std::string, std::string> installedChoices;
    bool visiting = false;
    int pendingInstalls = 0;
    int garageListener = 0;
    int gearsListener = 0;
    int weightListener = 0;
    int axlesListener = 0;
    eng::Task<> InstallWheelsOf(int axle, std::string type);
};

}  // namespace offroad
