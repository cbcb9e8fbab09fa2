#pragma once
// ReravUveruv.SceneManagement: the scripts' scenes. A Scene is a plain handle (0 names none) into the
// engine's scene records; SceneManager loads scenes by name, at once or as an operation to wait on.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ReravUveruv::SceneManagement
{
inline constexpr char kSceneManagementNameSpace[] = "ReravUveruv.SceneManagement";

// The texts of the scene calls.
namespace SceneText
{
inline constexpr char kInvalidScene[] = "The scene is invalid.";
inline constexpr char kSceneNotLoaded[] = "The scene is not loaded.";
}

enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

struct Scene
{
    int32_t m_Handle;

    int32_t handle() const { return m_Handle; }
    bool IsValid() const;
    String name() const;
    bool isLoaded() const;
    int32_t rootCount() const;
    // A new array of the root game objects in root order; ArgumentException unless valid and loaded.
    Ref<Array<Ref<GameObject>>> GetRootGameObjects() const;
    // Fills the list (grown to the root count first) with the root game objects; a null list raises
    // NullReferenceException, a scene that is invalid or not loaded ArgumentException.
    void GetRootGameObjects(const Ref<ScriptRuntime::List<Ref<GameObject>>>& rootGameObjects) const;
    int32_t GetHashCode() const { return m_Handle; }
    // True only for a boxed Scene with the same handle.
    bool Equals(ScriptingObject* other) const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.m_Handle == b.m_Handle; }
};

class SceneManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SceneManager, ScriptingObject)
public:
    static Scene GetActiveScene();
    static Scene GetSceneByName(String name);
    // Loads at once: the scene is loaded (and in single mode active) when the next frame's loading
    // step ends.
    static void LoadScene(String sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    // The operation of the load, or null when the build settings hold no such scene.
    static Ref<AsyncOperation> LoadSceneAsync(String sceneName, LoadSceneMode mode = LoadSceneMode::Single);
};

void RegisterSceneManagementClasses(ScriptRuntime::ImageBuilder& image);
}
