#pragma once
// The decal editor: a view of "Home" over a vehicle, where the player lays up to maxLayers decal
// layers on its body, each a PaintController under the body renderer. The layer being edited is
// in DecalMode (previewed every frame, moved by the finger); the others are PlacedMode and stay
// stamped. Every commit stamps the whole set again in layer order and writes it to the vehicle's
// record (SaveDecalsData).
//
// Whoever owns the vehicle opens it: Open(vehicle, camera, onClosed). The workshop hands in its
// working copy and compares the record when onClosed runs; the garage's button edits the vehicle
// on the stand (OpenOnStand) and saves the game when the player leaves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/DecalsList.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/body/PaintController.h"
#include "vehicle/body/VehicleMain.h"
#include "world/camera/CameraControl.h"

namespace offroad {

class DecalsInterface : public eng::Component {
    ENG_COMPONENT(DecalsInterface)

    static eng::Handle<DecalsInterface> instance;

    struct DecalCategoryElement {
        eng::Handle<eng::GameObject> element;
        eng::Handle<eng::GameObject> select;
        eng::Handle<eng::ui::Button> button;
        std::shared_ptr<DecalCategory> decalCategory;
    };
    struct DecalItemElement {
        eng::Handle<eng::GameObject> element;
        eng::Handle<eng::GameObject> select;
        eng::Handle<eng::ui::Button> button;
        std::shared_ptr<DecalItem> decalItem;
        std::shared_ptr<DecalCategoryElement> decalCategoryElement;
    };
    struct DecalLayer {
        eng::Handle<eng::GameObject> element;
        eng::Handle<PaintController> paintController;
        std::shared_ptr<DecalItemElement> decalItemElement;
        bool isFloating = false;
        eng::Handle<eng::ui::Image> texture;
        eng::Handle<eng::GameObject> select;
        eng::Handle<eng::GameObject> warning;
        eng::Handle<eng::ui::Button> button;
    };

    // The view's object the screen is built under (this object when none).
    eng::Handle<eng::Transform> content;
    int maxLayers = 16;
    std::string defaultColorSprite;
    // Size a new layer starts at.
    float newLayerSize = 3.0f;
    ENG_FIELDS(DecalsInterface, content, maxLayers, defaultColorSprite, newLayerSize)

    // Built with the screen.
    eng::Handle<eng::GameObject> uiDecalControls;
    eng::Handle<eng::ui::Button> toggleMirror;
    eng::Handle<eng::ui::ColorPicker> colorPicker;
    eng::Handle<eng::ui::RectTransform> decalCenter;
    eng::Handle<eng::GameObject> decalCenterWarning;
    eng::Handle<eng::GameObject> floatingDecalMessage;
    eng::Handle<eng::Transform> decalLayersContainer;
    eng::Handle<eng::ui::Text> labelLayersCount;
    eng::Handle<eng::Transform> categoriesListHolder;
    eng::Handle<eng::GameObject> buttonCategoryBack;
    eng::Handle<eng::Transform> decalsListHolder;
    std::vector<eng::Handle<eng::ui::Button>> shadingTabs;

    // Run-time state.
    std::vector<std::shared_ptr<DecalLayer>> decalLayers;
    std::vector<std::shared_ptr<DecalCategoryElement>> decalsCategories;
    std::vector<std::shared_ptr<DecalItemElement>> decalsItems;
    std::shared_ptr<DecalLayer> currentDecalLayer;
    eng::Handle<VehicleMain> vehicleMain;
    eng::Handle<CameraControl> cameraControl;
    eng::Vector2 centerPos{0.0f};
    eng::Vector2 touchRayPos{0.0f};
    eng::Vector2 screenCenter{0.0f};
    eng::Handle<eng::Transform> paintPoint;
    bool isTouchingDecal = false;
    std::vector<eng::Color> palette;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // The entry point: the editor over the vehicle, orbited by the camera; onClosed runs once the
    // player has left and the record holds the last edit.
    void Open(VehicleMain* vehicle, CameraControl* camera, std::function<void()> onClosed = nullptr);
    // From the garage's button: the vehicle on the stand, saved when the player leaves.
    void OpenOnStand();
    bool IsOpen() const { return open; }

    void OnGameStart();
    void Initialize(VehicleMain* vehicle, CameraControl* camera);
    void Setup();
    void OnBackMenu();
    void OnCategoryElement(const std::shared_ptr<DecalCategoryElement>& category);
    void OnBackCategory();
    void OnDecalElement(const std::shared_ptr<DecalItemElement>& item);
    void OnDecalLayer(const std::shared_ptr<DecalLayer>& layer);
    void OnButtonConfirm();
    void OnButtonDeleteLayer();
    void OnButtonRemoveDecals();
    void OnLayerUp();
    void OnLayerDown();
    void OnToggleMirror(bool on);
    void OnTabShading(const std::string& shading);
    void OnColorChanged(const eng::Color& color);
    void OnDefaultColor(const eng::Color& color);
    void OnTouchDown();
    void OnTouchPos(eng::Vector2 delta);
    void OnTouchUp();
    void OnUpdateAngle(float degrees);
    void OnUpdateSize(float pixels);

    void ApplyDecalLayers();
    void SaveDecalsData();
    void ExitDecalMode();
    void ConfirmDecal();

    // The 28 swatches: white, three greys, then three values of eight hues.
    static std::vector<eng::Color> DefaultPalette();
    // Where the body lies under a screen point; the body renderer's position and false on a miss.
    bool GetPaintPos(eng::Vector2 screen, eng::Vector3& point) const;
    std::string LayerCountText(const char* separator) const;

private:
    void BuildScreen();
    void LoadLayers();
    std::shared_ptr<DecalLayer> CreateLayer(const std::shared_ptr<DecalItemElement>& item, const eng::Vector3& position,
                                            const eng::Quaternion& rotation);
    void UpdateDecalLayer(const std::shared_ptr<DecalLayer>& layer, const std::shared_ptr<DecalItemElement>& item);
    void DestroyLayer(const std::shared_ptr<DecalLayer>& layer);
    void ReorderLayers();
    void RebuildLayerRows();
    void ShowMirror(bool on);
    void ShowShading(const std::string& shading);
    void SetCameraControls(bool on);
    eng::Camera* ViewCamera() const;
    std::shared_ptr<DecalItemElement> ItemElementOf(const std::shared_ptr<DecalItem>& item) const;

    bool built = false;
    bool open = false;
    // A new layer goes onto the body at the first step that finds it under the aim point.
    bool placeEditedLayer = false;
    std::function<void()> closed;
    int fingers = 0;
    eng::Vector2 lastFinger[2]{};
};

}  // namespace offroad
