/*
 * Answers suspension queries by id or by vehicle, and checks the catalogue for duplicates once, on
 * the first update.
 */
#include "frame/catalogue/SuspensionList.h"

#include "frame/catalogue/CatalogueCheck.h"

namespace offroad {

eng::Handle<SuspensionList> SuspensionList::instance;

void SuspensionList::Update() {
    if (checked) return;
    checked = true;
    if (checkDataErrors)
        catalogue::ReportDuplicates(suspensions, "====== Checking SuspensionList ======", "SuspensionItem");
}

std::shared_ptr<SuspensionItem> SuspensionList::GetSuspensionByNameID(const std::string& nameId) const {
    return catalogue::FindById(suspensions, nameId);
}

// The axle group is not looked at, so front, rear and all items come back mixed and the caller has
// to tell them apart.
std::vector<std::shared_ptr<SuspensionItem>> SuspensionList::GetSuspensionsItems(const std::string& vehicleNameId) const {
    std::vector<std::shared_ptr<SuspensionItem>> out;
    for (const auto& s : suspensions) {
        if (!s) continue;
        for (const auto& mount : s->suspensions_mount_params)
            if (mount.vehicle_name_id == vehicleNameId) {
                out.push_back(s);
                // An item that names the vehicle twice is still listed once.
                break;
            }
    }
    return out;
}

}  // namespace offroad
