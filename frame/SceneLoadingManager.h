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
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace offroad {

// The full-screen loading panel every scene change runs behind. It keeps its object across changes.
class SceneLoadingManager : public eng::Component {
    ENG_COMPONENT(SceneLoadingManager)

    static eng::Handle<SceneLoadingManager> instance;
    static constexpr const char* intermediateScene = "SceneLoader";

    eng::Handle<eng::ui::CanvasGroup> loadingPanel;
    eng::Handle<eng::ui::Text> labelLoading;
    eng::Handle<eng::ui::Slider> loadingSlider;
    std::shared_ptr<eng::AsyncOperation> loadAsyncOperation;
    eng::Tween tweenerFadeLabel;

    void Awake() override;
    void OnDestroy() override;

    // Ignores an empty name; otherwise starts the load without waiting for it.
    void LoadLevel(const std::string& level_name, std::function<void()> onCompleteAction = nullptr);
    // Completes after onCompleteAction has run. Fails (and logs the name) when the scene cannot be
    // loaded, and is refused with a warning while another change is running.
    eng::Task<> LoadLevelAsync(const std::string& level_name, std::function<void()> onCompleteAction = nullptr);
    // Fades the panel out, then calls back; does nothing at all when the panel is already clear.
    void FadeOut(std::function<void()> callback = nullptr);

    bool IsLoading() const { return loading; }

    ENG_FIELDS(SceneLoadingManager, loadingPanel, labelLoading, loadingSlider)

private:
    static eng::Task<> Run(eng::Handle<SceneLoadingManager> self, std::string level_name,
                           std::function<void()> onCompleteAction);
    eng::Routine FadeOutRoutine(std::function<void()> callback);
    void SetLabelAlpha(float a);
    float LabelAlpha() const;
    bool loading = false;
};

}  // namespace offroad
