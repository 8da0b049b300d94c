/*
 * Prices a tune by turning each changed value into whole gold through Scaled or Divided and adding
 * the terms to a base of 5. Rounding happens per term, before any doubling or adding, so merging
 * terms would change prices. Both helpers take the absolute difference, which makes raising and
 * lowering a value cost the same. The functions keep no state and change neither record.
 */
#include "garage/workshop/TunePrices.h"

#include <cmath>
#include <cstddef>

namespace offroad::TunePrices {

namespace {
// Half to even in single precision; the game never changes the rounding mode.
int RoundEven(float v) { return static_cast<int>(std::nearbyintf(v)); }
}  // namespace

int Scaled(float a, float b, float k) {
    const float d = std::fabs(a - b);
    return RoundEven(d * k);
}

int Divided(float a, float b, float k) {
    const float d = std::fabs(a - b);
    return RoundEven(d / k);
}

int Wheels(const AxleData& saved, const AxleData& tuned) {
    // Wheels 0.05 wider and 0.02 larger in radius cost 5 + 5 + 2 * (2 + 0) = 14.
    return 5 + Scaled(saved.wheel_width, tuned.wheel_width, 100.0f) +
           2 * (Scaled(saved.wheel_radius, tuned.wheel_radius, 100.0f) + Scaled(saved.rims_radius, tuned.rims_radius, 50.0f));
}

int Tracks(const AxleData& saved, const AxleData& tuned) {
    return 5 + Scaled(saved.tracks_width, tuned.tracks_width, 100.0f) +
           2 * Scaled(saved.tracks_size, tuned.tracks_size, 100.0f);
}

int Suspensions(const SuspensionsData& base, const SuspensionsData& tuned) {
    // Small changes can be free: a stiffness change of 500 gives 0.5 and rounds to 0, while 1500
    // gives 1.5 and rounds to 2.
    return 5 + Scaled(base.width, tuned.width, 100.0f) + Scaled(base.travel, tuned.travel, 100.0f) +
           Divided(base.stiffness, tuned.stiffness, 1000.0f) + Divided(base.damping, tuned.damping, 1000.0f) +
           Divided(base.rebound, tuned.rebound, 1000.0f) + Scaled(base.steering, tuned.steering, 100.0f);
}

int Gearbox(const VehicleUpgrades::Gearbox& gearbox, const UpgradeData::GearboxData* saved,
            const UpgradeData::GearboxData& tuned) {
    int price = 5;
    for (std::size_t i = 0; i < tuned.ratios.size(); ++i) {
        // Starting from the tuned value itself makes a ratio found in neither the saved tune nor
        // the gearbox cost nothing. Otherwise 3.5 against 3.0 adds 5.
        float base = tuned.ratios[i];
        if (saved && i < saved->ratios.size()) base = saved->ratios[i];
        else if (i < gearbox.ratios.size()) base = gearbox.ratios[i].ratio;
        price += Scaled(tuned.ratios[i], base, 10.0f);
    }
    float savedFinal = saved ? saved->final_mlp : gearbox.finalRatioMlp;
    if (savedFinal == 0.0f) savedFinal = 1.0f;
    return price + Scaled(tuned.final_mlp, savedFinal, 20.0f);
}

int Transfercase(const VehicleUpgrades::Transfercase& transfercase, const UpgradeData::TransfercaseData* saved,
                 const UpgradeData::TransfercaseData& tuned) {
    int price = 5;
    for (std::size_t i = 0; i < tuned.ratios.size(); ++i) {
        float base = tuned.ratios[i];
        if (saved && i < saved->ratios.size()) base = saved->ratios[i];
        else if (i < transfercase.ratios.size()) base = transfercase.ratios[i].ratio;
        // The same step costs twice what it does in a gearbox: 0.5 adds 10 here.
        price += Scaled(tuned.ratios[i], base, 20.0f);
    }
    return price;
}

int Weight(float savedCustomWeight, float tunedCustomWeight) {
    const int c = Divided(savedCustomWeight, tunedCustomWeight, 10.0f);
    // The price stops at 30 without a jump: a change of 100 gives 10 + 5 = 15, 240 gives 29, and
    // 250 or more gives 30.
    return c < 25 ? c + 5 : 30;
}

}  // namespace offroad::TunePrices
