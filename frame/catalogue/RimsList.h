/*
 * Keeps the rims catalogue in a component that other code reaches through a static handle, set in
 * Awake. Its first Update runs the optional data check and later ones return at once.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/RimsItem.h"
#include "platform/core/Component.h"

namespace offroad {

class RimsList : public eng::Component {
    ENG_COMPONENT(RimsList)

    static eng::Handle<RimsList> instance;

    // The first entry is what a new axle record gets.
    std::vector<std::shared_ptr<RimsItem>> rims;
    bool checkDataErrors = false;

    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override {
        // A list being destroyed must not clear the handle of a newer one.
        if (instance.Get() == this) instance = nullptr;
    }

    std::shared_ptr<RimsItem> GetRimsItem(const std::string& id) const;

    ENG_FIELDS(RimsList, rims, checkDataErrors)

private:
    bool checked = false;
};

}  // namespace offroad
