/*
 * Reads the scene list from JSON and checks it from the outer shape down to the single entries,
 * stopping at the first problem. Load fetches the file and passes its path to Read as the source,
 * which starts each error message. Read builds a local list and moves it to out only once
 * everything holds, so a failure leaves the caller's list untouched.
 */
#include "app/SceneList.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"

namespace offroad {

namespace {
bool NonEmptyString(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && !it->get<std::string>().empty();
}
}  // namespace

std::string SceneList::DefaultPath() { return eng::Paths::ContentFolder() + "/ContentPack/Scenes.json"; }

bool SceneList::Read(std::string_view text, const std::string& source, SceneList& out, std::string& error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value
    // instead.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = source + ": malformed JSON";
        return false;
    }
    if (!root.is_object() || !NonEmptyString(root, "first")) {
        error = source + ": needs a \"first\" scene name";
        return false;
    }
    const auto scenes = root.find("scenes");
    if (scenes == root.end() || !scenes->is_array() || scenes->empty()) {
        error = source + ": needs a list of \"scenes\"";
        return false;
    }
    SceneList list;
    list.first = root["first"].get<std::string>();
    std::set<std::string> names;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const nlohmann::json& entry = (*scenes)[i];
        // Counted from 1 for the reader of the message: index 0 is "scene 1".
        const std::string at = source + ": scene " + std::to_string(i + 1);
        if (!entry.is_object() || !NonEmptyString(entry, "name") || !NonEmptyString(entry, "document")) {
            error = at + " needs a \"name\" and a \"document\"";
            return false;
        }
        SceneEntry scene{entry["name"].get<std::string>(), entry["document"].get<std::string>()};
        // insert gives false when the name is already in the set, so a name stands for one
        // document only.
        if (!names.insert(scene.name).second) {
            error = at + ": '" + scene.name + "' is listed twice";
            return false;
        }
        list.scenes.push_back(std::move(scene));
    }
    // Checked after the loop, since the first scene may stand anywhere in the list.
    if (!names.contains(list.first)) {
        error = source + ": the first scene '" + list.first + "' is not in the list";
        return false;
    }
    out = std::move(list);
    return true;
}

bool SceneList::Load(const std::string& path, SceneList& out, std::string& error) {
    std::string text;
    if (!eng::Paths::ReadFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    return Read(text, path, out, error);
}

}  // namespace offroad
