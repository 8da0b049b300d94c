#pragma once
// The transfer case's reduction between the gearbox and the differentials: 1 in the high range,
// its low ratio in the low range.
#include "platform/core/Fields.h"
namespace eng {

struct TransferCaseSettings {
    float highRatio = 1.0f;  // gearbox turns per output turn
    float lowRatio = 2.6f;
    ENG_FIELDS(TransferCaseSettings, highRatio, lowRatio)
};

class TransferCase {
public:
    TransferCaseSettings settings;
    bool lowRange = false;
    ENG_FIELDS(TransferCase, settings, lowRange)

    float Ratio() const;
};

}  // namespace eng
