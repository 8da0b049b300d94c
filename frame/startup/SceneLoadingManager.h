#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"
#include "platform/core/Tween.h"
#include "platform/core/DocumentValues.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace offroad {

// The full-screen loading panel every scene change runs behind. It keeps its object across changes.
class SceneLoadingManager : public eng::Component {
    ENG_COMPONENT(SceneLoadingManager)

    static eng::Handle<SceneLoadingManager> instance;
    static constexpr const char* intermediateScene = "SceneLoader";
    // Where a change whose scene cannot be loaded goes back to, after showing the error for a
    // while on the panel. When it is that scene itself that fails, the game cannot go on.
    static constexpr const char* returnScene = "Home";

    eng::Handle<eng::ui::ElementGroup> loadingPanel;
    eng::Handle<eng::ui::Text> labelLoading;
    eng::Handle<eng::ui::Slider> loadingSlider;
    std::shared_ptr<eng::SceneLoad> sceneLoad;
    eng::Tween tweenerFadeLabel;

    void Awake() override;
    void OnDestroy() override;

    // Ignores an empty name; otherwise starts the load without waiting for it.
    void LoadLevel(const std::string& level_name, std::function<void()> whenDoneAction = nullptr);
    // Completes after whenDoneAction has run. Fails (and logs the name) when the scene cannot be
    // loaded, after going back to returnScene, and is refused with a warning while another change
    // is running.
    eng::Task<> LoadLevelAsync(const std::string& level_name, std::function<void()> whenDoneAction = nullptr);
    // Fades the panel out, then calls back; does nothing at all when the panel is already clear.
    void FadeOut(std::function<void()> callback = nullptr);

    // Shows message in place of the loading label; an empty one brings the label back.
    void ShowError(const std::string& message);

    // Said by an object of the scene a change is activating, as it wakes, when the scene cannot
    // run as it is (a map without ground): the change then fails as for a scene that cannot be
    // loaded, with the reason on the panel, and the scene is taken down before any of it starts.
    // Outside a change it is only remembered until the next one starts.
    static void RefuseScene(const std::string& reason);
    static const std::string& Refusal() { return refusal; }
    // What a change does as it starts.
    static void ClearRefusal() { refusal.clear(); }

    bool IsLoading() const { return loading; }
    // The panel is shown and fully opaque: nothing of the scene behind it can be seen.
    bool PanelCoversScreen() const;
    // The panel is fading in over the scene being left: what it shows behind it is that scene's
    // picture from the fade's first frame, which nothing the scene does afterwards can change.
    bool PanelHoldsScreen() const;
    // How opaque the shown panel is over the scene behind it: 0 when it is hidden, and while it
    // fades in (the scene being left is held then). The screen's cameras draw smaller under it.
    float PanelVeil() const;
    // Set when no scene that works is left to run; the game then ends with this message.
    static const std::string& FatalError() { return fatalError; }

    ENG_FIELDS(SceneLoadingManager, loadingPanel, labelLoading, loadingSlider)

private:
    static eng::Task<> Run(eng::Handle<SceneLoadingManager> self, std::string level_name,
                           std::function<void()> whenDoneAction);
    // Passes through the intermediate scene into level_name; false when that one failed to load.
    static eng::Task<bool> LoadThrough(eng::Handle<SceneLoadingManager> self, std::string level_name);
    eng::Routine FadeOutRoutine(std::function<void()> callback);
    std::string loadingText;
    static std::string fatalError;
    static std::string refusal;
    void SetLabelAlpha(float a);
    float LabelAlpha() const;
    bool loading = false;
    bool fadingIn = false;
};

}  // namespace offroad
