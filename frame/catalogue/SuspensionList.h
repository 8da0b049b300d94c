#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/SuspensionItem.h"
#include "platform/core/HermiteCurve.h"
#include "platform/core/Component.h"

namespace offroad {

class SuspensionList : public eng::Component {
    ENG_COMPONENT(SuspensionList)

    static eng::Handle<SuspensionList> instance;

    std::vector<std::shared_ptr<SuspensionItem>> suspensions;
    bool checkDataErrors = false;
    // What every suspension gives its wheels.
    eng::HermiteCurve springCurve;
    eng::HermiteCurve damperBumpCurve;
    eng::HermiteCurve damperReboundCurve;

    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    std::shared_ptr<SuspensionItem> GetSuspensionByNameID(const std::string& nameId) const;
    // Every suspension that can be mounted on the vehicle, in catalogue order; empty, never none.
    std::vector<std::shared_ptr<SuspensionItem>> GetSuspensionsItems(const std::string& vehicleNameId) const;

    ENG_FIELDS(SuspensionList, suspensions, checkDataErrors, springCurve, damperBumpCurve, damperReboundCurve)

private:
    bool checked = false;
};

}  // namespace offroad
