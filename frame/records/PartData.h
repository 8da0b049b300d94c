#pragma once
#include <string>

#include "frame/records/PaintData.h"
#include "platform/core/Fields.h"

namespace offroad {

// An owned body part: state 1 installed, 0 owned and not installed.
class PartData {
public:
    std::string category_id;
    std::string part_id;
    int state = 0;
    PaintData paintData;

    PartData() = default;
    PartData(std::string category_id_, std::string part_id_, int state_, PaintData paintData_)
        : category_id(std::move(category_id_)), part_id(std::move(part_id_)), state(state_),
          paintData(std::move(paintData_)) {}

    ENG_FIELDS(PartData, category_id, part_id, state, paintData)
};

}  // namespace offroad
