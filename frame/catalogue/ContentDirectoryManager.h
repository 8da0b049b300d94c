#pragma once
#include <string>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/core/Component.h"

namespace offroad {

// Registers the content packs with the content loader, once per run, before any vehicle is made.
class ContentDirectoryManager : public eng::Component {
    ENG_COMPONENT(ContentDirectoryManager)

    static constexpr const char* packsFolder = "ContentPack";

    void Update() override;
    // The directory is the streaming-assets folder, "/" and the name.
    void Register(const std::string& directoryName);
    const std::vector<eng::ContentDirectory>& Handles() const { return handles; }

private:
    bool registered = false;
    std::vector<eng::ContentDirectory> handles;
};

}  // namespace offroad
