#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

// The root catalogue of one content pack: text keys to the ids of template objects inside the pack.
class ContentPackRootAsset {
public:
    static constexpr const char* typeName = "ContentPackRootAsset";

    std::string name;
    std::map<std::string, std::string> assets;
    eng::ContentDirectory directory;

    // A loadable reference to the object of that key, or none with an error line naming this pack.
    std::shared_ptr<eng::LoadableObject> Find(const std::string& key) const;

    // Every pack's root asset, in the order the content loader lists them.
    static std::vector<ContentPackRootAsset> All();
    // The key in the first pack that has it; one error line for each pack asked that lacks it.
    static std::shared_ptr<eng::LoadableObject> Resolve(const std::string& key);

    ENG_FIELDS(ContentPackRootAsset, name, assets)
};

}  // namespace offroad
