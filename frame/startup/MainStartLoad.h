#pragma once
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/ElementGroup.h"

namespace offroad {

// The first scene's controller: the privacy gate in front of "Home".
class MainStartLoad : public eng::Component {
    ENG_COMPONENT(MainStartLoad)

    static constexpr const char* privacySetting = "privacy_policy";

    eng::Handle<eng::GameObject> canvasPrivacy;
    eng::Handle<eng::ui::ElementGroup> panelPrivacy;
    eng::Handle<eng::ui::Button> buttonAcceptPrivacy;
    // The loading panel is made from this when the scene starts without one.
    eng::TemplateRef sceneLoadingManagerPrefab;

    void Start() override;

    void AcceptPrivacy();
    void OpenPrivacyURL();
    void OpenTermsURL();

    ENG_FIELDS(MainStartLoad, canvasPrivacy, panelPrivacy, buttonAcceptPrivacy, sceneLoadingManagerPrefab)

private:
    bool accepted = false;
};

// The two page addresses, as settings with these defaults.
namespace PageAddresses {
inline constexpr const char* privacySetting = "privacy_policy_url";
inline constexpr const char* termsSetting = "terms_of_use_url";
inline constexpr const char* privacyDefault = "https://example.com/offroad/privacy";
inline constexpr const char* termsDefault = "https://example.com/offroad/terms";
// Where the rate-the-game prompt sends a player who chooses to rate.
inline constexpr const char* rateSetting = "rate_game_url";
inline constexpr const char* rateDefault = "https://example.com/offroad/rate";
void OpenPrivacy();
void OpenTerms();
void OpenRate();
}  // namespace PageAddresses

// Makes the persistent loading panel from its template when none exists yet.
void EnsureSceneLoadingManager(const eng::TemplateRef& prefab);

}  // namespace offroad
