/*
 * Replaces the active scene at the end of a frame, destroying the old scene's objects before the
 * new scene's builder runs. Background loads wait in the loading list, which Tick advances, while
 * LoadScene skips that wait; both end up in activateAtEndOfFrame, which EndOfFrame drains through
 * Activate. All functions share one state object without a lock, so calls must not overlap across
 * threads.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {

namespace {
struct LoadingOp {
    std::shared_ptr<SceneLoad> op;
    int framesLoading = 0;
};

struct ScenesState {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::vector<LoadingOp> loading;
    std::vector<std::shared_ptr<SceneLoad>> activateAtEndOfFrame;
};

ScenesState& S() {
    static ScenesState s;
    return s;
}


// Calls a copy of the callback, so the callback may replace or clear op.completed while it runs.
void Finish(SceneLoad& op) {
    op.isDone = true;
    if (op.completed) {
        auto fn = op.completed;
        fn(op);
    }
}

// The failure fields are set before Finish so that the completed callback can read them.
void Fail(SceneLoad& op, const std::string& error) {
    op.failed = true;
    op.error = error;
    Log::Error(error);
    Finish(op);
}
}  // namespace

// Before any load this creates an unnamed scene already marked loaded, so callers always get a
// scene.
Scene& detail::EnsureActiveScene() {
    if (!S().active) {
        S().active = std::make_unique<Scene>();
        S().active->loaded = true;
    }
    return *S().active;
}

// A destroyed root can stay in the list until the destroy queue is flushed, hence the check. The
// first match in list order wins.
GameObject* Scene::FindRoot(const std::string& objectName) const {
    for (const auto& r : roots)
        if (!r->IsDestroyed() && r->name == objectName) return r.get();
    return nullptr;
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return S().builders.count(name) != 0; }

Scene* SceneManager::GetActiveScene() { return &detail::EnsureActiveScene(); }

Scene* SceneManager::PersistentScene() {
    if (!S().persistent) {
        S().persistent = std::make_unique<Scene>();
        S().persistent->sceneName = "DontDestroyOnLoad";
        S().persistent->loaded = true;
    }
    return S().persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() { return {GetActiveScene(), PersistentScene()}; }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneInBackground(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    if (!HasScene(name)) {
        // Failed at once, but reported like any other end of a load, so callers need one code path.
        op->failed = true;
        op->isDone = true;
        op->error = "Scene '" + name + "' couldn't be loaded because it has not been added to the build settings";
        Log::Error(op->error);
        return op;
    }
    S().loading.push_back({op, 0});
    return op;
}

// True means the load was queued, not that the scene was built: the old scene stays active until
// EndOfFrame, and a builder can still fail there.
bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    op->progress = 0.9f;
    S().activateAtEndOfFrame.push_back(op);
    return true;
}

bool SceneManager::Activate(SceneLoad& op) {
    auto& s = S();
    // The old scene goes first: its objects get OnDisable and OnDestroy before the new ones wake.
    if (s.active) {
        // Destroy only marks and queues; the list changes when the queue is flushed.
        for (auto& r : s.active->roots) Destroy(r.get());
        Runtime::FlushDestroys();
    }
    auto scene = std::make_unique<Scene>();
    scene->sceneName = op.sceneName;
    // Made active before the builder runs, so GetActiveScene already returns the new scene during
    // the build.
    s.active = std::move(scene);
    Scene& built = *s.active;
    bool ok = false;
    // A std::exception leaves ok false and so ends like a builder that returned false. The old
    // scene is gone by then, and the new one stays active with whatever was built.
    try {
        ok = s.builders[op.sceneName](built);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + op.sceneName + "' failed to build: " + e.what());
    }
    built.loaded = true;
    op.progress = 1.0f;
    if (!ok) {
        Fail(op, "Scene '" + op.sceneName + "' couldn't be loaded");
        return false;
    }
    Finish(op);
    return true;
}

// The list is moved out first, so a load queued by a builder or callback waits for the next call
// instead of changing the list being walked. Several pending loads activate in order, and the last
// one remains.
void SceneManager::EndOfFrame() {
    auto pending = std::move(S().activateAtEndOfFrame);
    S().activateAtEndOfFrame.clear();
    for (auto& op : pending) Activate(*op);
}

void SceneManager::Tick() {
    auto& s = S();
    for (size_t i = 0; i < s.loading.size();) {
        LoadingOp& l = s.loading[i];
        SceneLoad& op = *l.op;
        // With loadFrames at 2, progress is 0.45 after the first Tick and 0.9 after the second;
        // the third queues the activation if it is allowed.
        if (l.framesLoading < loadFrames) {
            ++l.framesLoading;
            op.progress = 0.9f * static_cast<float>(l.framesLoading) / static_cast<float>(loadFrames);
            ++i;
            continue;
        }
        if (!op.activationAllowed) {
            ++i;
            continue;
        }
        // The shared pointer is copied before the erase, which invalidates l. The index stays put
        // because the next entry moves into this place.
        s.activateAtEndOfFrame.push_back(l.op);
        s.loading.erase(s.loading.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Loads still waiting are dropped without finishing, so their completed callbacks do not run.
// Registered builders and the persistent Scene object are kept, while its roots are destroyed
// along with the active scene's.
void SceneManager::Reset() {
    auto& s = S();
    s.loading.clear();
    s.activateAtEndOfFrame.clear();
    for (Scene* scene : {s.active.get(), s.persistent.get()}) {
        if (!scene) continue;
        // The copy shares ownership of the roots and keeps the loop independent of changes to the
        // scene's own list.
        auto roots = scene->roots;
        for (auto& r : roots) Destroy(r.get());
    }
    Runtime::FlushDestroys();
    s.active.reset();
}

}  // namespace eng
