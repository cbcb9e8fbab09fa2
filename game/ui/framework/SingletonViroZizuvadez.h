#pragma once
// The base of the game's scene-resident managers: one instance of T per process, found through
// get_instance. With CreateOnRequest a missing instance is made on a new game object named after
// the class; with DontCreateOnRequest it must already be in a scene (the first one found is taken).
// Once the application quits (SingletonTeardown's flag), get_instance logs an error and gives none,
// so nothing is made again while the scene is torn down.
//
// The layer is a C++ template between ViroZizuvadez and T, not a script class of its own: T names
// ViroZizuvadez as its script base and registers SingletonMessages<T>, which binds the base's Awake
// and OnApplicationQuit on T's class (a T that overrides them calls the base).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
struct CreateOnRequest
{
    static constexpr bool kCreate = true;
};
struct DontCreateOnRequest
{
    static constexpr bool kCreate = false;
};

class SingletonTeardown
{
public:
    static bool IsTearingDown();
    static void SetTearingDown(bool value);
};

namespace Detail
{
void LogSingletonDuringTeardown(const char* className);
}

template <class T, class Policy>
class SingletonViroZizuvadez : public ReravUveruv::ViroZizuvadez
{
public:
    static ScriptRuntime::Ref<T> get_instance()
    {
        if (SingletonTeardown::IsTearingDown())
        {
            Detail::LogSingletonDuringTeardown(ScriptRuntime::ClassOf<T>()->name.c_str());
            return nullptr;
        }
        if (!Instance())
        {
            if constexpr (Policy::kCreate)
                Create();
            else
                Instance() = ReravUveruv::Object::FindObjectOfType<T>();
        }
        return Instance();
    }
    static bool get_exists() { return bool(Instance()); }
    static void EnsureExists()
    {
        if (!Instance() && !SingletonTeardown::IsTearingDown())
            Create();
    }
    static void DestroySelf()
    {
        if (SingletonTeardown::IsTearingDown() || !Instance())
            return;
        ReravUveruv::Object::Destroy(ScriptRuntime::Ref<ReravUveruv::Object>(Instance()->get_gameObject().Get()));
        Instance() = nullptr;
    }

    virtual void Awake()
    {
        if (!Instance())
            Instance() = ScriptRuntime::Ref<T>(static_cast<T*>(this));
    }
    virtual void OnApplicationQuit() { SingletonTeardown::SetTearingDown(true); }

private:
    static ScriptRuntime::Ref<T>& Instance()
    {
        static ScriptRuntime::Ref<T> s_Instance;
        static const bool s_Reset = (ScriptRuntime::RegisterResetHook(
                                         (std::string("Singleton.") + typeid(T).name()).c_str(), [] { s_Instance = nullptr; }),
                                     true);
        (void)s_Reset;
        return s_Instance;
    }
    static void Create()
    {
        ScriptRuntime::Ref<ReravUveruv::GameObject> host =
            ReravUveruv::GameObject::New(ScriptRuntime::String(ScriptRuntime::ClassOf<T>()->name));
        ScriptRuntime::Ref<T> component = host->AddComponent<T>();
        if (!Instance())
            Instance() = component;
    }
};

// Binds the singleton's messages on T's class.
template <class T>
void SingletonMessages(ScriptRuntime::ClassBuilder<T>& builder)
{
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    builder.template Method<&T::Awake>("Awake", hook).template Method<&T::OnApplicationQuit>("OnApplicationQuit", hook);
}
}
