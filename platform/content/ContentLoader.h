#pragma once
// Content directories: folders of documents with a catalogue, registered at run time, whose root
// assets can be listed by type and whose objects load on demand.
//
//   <directory>/catalog.json   {"rootAssets": ["BasePack.json", ...]}     listed in this order
//   <directory>/BasePack.json  {"type": "ContentPackRootAsset", "name": "BasePack", ...the asset's fields}
//
// An object of a directory is named by its id, the path of its template document inside the
// directory; template and asset paths inside that document are relative to the directory too.
//
//   ContentDirectory dir = ContentLoader::RegisterDirectory(Paths::ContentFolder() + "/ContentPack");
//   for (auto& root : ContentLoader::RootAssets("ContentPackRootAsset")) ...
//   auto loadable = ContentLoader::Loadable(dir, "Templates/Truck.json");
//   if (co_await loadable->LoadAsync() == LoadStatus::Loaded) Instantiate(loadable->Result());
//   loadable->Release();
//
// Registrations last until the runtime is reset.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Task.h"

namespace eng {

// The handle of a registered directory; invalid when registration failed.
struct ContentDirectory {
    int id = 0;
    std::string path;
    bool valid() const { return id != 0; }
    bool operator==(const ContentDirectory& o) const { return id == o.id; }
};

struct ContentRootAsset {
    std::string type;
    std::string name;
    // Its file inside the directory.
    std::string file;
    ContentDirectory directory;
    // The whole document, "type" and "name" included.
    std::shared_ptr<const JsonDocument> document;
    const JsonNode& data() const { return document->Root(); }

    // Populates a record from the document; false (problems logged) on any problem.
    template <JsonSerializable R>
    bool Populate(R& record) const {
        JsonReadContext ctx;
        ctx.source = directory.path + "/" + file;
        const bool read = Json::PopulateFromValue(record, data(), ctx);
        return read && ctx.Problems().empty();
    }
};

enum class LoadStatus { None, Loading, Loaded, Failed };
std::string_view ToString(LoadStatus status);

// A template object of a directory, loaded on demand. Loads of the same object share one tree
// while any of them holds it.
class LoadableObject : public std::enable_shared_from_this<LoadableObject> {
public:
    LoadableObject(ContentDirectory directory, std::string objectId);

    const ContentDirectory& directory() const { return dir; }
    const std::string& objectId() const { return id; }
    LoadStatus status() const { return state; }
    // The loaded template (outside every scene; Instantiate copies it); none unless loaded.
    const GameObject* Result() const { return result.get(); }
    const std::shared_ptr<GameObject>& SharedResult() const { return result; }

    // Loads over the coming frame and ends with the status; a load already under way or done is
    // shared. A missing object or a bad document ends Failed with the reason logged. The loadable
    // must be held by a shared pointer (as ContentLoader::Loadable gives it): one dropped before
    // its load ends makes that load end with None.
    Task<LoadStatus> LoadAsync();
    // Lets go of the template; a load under way ends with None. Copies already made stay.
    void Release();

private:
    static Task<LoadStatus> Run(std::weak_ptr<LoadableObject> weak, std::shared_ptr<TaskSource<LoadStatus>> done,
                                int generation);
    LoadStatus LoadNow();
    ContentDirectory dir;
    std::string id;
    LoadStatus state = LoadStatus::None;
    std::shared_ptr<GameObject> result;
    std::shared_ptr<TaskSource<LoadStatus>> pending;
    int generation = 0;
    int loadEpoch = 0;
};

class ContentLoader {
public:
    // Registers a directory by its path and reads its catalogue. A directory registered again
    // gives its first handle. A missing or malformed catalogue gives an invalid handle and logs why.
    static ContentDirectory RegisterDirectory(const std::string& path);
    // The valid registered directories, in registration order.
    static std::vector<ContentDirectory> Directories();
    // Root assets of the type over all registered directories: directories in registration
    // order, each in its catalogue's order.
    static std::vector<std::shared_ptr<const ContentRootAsset>> RootAssets(std::string_view type);
    // A new loadable for an object of the directory (nothing is read until it loads).
    static std::shared_ptr<LoadableObject> Loadable(const ContentDirectory& directory, const std::string& objectId);
    // Forgets every directory and cached template (done by a runtime reset).
    static void Reset();
};

}  // namespace eng
