#pragma once
// Checks a vehicle record from outside (a save file edited by hand, a peer's record) before a
// vehicle is built from it: the catalogue must know it, and its masses, ratios and list lengths
// must be ones the vehicle physics can take. What the repair mends (wheel sizes) is left to it. The
// record is only read.
#include <string>

#include "frame/records/VehicleData.h"
#include "frame/catalogue/VehicleItem.h"

namespace offroad {

struct VehicleRecordLimits {
    static constexpr size_t maxAxles = 8;
    static constexpr size_t maxParts = 256;
    static constexpr size_t maxTunes = 32;
    static constexpr size_t maxRatios = 16;
    static constexpr size_t maxOwned = 256;
    static constexpr size_t maxSuspensionRecords = 16;
    static constexpr size_t maxText = 128;
    static constexpr float maxRatio = 50.0f;
    static constexpr float maxFinalMultiplier = 10.0f;
};

// Empty when the record can be built with that catalogue entry; otherwise what is wrong, naming
// the field.
std::string CheckVehicleRecord(const VehicleData& record, const VehicleItem& item);

}  // namespace offroad
