/*
 * Defines the rims list's handle, its one-time duplicate check and its look-up by id.
 */
#include "frame/catalogue/RimsList.h"

#include "frame/catalogue/CatalogueCheck.h"

namespace offroad {

eng::Handle<RimsList> RimsList::instance;

void RimsList::Update() {
    if (checked) return;
    // Set before checkDataErrors is read, so switching that on later has no effect.
    checked = true;
    if (checkDataErrors) catalogue::ReportDuplicates(rims, "====== Checking RimslList ======", "RimsItem");
}

std::shared_ptr<RimsItem> RimsList::GetRimsItem(const std::string& id) const { return catalogue::FindById(rims, id); }

}  // namespace offroad
