/*
 * Declares a component that others reach through its static handle. Its interface elements are
 * handles too, looked up at each use, so an element that is absent is skipped instead of failing.
 */
#pragma once
// The menu's top bar with the player's cash and gold, and the vehicle loading panel.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace offroad {

class UIMenu : public eng::Component {
    ENG_COMPONENT(UIMenu)

    static eng::Handle<UIMenu> instance;

    eng::Handle<eng::GameObject> topBar;
    eng::Handle<eng::ui::Text> labelCurrency;
    eng::Handle<eng::ui::RectTransform> currencyBackground;
    eng::Handle<eng::GameObject> panelVehicleLoading;
    eng::Handle<eng::ui::Text> labelVehicleLoading;
    eng::Handle<eng::ui::InputField> inputFieldNickname;
    ENG_FIELDS(UIMenu, topBar, labelCurrency, currencyBackground, panelVehicleLoading, labelVehicleLoading,
               inputFieldNickname)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowTopBar();
    void HideTopBar();
    void UpdateCurrencyLabels();
    void ShowVehicleLoadingPanel();
    void HideVehicleLoadingPanel();
    void OnGameStart();

    // The label's text for these amounts.
    static std::string CurrencyText(long long cash, long long gold);

private:
    // Started by UpdateCurrencyLabels after each text change, since the background must follow the
    // label's new width.
    eng::Routine UpdateCurrencyLayout();
    eng::Routine AnimateLoading();
    // Kept from Start so that OnDestroy can unsubscribe; 0 means there was no Main to subscribe
    // to.
    int gameStartListener = 0;
    // The running AnimateLoading, which loops without end and so has to be stopped through this
    // handle.
    eng::RoutineHandle loading;
};

}  // namespace offroad
