#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace offroad {

class VehicleData;

namespace catalogue {

inline constexpr std::string_view kSeparator = "====== --------------------- ======";

template <class T>
bool IsDuplicated(const std::vector<std::shared_ptr<T>>& items, const std::string& id) {
    int n = 0;
    for (const auto& item : items)
        if (item && item->name_id == id && ++n > 1) return true;
    return false;
}

// One error line for every entry whose id occurs more than once: a duplicated id is reported per copy.
template <class T>
void ReportDuplicates(const std::vector<std::shared_ptr<T>>& items, std::string_view header, std::string_view kind) {
    eng::Log::Info(header);
    for (const auto& item : items)
        if (item && IsDuplicated(items, item->name_id))
            eng::Log::Error(std::string(kind) + " name-id:" + item->name_id + " two or more with same name-id!");
    eng::Log::Info(kSeparator);
}

// The first entry with that id, or none.
template <class T>
std::shared_ptr<T> FindById(const std::vector<std::shared_ptr<T>>& items, const std::string& id) {
    for (const auto& item : items)
        if (item && item->name_id == id) return item;
    return nullptr;
}

// Called on each entry's own vehicle record by the list's check; nothing in the record is checked yet.
inline void CheckVehicleData(const VehicleData&) {}

}  // namespace catalogue

}  // namespace offroad
