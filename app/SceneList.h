#pragma once
// The scenes the game knows, read from the content (ContentPack/Scenes.json):
//
//   {"first": "Start", "scenes": [{"name": "Start", "document": "Scenes/Start.json"}, ...]}
//
// Document paths are inside the content folder. The first scene must be one of the list.
#include <string>
#include <string_view>
#include <vector>

namespace offroad {

struct SceneEntry {
    std::string name;
    std::string document;
};

struct SceneList {
    std::string first;
    std::vector<SceneEntry> scenes;

    // The content's own list, from Paths::ContentFolder().
    static std::string DefaultPath();
    // False with why (naming source) when the text is not such a list.
    static bool Read(std::string_view text, const std::string& source, SceneList& out, std::string& error);
    static bool Load(const std::string& path, SceneList& out, std::string& error);
};

}  // namespace offroad
