/*
 * Keeps the strip's tabs and moves the selection between them. Tabs are gathered from the scene in
 * Awake when selfInitialized is set, or cloned from a template by AddTab. A click on a tab and
 * SelectFirst both arrive at TabClick, which repaints the tabs, records currentTab and only then
 * raises OnTabClick, so its listeners see the new selection. SelectTab on its own repaints but
 * neither records the tab nor raises OnTabClick.
 */
#include "frame/ui/TabsManager.h"

#include "platform/core/Log.h"

namespace offroad {

void TabsManager::Awake() {
    if (!selfInitialized) return;
    tabs.clear();
    // Active as seen from the strip: during the strip's own activation its children may not
    // read as active in the hierarchy yet.
    for (TabBase* t : FindComponentsBelow<TabBase>(true)) {
        bool active = true;
        // Stops below the strip: an inactive object between tab and strip excludes the tab, while
        // the strip's own flag is not looked at.
        for (eng::Transform* p = t->transform(); p && p != transform(); p = p->parent())
            active = active && p->gameObject->LocallyActive();
        if (active) tabs.emplace_back(t);
    }
}

void TabsManager::Initialize() {
    // The list always exists here; owners call this before adding tabs, and it must not drop any.
}

TabBase* TabsManager::AddTab(const std::string& tab_id, const std::string& tab_name, const std::string& icon,
                             std::any tab_data, eng::GameObject* tabPrefab) {
    // Without a holder set in the scene, new tabs become children of the strip itself.
    if (!tabsHolder) tabsHolder = transform();
    eng::GameObject* prefab = tabPrefab ? tabPrefab : defaultTabPrefab.Get();
    if (!prefab) {
        eng::Log::Error("TabsManager " + gameObject->name + ": no tab template for " + tab_id);
        return nullptr;
    }
    eng::GameObject* created = eng::Instantiate(prefab, tabsHolder.Get());
    TabBase* tab = created ? created->FindComponent<TabBase>() : nullptr;
    if (!tab) {
        eng::Log::Error("TabsManager " + gameObject->name + ": the tab template holds no TabBase");
        // Removes the clone, so a template without a tab leaves no stray object in the strip.
        if (created) eng::Destroy(created);
        return nullptr;
    }
    tab->Initialize(tab_id, this, icon, std::move(tab_data), tab_name);
    tabs.emplace_back(tab);
    return tab;
}

void TabsManager::TabClick(TabBase* tab, bool byUser) {
    SelectTab(tab);
    currentTab = tab;
    OnTabClick.Invoke(tab, byUser);
}

void TabsManager::SelectTab(TabBase* tab) {
    if (!tab) return;
    // Walks a copy, because SetState raises events and a listener may add or clear tabs during the
    // loop.
    const auto listed = tabs;
    for (const auto& h : listed)
        if (TabBase* t = h.Get())
            t->SetState(t->state == TabBase::TabState::disabled ? TabBase::TabState::disabled
                                                                 : TabBase::TabState::unselected);
    // Runs after the loop has unselected the others, so two tabs are not selected at once. The
    // chosen tab therefore gets OnUnselect and then OnSelect, even if it was selected before. A
    // disabled tab stays disabled and the strip is left without a selection.
    if (tab->state != TabBase::TabState::disabled) tab->SetState(TabBase::TabState::selected);
}

TabBase* TabsManager::GetTab(const std::string& id) const {
    for (const auto& h : tabs)
        if (TabBase* t = h.Get(); t && t->tab_id == id) return t;
    return nullptr;
}

void TabsManager::SelectFirst() {
    for (const auto& h : tabs)
        if (TabBase* t = h.Get(); t && t->gameObject->ActiveInScene()) {
            // Passes false for byUser so that listeners can tell this from a tap. The return right
            // after it matters, since the click may change the list being walked.
            t->TabClick(false);
            return;
        }
}

void TabsManager::DeselectAll() {
    const auto listed = tabs;
    for (const auto& h : listed)
        if (TabBase* t = h.Get()) t->SetState(TabBase::TabState::unselected);
    currentTab = nullptr;
}

void TabsManager::ClearTabs() {
    for (const auto& h : tabs)
        if (TabBase* t = h.Get()) eng::Destroy(t->gameObject);
    tabs.clear();
}

}  // namespace offroad
