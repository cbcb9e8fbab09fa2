#pragma once
// The object model with transforms, the time manager, the delayed-call manager and the particle
// system registered once per test binary; a fixture with the frame loop on a virtual clock, the job
// system (0 workers unless asked), the particle module installed, and helpers that make active
// game objects with a particle system.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "tests/Shared/HeadlessFrameLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace particletest
{
// A program's own test classes register here (set before the first fixture starts).
inline void (*&ExtraClassRegistration())()
{
    static void (*s_Register)() = nullptr;
    return s_Register;
}

inline void StartObjectsOnce()
{
    static bool s_Started = [] {
        FILE* quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_TimeManager();
        RegisterClass_Transform();
        RegisterClass_Behaviour();
        RegisterClass_DelayedCallManager();
        RegisterClass_QualitySettings();
        RegisterClass_ParticleSystem();
        if (ExtraClassRegistration() != nullptr)
            ExtraClassRegistration()();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        SetConsoleFile(nullptr);
        std::fclose(quiet);
        return true;
    }();
    (void)s_Started;
}
struct ObjectsStart
{
    ObjectsStart() { StartObjectsOnce(); }
};
} // namespace particletest

class ParticleWorld : private particletest::ObjectsStart, public ::testing::Test
{
protected:
    explicit ParticleWorld(int workers = 0)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        InitializeParticleSystemModule();
        SetIsWorldPlaying(true);
    }
    ~ParticleWorld() override
    {
        ParticleSystem::SyncJobs(true);
        // A parent takes its children with it: each object is destroyed only while it still exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectHighLevel(object, true);
        CleanupParticleSystemModule();
        SetIsWorldPlaying(false);
        DestroyJobQueue();
    }

    Korvo::GameObject* MakeObject(const char* name = "Effect")
    {
        Korvo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go->GetInstanceID());
        return go;
    }
    // Idle: made while the world is not playing, so play-on-awake does not start it.
    ParticleSystem* MakeSystem(const char* name = "Effect")
    {
        Korvo::GameObject* go = MakeObject(name);
        SetIsWorldPlaying(false);
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
        SetIsWorldPlaying(true);
        return system;
    }
    static Transform& TransformOf(ParticleSystem& system)
    {
        return *static_cast<Transform*>(system.GetGameObject().QueryComponentTransform());
    }
    static size_t Listed() { return gParticleSystemManager->systems.size(); }

    HeadlessFrameLoop loop;
    std::vector<int> m_Objects;
};
