/*
 * Turns a content path into a shared texture. A static map keyed by full path holds weak
 * references, so a texture lives only as long as its users keep it, and an expired entry is read
 * afresh and replaced.
 */
#include "platform/render/ContentTextures.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace eng {

namespace {
bool Read(const std::string& path, const std::string& full, Image& picture) {
    std::string why;
    if (Png::ReadFile(full, picture, &why)) return true;
    Log::Warning("Texture " + path + " is missing or unreadable (" + why + "); drawn untextured");
    return false;
}
}  // namespace

std::shared_ptr<Texture> ContentTextures::Load(const std::string& path, bool withPixels) {
    if (path.empty()) return nullptr;
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    const std::string full = Paths::ContentFolder() + "/" + path;
    if (auto it = cache.find(full); it != cache.end())
        if (auto live = it->second.lock()) {
            // The texture's other holders see the pixels come back too, since all share one
            // object.
            if (withPixels && live->pixelsLetGo()) {
                Image picture;
                // When the file cannot be read again the caller gets none, while the cached
                // texture stays as it was.
                if (!Read(path, full, picture)) return nullptr;
                // The same pixels again: the device's copy stays as it is.
                live->image = std::move(picture);
            }
            return live;
        }
    Image picture;
    if (!Read(path, full, picture)) return nullptr;
    auto texture = Texture::FromImage(std::move(picture));
    texture->keepPixels = false;
    cache[full] = texture;
    return texture;
}

}  // namespace eng
