/*
 * Writes the player's amounts into the top bar and runs the vehicle loading text. The game start
 * event of Main leads to OnGameStart, which reads cash, gold and nickname from GameData. Currency
 * text is set at once, while the background's width follows in a routine at the end of the frame.
 * Showing and hiding the loading panel share one routine handle, so at most one animation runs.
 */
#include "garage/menu/UIMenu.h"

#include "frame/records/GameData.h"
#include "garage/menu/Main.h"
#include "platform/core/GameObject.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/UiPainter.h"

namespace offroad {

eng::Handle<UIMenu> UIMenu::instance;

// The sprite indexes point into the "Currency" set registered in Awake, so the order of that set
// must match.
std::string UIMenu::CurrencyText(long long cash, long long gold) {
    return "<color=#EAEAEA><sprite index=0 color=#EAEAEA> " + eng::ui::FormatNumber(cash, "n0") +
           "  <color=#FFFF58><sprite index=1 color=#FFFF58> " + eng::ui::FormatNumber(gold, "n0");
}

void UIMenu::Awake() {
    instance = this;
    // The currency label's inline sprites: 0 cash, 1 gold, 2 blueprint.
    eng::ui::UiPainter::RegisterSpriteSet("Currency", {"UI/Currency/cash", "UI/Currency/gold", "UI/Currency/blueprint"});
}

void UIMenu::Start() {
    // The listener holds a handle instead of this, so a game start raised after the menu is gone
    // finds null and does nothing.
    eng::Handle<UIMenu> self(this);
    if (Main* main = Main::instance.Get())
        gameStartListener = main->onGameStart.Subscribe([self] {
            if (UIMenu* m = self.Get()) m->OnGameStart();
        });
}

void UIMenu::OnDestroy() {
    if (Main* main = Main::instance.Get(); main && gameStartListener) main->onGameStart.Unsubscribe(gameStartListener);
    // Another menu may have taken the place in its own Awake, so only the current holder clears
    // it.
    if (instance.Get() == this) instance = nullptr;
}

void UIMenu::ShowTopBar() {
    if (auto* t = topBar.Get()) t->SetActivation(true);
}

void UIMenu::HideTopBar() {
    if (auto* t = topBar.Get()) t->SetActivation(false);
}

// Without a GameData both amounts show as 0.
void UIMenu::UpdateCurrencyLabels() {
    const GameData* data = GameData::instance.Get();
    if (auto* label = labelCurrency.Get()) label->text = CurrencyText(data ? data->cash : 0, data ? data->gold : 0);
    StartRoutine(UpdateCurrencyLayout());
}

eng::Routine UIMenu::UpdateCurrencyLayout() {
    // The width is read at the end of the frame, once the new text is in place: a label 180 wide
    // gives 190. The handles are read after the wait because either object may go during it.
    co_await eng::EndOfFrame{};
    eng::ui::RectTransform* background = currencyBackground.Get();
    eng::ui::Text* label = labelCurrency.Get();
    if (!background || !label) co_return;
    auto* rect = label->gameObject->FindComponent<eng::ui::RectTransform>();
    if (!rect) co_return;
    background->sizeOverAnchors.x = rect->rect().width + 10.0f;
}

void UIMenu::ShowVehicleLoadingPanel() {
    if (auto* p = panelVehicleLoading.Get()) p->SetActivation(true);
    // Without this, a second show with no hide between would leave two loops writing the same
    // label.
    StopRoutine(loading);
    loading = StartRoutine(AnimateLoading());
}

eng::Routine UIMenu::AnimateLoading() {
    // "Loading vehicle" gains its dots over a second, then loses them, for as long as it shows.
    static const char* frames[] = {"<b>Loading vehicle</b>", "<b>Loading vehicle.</b>", "<b>Loading vehicle..</b>",
                                   "<b>Loading vehicle...</b>"};
    int i = 0, step = 1;
    while (true) {
        if (auto* label = labelVehicleLoading.Get()) label->text = frames[i];
        co_await eng::WaitSeconds{1.0f / 3.0f};
        // The step turns at both ends: at i = 3, 3 + 1 is past the last frame, so step becomes -1
        // and i goes to 2. The run is 0, 1, 2, 3, 2, 1, 0.
        if (i + step < 0 || i + step > 3) step = -step;
        i += step;
    }
}

void UIMenu::HideVehicleLoadingPanel() {
    if (auto* p = panelVehicleLoading.Get()) p->SetActivation(false);
    StopRoutine(loading);
}

void UIMenu::OnGameStart() {
    UpdateCurrencyLabels();
    if (auto* field = inputFieldNickname.Get())
        if (const GameData* data = GameData::instance.Get()) field->SetTextQuietly(data->user_nickname);
}

}  // namespace offroad
