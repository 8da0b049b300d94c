#pragma once
// Something that follows the engine's quality level. It raises onQualityChanged with the level and
// then the event of that level. On its first update it registers with the settings panel (when
// there is one) and applies the current level at once; destroyed, it unregisters.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class QualityLevelListener : public eng::Component {
    ENG_COMPONENT(QualityLevelListener)

    eng::PersistentEvent<int> onQualityChanged;
    eng::PersistentEvent<> OnQualityVeryLow;
    eng::PersistentEvent<> OnQualityLow;
    eng::PersistentEvent<> OnQualityMedium;
    eng::PersistentEvent<> OnQualityHigh;
    eng::PersistentEvent<> OnQualityUltra;
    ENG_FIELDS(QualityLevelListener, onQualityChanged, OnQualityVeryLow, OnQualityLow, OnQualityMedium, OnQualityHigh,
               OnQualityUltra)

    void Update() override;
    void OnDestroy() override;

    void QualityChanged();

protected:
    void Unregister();

private:
    bool firstUpdateDone = false;
};

}  // namespace offroad
