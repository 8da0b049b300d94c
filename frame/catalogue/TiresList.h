/*
 * Keeps the tires catalogue in a component that other code reaches through a static handle, set in
 * Awake. Its first Update runs the optional data check and later ones return at once.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/TiresItem.h"
#include "platform/core/Component.h"

namespace offroad {

class TiresList : public eng::Component {
    ENG_COMPONENT(TiresList)

    static eng::Handle<TiresList> instance;

    // The first entry is what a new axle record gets.
    std::vector<std::shared_ptr<TiresItem>> tires;
    bool checkDataErrors = false;

    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override {
        // The handle is cleared only by the list it points to.
        if (instance.Get() == this) instance = nullptr;
    }

    std::shared_ptr<TiresItem> GetTiresItem(const std::string& id) const;

    ENG_FIELDS(TiresList, tires, checkDataErrors)

private:
    bool checked = false;
};

}  // namespace offroad
