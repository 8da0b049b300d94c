#pragma once
// The catalogue of decals, by category; the decal editor offers them and a vehicle's saved decal
// layers name them by category and item id.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/render/Texture.h"

namespace offroad {

class DecalItem {
public:
    std::string name_id;
    // The decal's picture, with transparency.
    eng::TextureRef texture;
    ENG_FIELDS(DecalItem, name_id, texture)

    // The picture, loaded from the content on first need; none when it cannot be read (logged).
    std::shared_ptr<eng::Texture> Picture() const;

private:
    mutable std::shared_ptr<eng::Texture> loaded;
};

class DecalCategory {
public:
    std::string category_id;
    std::string categoryName;
    eng::TextureRef texture;
    std::vector<std::shared_ptr<DecalItem>> decalItems;
    ENG_FIELDS(DecalCategory, category_id, categoryName, texture, decalItems)
};

class DecalsList : public eng::Component {
    ENG_COMPONENT(DecalsList)

    static eng::Handle<DecalsList> instance;

    std::vector<std::shared_ptr<DecalCategory>> decalsCategories;
    // Every category's items, category by category, filled when the catalogue wakes.
    std::vector<std::shared_ptr<DecalItem>> allDecalItems;
    // The decal painter used when saved decals are baked onto a vehicle.
    eng::TemplateRef paintController_prefab;
    ENG_FIELDS(DecalsList, decalsCategories, paintController_prefab)

    void Awake() override;
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    // The item of that id in the category of that id; none when either is missing.
    std::shared_ptr<DecalItem> GetDecalItem(const std::string& cat_id, const std::string& name_id) const;
    std::shared_ptr<DecalCategory> GetDecalCategory(const std::string& category_id) const;
    // The category that holds the item; none when no category does.
    std::shared_ptr<DecalCategory> CategoryOf(const DecalItem* item) const;
};

}  // namespace offroad
