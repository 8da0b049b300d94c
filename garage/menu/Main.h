#pragma once
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/InputField.h"

namespace offroad {

// The controller of "Home": its start-up, run on every visit.
class Main : public eng::Component {
    ENG_COMPONENT(Main)

    using OnGameStart = eng::PersistentEvent<>;

    static eng::Handle<Main> instance;

    eng::TemplateRef gameManagerPrefab;
    eng::TemplateRef sceneLoadingManagerPrefab;
    OnGameStart onGameStart;
    // The nickname field, set back when a nickname is refused.
    eng::Handle<eng::ui::InputField> inputNickname;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ButtonPlay();
    void SetNickname(const std::string& nickname);
    void OnCloseSettings();
    void OpenPrivacyURL();
    void OpenTermsURL();
    // The rate-the-game popup's rate button.
    void OpenRateURL();
    void OnReturnMenu();
    // A developer's test button: the SDK's standard achievement-unlocked app event.
    void OnClickFBTestEvent();

    bool StartUpFinished() const { return startUpFinished; }
    bool GarageShown() const { return garageShown; }

    ENG_FIELDS(Main, gameManagerPrefab, sceneLoadingManagerPrefab, onGameStart, inputNickname)

private:
    eng::Routine StartUp();
    bool startUpFinished = false;
    bool garageShown = false;
};

}  // namespace offroad
