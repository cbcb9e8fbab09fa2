#include "game/automation/driver/TestAccess.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/SceneManagement.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <memory>

namespace Game
{
namespace
{
using ReravUveruv::Component;
using ReravUveruv::GameObject;
using ReravUveruv::SceneManagement::Scene;
using ReravUveruv::SceneManagement::SceneManager;

// The component class each slot of Q stands for, in the slots' order.
constexpr std::array<const char*, 4> kServiceClasses = {"GameDriver", "GameAssert", "GameHelperFunctions", "GameMaster"};

struct AccessState
{
    std::array<Ref<Component>, kServiceClasses.size()> services;
    std::unique_ptr<RunHash> storage;
};
AccessState& Access()
{
    static AccessState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_AccessReset = (ScriptRuntime::RegisterResetHook("Q", [] { Access() = AccessState(); }), true);

bool IsAlive(const ReravUveruv::Object* object) { return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object); }

std::vector<Ref<GameObject>> PoolOf(const Scene& scene)
{
    Ref<ScriptRuntime::Array<Ref<GameObject>>> roots = scene.GetRootGameObjects();
    if (!roots)
        return {};
    return AutomationExtensions::GetChildren(std::vector<Ref<GameObject>>(roots->begin(), roots->end()), false);
}

std::vector<Ref<GameObject>> ActiveBelow(const std::vector<Ref<GameObject>>& pool)
{
    return AutomationExtensions::GetActiveAndVisibleObjectsInList(AutomationExtensions::GetChildren(pool, false));
}
}

Ref<Component> Q::Service(Slot slot)
{
    Ref<Component>& cached = Access().services[size_t(slot)];
    if (IsAlive(cached.Get()))
        return cached;
    cached = Ref<Component>();
    Ref<GameObject> host = GameObject::Find(ScriptRuntime::String(AutomationNames::kHostObject));
    if (!host)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    if (ScriptingClass* klass = AutomationMaster::FrameworkClass(kServiceClasses[size_t(slot)]))
        cached = host->GetComponent(ReravUveruv::SystemTypeOfClass(klass));
    return cached;
}

RunHash& Q::get_storage()
{
    std::unique_ptr<RunHash>& storage = Access().storage;
    if (!storage)
        storage = std::make_unique<RunHash>();
    return *storage;
}

std::vector<Ref<GameObject>> SceneMaster::GetObjectPool(const std::string& sceneName)
{
    return PoolOf(SceneManager::GetSceneByName(ScriptRuntime::String(sceneName.c_str())));
}

std::vector<Ref<GameObject>> SceneMaster::GetObjectPool() { return PoolOf(SceneManager::GetActiveScene()); }

std::vector<Ref<GameObject>> SceneMaster::GetActiveObjects(const std::string& sceneName) { return ActiveBelow(GetObjectPool(sceneName)); }

std::vector<Ref<GameObject>> SceneMaster::GetActiveObjects() { return ActiveBelow(GetObjectPool()); }
}
