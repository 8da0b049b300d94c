/*
 * Reads PNGs under the content folder into textures and remembers each by full path through a weak
 * reference, so callers share one while any of them holds it.
 */
#include "platform/render/ContentTextures.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace eng {

std::shared_ptr<Texture> ContentTextures::Load(const std::string& path) {
    if (path.empty()) return nullptr;
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    const std::string full = Paths::ContentFolder() + "/" + path;
    if (auto it = cache.find(full); it != cache.end())
        if (auto live = it->second.lock()) return live;
    Image picture;
    std::string why;
    if (!Png::ReadFile(full, picture, &why)) {
        Log::Warning("Texture " + path + " is missing or unreadable (" + why + "); drawn untextured");
        return nullptr;
    }
    auto texture = Texture::FromImage(std::move(picture));
    // Also replaces an expired entry. Failures are not stored, so a later call tries the file
    // again.
    cache[full] = texture;
    return texture;
}

}  // namespace eng
