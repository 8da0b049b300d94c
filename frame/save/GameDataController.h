#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records/GameData.h"
#include "frame/catalogue/VehicleItem.h"
#include "platform/core/Component.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/SaveCipher.h"

namespace offroad {

// What became of one save: written, failed while writing, or not attempted; why when not saved.
struct SaveOutcome {
    enum class Kind { Saved, Failed, Skipped };
    Kind kind = Kind::Saved;
    std::string why;
    bool saved() const { return kind == Kind::Saved; }
    // "saved", "failed (why)" or "skipped (why)".
    std::string Describe() const;
};

// Reads and writes the save file, and the operations through which the rest of the game changes
// the player state. Every operation acts on GameData::instance and does nothing without one.
class GameDataController : public eng::Component {
    ENG_COMPONENT(GameDataController)

    static eng::Handle<GameDataController> instance;

    GameDataController();

    std::string saveFile;
    // The cipher's key and initialisation vector, from the settings (defaults in SaveCipher).
    std::array<unsigned char, eng::CipherKey::Size> savedKey{};
    std::array<unsigned char, eng::CipherKey::Size> savedIV{};
    bool checkDataErrors = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Errors are logged; a save that would break the size limits is not written, so the file on
    // disk is always one the next start loads.
    SaveOutcome Save();
    void SaveData() { Save(); }
    // A file that cannot be deciphered or parsed, or is past the size limits, is moved aside (its
    // name gains ".bad-" and the time) and the state keeps its initial values, so a damaged save
    // never turns into a lost one. A file read with problems (fields of the wrong type keep their
    // values) is copied aside the same way before the first save writes over it.
    void LoadData();

    // The save file's JSON text into data, within the size limits; warnings start with source.
    // Nothing is changed when it fails. Values no save would hold are mended with a warning: a
    // negative cash balance becomes 0, a nickname is cut to GameData::nicknameLimit, and when
    // writing the records back would break the size limits their longest lists are cut short.
    static eng::JsonReadResult ReadSaveText(std::string_view text, GameData& data, const std::string& source);

    static void AddCash(int amount);
    static void AddGold(int amount);
    static bool DecreaseCash(int amount);
    static bool DecreaseGold(int amount);
    static bool DecreaseCashAndGold(int cashAmount, int goldAmount);

    // Appends a deep copy of the given record (or of the item's default one) with a new id and the
    // item's name_id, and returns it. It neither checks garage slots nor charges anything.
    static std::shared_ptr<VehicleData> AddVehicle(const VehicleItem& vehicleItem, const VehicleData* given = nullptr);
    static std::shared_ptr<VehicleData> CreateVehicleDataDefault(const VehicleItem& vehicleItem);
    static std::shared_ptr<VehicleData> CreateVehicleDataInstance(const VehicleData& source);
    static void RemoveVehicle(const std::shared_ptr<VehicleData>& vehicleData);
    static void SetVehicleDataByID(const std::shared_ptr<VehicleData>& vehicleData, int id);
    static std::shared_ptr<VehicleData> GetVehicleDataByID(int id);

    static void AddBlueprintData(const VehicleItem* vehicleItem, int amount);
    // No balance test: the count may go below zero, so callers test it first.
    static void DecreaseBlueprints(const VehicleItem* vehicleItem, int amount);

    static void AddSatComCards(int amount);
    static void DecreaseSatComCards(int amount);

    static std::shared_ptr<TrailData> GetTrailData(const std::string& trailId);
    static void PutTrailData(const std::string& trailId, float time);

    static void PutMailDeliveryDatas(std::vector<std::shared_ptr<MailDeliveryData>> list);
    static void PutTaxiDatas(std::vector<std::shared_ptr<TaxiData>> list);
    static void PutRescueDatas(std::vector<std::shared_ptr<RescueData>> list);
    static void PutTransportDatas(std::vector<std::shared_ptr<TransportData>> list);
    static void PutTasksRewardsDatas(int cashAmount, int goldAmount, int blueprints, const std::string& vehicleId);
    static std::vector<std::shared_ptr<TaskData>> GetTaskDatas();

    // Shown power and weight, and the sell price. A record whose vehicle is not in the catalogue
    // gives 0 with an error line.
    static float GetPowerFromData(const VehicleData& vehicleData);
    static float GetWeightFromData(const VehicleData& vehicleData);
    static int GetVehiclePriceValue(const VehicleData& vehicleData);

    // The id the next added vehicle gets: one above the highest owned id.
    static int NextVehicleId();

    ENG_FIELDS(GameDataController, checkDataErrors)

private:
    bool fixedUp = false;
    // Why saving would destroy the player's file, when it would.
    std::string saveBlockedBy;
    // The file as loaded, while it still waits to be copied aside.
    std::string keepBeforeSave;
    void PostLoadFixUps();
    void KeepAside(const std::string& why);
    static std::string AsideSuffix();
};

}  // namespace offroad
