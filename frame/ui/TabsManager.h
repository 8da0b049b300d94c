#pragma once
// A strip of tabs: at most one selected; a click selects it and reports (tab, byUser).
#include <any>
#include <string>
#include <vector>

#include "frame/ui/TabBase.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/GameObject.h"

namespace offroad {

using OnTabClickEvent = eng::PersistentEvent<TabBase*, bool>;

class TabsManager : public eng::Component {
    ENG_COMPONENT(TabsManager)

    bool selfInitialized = false;
    eng::Handle<eng::GameObject> defaultTabPrefab;
    eng::Handle<eng::Transform> tabsHolder;
    OnTabClickEvent OnTabClick;
    // Destroyed tabs left here are passed over.
    std::vector<eng::Handle<TabBase>> tabs;
    eng::Handle<TabBase> currentTab;
    ENG_FIELDS(TabsManager, selfInitialized, defaultTabPrefab, tabsHolder, OnTabClick, tabs)

    void Awake() override;
    void Initialize();
    // None (and an error in the log) when there is no template or it holds no tab.
    TabBase* AddTab(const std::string& tab_id, const std::string& tab_name, const std::string& icon,
                    std::any tab_data, eng::GameObject* tabPrefab = nullptr);
    void TabClick(TabBase* tab, bool byUser);
    void SelectTab(TabBase* tab);
    TabBase* GetTab(const std::string& id) const;
    TabBase* GetCurrentTab() const { return currentTab.Get(); }
    void SelectFirst();
    void DeselectAll();
    void ClearTabs();
};

}  // namespace offroad
