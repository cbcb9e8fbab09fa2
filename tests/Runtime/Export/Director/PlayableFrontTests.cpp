// The script Experimental.Director.Playable over the director's playables, as game code calls it:
// every call by its full name, construction and release, identity, the connection and port checks,
// the input lists, a script subclass receiving the engine's calls, and the edge arguments of every
// internal call.

#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Export/Director/PlayableInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Playable.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using ObjectApiTests::Ref;
using SP = ReravUveruv::Experimental::Director::Playable;
using ReravUveruv::Experimental::Director::FrameData;
using ScriptPlayState = ReravUveruv::Experimental::Director::PlayState;
using Exception = std::pair<std::string, std::string>;
const Exception kNothing{"nothing", ""};
const Exception kGetRef{"System.NullReferenceException", "GetRef"};
const Exception kNullList{"System.ArgumentException", "The results list cannot be null"};

// A game playable that records the engine's calls.
class Recorder : public SP
{
    KORVO_SCRIPT_CLASS(Recorder, SP)
public:
    static inline std::vector<std::string> s_Calls;
    static inline FrameData s_Frame;
    void PrepareFrame(FrameData info) override
    {
        s_Frame = info;
        s_Calls.push_back("prepare " + std::to_string(info.get_updateId()));
    }
    void OnSetTime(float localTime) override { s_Calls.push_back("time " + std::to_string(localTime)); }
    void OnSetPlayState(ScriptPlayState state) override { s_Calls.push_back("state " + std::to_string(int(state))); }
};

void RegisterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Recorder>("Game", "Recorder")
        .Method<&Recorder::PrepareFrame>("PrepareFrame")
        .Method<&Recorder::OnSetTime>("OnSetTime")
        .Method<&Recorder::OnSetPlayState>("OnSetPlayState");
}

::Playable& Engine(const Ref<SP>& playable)
{
    return *static_cast<::Playable*>(playable->m_Ptr);
}
} // namespace

class PlayableFrontTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        if (!ScriptRuntime::FindImage("PlayableFrontGame.dll"))
            ScriptRuntime::RegisterImage("PlayableFrontGame.dll", &RegisterGameClasses);
        DestroyDirectorManager();
        Recorder::s_Calls.clear();
    }
    void TearDown() override
    {
        // The engine lets go of every script playable, and each one's field is cleared.
        DestroyDirectorManager();
        ObjectApiTest::TearDown();
    }
    // Three sources connected to the target, then its input 1 disconnected.
    static void ConnectThreeWithTheMiddleEmptied(const Ref<SP>& target, std::vector<Ref<SP>>& sources)
    {
        for (int i = 0; i < 3; ++i)
        {
            sources.push_back(ScriptRuntime::New<SP>());
            ASSERT_TRUE(SP::Connect(sources.back(), target));
        }
        SP::Disconnect(target, 1);
    }
    static size_t LiveEnginePlayables()
    {
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        return GetDirectorManager().GetScriptPlayables().size();
    }
};

TEST_F(PlayableFrontTest, EveryCallResolvesByItsSignatureAndAMissingOneRaisesWithItsName)
{
    const std::string p = "ReravUveruv.Experimental.Director.Playable";
    const std::vector<std::pair<std::string, const void*>> calls = {
        {p + "::InstantiateEnginePlayable()", (const void*)&ReravUveruv::Playable_CUSTOM_InstantiateEnginePlayable},
        {p + "::ReleaseEnginePlayable()", (const void*)&ReravUveruv::Playable_CUSTOM_ReleaseEnginePlayable},
        {p + "::GetUniqueIDInternal()", (const void*)&ReravUveruv::Playable_CUSTOM_GetUniqueIDInternal},
        {p + "::GenerateUniqueId()", (const void*)&ReravUveruv::Playable_CUSTOM_GenerateUniqueId},
        {p + "::get_time()", (const void*)&ReravUveruv::Playable_Get_Custom_PropTime},
        {p + "::set_time(System.Double)", (const void*)&ReravUveruv::Playable_Set_Custom_PropTime},
        {p + "::get_state()", (const void*)&ReravUveruv::Playable_Get_Custom_PropState},
        {p + "::set_state(ReravUveruv.Experimental.Director.PlayState)", (const void*)&ReravUveruv::Playable_Set_Custom_PropState},
        {p + "::SetInputWeightInternal(System.Int32,System.Single)",
         (const void*)&ReravUveruv::Playable_CUSTOM_SetInputWeightInternal},
        {p + "::GetInputWeightInternal(System.Int32)", (const void*)&ReravUveruv::Playable_CUSTOM_GetInputWeightInternal},
        {p + "::ConnectInternal(" + p + "," + p + ",System.Int32,System.Int32)",
         (const void*)&ReravUveruv::Playable_CUSTOM_ConnectInternal},
        {p + "::DisconnectInternal(System.Int32)", (const void*)&ReravUveruv::Playable_CUSTOM_DisconnectInternal},
        {p + "::get_inputCount()", (const void*)&ReravUveruv::Playable_Get_Custom_PropInputCount},
        {p + "::get_outputCount()", (const void*)&ReravUveruv::Playable_Get_Custom_PropOutputCount},
        {p + "::GetInput(System.Int32)", (const void*)&ReravUveruv::Playable_CUSTOM_GetInput},
        {p + "::GetOutput(System.Int32)", (const void*)&ReravUveruv::Playable_CUSTOM_GetOutput},
        {p + "::GetInputs()", (const void*)&ReravUveruv::Playable_CUSTOM_GetInputs},
        {p + "::GetOutputs()", (const void*)&ReravUveruv::Playable_CUSTOM_GetOutputs},
        {p + "::GetInputsInternal(System.Object)", (const void*)&ReravUveruv::Playable_CUSTOM_GetInputsInternal},
        {p + "::GetOutputsInternal(System.Object)", (const void*)&ReravUveruv::Playable_CUSTOM_GetOutputsInternal},
        {p + "::ClearInputs()", (const void*)&ReravUveruv::Playable_CUSTOM_ClearInputs},
    };
    EXPECT_EQ(calls.size(), 21u);
    std::vector<std::string> signatures;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        signatures.push_back(kInternalCallRows[i].signature);
    for (const auto& [name, thunk] : calls)
    {
        EXPECT_EQ(scripting_resolve_internal_call(name.c_str()), thunk) << name;
        EXPECT_NE(std::find(signatures.begin(), signatures.end(), name), signatures.end())
            << name << ": the script side asks with this signature";
    }
    static const std::string missingName = p + "::Destroy()";
    ReravUveruv::InternalCall<void (*)(ScriptingObject*)> missing(missingName.c_str());
    EXPECT_EQ(scripttest::Raised([&] { missing(nullptr); }), Exception("System.MissingMethodException", p + "::Destroy()"));
}

TEST_F(PlayableFrontTest, ConstructionTakesAnIdThenMakesTheEnginePlayableAndReleaseUndoesIt)
{
    const Ref<SP> a = ScriptRuntime::New<SP>();
    const Ref<SP> b = ScriptRuntime::New<SP>();
    ASSERT_NE(a->m_Ptr, nullptr);
    EXPECT_GT(a->m_UniqueId, 0);
    EXPECT_EQ(b->m_UniqueId, a->m_UniqueId + 1) << "one id per construction, in order";
    EXPECT_EQ(a->GetHashCode(), a->m_UniqueId);
    EXPECT_EQ(::Playable::GetScriptInstance(&Engine(a)), a.Get()) << "the engine playable is bound to its script object";
    EXPECT_EQ(LiveEnginePlayables(), 2u);

    const Ref<SP> bare = SP::New(false);
    EXPECT_EQ(bare->m_Ptr, nullptr) << "the bool constructor creates only when asked";
    EXPECT_EQ(bare->m_UniqueId, b->m_UniqueId + 1);
    EXPECT_FALSE(SP::op_Implicit(bare));
    EXPECT_NE(SP::New(true)->m_Ptr, nullptr);
    EXPECT_EQ(LiveEnginePlayables(), 3u);

    a->Dispose();
    EXPECT_EQ(a->m_Ptr, nullptr);
    EXPECT_EQ(scripttest::Raised([&] { a->get_time(); }), kGetRef);
    EXPECT_EQ(scripttest::Raised([&] { a->Dispose(); }), kNothing) << "a second release does nothing";
    b->Finalize();
    EXPECT_EQ(b->m_Ptr, nullptr) << "the finaliser releases too";
    EXPECT_EQ(LiveEnginePlayables(), 1u);

    // The engine destroying its playables (world release) cuts each script object loose.
    const Ref<SP> c = ScriptRuntime::New<SP>();
    GetDirectorManager().ReleaseResourcesCreatedViaScripting(false);
    EXPECT_EQ(c->m_Ptr, nullptr);
    EXPECT_EQ(scripttest::Raised([&] { c->get_inputCount(); }), kGetRef);
}

TEST_F(PlayableFrontTest, IdentityIsTheEnginePlayableAndADisposedOneEqualsNull)
{
    const Ref<SP> a = ScriptRuntime::New<SP>();
    const Ref<SP> other = ScriptRuntime::New<SP>();
    // A second wrapper of a's engine playable, as the engine would make one.
    const Ref<SP> alias = SP::New(false);
    alias->m_Ptr = a->m_Ptr;
    EXPECT_TRUE(SP::op_Equality(a, alias));
    EXPECT_TRUE(a == alias) << "references compare the same way";
    EXPECT_FALSE(SP::op_Equality(a, other));
    EXPECT_TRUE(SP::op_Inequality(a, other));
    EXPECT_TRUE(a->Equals(alias.Get()));
    alias->m_Ptr = nullptr;

    const Ref<ScriptingObject> notAPlayable(ScriptRuntime::New<ObjectApiTests::Loot>().Get());
    EXPECT_FALSE(a->Equals(notAPlayable.Get())) << "compared as null";
    EXPECT_FALSE(SP::op_Equality(a, nullptr));
    other->Dispose();
    EXPECT_TRUE(SP::op_Equality(other, nullptr));
    EXPECT_TRUE(other->Equals(notAPlayable.Get())) << "a disposed playable is null, as is the other argument";
    EXPECT_TRUE(other->Equals(nullptr));
    EXPECT_TRUE(SP::op_Equality(other, alias)) << "two null playables";
    EXPECT_FALSE(other) << "a reference to a disposed playable tests false";
}

TEST_F(PlayableFrontTest, ConnectionsCheckTheirArgumentsBeforeTheEngine)
{
    const Ref<SP> a = ScriptRuntime::New<SP>();
    const Ref<SP> b = ScriptRuntime::New<SP>();
    const Ref<SP> c = ScriptRuntime::New<SP>();
    const Exception outOfRange{"System.IndexOutOfRangeException", ""};
    auto kind = [](Exception e) { return e.first; };

    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(nullptr, b); })), "System.NullReferenceException");
    EXPECT_EQ(b->get_inputCount(), 0) << "refused before the engine (which would add an input)";
    const Ref<SP> released = ScriptRuntime::New<SP>();
    released->Dispose();
    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(released, b); })), "System.NullReferenceException");
    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(a, nullptr); })), "System.NullReferenceException");

    EXPECT_TRUE(SP::Connect(a, b, -1, -1));
    ASSERT_EQ(b->get_inputCount(), 1);
    EXPECT_TRUE(SP::op_Equality(b->GetInput(0), a));
    EXPECT_TRUE(SP::op_Equality(a->GetOutput(0), b));
    // c has no inputs: its output port 0 is still a port of its outputs.
    EXPECT_TRUE(SP::Connect(c, b, 0, -1));
    EXPECT_EQ(b->get_inputCount(), 2);
    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(a, c, 5, -1); })), kind(outOfRange));
    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(a, c, -2, -1); })), kind(outOfRange));
    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Connect(a, c, -1, 0); })), kind(outOfRange)) << "c has no input 0";

    EXPECT_EQ(kind(scripttest::Raised([&] { b->SetInputWeight(-1, 0.5f); })), kind(outOfRange));
    EXPECT_EQ(kind(scripttest::Raised([&] { b->GetInputWeight(2); })), kind(outOfRange));
    EXPECT_TRUE(b->SetInputWeight(1, 0.25f));
    EXPECT_FLOAT_EQ(b->GetInputWeight(1), 0.25f);
    EXPECT_TRUE(b->SetInputWeight(1, -0.5f)) << "the engine ignores a negative weight, the call still succeeds";
    EXPECT_FLOAT_EQ(b->GetInputWeight(1), 0.25f);

    EXPECT_EQ(kind(scripttest::Raised([&] { SP::Disconnect(b, -1); })), kind(outOfRange));
    SP::Disconnect(b, 0);
    EXPECT_FALSE(b->GetInput(0)) << "the port stays, empty";
    EXPECT_EQ(b->get_inputCount(), 2);
    EXPECT_FALSE(b->GetInput(-1));
    EXPECT_FALSE(b->GetInput(2));
    EXPECT_FALSE(b->GetOutput(7));
}

TEST_F(PlayableFrontTest, InputListsHoldTheConnectedScriptObjects)
{
    const Ref<SP> target = ScriptRuntime::New<SP>();
    std::vector<Ref<SP>> sources;
    ConnectThreeWithTheMiddleEmptied(target, sources);
    const Ref<ScriptRuntime::Array<Ref<SP>>> inputs = target->GetInputs();
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->GetLength(), 3u);
    EXPECT_EQ((*inputs)[0].Get(), sources[0].Get());
    EXPECT_EQ((*inputs)[1].Get(), nullptr) << "an empty port";
    EXPECT_EQ((*inputs)[2].Get(), sources[2].Get());
    EXPECT_EQ(sources[0]->GetOutputs()->GetLength(), 1u);
    EXPECT_EQ((*sources[0]->GetOutputs())[0].Get(), target.Get());

    // The list form clears what the list held, then fills it.
    const Ref<ScriptRuntime::List<Ref<SP>>> list = ScriptRuntime::New<ScriptRuntime::List<Ref<SP>>>();
    for (int i = 0; i < 5; ++i)
        list->Add(target);
    target->GetInputs(list);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[2].Get(), sources[2].Get());
    sources[2]->GetOutputs(list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0].Get(), target.Get());

    EXPECT_EQ(scripttest::Raised([&] { target->GetInputs(nullptr); }), kNullList);
    target->ClearInputs();
    EXPECT_EQ(target->get_inputCount(), 0);
    EXPECT_EQ(target->GetInputs()->GetLength(), 0u);
}

TEST_F(PlayableFrontTest, AScriptSubclassReceivesTheEnginesCalls)
{
    const Ref<Recorder> recorder = ScriptRuntime::New<Recorder>();
    ASSERT_NE(recorder->m_Ptr, nullptr);
    ::FrameData frame;
    frame.m_UpdateId = 41;
    frame.m_Time = 1.0 / 3.0;
    frame.m_LastTime = 0.25;
    frame.m_TimeScale = 0.5f;
    Engine(recorder).PrepareFrame(frame, nullptr);
    EXPECT_EQ(Recorder::s_Frame.m_UpdateId, 41);
    EXPECT_EQ(Recorder::s_Frame.m_Time, 1.0 / 3.0) << "copied as it is, at full precision";
    EXPECT_EQ(Recorder::s_Frame.m_LastTime, 0.25);
    EXPECT_EQ(Recorder::s_Frame.m_TimeScale, 0.5);

    recorder->set_time(2.0);
    recorder->set_state(ScriptPlayState::Paused);
    EXPECT_EQ(recorder->get_state(), ScriptPlayState::Paused);
    EXPECT_EQ((std::vector<std::string>{"prepare 41", "time 2.000000", "state 0"}), Recorder::s_Calls);
}

// The internal calls themselves, below the script side's own checks: ports at the ends of the lists,
// weights the engine refuses, a one-sided connection, a disconnection outside the inputs, and the
// identity the script side compares.
TEST_F(PlayableFrontTest, TheCallsAnswerAtTheEdgesOfTheirLists)
{
    using namespace ReravUveruv;
    const Ref<SP> target = ScriptRuntime::New<SP>();
    std::vector<Ref<SP>> sources;
    ConnectThreeWithTheMiddleEmptied(target, sources);
    ScriptingObject* t = target.Get();
    const int count = Playable_Get_Custom_PropInputCount(t);
    ASSERT_EQ(count, 3);

    struct Port
    {
        int32_t port;
        ScriptingObject* input;
        float weight;
    };
    const Port ports[] = {
        {-1, nullptr, -1.0f}, {0, sources[0].Get(), 1.0f}, {1, nullptr, 1.0f}, {2, sources[2].Get(), 1.0f},
        {count, nullptr, -1.0f}, {INT_MAX, nullptr, -1.0f},
    };
    for (const Port& p : ports)
    {
        EXPECT_EQ(Playable_CUSTOM_GetInput(t, p.port), p.input) << p.port;
        EXPECT_EQ(Playable_CUSTOM_GetInputWeightInternal(t, p.port), p.weight) << p.port;
    }
    EXPECT_EQ(Playable_CUSTOM_GetOutput(sources[0].Get(), -1), nullptr);
    EXPECT_EQ(Playable_CUSTOM_GetOutput(sources[0].Get(), 1), nullptr) << "one output";

    EXPECT_EQ(Playable_CUSTOM_SetInputWeightInternal(t, 0, -0.5f), 1);
    EXPECT_EQ(Playable_CUSTOM_GetInputWeightInternal(t, 0), 1.0f) << "a negative weight is ignored";
    EXPECT_EQ(Playable_CUSTOM_SetInputWeightInternal(t, count, 0.5f), 1) << "so is a port past the inputs";
    EXPECT_EQ(Playable_Get_Custom_PropInputCount(t), count);

    // The list of inputs keeps the empty port.
    ScriptingArray* inputs = Playable_CUSTOM_GetInputs(t);
    ASSERT_EQ(GetScriptingArraySize(inputs), 3u);
    EXPECT_EQ(Scripting::GetScriptingArrayObjectElementNoRefImpl(inputs, 1), nullptr);
    EXPECT_EQ(scripttest::Raised([] { Playable_CUSTOM_GetInputsInternal(nullptr, nullptr); }), kNullList)
        << "the list is tested before the playable";

    {
        ConsoleCapture console;
        Playable_CUSTOM_DisconnectInternal(t, count);
        Playable_CUSTOM_DisconnectInternal(t, -1);
        EXPECT_TRUE(console.Contains("Attempt to disconnect invalid input (3)")) << console.Text();
        EXPECT_TRUE(console.Contains("Attempt to disconnect invalid input (-1)")) << console.Text();
    }
    EXPECT_EQ(Playable_Get_Custom_PropInputCount(t), count) << "nothing else changed";
    EXPECT_EQ(Playable_CUSTOM_GetInput(t, 0), sources[0].Get());

    // A null source: the target's answer alone, and no output anywhere changes.
    const Ref<SP> lone = ScriptRuntime::New<SP>();
    EXPECT_EQ(Playable_CUSTOM_ConnectInternal(nullptr, lone.Get(), 0, 0), 0) << "lone has no input 0";
    EXPECT_EQ(Playable_CUSTOM_ConnectInternal(nullptr, t, 0, 2), 1) << "the target empties its port 2";
    EXPECT_EQ(Playable_CUSTOM_GetInput(t, 2), nullptr);
    EXPECT_EQ(Playable_Get_Custom_PropInputCount(t), count);
    EXPECT_EQ(Playable_CUSTOM_GetOutput(sources[0].Get(), 0), t) << "the other sides keep their outputs";

    // Identity: never 0, one per live playable; released twice, the second does nothing.
    std::vector<Ref<SP>> many;
    std::set<int32_t> ids;
    for (int i = 0; i < 200; ++i)
    {
        many.push_back(ScriptRuntime::New<SP>());
        const int32_t id = Playable_CUSTOM_GetUniqueIDInternal(many.back().Get());
        EXPECT_NE(id, 0);
        ids.insert(id);
    }
    for (const Ref<SP>& playable : sources)
        ids.insert(Playable_CUSTOM_GetUniqueIDInternal(playable.Get()));
    EXPECT_EQ(ids.size(), many.size() + sources.size());
    EXPECT_EQ(Playable_CUSTOM_GetUniqueIDInternal(t), Playable_CUSTOM_GetUniqueIDInternal(t)) << "stable";
    ScriptingObject* last = many.back().Get();
    Playable_CUSTOM_ReleaseEnginePlayable(last);
    EXPECT_EQ(scripttest::Raised([&] { Playable_CUSTOM_ReleaseEnginePlayable(last); }), kNothing);
    EXPECT_EQ(scripttest::Raised([&] { Playable_Get_Custom_PropTime(last); }), kGetRef);
}

// Every internal call with the edge arguments scripts can pass: null and released receivers, ports
// at both ends of the integer range, non-finite values, a null or wrong list. Nothing crashes; each
// raises what the table says or returns.
TEST_F(PlayableFrontTest, EveryCallTakesItsEdgeArguments)
{
    using namespace ReravUveruv;
    const Ref<SP> live = ScriptRuntime::New<SP>();
    const Ref<SP> source = ScriptRuntime::New<SP>();
    ASSERT_TRUE(SP::Connect(source, live));
    const Ref<SP> released = ScriptRuntime::New<SP>();
    released->Dispose();
    const Ref<ScriptRuntime::List<Ref<SP>>> list = ScriptRuntime::New<ScriptRuntime::List<Ref<SP>>>();
    const Ref<ObjectApiTests::Loot> notAList = ScriptRuntime::New<ObjectApiTests::Loot>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ScriptingObject* L = live.Get();
    ScriptingObject* R = released.Get();

    struct Case
    {
        const char* what;
        std::function<void()> call;
        Exception expected;
    };
    const std::vector<Case> cases = {
        {"instantiate on null", [] { Playable_CUSTOM_InstantiateEnginePlayable(nullptr); }, kGetRef},
        {"release null", [] { Playable_CUSTOM_ReleaseEnginePlayable(nullptr); }, kNothing},
        {"release released", [&] { Playable_CUSTOM_ReleaseEnginePlayable(R); }, kNothing},
        {"id of null", [] { Playable_CUSTOM_GetUniqueIDInternal(nullptr); }, kGetRef},
        {"id of released", [&] { Playable_CUSTOM_GetUniqueIDInternal(R); }, kGetRef},
        {"generate on null", [] { Playable_CUSTOM_GenerateUniqueId(nullptr); }, kNothing},
        {"time of released", [&] { Playable_Get_Custom_PropTime(R); }, kGetRef},
        {"time NaN", [&] { Playable_Set_Custom_PropTime(L, double(nan)); }, kNothing},
        {"time -inf", [&] { Playable_Set_Custom_PropTime(L, -double(inf)); }, kNothing},
        {"state of released", [&] { Playable_Set_Custom_PropState(R, 1); }, kGetRef},
        {"state out of the enumeration", [&] { Playable_Set_Custom_PropState(L, INT_MIN); }, kNothing},
        {"weight NaN (the engine's check passes it)", [&] { Playable_CUSTOM_SetInputWeightInternal(L, 0, nan); }, kNothing},
        {"weight inf", [&] { Playable_CUSTOM_SetInputWeightInternal(L, 0, inf); }, kNothing},
        {"weight port INT_MIN", [&] { Playable_CUSTOM_SetInputWeightInternal(L, INT_MIN, 1.0f); }, kNothing},
        {"weight port INT_MAX", [&] { EXPECT_EQ(Playable_CUSTOM_GetInputWeightInternal(L, INT_MAX), -1.0f); }, kNothing},
        {"weight of released", [&] { Playable_CUSTOM_GetInputWeightInternal(R, 0); }, kGetRef},
        {"connect nulls", [] { EXPECT_EQ(Playable_CUSTOM_ConnectInternal(nullptr, nullptr, 0, 0), 1); }, kNothing},
        {"connect released", [&] { Playable_CUSTOM_ConnectInternal(R, R, INT_MIN, INT_MAX); }, kNothing},
        {"connect ports out of range", [&] { EXPECT_EQ(Playable_CUSTOM_ConnectInternal(L, L, INT_MAX, INT_MIN), 0); }, kNothing},
        {"connect to itself", [&] { EXPECT_EQ(Playable_CUSTOM_ConnectInternal(L, L, -1, -1), 0); }, kNothing},
        {"disconnect null", [] { Playable_CUSTOM_DisconnectInternal(nullptr, 0); }, kNothing},
        {"disconnect INT_MAX", [&] { Playable_CUSTOM_DisconnectInternal(L, INT_MAX); }, kNothing},
        {"disconnect INT_MIN", [&] { Playable_CUSTOM_DisconnectInternal(L, INT_MIN); }, kNothing},
        {"input count of null", [] { Playable_Get_Custom_PropInputCount(nullptr); }, kGetRef},
        {"output count of released", [&] { Playable_Get_Custom_PropOutputCount(R); }, kGetRef},
        {"input INT_MIN", [&] { EXPECT_EQ(Playable_CUSTOM_GetInput(L, INT_MIN), nullptr); }, kNothing},
        {"output INT_MAX", [&] { EXPECT_EQ(Playable_CUSTOM_GetOutput(L, INT_MAX), nullptr); }, kNothing},
        {"inputs of released", [&] { Playable_CUSTOM_GetInputs(R); }, kGetRef},
        {"outputs of null", [] { Playable_CUSTOM_GetOutputs(nullptr); }, kGetRef},
        {"null list", [&] { Playable_CUSTOM_GetInputsInternal(L, nullptr); }, kNullList},
        {"null list of released", [&] { Playable_CUSTOM_GetOutputsInternal(R, nullptr); }, kNullList},
        {"list of released", [&] { Playable_CUSTOM_GetInputsInternal(R, list.Get()); }, kGetRef},
        {"not a list", [&] { Playable_CUSTOM_GetOutputsInternal(L, notAList.Get()); },
         {"System.ArgumentException", "The results list is not a generic list"}},
        {"clear released", [&] { Playable_CUSTOM_ClearInputs(R); }, kGetRef},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scripttest::Raised(c.call), c.expected) << c.what;
}
