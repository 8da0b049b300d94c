/*
 * Moves the player state between GameData::instance and the enciphered save file, and changes that
 * state during play. Loading goes from file bytes through deciphering and a size-limited parse
 * into a scratch record, which is mended and cut to fit before it reaches the live state. Saving
 * runs the other way, and LoadData steers it through two fields: saveBlockedBy stops every write,
 * keepBeforeSave demands a copy of the old file first. The balance, vehicle, trail and task
 * operations only edit memory, so their changes last once a later Save succeeds. Awake sets the
 * path, so it must run before LoadData or Save.
 */
#include "frame/save/GameDataController.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "frame/save/ListCap.h"
#include "frame/save/SaveLimits.h"
#include "frame/catalogue/UpgradeValues.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichText.h"

namespace offroad {

eng::Handle<GameDataController> GameDataController::instance;

GameDataController::GameDataController() {
    const eng::CipherKey fromSettings = eng::CipherKey::FromSettings();
    savedKey = fromSettings.key;
    savedIV = fromSettings.iv;
}

void GameDataController::Awake() {
    instance = this;
    saveFile = eng::Paths::DataFolder() + "/gamedata.json";
}

void GameDataController::OnDestroy() {
    // A newer controller may have taken over the handle in its own Awake; only the current holder
    // clears it.
    if (instance.Get() == this) instance = nullptr;
}

// Runs the fix-ups once, on the first update. The flag is set before the call, so a LoadData after
// that update gets no fix-ups.
void GameDataController::Update() {
    if (fixedUp) return;
    fixedUp = true;
    PostLoadFixUps();
}

// Gives a state without garage slots the starting 5, then raises the count to cover the vehicles
// owned: 0 slots with 7 vehicles becomes 5, then 7, while 3 slots with 2 vehicles stay 3.
void GameDataController::PostLoadFixUps() {
    GameData* data = GameData::instance.Get();
    if (!data) return;
    auto& slots = data->garageData.garage_slots_amount;
    if (slots == 0) slots = 5;
    const int owned = static_cast<int>(data->vehicleDatas.size());
    if (slots < owned) slots = owned;
    if (checkDataErrors) {
        eng::Log::Info("====== Checking GameData vehicleDatas ======");
        for (const auto& v : data->vehicleDatas) eng::Log::Info("Checking GameData vehicle-data with id: " + v->name_id);
    }
}

std::string SaveOutcome::Describe() const {
    switch (kind) {
        case Kind::Saved: return "saved";
        case Kind::Failed: return "failed (" + why + ")";
        case Kind::Skipped: return "skipped (" + why + ")";
    }
    // Reached only by a kind outside the enum; the switch has no default, so compilers can warn
    // when a new kind is left out.
    return {};
}

// The order matters: the size check comes before anything on disk is touched, the old file is
// copied aside before it can be overwritten, and the save file itself changes only in the final
// atomic write. Each earlier return leaves it as it was.
SaveOutcome GameDataController::Save() {
    using Kind = SaveOutcome::Kind;
    GameData* data = GameData::instance.Get();
    if (!data) return {Kind::Skipped, "there is no game data"};
    if (!saveBlockedBy.empty()) {
        eng::Log::Error("save skipped: " + saveBlockedBy);
        return {Kind::Skipped, saveBlockedBy};
    }
    const std::string json = eng::Json::Write(GameData::Fields(), data);
    if (std::string tooBig = SaveLimits::CheckWritten(json); !tooBig.empty()) {
        const std::string why = "the save would not load again: " + tooBig + "; " + saveFile + " is left as it was";
        eng::Log::Error("save failed: " + why);
        return {Kind::Failed, why};
    }
    if (!keepBeforeSave.empty()) {
        // The loaded file had values that were not kept as they stood: its own must outlive this save.
        std::string why;
        // The copy is made from the bytes held since loading. If it fails, keepBeforeSave stays
        // filled, so the next Save tries again before it may write.
        const std::string aside = eng::AtomicFile::CopyAside(saveFile, AsideSuffix(), keepBeforeSave, &why);
        if (aside.empty()) {
            why = "the original of " + saveFile + " could not be kept aside (" + why + ")";
            eng::Log::Error("save skipped: " + why);
            return {Kind::Skipped, why};
        }
        eng::Log::Warning("save file " + saveFile + " was loaded with problems; its original is kept as " + aside);
        // Cleared only once the copy exists, so one load leads to at most one copy and later saves
        // go straight to the write.
        keepBeforeSave.clear();
    }
    const eng::CipherResult sealed = eng::SaveCipher::Encrypt(json, eng::CipherKey{savedKey, savedIV});
    if (!sealed) {
        eng::Log::Error("save failed: " + sealed.error);
        return {Kind::Failed, sealed.error};
    }
    std::string why;
    if (!eng::AtomicFile::Write(saveFile, sealed.bytes, &why)) {
        eng::Log::Error("save failed: " + why);
        return {Kind::Failed, why};
    }
    // The default outcome has kind Saved and an empty reason.
    return {};
}

std::string GameDataController::AsideSuffix() {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    return ".bad-" + std::to_string(stamp);
}

// Handles each load that finds a file it cannot use. After a successful move the path is free and
// the next Save starts a new file there. After a failed one saveBlockedBy is set, and as no method
// here clears it, each later Save of this controller is skipped.
void GameDataController::KeepAside(const std::string& why) {
    std::string failure;
    const std::string aside = eng::AtomicFile::MoveAside(saveFile, AsideSuffix(), &failure);
    if (!aside.empty()) {
        eng::Log::Error("save file unreadable (" + why + "); kept as " + aside + ", starting a new game");
        return;
    }
    // Saving would now write over the only copy of the player's progress.
    saveBlockedBy = "the unreadable save file " + saveFile + " could not be kept aside";
    eng::Log::Error("save file unreadable (" + why + ") and not kept aside (" + failure + "); starting a new game" +
                    " that is not saved over " + saveFile);
}

namespace {

// Values within their types that no save should hold, set right with a warning.
void MendValues(GameData& data, eng::JsonReadContext& ctx) {
    // Each problem told to ctx ends up among the warnings of ReadSaveText, and through them makes
    // LoadData hold the original file for copying aside. The scope adds the field's name to the
    // message.
    if (data.cash < 0) {
        eng::JsonReadContext::Scope scope(ctx, "cash");
        ctx.Problem("is " + std::to_string(data.cash) + ", below 0; set to 0");
        data.cash = 0;
    }
    // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two.
    if (const size_t units = eng::ui::Utf16Length(data.user_nickname); units > GameData::nicknameLimit) {
        eng::JsonReadContext::Scope scope(ctx, "user_nickname");
        ctx.Problem("is " + std::to_string(units) + " characters long; cut to " +
                    std::to_string(GameData::nicknameLimit));
        data.user_nickname = eng::ui::InputField::Truncate(data.user_nickname, GameData::nicknameLimit);
    }
}

// The records' written form within the size limits, cutting their longest lists when it is not
// (told in cutTold); empty with why when even that is not enough.
std::string WrittenWithinLimits(const GameData& data, std::string& cutTold, std::string& why) {
    // Most calls are meant to end at the first check, with the text unchanged and cutTold empty;
    // callers tell a cut from an uncut result by cutTold.
    std::string written = eng::Json::Write(GameData::Fields(), &data);
    why = SaveLimits::CheckWritten(written);
    if (why.empty()) return written;
    // The cut text reads into records that write it back the same but for how numbers and texts
    // are spelt, which could still tip it over: it is checked as the records write it, and cut
    // further in that case.
    for (std::optional<size_t> cap = ListCap::LargestThatFits(written); cap;) {
        std::string cut = ListCap::Cut(written, *cap);
        GameData check;
        eng::JsonReadContext quiet;
        // This is a trial read of records already reported on once, so its warnings are kept out
        // of the log.
        quiet.logWarnings = false;
        if (eng::Json::Populate(GameData::Fields(), &check, cut, &quiet) &&
            SaveLimits::CheckWritten(eng::Json::Write(GameData::Fields(), &check)).empty()) {
            cutTold = "its records would not load again once saved (" + why + "); every list is cut to its first " +
                      std::to_string(*cap) + " entries";
            return cut;
        }
        // Lowers the cap by a sixteenth and one more: 1000 gives 937, then 878. The extra one
        // keeps small caps moving, as 5 gives 4. A cap of 0 that still fails ends the loop, and
        // the empty result goes out with why from the first check.
        cap = *cap > 0 ? std::optional<size_t>(*cap - *cap / 16 - 1) : std::nullopt;
    }
    return {};
}

}  // namespace

// Works in stages on a scratch record: parse within the limits, read over a copy of the current
// state, mend, fit to the limits, and only then write into data. Problems in single fields become
// warnings, while a refused text gives a false result.
eng::JsonReadResult GameDataController::ReadSaveText(std::string_view text, GameData& data, const std::string& source) {
    eng::JsonDocument document;
    size_t offset = 0;
    if (std::string refused = SaveLimits::Parse(text, document, offset); !refused.empty())
        return {false, refused, offset, {}};
    eng::JsonReadContext ctx;
    ctx.source = source;
    // The text is read into a copy first: a text refused here changes nothing.
    GameData read;
    eng::JsonReadContext quiet;
    quiet.logWarnings = false;
    // The scratch record starts from data's own values, so fields the text does not set keep them.
    // Going through JSON builds separate records; a plain copy would share those behind the shared
    // pointers, and a refused text could then have changed data.
    eng::Json::Populate(GameData::Fields(), &read, eng::Json::Write(GameData::Fields(), &data), &quiet);
    if (!eng::Json::PopulateFromValue(GameData::Fields(), &read, document.Root(), ctx))
        return {false, "the JSON text holds no object at its top level", 0, {}};
    // Must come before the fitting step, because the text written there is what data receives.
    MendValues(read, ctx);
    std::string why, cut;
    const std::string written = WrittenWithinLimits(read, cut, why);
    if (written.empty()) return {false, "a save of its records would not load again (" + why + ")", 0, {}};
    // The first change to data. The text was produced from the scratch record and has passed the
    // size check, so no refusal can follow.
    eng::Json::Populate(GameData::Fields(), &data, written, &quiet);
    eng::JsonReadResult result{true, {}, 0, ctx.Problems()};
    if (!cut.empty()) {
        // The cut is not among the problems of ctx, so it gets the source prefix and its log line
        // here.
        result.warnings.push_back(source + ": " + cut);
        eng::Log::Warning(result.warnings.back());
    }
    return result;
}

// Tests run from cheap to costly: existence, kind, size, reading, deciphering, parsing. A missing
// file is an ordinary new game and leaves saving open; a file that fails a later test goes to
// KeepAside.
void GameDataController::LoadData() {
    GameData* data = GameData::instance.Get();
    if (!data) return;
    // Bytes from an earlier load must not be kept aside as the original of this one.
    keepBeforeSave.clear();
    eng::AtomicFile::RemoveLeftovers(saveFile);
    std::error_code ec;
    const auto status = std::filesystem::status(saveFile, ec);
    if (!std::filesystem::exists(status)) return;
    if (std::filesystem::is_directory(status)) {
        // The folder is not moved aside as an unreadable file would be; it stays in place and
        // saving is blocked instead.
        saveBlockedBy = "a folder is in the place of the save file " + saveFile;
        eng::Log::Error("save file " + saveFile + " is a folder, not a file; starting a new game that is not saved");
        return;
    }
    // The size is tested before reading, so an oversized file is not pulled into memory. If the
    // size cannot be told, ec is set and the read below decides.
    const std::uintmax_t size = std::filesystem::file_size(saveFile, ec);
    if (!ec && size > SaveLimits::maxFileBytes)
        return KeepAside("it is " + std::to_string(size) + " bytes, over the limit of " +
                         std::to_string(SaveLimits::maxFileBytes));
    std::string bytes;
    if (!eng::Paths::ReadFile(saveFile, bytes)) return KeepAside("it cannot be read");
    const eng::CipherResult plain = eng::SaveCipher::DecryptText(bytes, eng::CipherKey{savedKey, savedIV});
    if (!plain) return KeepAside(plain.error);
    const eng::JsonReadResult result = ReadSaveText(plain.bytes, *data, saveFile);
    if (!result) return KeepAside(result.error);
    // These are the file's bytes still enciphered, so the copy Save makes matches what was on disk
    // and not the mended state.
    if (!result.warnings.empty()) keepBeforeSave = std::move(bytes);
}

namespace {
// Adds without wrapping: a balance stops at the ends of int instead.
int Saturated(long long value) {
    // The callers widen to long long before adding, so the sum itself cannot overflow: 2147483600
    // plus 100 is 2147483700 there and comes back as 2147483647.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void GameDataController::AddCash(int amount) {
    if (auto* d = GameData::instance.Get()) d->cash = Saturated(static_cast<long long>(d->cash) + amount);
}

void GameDataController::AddGold(int amount) {
    if (auto* d = GameData::instance.Get()) d->gold = Saturated(static_cast<long long>(d->gold) + amount);
}

// False means nothing was charged. A price equal to the balance is accepted and leaves 0.
bool GameDataController::DecreaseCash(int amount) {
    auto* d = GameData::instance.Get();
    if (!d || d->cash < amount) return false;
    d->cash = Saturated(static_cast<long long>(d->cash) - amount);
    return true;
}

bool GameDataController::DecreaseGold(int amount) {
    auto* d = GameData::instance.Get();
    if (!d || d->gold < amount) return false;
    d->gold = Saturated(static_cast<long long>(d->gold) - amount);
    return true;
}

// Both balances are tested before either changes: with 100 cash and 2 gold, a price of 50 cash and
// 3 gold returns false and the cash stays 100.
bool GameDataController::DecreaseCashAndGold(int cashAmount, int goldAmount) {
    auto* d = GameData::instance.Get();
    if (!d || d->cash < cashAmount || d->gold < goldAmount) return false;
    d->cash = Saturated(static_cast<long long>(d->cash) - cashAmount);
    d->gold = Saturated(static_cast<long long>(d->gold) - goldAmount);
    return true;
}

// Parts, axles and suspensions become new records, so editing the copy leaves the source alone;
// the tune records inside upgradeData stay shared. The source's lists must hold no null pointers,
// as each entry is dereferenced. The id is copied too, so a copy meant as another owned vehicle
// needs a new one, as AddVehicle gives it.
std::shared_ptr<VehicleData> GameDataController::CreateVehicleDataInstance(const VehicleData& source) {
    auto copy = std::make_shared<VehicleData>();
    copy->name_id = source.name_id;
    copy->cb_name_id = source.cb_name_id;
    copy->id = source.id;
    copy->paintData = PaintData::CopyOf(&source.paintData);
    copy->decalsData = DecalsData::CopyOf(&source.decalsData);
    copy->upgradeData = UpgradeData::CopyOf(&source.upgradeData);
    for (const auto& part : source.partDatas)
        copy->partDatas.push_back(std::make_shared<PartData>(part->category_id, part->part_id, part->state,
                                                             PaintData::CopyOf(&part->paintData)));
    for (const auto& axle : source.axleDatas) copy->axleDatas.push_back(std::make_shared<AxleData>(*axle));
    for (const auto& s : source.suspensionsData) copy->suspensionsData.push_back(std::make_shared<SuspensionsData>(*s));
    return copy;
}

// The returned pointer is the stored record itself, so later edits through it reach the save.
// Without game data the record is still built and returned, but belongs to no list.
std::shared_ptr<VehicleData> GameDataController::AddVehicle(const VehicleItem& vehicleItem, const VehicleData* given) {
    auto record = CreateVehicleDataInstance(given ? *given : vehicleItem.default_vehicle_data);
    record->id = NextVehicleId();
    record->name_id = vehicleItem.name_id;
    if (auto* d = GameData::instance.Get()) d->vehicleDatas.push_back(record);
    return record;
}

std::shared_ptr<VehicleData> GameDataController::CreateVehicleDataDefault(const VehicleItem& vehicleItem) {
    return CreateVehicleDataInstance(vehicleItem.default_vehicle_data);
}

void GameDataController::AddBlueprintData(const VehicleItem* vehicleItem, int amount) {
    auto* d = GameData::instance.Get();
    if (!d || !vehicleItem) return;
    for (auto& b : d->blueprintDatas)
        if (b->vehicle_name_id == vehicleItem->name_id) {
            // A vehicle has one entry that later amounts add to; a new entry is made only when no
            // name matches.
            b->blueprints_amount = Saturated(static_cast<long long>(b->blueprints_amount) + amount);
            return;
        }
    d->blueprintDatas.push_back(std::make_shared<BlueprintData>(vehicleItem->name_id, amount));
}

// A vehicle without an entry stays without one: nothing is created to hold a negative count.
void GameDataController::DecreaseBlueprints(const VehicleItem* vehicleItem, int amount) {
    auto* d = GameData::instance.Get();
    if (!d || !vehicleItem) return;
    for (auto& b : d->blueprintDatas)
        if (b->vehicle_name_id == vehicleItem->name_id) {
            b->blueprints_amount = Saturated(static_cast<long long>(b->blueprints_amount) - amount);
            return;
        }
}

namespace {
// A missing catalogue counts as an unknown vehicle. The text in what tells in the log which figure
// was asked for.
std::shared_ptr<VehicleItem> CatalogueVehicle(const VehicleData& data, const char* what) {
    auto* list = VehicleList::instance.Get();
    auto vehicle = list ? list->GetVehicleByNameID(data.name_id) : nullptr;
    if (!vehicle) eng::Log::Error(std::string(what) + ": vehicle '" + data.name_id + "' is not in the catalogue");
    return vehicle;
}
}  // namespace

float GameDataController::GetPowerFromData(const VehicleData& vehicleData) {
    auto vehicle = CatalogueVehicle(vehicleData, "shown power");
    if (!vehicle) return 0.0f;
    const float p = vehicle->power;
    const float stageAdd = UpgradeValues::EngineStagePowerAdd(vehicle->upgrade_engine_id,
                                                              vehicleData.upgradeData.engine_stage_selected);
    const float cpuAdd = UpgradeValues::CpuPowerAdd(vehicleData.upgradeData.cpu_selected);
    // Both additions are fractions of the base power and do not compound: 200 with 0.1 and 0.05
    // gives 200 + 20 + 10 = 230.
    return (p + p * stageAdd) + p * cpuAdd;
}

float GameDataController::GetWeightFromData(const VehicleData& vehicleData) {
    auto vehicle = CatalogueVehicle(vehicleData, "shown weight");
    if (!vehicle) return 0.0f;
    const float w = vehicle->weight;
    const UpgradeValues::WeightEntry entry = UpgradeValues::Weight(vehicleData.upgradeData.weight_selected);
    const float c = entry.name_id == "custom" ? vehicleData.upgradeData.custom_weight : 0.0f;
    // custom_weight counts only while the selected entry is "custom". The factor is added, so a
    // negative one makes the vehicle lighter: 1500 with -0.1 gives 1350.
    return (c + w) + w * entry.weight_reduction;
}

int GameDataController::GetVehiclePriceValue(const VehicleData& vehicleData) {
    auto vehicle = CatalogueVehicle(vehicleData, "sell price");
    return vehicle ? vehicle->sell_price : 0;
}

void GameDataController::RemoveVehicle(const std::shared_ptr<VehicleData>& vehicleData) {
    auto* d = GameData::instance.Get();
    if (!d) return;
    auto& list = d->vehicleDatas;
    // Matches the pointer and not the id, so a copy of an owned record removes nothing.
    auto it = std::find(list.begin(), list.end(), vehicleData);
    if (it != list.end()) list.erase(it);
}

void GameDataController::SetVehicleDataByID(const std::shared_ptr<VehicleData>& vehicleData, int id) {
    auto* d = GameData::instance.Get();
    if (!d || !vehicleData) return;
    for (auto& v : d->vehicleDatas)
        if (v->id == id) {
            // Swaps the pointer, so holders of the old record keep one that is no longer saved.
            // The new record's own id is not changed to match the one searched for.
            v = vehicleData;
            return;
        }
}

std::shared_ptr<VehicleData> GameDataController::GetVehicleDataByID(int id) {
    auto* d = GameData::instance.Get();
    if (!d) return nullptr;
    for (auto& v : d->vehicleDatas)
        if (v->id == id) return v;
    return nullptr;
}

// An empty garage gives 1; ids 1 and 4 give 5. Gaps are not refilled, but once the highest vehicle
// is removed its id is given out again.
int GameDataController::NextVehicleId() {
    int highest = 0;
    if (auto* d = GameData::instance.Get())
        for (auto& v : d->vehicleDatas) highest = std::max(highest, v->id);
    // An edited save may hold the top id: better a repeated id than one that wraps below 1.
    return highest < std::numeric_limits<int>::max() ? highest + 1 : highest;
}

void GameDataController::AddSatComCards(int amount) {
    if (auto* d = GameData::instance.Get()) d->satcom_cards = Saturated(static_cast<long long>(d->satcom_cards) + amount);
}

void GameDataController::DecreaseSatComCards(int amount) {
    if (auto* d = GameData::instance.Get()) d->satcom_cards = Saturated(static_cast<long long>(d->satcom_cards) - amount);
}

std::shared_ptr<TrailData> GameDataController::GetTrailData(const std::string& trailId) {
    auto* d = GameData::instance.Get();
    if (!d) return nullptr;
    for (auto& t : d->trailsData)
        if (t->trail_id == trailId) return t;
    return nullptr;
}

// Stores the time without comparing it to the old one; whether it is a record is for the caller to
// decide.
void GameDataController::PutTrailData(const std::string& trailId, float time) {
    auto* d = GameData::instance.Get();
    if (!d) return;
    if (auto t = GetTrailData(trailId)) {
        t->player_record = time;
        return;
    }
    d->trailsData.push_back(std::make_shared<TrailData>(trailId, time));
}

// Replaces the whole list and does not append; the three methods after it work the same way.
void GameDataController::PutMailDeliveryDatas(std::vector<std::shared_ptr<MailDeliveryData>> list) {
    if (auto* d = GameData::instance.Get()) d->mailDeliveryDatas = std::move(list);
}
void GameDataController::PutTaxiDatas(std::vector<std::shared_ptr<TaxiData>> list) {
    if (auto* d = GameData::instance.Get()) d->taxiDatas = std::move(list);
}
void GameDataController::PutRescueDatas(std::vector<std::shared_ptr<RescueData>> list) {
    if (auto* d = GameData::instance.Get()) d->rescueDatas = std::move(list);
}
void GameDataController::PutTransportDatas(std::vector<std::shared_ptr<TransportData>> list) {
    if (auto* d = GameData::instance.Get()) d->transportDatas = std::move(list);
}

void GameDataController::PutTasksRewardsDatas(int cashAmount, int goldAmount, int blueprints,
                                              const std::string& vehicleId) {
    auto* d = GameData::instance.Get();
    if (!d) return;
    d->tasksRewards_cash = cashAmount;
    d->tasksRewards_gold = goldAmount;
    d->tasksRewards_blueprints = blueprints;
    d->tasksRewards_blueprintVehicle = vehicleId;
}

// Joins the four lists in a fixed order: mail, taxi, rescue, transport. The vector is new but its
// tasks are the stored ones, so a changed task changes the state, while adding to the vector does
// not.
std::vector<std::shared_ptr<TaskData>> GameDataController::GetTaskDatas() {
    std::vector<std::shared_ptr<TaskData>> all;
    auto* d = GameData::instance.Get();
    if (!d) return all;
    all.insert(all.end(), d->mailDeliveryDatas.begin(), d->mailDeliveryDatas.end());
    all.insert(all.end(), d->taxiDatas.begin(), d->taxiDatas.end());
    all.insert(all.end(), d->rescueDatas.begin(), d->rescueDatas.end());
    all.insert(all.end(), d->transportDatas.begin(), d->transportDatas.end());
    return all;
}

}  // namespace offroad
