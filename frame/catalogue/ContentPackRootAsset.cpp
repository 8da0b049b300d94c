/*
 * Rebuilds the pack list from the content loader on each query, then turns a text key into a
 * loadable reference through the owning pack's directory.
 */
#include "frame/catalogue/ContentPackRootAsset.h"

#include "platform/core/Log.h"

namespace offroad {

std::shared_ptr<eng::LoadableObject> ContentPackRootAsset::Find(const std::string& key) const {
    auto it = assets.find(key);
    if (it == assets.end()) {
        eng::Log::Error(name + " has no asset with the key " + key);
        return nullptr;
    }
    return eng::ContentLoader::Loadable(directory, it->second);
}

std::vector<ContentPackRootAsset> ContentPackRootAsset::All() {
    std::vector<ContentPackRootAsset> packs;
    for (const auto& root : eng::ContentLoader::RootAssets(typeName)) {
        ContentPackRootAsset pack;
        if (!root->Populate(pack)) continue;
        if (pack.name.empty()) pack.name = root->name;
        // The directory is not among the declared fields, so Populate does not fill it and Find
        // needs it copied here.
        pack.directory = root->directory;
        packs.push_back(std::move(pack));
    }
    return packs;
}

std::shared_ptr<eng::LoadableObject> ContentPackRootAsset::Resolve(const std::string& key) {
    // The first hit ends the search: a key held only by the second of three packs logs one error,
    // and the third is not asked.
    for (const auto& pack : All())
        if (auto found = pack.Find(key)) return found;
    return nullptr;
}

}  // namespace offroad
