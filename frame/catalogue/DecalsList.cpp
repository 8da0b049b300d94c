/*
 * Publishes itself on waking and flattens the categories into one list. Lookups scan the
 * categories in order and return the first match, while each item loads its picture on demand and
 * keeps it.
 */
#include "frame/catalogue/DecalsList.h"

#include "platform/core/Log.h"
#include "platform/render/ContentTextures.h"

namespace offroad {

eng::Handle<DecalsList> DecalsList::instance;

std::shared_ptr<eng::Texture> DecalItem::Picture() const {
    // A failure is not remembered: each further call tries and warns again. An empty texture
    // reference gives none without a warning.
    if (!loaded && !texture.empty()) {
        loaded = eng::ContentTextures::Load(texture.path);
        if (!loaded) eng::Log::Warning("DecalsList: the picture of decal " + name_id + " cannot be read: " + texture.path);
    }
    return loaded;
}

void DecalsList::Awake() {
    instance = this;
    // Cleared first, so waking again does not double the entries.
    allDecalItems.clear();
    for (const auto& c : decalsCategories)
        if (c)
            for (const auto& item : c->decalItems)
                if (item) allDecalItems.push_back(item);
}

std::shared_ptr<DecalCategory> DecalsList::GetDecalCategory(const std::string& category_id) const {
    for (const auto& c : decalsCategories)
        if (c && c->category_id == category_id) return c;
    return nullptr;
}

std::shared_ptr<DecalItem> DecalsList::GetDecalItem(const std::string& cat_id, const std::string& name_id) const {
    const auto category = GetDecalCategory(cat_id);
    if (!category) return nullptr;
    for (const auto& item : category->decalItems)
        if (item && item->name_id == name_id) return item;
    return nullptr;
}

std::shared_ptr<DecalCategory> DecalsList::CategoryOf(const DecalItem* item) const {
    // Compares addresses, not ids: a copy of an item belongs to no category, and items sharing an
    // id stay distinct.
    for (const auto& c : decalsCategories)
        if (c)
            for (const auto& i : c->decalItems)
                if (i.get() == item) return c;
    return nullptr;
}

}  // namespace offroad
