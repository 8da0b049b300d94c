#pragma once
// The gold prices of the workshop's tunes, from how far the tuned values lie from the saved ones.
// Every term is worked in single precision and rounded to the nearest whole number, halves to the
// even neighbour, so a price reads the same on every machine.
#include <vector>

#include "frame/records/AxleData.h"
#include "frame/records/SuspensionsData.h"
#include "frame/records/UpgradeData.h"
#include "vehicle/parts/VehicleUpgrades.h"

namespace offroad::TunePrices {

// r(|a - b| * k)
int Scaled(float a, float b, float k);
// r(|a - b| / k)
int Divided(float a, float b, float k);

int Wheels(const AxleData& saved, const AxleData& tuned);
int Tracks(const AxleData& saved, const AxleData& tuned);
int Suspensions(const SuspensionsData& base, const SuspensionsData& tuned);
// A saved tune shorter than the gearbox (or none at all) is compared with the gearbox's own
// ratios past its end, and a saved multiplier of 0 counts as the 1 the vehicle runs on.
int Gearbox(const VehicleUpgrades::Gearbox& gearbox, const UpgradeData::GearboxData* saved,
            const UpgradeData::GearboxData& tuned);
int Transfercase(const VehicleUpgrades::Transfercase& transfercase, const UpgradeData::TransfercaseData* saved,
                 const UpgradeData::TransfercaseData& tuned);
int Weight(float savedCustomWeight, float tunedCustomWeight);

// What a tune row charges: every tune is on promotion at a quarter of its price and 2 more.
inline int PromotionPrice(int price) { return price / 4 + 2; }

}  // namespace offroad::TunePrices
