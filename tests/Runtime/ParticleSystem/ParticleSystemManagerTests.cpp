// The particle module and the frame update: registration, the update list, the three phases on
// the real frame loop, job ordering, ray budgets and the culling fast-forward.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <algorithm>

namespace
{
class ParticleFrame : public ParticleWorld
{
protected:
    // A listed system holding n particles that live for the whole test; it emits no others.
    ParticleSystem* SystemWith(int n, const char* name = "Effect")
    {
        ParticleSystem* system = MakeSystem(name);
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(1000.0f);
        system->GetEmissionModule().SetEnabled(false);
        if (n > 0)
            system->Emit(n);
        else
            system->Play();
        return system;
    }
};

TEST_F(ParticleFrame, RegistrationInstallsTheModuleSlotsAndHandlers)
{
    ASSERT_NE(gParticleSystemManager, nullptr);
    EXPECT_GE(gParticleSystemManager->systems.capacity(), 32u);
    EXPECT_NE(gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.ParticleSystemEndUpdateAll, nullptr);
    ASSERT_NE(GetIParticleSystem(), nullptr);
    ParticleSystem* system = SystemWith(5);
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll();
    EXPECT_TRUE(gParticleSystemManager->jobsInFlight);
    GetIParticleSystem()->SyncJobs();
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight);
    EXPECT_EQ(system->GetParticleCount(), 5u);

    // The transform handler waits for the jobs, as the mesh handlers do.
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll();
    TransformOf(*system).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    TransformOf(*system).SendTransformChanged(0x1);
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight);
    // The after-load callback runs a whole update outside the frame.
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight);
}

TEST_F(ParticleFrame, ListMembershipBySwapRemove)
{
    ParticleSystem* a = SystemWith(1, "A");
    ParticleSystem* b = SystemWith(1, "B");
    ParticleSystem* c = SystemWith(1, "C");
    ASSERT_EQ(Listed(), 3u);
    a->AddToManager();
    EXPECT_EQ(Listed(), 3u);
    a->RemoveFromManager();
    EXPECT_EQ(a->GetManagerIndex(), -1);
    EXPECT_EQ(c->GetManagerIndex(), 0);
    EXPECT_EQ(b->GetManagerIndex(), 1);
    a->RemoveFromManager();
    EXPECT_EQ(Listed(), 2u);
}

TEST_F(ParticleFrame, HundredFramesOverSeventySystems)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 70; ++i)
        systems.push_back(SystemWith(i % 7));
    ASSERT_EQ(Listed(), 70u);
    // A deactivated system is dropped at the next frame; the one moved into its slot is still
    // prepared in that pass (its matrices follow the moved transform).
    ParticleSystem* last = systems.back();
    TransformOf(*last).SetLocalPosition(Vector3f(0.0f, 4.0f, 0.0f));
    systems[3]->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(Listed(), 69u) << "deactivation leaves the list itself";
    loop.Frame();
    EXPECT_EQ(last->GetState().localToWorld.GetPosition().y, 4.0f);
    for (int f = 0; f < 99; ++f)
        loop.Frame();
    EXPECT_EQ(Listed(), 69u);
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight);
    EXPECT_TRUE(ParticleSystemJobListsWereOnStack()) << "69 * 8 + 15 < 2000";
    for (ParticleSystem* s : systems)
        if (s != systems[3])
            EXPECT_GT(s->GetState().playbackTime, 0.0f);

    // A system whose game object is gone is dropped by the preparation pass; the system moved
    // into its slot is still prepared in the same pass.
    ParticleSystem* loose = ProduceObject<ParticleSystem>();
    loose->AddToManager();
    const int slot = loose->GetManagerIndex();
    ParticleSystem* moved = SystemWith(1, "Last");
    ASSERT_EQ(moved->GetManagerIndex(), slot + 1);
    TransformOf(*moved).SetLocalPosition(Vector3f(0.0f, 9.0f, 0.0f));
    loop.Frame();
    EXPECT_EQ(loose->GetManagerIndex(), -1);
    EXPECT_EQ(moved->GetManagerIndex(), slot);
    EXPECT_EQ(moved->GetState().localToWorld.GetPosition().y, 9.0f);
    DestroySingleObject(loose);

    // Stopped and empty: retired at the end of the frame.
    ParticleSystem* empty = systems[0];
    ASSERT_EQ(empty->GetParticleCount(), 0u);
    empty->Stop();
    loop.Frame();
    EXPECT_EQ(empty->GetManagerIndex(), -1);
    EXPECT_FALSE(empty->IsPlaying());

    // A frame with delta time 0 prepares and runs nothing, but still retires.
    ParticleSystem* other = systems[7];
    ASSERT_EQ(other->GetParticleCount(), 0u);
    const float before = systems[1]->GetState().playbackTime;
    other->Stop();
    loop.time->SetTimeScale(0.0f);
    loop.Frame();
    loop.time->SetTimeScale(1.0f);
    EXPECT_EQ(systems[1]->GetState().playbackTime, before);
    EXPECT_EQ(other->GetManagerIndex(), -1);
}

std::vector<size_t>& JobOrder()
{
    static std::vector<size_t> s_Order;
    return s_Order;
}

void RecordJob(ParticleSystem& system)
{
    JobOrder().push_back(system.GetParticleCount());
}

TEST_F(ParticleFrame, ShortListsAreSortedLargestFirst)
{
    // With 0 workers the jobs run in list order, so the observed order is the scheduled one.
    for (int count : {64, 65})
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < count; ++i)
            systems.push_back(SystemWith(i + 1));
        JobOrder().clear();
        SetParticleJobObserverForTests(&RecordJob);
        loop.Frame();
        SetParticleJobObserverForTests(nullptr);
        ASSERT_EQ(JobOrder().size(), size_t(count));
        if (count == 64)
            EXPECT_TRUE(std::is_sorted(JobOrder().rbegin(), JobOrder().rend())) << "largest first";
        else
            EXPECT_EQ(JobOrder().front(), 1u) << "list order: not sorted";
        for (ParticleSystem* s : systems)
            s->GetGameObject().Deactivate(kNormalDeactivate);
        EXPECT_EQ(Listed(), 0u);
    }
}

TEST_F(ParticleFrame, LongJobListsLeaveTheStack)
{
    // 248 * 8 + 15 < 2000 <= 249 * 8 + 15.
    for (int i = 0; i < 248; ++i)
        SystemWith(0);
    loop.Frame();
    EXPECT_TRUE(ParticleSystemJobListsWereOnStack());
    SystemWith(0);
    loop.Frame();
    EXPECT_FALSE(ParticleSystemJobListsWereOnStack());
}

TEST_F(ParticleFrame, CollisionJobsCompleteInsideBeginUpdateAll)
{
    ParticleSystem* colliding = SystemWith(3, "Colliding");
    ParticleSystem* plain = SystemWith(3, "Plain");
    colliding->GetCollisionModule().SetEnabled(true);
    const float before = colliding->GetState().playbackTime;
    loop.time->Update();
    ParticleSystem::BeginUpdateAll();
    EXPECT_GT(colliding->GetState().playbackTime, before) << "done before BeginUpdateAll returns";
    ParticleSystem::EndUpdateAll();
    EXPECT_GT(plain->GetState().playbackTime, 0.0f);
}

TEST_F(ParticleFrame, RayBudgetsShareTheQualityBudget)
{
    ParticleSystem* big = SystemWith(100, "Big");
    ParticleSystem* small = SystemWith(10, "Small");
    ParticleSystem* none = SystemWith(0, "None");
    for (ParticleSystem* s : {big, small, none})
    {
        s->GetCollisionModule().SetEnabled(true);
        s->GetCollisionModule().SetType(CollisionModule::kWorldCollision);
        s->GetCollisionModule().SetQuality(1);
    }
    // Without quality settings the default level's budget, 4, is shared.
    ParticleSystem::AssignRayBudgets();
    EXPECT_EQ(big->GetRayBudget() + small->GetRayBudget() + none->GetRayBudget(), 4);
    EXPECT_EQ(none->GetRayBudget(), 0);

    // A budget of 60: 20 each first, then the rest fills the largest need in list order.
    QualitySettings* quality = ProduceObject<QualitySettings>();
    quality->Reset();
    quality->GetCurrentForEdit().particleRaycastBudget = 60;
    SetManagerPtrInContext(kQualitySettings, quality);
    ParticleSystem::AssignRayBudgets();
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(quality);
    EXPECT_EQ(big->GetRayBudget(), 50);
    EXPECT_EQ(small->GetRayBudget(), 10);
    EXPECT_EQ(none->GetRayBudget(), 0);

    // High quality: every particle, every frame.
    big->GetCollisionModule().SetQuality(0);
    ParticleSystem::AssignRayBudgets();
    EXPECT_EQ(big->GetRayBudget(), 100);

    // Low quality: the first frame counts down from 4; the fifth frame casts, then every fifth.
    small->GetCollisionModule().SetQuality(2);
    std::vector<int> casting;
    for (int frame = 1; frame <= 11; ++frame)
    {
        ParticleSystem::AssignRayBudgets();
        if (small->GetRayBudget() > 0)
            casting.push_back(frame);
    }
    EXPECT_EQ(casting, (std::vector<int>{5, 10}));
}

TEST_F(ParticleFrame, CullingFastForwardsOnVisibility)
{
    ParticleSystem* looping = SystemWith(2, "Looping");
    looping->Play();
    looping->GetState().playbackTime = 1.0f;
    looping->Cull();
    EXPECT_EQ(looping->GetManagerIndex(), -1);
    EXPECT_TRUE(looping->GetState().culled);
    // Culled 12.5 s ago (the frame clock caps a single frame's step, so the cull time is moved).
    loop.Frames(3);
    looping->GetState().cullTime = loop.time->GetCurTime() - 12.5;
    looping->RendererBecameVisible();
    EXPECT_FALSE(looping->GetState().culled);
    EXPECT_NEAR(looping->GetState().playbackTime, 1.0f + 2.5f, 1e-3) << "12.5 s modulo the 5 s cycle";
    EXPECT_GE(looping->GetManagerIndex(), 0);

    ParticleSystem* once = SystemWith(2, "Once");
    once->GetReadOnlyState().looping = false;
    once->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f);
    once->Play();
    once->Cull();
    loop.Frame();
    once->GetState().cullTime = loop.time->GetCurTime() - 10.0;
    once->RendererBecameVisible();
    EXPECT_EQ(once->GetParticleCount(), 0u);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsStopped());
}

TEST_F(ParticleFrame, ParentChangeCopiesTheRootsPlayOnAwake)
{
    ParticleSystem* root = MakeSystem("Root");
    ParticleSystem* child = MakeSystem("Child");
    ParticleSystem* grandchild = MakeSystem("Grandchild");
    root->GetReadOnlyState().playOnAwake = false;
    TransformOf(*child).SetParent(&TransformOf(*root));
    TransformOf(*grandchild).SetParent(&TransformOf(*child));
    child->GetReadOnlyState().playOnAwake = true;
    grandchild->GetReadOnlyState().playOnAwake = true;
    EXPECT_EQ(grandchild->GetRootSystem(), root);
    grandchild->TransformChanged(0x20 | 0x100);
    EXPECT_TRUE(child->GetReadOnlyState().playOnAwake) << "0x100 set: nothing copied";
    grandchild->TransformChanged(0x20);
    EXPECT_FALSE(child->GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(grandchild->GetReadOnlyState().playOnAwake);
}
} // namespace

namespace
{
class ParticleFrameDestroy : public ParticleWorld
{
};

TEST_F(ParticleFrameDestroy, DestroyingAListedSystemWhileItsJobIsPendingWaitsForIt)
{
    ParticleSystem* keep = MakeSystem("Keep");
    keep->Play();
    Korvo::GameObject* go = MakeObject("Doomed");
    SetIsWorldPlaying(false);
    ParticleSystem* doomed = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
    SetIsWorldPlaying(true);
    doomed->Play();
    loop.time->Update();
    ParticleSystem::BeginUpdateAll();
    ASSERT_TRUE(gParticleSystemManager->jobsInFlight);
    DestroyObjectHighLevel(go, true);
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight) << "the jobs were waited for first";
    EXPECT_EQ(Listed(), 1u);
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(keep->GetManagerIndex(), 0);
}
} // namespace
