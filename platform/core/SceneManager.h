#pragma once
// Named scenes, built from a registered builder (a document loader registers one per document),
// loaded one at a time over the persistent set of objects that survive every change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Scene;
namespace detail {
Scene& EnsureActiveScene();
}

class Scene {
public:
    const std::string& name() const { return sceneName; }
    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots; }
    bool isLoaded() const { return loaded; }
    GameObject* FindRoot(const std::string& objectName) const;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend Scene& detail::EnsureActiveScene();
    std::string sceneName;
    std::vector<std::shared_ptr<GameObject>> roots;
    bool loaded = false;
};

// The state of an asynchronous scene load. progress climbs to 0.9 while loading and stops there until
// activationAllowed is set; activation then swaps the scenes and progress becomes 1 with isDone.
// An unknown scene, or a builder that fails, ends with isDone, failed and an error text.
class SceneLoad {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool activationAllowed = true;
    bool failed = false;
    std::string error;
    std::string sceneName;
    std::function<void(SceneLoad&)> completed;
};

class SceneManager {
public:
    // The builder fills the new scene; it returns false (and logs why) when it cannot.
    using Builder = std::function<bool(Scene&)>;
    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);

    // Loads over the coming frames, in single mode: the active scene is unloaded on activation.
    static std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name);
    // Activates at the end of the current frame.
    static bool LoadScene(const std::string& name);

    static Scene* GetActiveScene();
    static Scene* PersistentScene();
    // The active scene, then the persistent one.
    static std::vector<Scene*> LoadedScenes();

    // Frames it takes a load to reach 0.9.
    static constexpr int loadFrames = 2;

    static void Tick();
    static void EndOfFrame();
    static void Reset();

private:
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject*);
    static bool Activate(SceneLoad& op);
};

}  // namespace eng
