#include "game/automation/driver/TestAccess.h"

#include "game/automation/driver/AutomationExtensions.h"

#include "Runtime/ScriptApi/SceneManagement.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>

namespace Game
{
namespace
{
using ReravUveruv::SceneManagement::Scene;
using ReravUveruv::SceneManagement::SceneManager;

std::unique_ptr<RunHash>& Storage()
{
    static std::unique_ptr<RunHash> s_Storage;
    return s_Storage;
}
[[maybe_unused]] const bool s_StorageReset = (ScriptRuntime::RegisterResetHook("Q", [] { Storage().reset(); }), true);

std::vector<AutomationExtensions::GameObjectRef> PoolOf(const Scene& scene)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<AutomationExtensions::GameObjectRef>> roots = scene.GetRootGameObjects();
    return AutomationExtensions::GetChildren(std::vector<AutomationExtensions::GameObjectRef>(roots->begin(), roots->end()), false);
}
}

RunHash& Q::get_storage()
{
    if (!Storage())
        Storage() = std::make_unique<RunHash>();
    return *Storage();
}

std::vector<AutomationExtensions::GameObjectRef> SceneMaster::GetObjectPool(const std::string& sceneName)
{
    return PoolOf(SceneManager::GetSceneByName(ScriptRuntime::String(sceneName.c_str())));
}

std::vector<AutomationExtensions::GameObjectRef> SceneMaster::GetObjectPool() { return PoolOf(SceneManager::GetActiveScene()); }
}
