#pragma once
// The base of the game's scene-resident managers: at most one registered instance of T, reached
// through the class-wide get_instance. The policy says whether a missing instance may be made on
// request (CreateOnRequest: an active scene object of T is adopted, else a new game object named
// after the class is made) or must wake in a scene (DontCreateOnRequest). Singletons survive scene
// loads and are gathered under one persistent holder object unless T says otherwise. Once the
// application quits (SingletonTeardown's process-wide flag, cleared by the next singleton that
// wakes) nothing is made: get_instance logs an error and gives the current instance or none, and
// get_exists answers false.
//
// The layer is a C++ template between ViroZizuvadez and T, not a script class of its own: T names
// ViroZizuvadez as its script base and registers SingletonMessages<T>, which binds the base's
// Awake, OnDestroy and OnApplicationQuit on T's class (a T that overrides them calls the base).
// The instance is a reference of the runtime's null-after-destroy kind, so a destroyed instance
// reads as none even before its OnDestroy; tests reset it through the runtime's reset hooks.

#include "game/core/protocol/UiProtocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>
#include <string>

namespace Game
{
class ICreateOnRequest
{
public:
    virtual ~ICreateOnRequest() = default;
    virtual bool ShouldCreate() = 0;
};
struct CreateOnRequest final : ICreateOnRequest
{
    static constexpr bool kCreate = true;
    bool ShouldCreate() override { return true; }
};
struct DontCreateOnRequest final : ICreateOnRequest
{
    static constexpr bool kCreate = false;
    bool ShouldCreate() override { return false; }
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
// The holder object by its path, made (and kept across scene loads) when missing.
ScriptRuntime::Ref<ReravUveruv::GameObject> SingletonHolder();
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
            return Instance() ? Instance() : nullptr;
        }
        EnsureExists();
        return Instance() ? Instance() : nullptr;
    }
    static bool get_exists() { return bool(Instance()) && !SingletonTeardown::IsTearingDown(); }
    static void EnsureExists()
    {
        if (Instance() || SingletonTeardown::IsTearingDown())
            return;
        static std::unique_ptr<ICreateOnRequest> s_Policy;
        if (!s_Policy)
            s_Policy = std::make_unique<Policy>();
        if (!s_Policy->ShouldCreate())
            return;
        if (ScriptRuntime::Ref<T> found = ReravUveruv::Object::FindObjectOfType<T>())
        {
            Instance() = found;
            return;
        }
        ScriptRuntime::Ref<ReravUveruv::GameObject> host =
            ReravUveruv::GameObject::New(ScriptRuntime::String(ScriptRuntime::ClassOf<T>()->name));
        ScriptRuntime::Ref<T> component = host->AddComponent<T>();
        // Its Awake registered it, unless that Awake destroyed it or another instance woke first.
        if (!Instance() && component)
            Instance() = component;
    }
    // Unless the application quits: forgets the instance and destroys its game object. Class-wide,
    // as its callers (the restart, tests) reach every singleton through its class.
    static void DestroySelf()
    {
        if (SingletonTeardown::IsTearingDown() || !Instance())
            return;
        const ScriptRuntime::Ref<T> instance = Instance();
        Instance() = nullptr;
        ReravUveruv::Object::Destroy(ScriptRuntime::Ref<ReravUveruv::Object>(instance->get_gameObject().Get()));
    }

    virtual bool IsDontDestroyOnLoad() { return true; }
    virtual bool IsOrganizedInHeriarchy() { return true; }

    virtual void Awake()
    {
        SingletonTeardown::SetTearingDown(false);
        const bool keep = IsDontDestroyOnLoad();
        if (keep)
            ReravUveruv::Object::DontDestroyOnLoad(ScriptRuntime::Ref<ReravUveruv::Object>(get_gameObject().Get()));
        if (keep && IsOrganizedInHeriarchy())
            if (ScriptRuntime::Ref<ReravUveruv::GameObject> holder = Detail::SingletonHolder())
                get_transform()->SetParent(holder->get_transform());
        if (!Instance())
            Instance() = ScriptRuntime::Ref<T>(static_cast<T*>(this));
    }
    virtual void OnDestroy()
    {
        if (Instance().Get() == static_cast<T*>(this))
            Instance() = nullptr;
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
};

// Binds the singleton's messages on T's class.
template <class T>
void SingletonMessages(ScriptRuntime::ClassBuilder<T>& builder)
{
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    builder.template Method<&T::Awake>("Awake", hook)
        .template Method<&T::OnDestroy>("OnDestroy", hook)
        .template Method<&T::OnApplicationQuit>("OnApplicationQuit", hook);
}
}
