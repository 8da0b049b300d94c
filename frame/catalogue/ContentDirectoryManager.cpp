/*
 * Registers the pack folder on the first update and keeps each valid directory handle once.
 */
#include "frame/catalogue/ContentDirectoryManager.h"

#include <algorithm>

#include "platform/core/Paths.h"

namespace offroad {

void ContentDirectoryManager::Update() {
    if (registered) return;
    // Set before the call, so a registration that yields no valid handle is not retried on later
    // updates.
    registered = true;
    Register(packsFolder);
}

void ContentDirectoryManager::Register(const std::string& directoryName) {
    eng::ContentDirectory handle =
        eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/" + directoryName);
    if (handle.valid() && std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
}

}  // namespace offroad
