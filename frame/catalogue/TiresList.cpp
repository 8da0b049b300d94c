/*
 * Defines the tires list's handle, its one-time duplicate check and its look-up by id.
 */
#include "frame/catalogue/TiresList.h"

#include "frame/catalogue/CatalogueCheck.h"

namespace offroad {

eng::Handle<TiresList> TiresList::instance;

void TiresList::Update() {
    if (checked) return;
    // Marked as done even when the check is switched off.
    checked = true;
    if (checkDataErrors) catalogue::ReportDuplicates(tires, "====== Checking TireslList ======", "TiresItem");
}

std::shared_ptr<TiresItem> TiresList::GetTiresItem(const std::string& id) const { return catalogue::FindById(tires, id); }

}  // namespace offroad
