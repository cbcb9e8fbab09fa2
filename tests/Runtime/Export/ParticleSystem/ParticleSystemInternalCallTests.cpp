// The particle internal calls as the script fronts reach them: the 38 names in order with their
// lookup texts, the job wait of the system calls (and none for the renderer and GetRate), bytes as
// booleans, null and destroyed targets, the rate read, the hierarchy walk of Play, Stop and
// IsAlive, and the renderer's fields.

#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ParticleSystem/ParticleSystemInternalCalls.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace RU = ReravUveruv;
using ScriptRuntime::Ref;

const bool s_ParticleClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                    [] {
                                        RegisterClass_Mesh();
                                        RegisterClass_Renderer();
                                        RegisterClass_Shader();
                                        Korvo::RegisterClass_Material();
                                        RegisterClass_QualitySettings();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleSystemRenderer();
                                    },
                                true);

template <class F>
std::string Raised(F&& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        return e.GetTypeName() + ": " + e.what();
    }
    return "nothing";
}

class ParticleInternalCallTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        CreateJobQueue("Korvo Job System", "Worker Thread", 1);
        InitializeParticleSystemModule();
        SetIsWorldPlaying(true);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs(true);
        SetParticleJobObserverForTests(nullptr);
        ObjectApiTests::DestroyAllGameObjects();
        CleanupParticleSystemModule();
        SetIsWorldPlaying(false);
        DestroyJobQueue();
        ObjectApiTest::TearDown();
    }
    // An idle system on a new game object (under `parent` when given), with its renderer.
    ParticleSystem* System(const char* name, Korvo::GameObject* parent = nullptr)
    {
        Korvo::GameObject* go = MakeGameObject(name);
        if (parent != nullptr)
            static_cast<::Transform*>(go->QueryComponentTransform())
                ->SetParent(static_cast<::Transform*>(parent->QueryComponentTransform()));
        SetIsWorldPlaying(false);
        auto* system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
        SetIsWorldPlaying(true);
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(100.0f);
        return system;
    }
    static ScriptingObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
    static RU::ParticleSystem& Front(ParticleSystem* system) { return *static_cast<RU::ParticleSystem*>(Wrap(system)); }
    static ::ParticleSystemRenderer* RendererOf(ParticleSystem* system)
    {
        return static_cast<::ParticleSystemRenderer*>(
            system->GetGameObject().QueryComponentExactTypeImplementation(::ParticleSystemRenderer::GetClassIDStatic()));
    }
};

// [SECTION] Names

TEST_F(ParticleInternalCallTest, TheNamesRegisterInOrderAndResolveByTheirLookupText)
{
    const char* const expected[] = {
        "ReravUveruv.ParticleSystem/EmissionModule::SetEnabled",
        "ReravUveruv.ParticleSystem/EmissionModule::GetRate",
        "ReravUveruv.ParticleSystem::get_isPlaying",
        "ReravUveruv.ParticleSystem::get_isStopped",
        "ReravUveruv.ParticleSystem::set_loop",
        "ReravUveruv.ParticleSystem::get_duration",
        "ReravUveruv.ParticleSystem::set_startSize",
        "ReravUveruv.ParticleSystem::INTERNAL_set_startColor",
        "ReravUveruv.ParticleSystem::get_startLifetime",
        "ReravUveruv.ParticleSystem::set_maxParticles",
        "ReravUveruv.ParticleSystem::Internal_Play",
        "ReravUveruv.ParticleSystem::Internal_Stop",
        "ReravUveruv.ParticleSystem::Internal_IsAlive",
        "ReravUveruv.ParticleSystem::INTERNAL_CALL_Emit",
        "ReravUveruv.ParticleSystemRenderer::get_renderMode",
        "ReravUveruv.ParticleSystemRenderer::set_renderMode",
        "ReravUveruv.ParticleSystemRenderer::get_lengthScale",
        "ReravUveruv.ParticleSystemRenderer::set_lengthScale",
        "ReravUveruv.ParticleSystemRenderer::get_velocityScale",
        "ReravUveruv.ParticleSystemRenderer::set_velocityScale",
        "ReravUveruv.ParticleSystemRenderer::get_cameraVelocityScale",
        "ReravUveruv.ParticleSystemRenderer::set_cameraVelocityScale",
        "ReravUveruv.ParticleSystemRenderer::get_normalDirection",
        "ReravUveruv.ParticleSystemRenderer::set_normalDirection",
        "ReravUveruv.ParticleSystemRenderer::get_alignment",
        "ReravUveruv.ParticleSystemRenderer::set_alignment",
        "ReravUveruv.ParticleSystemRenderer::INTERNAL_get_pivot",
        "ReravUveruv.ParticleSystemRenderer::INTERNAL_set_pivot",
        "ReravUveruv.ParticleSystemRenderer::get_sortMode",
        "ReravUveruv.ParticleSystemRenderer::set_sortMode",
        "ReravUveruv.ParticleSystemRenderer::get_sortingFudge",
        "ReravUveruv.ParticleSystemRenderer::set_sortingFudge",
        "ReravUveruv.ParticleSystemRenderer::get_minParticleSize",
        "ReravUveruv.ParticleSystemRenderer::set_minParticleSize",
        "ReravUveruv.ParticleSystemRenderer::get_maxParticleSize",
        "ReravUveruv.ParticleSystemRenderer::set_maxParticleSize",
        "ReravUveruv.ParticleSystemRenderer::get_mesh",
        "ReravUveruv.ParticleSystemRenderer::set_mesh",
    };
    std::vector<std::string> names;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        if (std::string(kInternalCallRows[i].name).rfind("ReravUveruv.ParticleSystem", 0) == 0)
        {
            names.push_back(kInternalCallRows[i].name);
            EXPECT_EQ(scripting_resolve_internal_call(kInternalCallRows[i].signature), kInternalCallRows[i].function)
                << kInternalCallRows[i].signature;
        }
    EXPECT_EQ(names, std::vector<std::string>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.ParticleSystem::set_loop(System.Boolean)"),
              (const void*)&RU::ParticleSystem_Set_Custom_PropLoop);
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.ParticleSystem::INTERNAL_set_startColor(ReravUveruv.Color&)"),
              (const void*)&RU::ParticleSystem_CUSTOM_INTERNAL_set_startColor);
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.ParticleSystem/EmissionModule::GetRate("
                                              "ReravUveruv.ParticleSystem,ReravUveruv.ParticleSystem/MinMaxCurve&)"),
              (const void*)&RU::ParticleSystem_EmissionModule_CUSTOM_GetRate);

    RU::InternalCall<void (*)(ScriptingObject*)> missing("ReravUveruv.ParticleSystem::Internal_Pause(ReravUveruv.ParticleSystem)");
    const std::string raised = Raised([&] { missing(nullptr); });
    EXPECT_NE(raised.find("MissingMethodException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("ReravUveruv.ParticleSystem::Internal_Pause(ReravUveruv.ParticleSystem)"), std::string::npos)
        << raised;
}

// [SECTION] Jobs

std::atomic<bool> s_Hold{false};
std::atomic<bool> s_Released{false};
void HoldJob(ParticleSystem&)
{
    while (s_Hold.load())
        std::this_thread::yield();
}

TEST_F(ParticleInternalCallTest, SystemCallsWaitForTheJobsAndTheRendererAndRateDoNot)
{
    ParticleSystem* system = System("Effect");
    system->Emit(3);
    s_Hold = true;
    s_Released = false;
    SetParticleJobObserverForTests(&HoldJob);
    loop->time->Update();
    ParticleSystem::BeginUpdateAll();
    ASSERT_TRUE(gParticleSystemManager->jobsInFlight);
    // The renderer and the rate answer while the job is held.
    RU::ParticleSystemRenderer_Set_Custom_PropLengthScale(Wrap(RendererOf(system)), 3.0f);
    RU::ParticleSystem::MinMaxCurve rate;
    RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(Wrap(system), rate);
    EXPECT_TRUE(gParticleSystemManager->jobsInFlight);
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s_Released = true;
        s_Hold = false;
    });
    EXPECT_TRUE(FromScriptingBool(RU::ParticleSystem_Get_Custom_PropIsPlaying(Wrap(system))));
    EXPECT_TRUE(s_Released.load()) << "get_isPlaying returned only after the job ran";
    EXPECT_FALSE(gParticleSystemManager->jobsInFlight);
    releaser.join();
    ParticleSystem::EndUpdateAll();
}

// [SECTION] Values

TEST_F(ParticleInternalCallTest, BytesAreBooleansAndTheCallsReachTheSystem)
{
    ParticleSystem* system = System("Effect");
    ScriptingObject* self = Wrap(system);
    system->GetReadOnlyState().looping = false;
    RU::ParticleSystem_Set_Custom_PropLoop(self, 2);
    EXPECT_TRUE(system->GetReadOnlyState().looping);
    RU::ParticleSystem_Set_Custom_PropStartSize(self, 4.0f);
    EXPECT_EQ(system->GetInitialModule().GetSizeCurve().scalar, 4.0f);
    RU::Color color(1.0f, 0.5f, 0.0f, 1.0f);
    RU::ParticleSystem_CUSTOM_INTERNAL_set_startColor(self, color);
    EXPECT_EQ(system->GetInitialModule().GetColor().maxColor, ColorRGBA32(255, 128, 0, 255));
    RU::ParticleSystem_Set_Custom_PropMaxParticles(self, -5); // written as given: no range check
    EXPECT_EQ(system->GetInitialModule().GetMaxNumParticles(), -5);
    RU::ParticleSystem_Set_Custom_PropMaxParticles(self, 100);
    EXPECT_EQ(RU::ParticleSystem_Get_Custom_PropDuration(self), system->GetLengthInSec());
    EXPECT_EQ(RU::ParticleSystem_Get_Custom_PropStartLifetime(self), 100.0f);

    EXPECT_FALSE(FromScriptingBool(RU::ParticleSystem_CUSTOM_Internal_Play(self)));
    EXPECT_TRUE(system->IsPlaying());
    RU::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, 7);
    EXPECT_EQ(system->GetParticleCount(), 7u);
    EXPECT_TRUE(FromScriptingBool(RU::ParticleSystem_CUSTOM_Internal_IsAlive(self)));
    EXPECT_FALSE(FromScriptingBool(RU::ParticleSystem_CUSTOM_Internal_Stop(self)));
    EXPECT_TRUE(FromScriptingBool(RU::ParticleSystem_Get_Custom_PropIsPlaying(self))) << "stopping, still alive";

    system->GetState().invalidateProcedural = false;
    RU::ParticleSystem_EmissionModule_CUSTOM_SetEnabled(self, 0);
    EXPECT_FALSE(system->GetEmissionModule().GetEnabled());
    EXPECT_TRUE(system->GetState().invalidateProcedural) << "off the closed-form path";
    RU::ParticleSystem_EmissionModule_CUSTOM_SetEnabled(self, 9);
    EXPECT_TRUE(system->GetEmissionModule().GetEnabled());
}

// Edge values through every call of a live system and its renderer, from one table: each is
// written as given (no call checks a range), the system still simulates, and the components'
// consistency checks refuse what they cannot hold.
TEST_F(ParticleInternalCallTest, EdgeValuesAreWrittenAsGivenAndTheSystemStillRuns)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ParticleSystem* system = System("Edge");
    ::ParticleSystemRenderer* renderer = RendererOf(system);
    ScriptingObject* self = Wrap(system);
    ScriptingObject* drawn = Wrap(renderer);
    system->GetInitialModule().SetMaxNumParticles(64);
    struct Edge
    {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Edge> edges = {
        {"loop 255", [&] { RU::ParticleSystem_Set_Custom_PropLoop(self, 255); }},
        {"start size NaN", [&] { RU::ParticleSystem_Set_Custom_PropStartSize(self, nan); }},
        {"start size -inf", [&] { RU::ParticleSystem_Set_Custom_PropStartSize(self, -inf); }},
        {"start size 1e30", [&] { RU::ParticleSystem_Set_Custom_PropStartSize(self, 1e30f); }},
        {"start colour NaN and inf",
         [&] {
             RU::Color color(nan, inf, -inf, 2.0f);
             RU::ParticleSystem_CUSTOM_INTERNAL_set_startColor(self, color);
         }},
        {"emit INT_MIN", [&] { RU::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, INT_MIN); }},
        {"emit INT_MAX (capped by the store)", [&] { RU::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, INT_MAX); }},
        {"play", [&] { RU::ParticleSystem_CUSTOM_Internal_Play(self); }},
        {"emission byte 128", [&] { RU::ParticleSystem_EmissionModule_CUSTOM_SetEnabled(self, 128); }},
        {"render mode 99", [&] { RU::ParticleSystemRenderer_Set_Custom_PropRenderMode(drawn, 99); }},
        {"render mode -1", [&] { RU::ParticleSystemRenderer_Set_Custom_PropRenderMode(drawn, -1); }},
        {"sort mode INT_MAX", [&] { RU::ParticleSystemRenderer_Set_Custom_PropSortMode(drawn, INT_MAX); }},
        {"alignment -7", [&] { RU::ParticleSystemRenderer_Set_Custom_PropAlignment(drawn, -7); }},
        {"length scale NaN", [&] { RU::ParticleSystemRenderer_Set_Custom_PropLengthScale(drawn, nan); }},
        {"velocity scale inf", [&] { RU::ParticleSystemRenderer_Set_Custom_PropVelocityScale(drawn, inf); }},
        {"camera velocity scale -inf",
         [&] { RU::ParticleSystemRenderer_Set_Custom_PropCameraVelocityScale(drawn, -inf); }},
        {"normal direction 5", [&] { RU::ParticleSystemRenderer_Set_Custom_PropNormalDirection(drawn, 5.0f); }},
        {"sorting fudge NaN", [&] { RU::ParticleSystemRenderer_Set_Custom_PropSortingFudge(drawn, nan); }},
        {"min size -1", [&] { RU::ParticleSystemRenderer_Set_Custom_PropMinParticleSize(drawn, -1.0f); }},
        {"max size NaN", [&] { RU::ParticleSystemRenderer_Set_Custom_PropMaxParticleSize(drawn, nan); }},
        {"pivot inf",
         [&] {
             RU::Vector3 pivot(inf, nan, -inf);
             RU::ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(drawn, pivot);
         }},
        {"mesh null", [&] { RU::ParticleSystemRenderer_Set_Custom_PropMesh(drawn, nullptr); }},
        {"max particles -1", [&] { RU::ParticleSystem_Set_Custom_PropMaxParticles(self, -1); }},
        {"emit 3 past a negative limit", [&] { RU::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, 3); }},
    };
    for (const Edge& edge : edges)
    {
        EXPECT_EQ(Raised(edge.call), "nothing") << edge.name;
        system->Simulate(0.05f, false);
        RU::ParticleSystem::MinMaxCurve rate;
        RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(self, rate);
        RU::Vector3 pivot;
        RU::ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(drawn, pivot);
        EXPECT_LE(system->GetParticleCount(), 64u) << edge.name;
    }
    EXPECT_EQ(renderer->GetRenderMode(), uint16_t(-1)) << "written as given";
    EXPECT_EQ(system->GetInitialModule().GetMaxNumParticles(), -1) << "written as given";
    system->GetInitialModule().CheckConsistency();
    renderer->CheckConsistency();
    EXPECT_EQ(system->GetInitialModule().GetMaxNumParticles(), 0);
    EXPECT_EQ(renderer->GetData().m_MinParticleSize, 0.0f);
    EXPECT_EQ(renderer->GetData().m_NormalDirection, 1.0f);
}

TEST_F(ParticleInternalCallTest, RateReadsConstantsAndRefusesCurves)
{
    ParticleSystem* system = System("Effect");
    MinMaxCurve& rate = system->GetEmissionModule().GetEmissionData().rate;
    RU::ParticleSystem::MinMaxCurve out;
    rate.SetScalar(10.0f);
    RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(Wrap(system), out);
    EXPECT_EQ(out.m_Mode, 0);
    EXPECT_EQ(out.m_ConstantMin, 0.0f);
    EXPECT_EQ(out.m_ConstantMax, 10.0f);

    rate.scalar = 1.0f;
    SetPolynomialCurveToValue(rate.GetMin(), rate.polyCurves.min, 5.0f);
    SetPolynomialCurveToValue(rate.GetMax(), rate.polyCurves.max, 20.0f);
    rate.SetState(kMMCTwoConstants);
    RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(Wrap(system), out);
    EXPECT_EQ(out.m_Mode, 3);
    EXPECT_EQ(out.m_ConstantMin, 5.0f);
    EXPECT_EQ(out.m_ConstantMax, 20.0f);

    ConsoleCapture console;
    rate.SetState(kMMCCurve);
    out.m_ConstantMin = 1.5f;
    out.m_ConstantMax = 2.5f;
    RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(Wrap(system), out);
    EXPECT_EQ(out.m_Mode, 1);
    EXPECT_EQ(out.m_ConstantMin, 1.5f) << "the caller's constants stay";
    EXPECT_EQ(out.m_ConstantMax, 2.5f);
    EXPECT_TRUE(console.Contains("Reading particle curves from script is unsupported unless they are in constant mode"));

    rate.minMaxState = int16_t(-2);
    RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(Wrap(system), out);
    EXPECT_EQ(out.m_Mode, -2) << "sign-extended from 16 bits";

    // The script side starts from zeros.
    rate.SetState(kMMCCurve);
    const RU::ParticleSystem::MinMaxCurve fromScript = Front(system).get_emission().get_rate();
    EXPECT_EQ(fromScript.m_ConstantMin, 0.0f);
    EXPECT_EQ(fromScript.m_ConstantMax, 0.0f);
    EXPECT_EQ(fromScript.m_CurveMin, nullptr);
}

TEST_F(ParticleInternalCallTest, NullAndDestroyedTargets)
{
    ParticleSystem* system = System("Gone");
    ::ParticleSystemRenderer* renderer = RendererOf(system);
    ASSERT_NE(renderer, nullptr);
    ScriptingObject* self = Wrap(system);
    ScriptingObject* drawn = Wrap(renderer);
    ScriptRuntime::Ref<ScriptingObject> keepSelf(self), keepDrawn(drawn);
    DestroyObjectHighLevel(&system->GetGameObject());
    for (ScriptingObject* target : {(ScriptingObject*)nullptr, self})
    {
        RU::Color color;
        RU::Vector3 pivot;
        const std::vector<std::function<void()>> calls = {
            [&] { RU::ParticleSystem_Get_Custom_PropIsPlaying(target); },
            [&] { RU::ParticleSystem_Get_Custom_PropIsStopped(target); },
            [&] { RU::ParticleSystem_Set_Custom_PropLoop(target, 1); },
            [&] { RU::ParticleSystem_Get_Custom_PropDuration(target); },
            [&] { RU::ParticleSystem_Set_Custom_PropStartSize(target, 1.0f); },
            [&] { RU::ParticleSystem_CUSTOM_INTERNAL_set_startColor(target, color); },
            [&] { RU::ParticleSystem_Get_Custom_PropStartLifetime(target); },
            [&] { RU::ParticleSystem_Set_Custom_PropMaxParticles(target, -1); },
            [&] { RU::ParticleSystem_CUSTOM_Internal_Play(target); },
            [&] { RU::ParticleSystem_CUSTOM_Internal_Stop(target); },
            [&] { RU::ParticleSystem_CUSTOM_Internal_IsAlive(target); },
            [&] { RU::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(target, 1 << 30); },
        };
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(Raised(calls[i]).rfind("System.NullReferenceException", 0), 0u) << i;
        ScriptingObject* rendererTarget = target == nullptr ? nullptr : drawn;
        const std::vector<std::function<void()>> rendererCalls = {
            [&] { RU::ParticleSystemRenderer_Set_Custom_PropRenderMode(rendererTarget, 99); },
            [&] { RU::ParticleSystemRenderer_Get_Custom_PropSortingFudge(rendererTarget); },
            [&] { RU::ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(rendererTarget, pivot); },
            [&] { RU::ParticleSystemRenderer_Get_Custom_PropMesh(rendererTarget); },
            [&] { RU::ParticleSystemRenderer_Set_Custom_PropMesh(rendererTarget, nullptr); },
        };
        for (size_t i = 0; i < rendererCalls.size(); ++i)
            EXPECT_EQ(Raised(rendererCalls[i]).rfind("System.NullReferenceException", 0), 0u) << i;
        // The emission module's calls do nothing at all.
        EXPECT_EQ(Raised([&] { RU::ParticleSystem_EmissionModule_CUSTOM_SetEnabled(target, 0); }), "nothing");
        RU::ParticleSystem::MinMaxCurve rate;
        rate.m_Mode = 7;
        EXPECT_EQ(Raised([&] { RU::ParticleSystem_EmissionModule_CUSTOM_GetRate(target, rate); }), "nothing");
        EXPECT_EQ(rate.m_Mode, 7) << "nothing written";
    }
}

// [SECTION] Hierarchy

std::vector<std::string> s_Played;
TEST_F(ParticleInternalCallTest, PlayStopAndIsAliveWalkTheHierarchy)
{
    ParticleSystem* a = System("A");
    ParticleSystem* b = System("B", &a->GetGameObject());
    ParticleSystem* c = System("C", &b->GetGameObject());
    Front(a).Play(false);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    Front(a).Stop(true);
    a->Clear();
    Front(a).Play(true);
    EXPECT_TRUE(a->IsPlaying() && b->IsPlaying() && c->IsPlaying());
    EXPECT_GE(b->GetManagerIndex(), a->GetManagerIndex());
    EXPECT_GT(c->GetManagerIndex(), b->GetManagerIndex()) << "played in the order A, B, C";

    for (ParticleSystem* s : {a, b, c})
    {
        s->Stop();
        s->Clear(true, false);
        s->GetState().playing = false;
    }
    EXPECT_FALSE(Front(a).IsAlive(true));
    c->Emit(1);
    EXPECT_TRUE(Front(a).IsAlive(true)) << "only C alive";
    EXPECT_FALSE(Front(a).IsAlive(false));

    // A -> G (no particle system) -> C: C is left out.
    Korvo::GameObject* g = MakeGameObject("G");
    ParticleSystem* a2 = System("A2");
    static_cast<::Transform*>(g->QueryComponentTransform())
        ->SetParent(static_cast<::Transform*>(a2->GetGameObject().QueryComponentTransform()));
    ParticleSystem* c2 = System("C2", g);
    Front(a2).Play(true);
    EXPECT_TRUE(a2->IsPlaying());
    EXPECT_FALSE(c2->IsPlaying());

    ScriptRuntime::Ref<ScriptingObject> keep(Wrap(a2));
    RU::ParticleSystem& front = Front(a2);
    DestroyObjectHighLevel(&a2->GetGameObject());
    EXPECT_EQ(Raised([&] { front.Play(true); }).rfind("System.NullReferenceException", 0), 0u);
}

// The iterator delegate's asynchronous form runs its functions, as combined when it began, on
// another thread with the system, and EndInvoke returns the last result.
std::atomic<int> s_Iterated{0};
std::atomic<bool> s_IteratedElsewhere{false};
std::atomic<ScriptingObject*> s_IteratedSystem{nullptr};
std::thread::id s_TestThread;
bool IterateTrue(Ref<RU::ParticleSystem> system)
{
    ++s_Iterated;
    s_IteratedSystem = system.Get();
    s_IteratedElsewhere = std::this_thread::get_id() != s_TestThread;
    return true;
}
bool IterateFalse(Ref<RU::ParticleSystem>)
{
    ++s_Iterated;
    return false;
}
bool IterateRaise(Ref<RU::ParticleSystem>)
{
    Scripting::RaiseInvalidOperationException("%s", "iterator failed");
}

TEST_F(ParticleInternalCallTest, IteratorDelegateBeginsAndEndsAsynchronously)
{
    using Iterator = RU::ParticleSystem::IteratorDelegate;
    s_TestThread = std::this_thread::get_id();
    ParticleSystem* system = System("Effect");
    Ref<RU::ParticleSystem> front(&Front(system));
    struct Case
    {
        Iterator iterator;
        bool result;
        int calls;
    };
    const Case cases[] = {{Iterator(&IterateTrue), true, 1},
                          {Iterator::Combine(Iterator(&IterateTrue), Iterator(&IterateFalse)), false, 2},
                          {Iterator::Combine(Iterator(&IterateFalse), Iterator(&IterateTrue)), true, 2}};
    for (const Case& c : cases)
    {
        s_Iterated = 0;
        Ref<ScriptRuntime::AsyncResult> async = c.iterator.BeginInvoke(front);
        EXPECT_EQ(Iterator::EndInvoke(async.Get()), c.result) << c.calls;
        EXPECT_EQ(s_Iterated.load(), c.calls);
        EXPECT_TRUE(async->IsCompleted());
        EXPECT_TRUE(s_IteratedElsewhere.load());
        EXPECT_EQ(s_IteratedSystem.load(), front.Get());
        EXPECT_EQ(Raised([&] { Iterator::EndInvoke(async.Get()); }).rfind("System.InvalidOperationException", 0), 0u)
            << "only once";
    }

    // The callback gets the finished call with its state, and may end it there.
    std::mutex lock;
    std::condition_variable called;
    bool ended = false, seenResult = false;
    ScriptingObject* seenState = nullptr;
    ScriptRuntime::String state("state");
    using Callback = ScriptRuntime::Action<Ref<ScriptRuntime::AsyncResult>>;
    const Callback callback = Callback::From([&](Ref<ScriptRuntime::AsyncResult> done) {
        const bool result = Iterator::EndInvoke(done.Get());
        std::lock_guard<std::mutex> guard(lock);
        seenResult = result;
        seenState = done->asyncState.Get();
        ended = true;
        called.notify_all();
    });
    Iterator(&IterateTrue).BeginInvoke(front, callback, state.Get());
    {
        std::unique_lock<std::mutex> guard(lock);
        called.wait(guard, [&] { return ended; });
    }
    EXPECT_TRUE(seenResult);
    EXPECT_EQ(seenState, state.Get());

    // What the functions raise comes back from EndInvoke; the later ones do not run.
    s_Iterated = 0;
    Ref<ScriptRuntime::AsyncResult> failed =
        Iterator::Combine(Iterator(&IterateRaise), Iterator(&IterateTrue)).BeginInvoke(front);
    const std::string raised = Raised([&] { Iterator::EndInvoke(failed.Get()); });
    EXPECT_EQ(raised.rfind("System.InvalidOperationException", 0), 0u) << raised;
    EXPECT_NE(raised.find("iterator failed"), std::string::npos) << raised;
    EXPECT_EQ(s_Iterated.load(), 0);

    EXPECT_EQ(Raised([] { Iterator::EndInvoke(nullptr); }).rfind("System.ArgumentNullException", 0), 0u);
    Ref<ScriptRuntime::AsyncResult> other = ScriptRuntime::Action<>::From([] {}).BeginInvoke();
    EXPECT_EQ(Raised([&] { Iterator::EndInvoke(other.Get()); }).rfind("System.ArgumentException", 0), 0u)
        << "a result of another delegate type";
    ScriptRuntime::Action<>::EndInvoke(other.Get());
    ScriptRuntime::WaitForAsyncCalls();
}

// [SECTION] Renderer

TEST_F(ParticleInternalCallTest, RendererFieldsAreReadAndWrittenDirectly)
{
    ParticleSystem* system = System("Effect");
    ::ParticleSystemRenderer* renderer = RendererOf(system);
    ASSERT_NE(renderer, nullptr);
    RU::ParticleSystemRenderer& front = *static_cast<RU::ParticleSystemRenderer*>(Wrap(renderer));
    const ParticleSystemRendererData& d = renderer->GetData();
    front.set_renderMode(RU::ParticleSystemRenderMode::Stretch);
    EXPECT_EQ(d.m_RenderMode, 1);
    EXPECT_EQ(front.get_renderMode(), RU::ParticleSystemRenderMode::Stretch);
    front.set_sortMode(RU::ParticleSystemSortMode::YoungestInFront);
    EXPECT_EQ(d.m_SortMode, 3);
    EXPECT_EQ(front.get_sortMode(), RU::ParticleSystemSortMode::YoungestInFront);
    front.set_alignment(RU::ParticleSystemRenderSpace::World);
    EXPECT_EQ(d.m_RenderAlignment, 1);
    const struct
    {
        void (RU::ParticleSystemRenderer::*set)(float);
        float (RU::ParticleSystemRenderer::*get)();
        const float* field;
    } floats[] = {
        {&RU::ParticleSystemRenderer::set_lengthScale, &RU::ParticleSystemRenderer::get_lengthScale, &d.m_LengthScale},
        {&RU::ParticleSystemRenderer::set_velocityScale, &RU::ParticleSystemRenderer::get_velocityScale, &d.m_VelocityScale},
        {&RU::ParticleSystemRenderer::set_cameraVelocityScale, &RU::ParticleSystemRenderer::get_cameraVelocityScale,
         &d.m_CameraVelocityScale},
        {&RU::ParticleSystemRenderer::set_normalDirection, &RU::ParticleSystemRenderer::get_normalDirection,
         &d.m_NormalDirection},
        {&RU::ParticleSystemRenderer::set_sortingFudge, &RU::ParticleSystemRenderer::get_sortingFudge, &d.m_SortingFudge},
        {&RU::ParticleSystemRenderer::set_minParticleSize, &RU::ParticleSystemRenderer::get_minParticleSize,
         &d.m_MinParticleSize},
        {&RU::ParticleSystemRenderer::set_maxParticleSize, &RU::ParticleSystemRenderer::get_maxParticleSize,
         &d.m_MaxParticleSize},
    };
    float value = 2.5f;
    for (const auto& f : floats)
    {
        (front.*f.set)(-value); // no range check
        EXPECT_EQ(*f.field, -value);
        EXPECT_EQ((front.*f.get)(), -value);
        value += 1.0f;
    }
    EXPECT_EQ(front.get_sortingFudge(), renderer->GetSortingFudge());
    front.set_pivot(RU::Vector3(1, 2, 3));
    EXPECT_EQ(d.m_Pivot, Vector3f(1, 2, 3));
    const RU::Vector3 pivot = front.get_pivot();
    EXPECT_EQ(pivot.z, 3.0f);

    // The first mesh: set, read back as its wrapper, cleared by null.
    Mesh* mesh = ProduceObject<Mesh>();
    Ref<RU::Mesh> scriptMesh(static_cast<RU::Mesh*>(Wrap(mesh)));
    front.set_mesh(scriptMesh);
    EXPECT_EQ(renderer->GetMeshReference(0).GetInstanceID(), mesh->GetInstanceID());
    EXPECT_EQ(front.get_mesh().Get(), scriptMesh.Get());
    front.set_mesh(nullptr);
    EXPECT_EQ(renderer->GetMeshReference(0).GetInstanceID(), 0);
    EXPECT_EQ(front.get_mesh().Get(), nullptr);
    scriptMesh = nullptr;
    DestroySingleObject(mesh);
}
} // namespace
