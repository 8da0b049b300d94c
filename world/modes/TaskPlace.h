#pragma once
// A place a task can start or end at, put in a map scene by hand or by the content tool.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

class TaskPlace : public eng::Component {
    ENG_COMPONENT(TaskPlace)

    // "StartPoint" marks where mail deliveries and rescues start.
    std::string Tag;
    // Metres from wherever a mode last measured; written before it sorts places.
    float distance = 0.0f;

    static constexpr const char* startPointTag = "StartPoint";

    ENG_FIELDS(TaskPlace, Tag)
};

}  // namespace offroad
