/*
 * Keeps the registered content directories and loads template objects from them on demand.
 * Registration reads the catalogue and the root assets it lists at once, while a LoadableObject
 * reads nothing until LoadAsync. That call starts Run, which waits a frame, checks that the
 * request still counts and lets LoadNow find or read the template. Loadables share a tree through
 * weak pointers in the loader state. Generation and epoch numbers tell a current load from one
 * released or abandoned by a reset.
 */
#include "platform/content/ContentLoader.h"

#include <filesystem>
#include <map>

#include "platform/content/Document.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"

namespace eng {

namespace {

constexpr const char* catalogFile = "catalog.json";

struct DirectoryEntry {
    ContentDirectory handle;
    std::vector<std::shared_ptr<const ContentRootAsset>> roots;
};

struct LoaderState {
    std::vector<DirectoryEntry> directories;
    // Templates by file, shared by every loadable of the same object while one holds it.
    std::map<std::string, std::weak_ptr<GameObject>> templates;
    // Never reused, so that a handle from before a reset names no directory of after it.
    int nextId = 1;
    // Counts resets: a load under way at a reset was abandoned with every other task.
    int epoch = 0;
};

LoaderState& L() {
    static LoaderState state;
    static const bool hooked = [] {
        Runtime::AddResetHook([] { ContentLoader::Reset(); });
        return true;
    }();
    (void)hooked;
    return state;
}

std::string Normalise(const std::string& path) {
    // One directory has to give one text, since paths are compared as strings: "packs/./base/"
    // becomes "packs/base". The loop stops at one character so that "/" itself survives.
    std::string p = std::filesystem::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

const DirectoryEntry* FindDirectory(int id) {
    for (const auto& d : L().directories)
        if (d.handle.id == id) return &d;
    return nullptr;
}

bool ReadJsonFile(const std::string& file, JsonDocument& out) {
    std::string text;
    if (!Paths::ReadFile(file, text)) {
        Log::Error(file + ": cannot be read");
        return false;
    }
    std::string error;
    size_t offset = 0;
    if (!out.Parse(text, error, offset)) {
        Log::Error(file + ": " + error);
        return false;
    }
    return true;
}

// An id names a file inside its directory: relative, and never climbing out of it.
bool IsInsideId(const std::string& id) {
    if (id.empty()) return false;
    // Climbing is judged after normalising: "a/../b.json" becomes "b.json" and passes, while
    // "a/../../b.json" becomes "../b.json" and is refused.
    const std::filesystem::path p(id);
    if (p.is_absolute()) return false;
    for (const auto& part : p.lexically_normal())
        if (part == "..") return false;
    return true;
}

}  // namespace

std::string_view ToString(LoadStatus status) {
    switch (status) {
        case LoadStatus::None: return "none";
        case LoadStatus::Loading: return "loading";
        case LoadStatus::Loaded: return "loaded";
        case LoadStatus::Failed: return "failed";
    }
    return "none";
}

// ---- directories ------------------------------------------------------------------------------------

ContentDirectory ContentLoader::RegisterDirectory(const std::string& path) {
    LoaderState& s = L();
    const std::string dirPath = Normalise(path);
    for (const auto& d : s.directories)
        if (d.handle.path == dirPath) return d.handle;

    JsonDocument catalog;
    const std::string catalogPath = dirPath + "/" + catalogFile;
    if (!ReadJsonFile(catalogPath, catalog)) {
        Log::Error("content directory '" + dirPath + "' was not registered");
        return {};
    }
    const JsonNode* list = catalog.Root().IsObject() ? catalog.Root().Find("rootAssets") : nullptr;
    if (!list || !list->IsArray()) {
        Log::Error(catalogPath + ": 'rootAssets' should be a list of files; content directory '" + dirPath +
                   "' was not registered");
        return {};
    }
    DirectoryEntry entry;
    // The id is taken only once the catalogue has proved usable, and it starts at 1, so 0 stays
    // the mark of an invalid handle.
    entry.handle.id = s.nextId++;
    entry.handle.path = dirPath;
    for (size_t i = 0; i < list->Size(); ++i) {
        // A faulty entry costs only itself: it is logged and skipped, and the directory still
        // registers with the rest.
        const std::string_view* text = list->At(i).GetString();
        const std::string file = text ? std::string(*text) : std::string();
        if (!text || !IsInsideId(file)) {
            Log::Error(catalogPath + ": 'rootAssets[" + std::to_string(i) + "]' should name a file in the directory; left out");
            continue;
        }
        auto asset = std::make_shared<ContentRootAsset>();
        const std::string assetPath = dirPath + "/" + file;
        auto document = std::make_shared<JsonDocument>();
        if (!ReadJsonFile(assetPath, *document)) continue;
        const JsonNode& root = document->Root();
        const JsonNode* type = root.IsObject() ? root.Find("type") : nullptr;
        if (!type || !type->GetString()) {
            Log::Error(assetPath + ": 'type' should be the text of the root asset's type; left out");
            continue;
        }
        asset->type = std::string(*type->GetString());
        if (const JsonNode* name = root.Find("name"); name && name->GetString())
            asset->name = std::string(*name->GetString());
        else
            asset->name = std::filesystem::path(file).stem().string();
        asset->file = file;
        asset->document = std::move(document);
        asset->directory = entry.handle;
        entry.roots.push_back(std::move(asset));
    }
    s.directories.push_back(std::move(entry));
    return s.directories.back().handle;
}

std::vector<ContentDirectory> ContentLoader::Directories() {
    std::vector<ContentDirectory> out;
    for (const auto& d : L().directories) out.push_back(d.handle);
    return out;
}

std::vector<std::shared_ptr<const ContentRootAsset>> ContentLoader::RootAssets(std::string_view type) {
    std::vector<std::shared_ptr<const ContentRootAsset>> out;
    for (const auto& d : L().directories)
        for (const auto& root : d.roots)
            if (root->type == type) out.push_back(root);
    return out;
}

std::shared_ptr<LoadableObject> ContentLoader::Loadable(const ContentDirectory& directory, const std::string& objectId) {
    return std::make_shared<LoadableObject>(directory, objectId);
}

// Loadables that still hold a tree keep it. Their directory handles no longer match any entry, so
// a fresh load through them fails.
void ContentLoader::Reset() {
    LoaderState& s = L();
    s.directories.clear();
    s.templates.clear();
    ++s.epoch;
}

// ---- loadable objects ---------------------------------------------------------------------------------

LoadableObject::LoadableObject(ContentDirectory directory, std::string objectId)
    : dir(std::move(directory)), id(std::move(objectId)) {}

Task<LoadStatus> LoadableObject::LoadAsync() {
    if (state == LoadStatus::Loaded) return Task<LoadStatus>::FromResult(LoadStatus::Loaded);
    // A load in progress is joined only if it began in the current epoch. One from before a reset
    // will not finish, as its coroutine was abandoned, so waiting on it would hang; a new load
    // starts instead.
    if (state == LoadStatus::Loading && pending && loadEpoch == L().epoch) return pending->GetTask();
    state = LoadStatus::Loading;
    loadEpoch = L().epoch;
    pending = std::make_shared<TaskSource<LoadStatus>>();
    auto done = pending;
    // Run gets only a weak pointer, so a load does not keep its loadable alive. The new generation
    // makes earlier Run calls for this object stale.
    Run(weak_from_this(), done, ++generation);
    return done->GetTask();
}

Task<LoadStatus> LoadableObject::Run(std::weak_ptr<LoadableObject> weak,
                                     std::shared_ptr<TaskSource<LoadStatus>> done, int generation) {
    // The read happens on a later frame, as a real load would end, so callers never rely on
    // having the template in the frame they asked for it.
    co_await Task<>::Delay(0);
    auto self = weak.lock();
    // The loadable is gone, or Release or a newer load has moved the generation on: with 1 passed
    // in and 2 found here, nothing is read and the state stays as it is.
    if (!self || self->generation != generation) {
        done->SetResult(LoadStatus::None);
        co_return LoadStatus::None;
    }
    const LoadStatus status = self->LoadNow();
    self->state = status;
    if (self->pending == done) self->pending.reset();
    done->SetResult(status);
    co_return status;
}

LoadStatus LoadableObject::LoadNow() {
    const DirectoryEntry* entry = FindDirectory(dir.id);
    if (!entry) {
        Log::Error("cannot load '" + id + "': content directory '" + dir.path + "' is not registered");
        return LoadStatus::Failed;
    }
    const std::string file = Normalise(entry->handle.path + "/" + id);
    std::error_code ec;
    // The id is checked by itself, because normalising the joined path has already folded any ".."
    // away.
    if (!IsInsideId(id) || !std::filesystem::is_regular_file(file, ec)) {
        Log::Error("content directory '" + entry->handle.path + "' has no object '" + id + "'");
        return LoadStatus::Failed;
    }
    // The normalised file is the key, so two ids that spell one file differently share a template.
    // The reference stays valid while the template loads, as std::map does not move its elements.
    auto& cached = L().templates[file];
    if (auto shared = cached.lock()) {
        result = std::move(shared);
        return LoadStatus::Loaded;
    }
    DocumentResult document = Documents::LoadTemplateFile(id, entry->handle.path);
    if (!document) {
        for (const std::string& e : document.errors) Log::Error(e);
        Log::Error("content directory '" + entry->handle.path + "': object '" + id + "' did not load");
        return LoadStatus::Failed;
    }
    // A template document that loads has exactly one root. The cache takes only a weak pointer, so
    // the tree goes when its last holder lets go.
    result = document.roots.front();
    cached = result;
    return LoadStatus::Loaded;
}

void LoadableObject::Release() {
    // Raising the generation makes a Run still waiting for its frame give up; whoever awaits the
    // load gets None from here.
    ++generation;
    result.reset();
    state = LoadStatus::None;
    if (auto waiting = std::move(pending)) waiting->SetResult(LoadStatus::None);
}

}  // namespace eng
