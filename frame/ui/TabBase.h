/*
 * Keeps a tab's scene-set look and events next to its run-time links. The strip, data and button
 * are not in the field list; Awake, Initialize or the first click fills them in. Other code should
 * change a tab through its methods, since the fields alone do not repaint it.
 */
#pragma once
// One tab of a strip: its look per state (selected, unselected, disabled) and its click.
#include <any>
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace offroad {

// The two headers include each other, and in either order TabBase is defined first, so it can only
// name the strip here.
class TabsManager;

class TabBase : public eng::Component {
    ENG_COMPONENT(TabBase)

    enum class TabState { disabled = 0, unselected = 1, selected = 2 };

    // Makes Awake search the parents for the strip. When off, the strip comes from Initialize or
    // from the search on the first click.
    bool selfInitialized = false;
    // The key for TabsManager::GetTab, which returns the first match, so a duplicate id hides the
    // later tab.
    std::string tab_id = "tab-id";
    // Change it through SetState: a direct write leaves the colours, scale and button as they
    // were, yet clicks and SelectTab would already act on it.
    TabState state = TabState::unselected;
    eng::Color selectedColor = eng::Color::White();
    eng::Color unselectedColor = eng::Color::White();
    eng::Color disabledColor = eng::Color::Grey();
    eng::Color selectedTextColor = eng::Color::White();
    eng::Color unselectedTextColor = eng::Color::White();
    eng::Color disabledTextColor = eng::Color::Grey();
    eng::Handle<eng::ui::Image> image;
    eng::Handle<eng::ui::Image> icon;
    eng::Handle<eng::ui::Text> label;
    eng::Handle<eng::GameObject> highlight;
    eng::Vector3 normalScale{1.0f, 1.0f, 1.0f};
    // Equal to normalScale by default, so selection changes the size only once one of them is set.
    eng::Vector3 selectedScale{1.0f, 1.0f, 1.0f};
    eng::PersistentEvent<> OnUnselect;
    eng::PersistentEvent<> OnSelect;
    eng::PersistentEvent<> OnDisabled;
    eng::PersistentEvent<bool> OnStateChanged;
    eng::Handle<TabsManager> tabsManager;
    // Whatever the creator of the tab wants to find again on a click; Initialize only stores it.
    std::any data;
    eng::Handle<eng::ui::Button> button;
    ENG_FIELDS(TabBase, selfInitialized, tab_id, state, selectedColor, unselectedColor, disabledColor, selectedTextColor,
               unselectedTextColor, disabledTextColor, image, icon, label, highlight, normalScale, selectedScale,
               OnUnselect, OnSelect, OnDisabled, OnStateChanged)

    void Awake() override;
    void Initialize(const std::string& tab_id, TabsManager* tabs_manager, const std::string& icon,
                    std::any tab_data, const std::string& tab_name);
    void Setup(const std::string& sprite, const std::string& label_name);
    void SetLabel(const std::string& label_name);
    void SetState(TabState state);
    void TabClick(bool byUser);
};

}  // namespace offroad

// The strip type completes the tab type's handle to it.
#include "frame/ui/TabsManager.h"
