// Firing animation events into script methods, the script event object, and the clip's messages
// to its users, in the script-component world.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

using namespace ScriptComponentTests;

// A component that uses clips and records the clip messages it gets.
class MotionUserProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MotionUserProbe, Korvo::Component, 324)
public:
    MotionUserProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode), users(this) {}
    static void InitializeClass()
    {
        Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &OnModified, 0);
        Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &OnDeleted, 0);
    }
    static void OnModified(void*, int, MessageData& data) { Record("modified " + std::string(data.GetObject<AnimationClip>()->GetName())); }
    static void OnDeleted(void*, int, MessageData&) { Record("deleted"); }
    UserList users;
};
KORVO_IMPLEMENT_CLASS_INIT(MotionUserProbe, false, &MotionUserProbe::InitializeClass, nullptr, nullptr)

namespace
{
using ScriptRuntime::String;

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};

AnimationClip* s_ClipToClear = nullptr;

class EventReceiver : public VZ
{
    KORVO_SCRIPT_CLASS(EventReceiver, VZ)
public:
    void NoArgs() { Record("none " + std::to_string(GetDisableImmediateDestruction())); }
    void TakesFloat(float value) { Record("float " + std::to_string(value)); }
    void TakesInt(int32_t value) { Record("int " + std::to_string(value)); }
    void TakesString(String value) { Record("string " + value.ToUTF8()); }
    void TakesEnum(Mood value) { Record("enum " + std::to_string(int(value))); }
    void TakesEvent(Ref<ReravUveruv::AnimationEvent> e)
    {
        Record("event " + std::to_string(e->m_Time) + " " + e->m_FunctionName.ToUTF8() + " " +
               e->m_StringParameter.ToUTF8() + " " + (e->m_ObjectReferenceParameter ? "object" : "null") + " " +
               std::to_string(e->m_FloatParameter) + " " + std::to_string(e->m_IntParameter) + " " +
               std::to_string(e->m_MessageOptions) + " " + std::to_string(e->m_Source));
    }
    void TakesGameObject(Ref<ReravUveruv::GameObject> go) { Record(go ? "gameobject" : "gameobject null"); }
    void TakesBool(bool) { Record("bool"); }
    void TakesTwo(int32_t, int32_t) { Record("two"); }
    IEnumeratorRef Walk();
    void ClearsTheClip()
    {
        Record("clears");
        s_ClipToClear->GetEvents().clear();
    }
};

KORVO_COROUTINE IEnumeratorRef EventReceiver::Walk()
{
    Record("walk 0");
    co_yield nullptr;
    Record("walk 1");
}

void RegisterEventGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<Mood>("Game", "Mood");
    image.Class<EventReceiver>("Game", "EventReceiver")
        .Method<&EventReceiver::NoArgs>("NoArgs")
        .Method<&EventReceiver::TakesFloat>("TakesFloat")
        .Method<&EventReceiver::TakesInt>("TakesInt")
        .Method<&EventReceiver::TakesString>("TakesString")
        .Method<&EventReceiver::TakesEnum>("TakesEnum")
        .Method<&EventReceiver::TakesEvent>("TakesEvent")
        .Method<&EventReceiver::TakesGameObject>("TakesGameObject")
        .Method<&EventReceiver::TakesBool>("TakesBool")
        .Method<&EventReceiver::TakesTwo>("TakesTwo")
        .Method<&EventReceiver::Walk>("Walk")
        .Method<&EventReceiver::ClearsTheClip>("ClearsTheClip");
}

// The wrappers of the engine objects the events pass.
ScriptingClass* FrontClass(int classID)
{
    switch (classID)
    {
        case 1: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 4: return ScriptRuntime::ClassOf<ReravUveruv::Transform>();
        default: return nullptr;
    }
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_MotionUserProbe();
    };
    return true;
}();

class AnimationEventFiringTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("AnimationEventGame.dll"))
            ScriptRuntime::RegisterImage("AnimationEventGame.dll", &RegisterEventGameClasses);
        Scripting::SetClassIDToScriptingClassLookup(&FrontClass);
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
    }

    // Target: an enabled and a disabled receiver, and a script without the methods between them.
    Korvo::GameObject& Target(bool active = true)
    {
        Korvo::GameObject* go = MakeGameObject("Target", active);
        first = AddScript<EventReceiver>(*go);
        AddScript<LifeCycle>(*go);
        AddScript<EventReceiver>(*go, false);
        Calls().clear();
        return *go;
    }

    static AnimationEvent Event(const char* function)
    {
        AnimationEvent e;
        e.time = 0.5f;
        e.functionName = function;
        e.data = "hello";
        e.floatParameter = 2.5f;
        e.intParameter = 7;
        e.messageOptions = 3;
        return e;
    }

    ::ViroZizuvadez* first = nullptr;
};

TEST_F(AnimationEventFiringTest, EveryReceiverGetsTheArgumentItsSignatureTakes)
{
    Korvo::GameObject& go = Target();
    struct Case
    {
        const char* function;
        bool withObject;
        const char* call;
    };
    const Case cases[] = {
        {"NoArgs", false, "none 1"},
        {"TakesFloat", false, "float 2.500000"},
        {"TakesInt", false, "int 7"},
        {"TakesString", false, "string hello"},
        {"TakesEnum", false, "enum 7"},
        {"TakesEvent", true, "event 0.500000 TakesEvent hello object 2.500000 7 3 0"},
        {"TakesGameObject", true, "gameobject"},
        {"TakesGameObject", false, "gameobject null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        ConsoleCapture console;
        Calls().clear();
        AnimationEvent e = Event(c.function);
        if (c.withObject)
            e.objectReferenceParameter = &go;
        EXPECT_TRUE(FireEvent(e, *first, nullptr, nullptr, nullptr));
        EXPECT_EQ((std::vector<std::string>{c.call, c.call}), Calls());
        EXPECT_FALSE(console.Contains("Failed to call"));
        EXPECT_FALSE(GetDisableImmediateDestruction());
    }

    Calls().clear();
    AnimationEvent missing = Event("NoSuchMethod");
    EXPECT_TRUE(FireEvent(missing, *first, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AnimationEventFiringTest, UnsupportedSignaturesLogOncePerComponentAndCallNothing)
{
    Korvo::GameObject& go = Target();
    const std::string expected =
        "Failed to call AnimationEvent TakesGameObject of class EventReceiver.\nThe function must have either 0 or 1 "
        "parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.";
    for (const char* function : {"TakesBool", "TakesTwo", "TakesGameObject"})
    {
        SCOPED_TRACE(function);
        ConsoleCapture console;
        Calls().clear();
        AnimationEvent e = Event(function);
        // A transform where a game object is asked for.
        e.objectReferenceParameter = go.GetComponentPtrAtIndex(0);
        EXPECT_TRUE(FireEvent(e, *first, nullptr, nullptr, nullptr));
        EXPECT_TRUE(Calls().empty());
        const std::string text = console.Text();
        size_t count = 0;
        for (size_t at = text.find("Failed to call AnimationEvent"); at != std::string::npos;
             at = text.find("Failed to call AnimationEvent", at + 1))
            count++;
        EXPECT_EQ(2u, count);
        if (std::string(function) == "TakesGameObject")
            EXPECT_NE(std::string::npos, text.find(expected));
    }
}

TEST_F(AnimationEventFiringTest, InactiveObjectsRunNothingAndEnumeratorsRunAsCoroutines)
{
    Korvo::GameObject& inactive = Target(false);
    AnimationEvent e = Event("NoArgs");
    EXPECT_FALSE(FireEvent(e, *inactive.GetComponentPtrAtIndex(1), nullptr, nullptr, nullptr));
    EXPECT_TRUE(Calls().empty());

    Target();
    AnimationEvent walk = Event("Walk");
    EXPECT_TRUE(FireEvent(walk, *first, nullptr, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"walk 0", "walk 0"}), Calls());
    EXPECT_EQ(1u, first->GetActiveCoroutineCount());
}

TEST_F(AnimationEventFiringTest, TheScriptEventCarriesItsSourceAndTheRunTimeMembersAreCleared)
{
    int state = 0;
    AnimationClip* clip = ProduceObject<AnimationClip>();
    objectIDs.push_back(clip->GetInstanceID());
    AnimatorClipInfo clipInfo;
    clipInfo.clip = PPtr<AnimationClip>(clip);
    clipInfo.weight = 0.75f;
    AnimatorStateInfo stateInfo;
    stateInfo.shortNameHash = 11;
    stateInfo.nameHash = 12;
    stateInfo.fullPathHash = 13;
    stateInfo.normalizedTime = 0.5f;
    stateInfo.length = 2.0f;
    stateInfo.speed = 1.5f;
    stateInfo.speedMultiplier = 0.25f;
    stateInfo.tagHash = 14;
    stateInfo.loop = 1;
    AnimationEvent e = Event("TakesEvent");
    struct Case
    {
        AnimationState* state;
        AnimatorStateInfo* stateInfo;
        AnimatorClipInfo* clipInfo;
        int source;
    };
    const Case cases[] = {
        {reinterpret_cast<AnimationState*>(&state), nullptr, nullptr, 1},
        {nullptr, &stateInfo, &clipInfo, 2},
        {nullptr, nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        e.animationState = c.state;
        e.animatorStateInfo = c.stateInfo;
        e.animatorClipInfo = c.clipInfo;
        Ref<ReravUveruv::AnimationEvent> out = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
        AnimationEventToZamo(e, *out.Get());
        EXPECT_EQ(c.source, out->m_Source);
        EXPECT_EQ("TakesEvent", out->m_FunctionName.ToUTF8());
        EXPECT_EQ("hello", out->m_StringParameter.ToUTF8());
        EXPECT_FALSE(out->m_ObjectReferenceParameter);
        EXPECT_FALSE(out->m_StateSender) << "no legacy animation installs the state wrapper here";
        const ReravUveruv::AnimatorStateInfo& info = out->m_AnimatorStateInfo;
        const ReravUveruv::AnimatorClipInfo& clipOut = out->m_AnimatorClipInfo;
        if (c.stateInfo != nullptr)
        {
            EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 1}),
                      (std::vector<int32_t>{info.m_ShortNameHash, info.m_NameHash, info.m_FullPathHash, info.m_TagHash,
                                            info.m_Loop}));
            EXPECT_EQ((std::vector<float>{0.5f, 2.0f, 1.5f, 0.25f}),
                      (std::vector<float>{info.m_NormalizedTime, info.m_Length, info.m_Speed, info.m_SpeedMultiplier}));
            EXPECT_EQ(clip->GetInstanceID(), clipOut.m_ClipInstanceID);
            EXPECT_EQ(0.75f, clipOut.m_Weight);
        }
        else
        {
            EXPECT_EQ(0, info.m_FullPathHash);
            EXPECT_EQ(0, clipOut.m_ClipInstanceID);
        }
    }

    // A clip that is gone gives instance ID 0 and keeps the weight.
    AnimationClip* gone = ProduceObject<AnimationClip>();
    AnimatorClipInfo goneInfo;
    goneInfo.clip = PPtr<AnimationClip>(gone);
    goneInfo.weight = 0.5f;
    DestroySingleObject(gone);
    ReravUveruv::AnimatorClipInfo goneOut{7, 0.0f};
    AnimatorClipInfoToZamo(goneInfo, goneOut);
    EXPECT_EQ(0, goneOut.m_ClipInstanceID);
    EXPECT_EQ(0.5f, goneOut.m_Weight);

    Target();
    e.animationState = nullptr;
    e.animatorStateInfo = nullptr;
    e.animatorClipInfo = nullptr;
    EXPECT_TRUE(FireEvent(e, *first, nullptr, &stateInfo, &clipInfo));
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ("event 0.500000 TakesEvent hello null 2.500000 7 3 2", Calls()[0]);
    EXPECT_EQ(nullptr, e.animationState);
    EXPECT_EQ(nullptr, e.animatorStateInfo);
    EXPECT_EQ(nullptr, e.animatorClipInfo);
}

TEST_F(AnimationEventFiringTest, TheClipFiresItsWindowAndSurvivesAHandlerThatClearsItsEvents)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    for (auto [time, function] : {std::pair(0.2f, "TakesFloat"), std::pair(0.4f, "TakesInt"), std::pair(0.6f, "NoArgs")})
    {
        AnimationEvent e = Event(function);
        e.time = time;
        clip->GetEvents().push_back(e);
    }
    Target();
    clip->FireAnimationEvents(0.2f, 0.4f, *first, nullptr, nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"int 7", "int 7"}), Calls());

    // The first handler empties the list: both receivers still get that event, then the walk stops.
    clip->GetEvents()[0].functionName = "ClearsTheClip";
    s_ClipToClear = clip;
    Calls().clear();
    clip->FireAnimationEvents(0.0f, 1.0f, *first, nullptr, nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"clears", "clears"}), Calls());
    s_ClipToClear = nullptr;
    DestroySingleObject(clip);
}

TEST_F(AnimationEventFiringTest, ClipMessagesReachTheirUsers)
{
    Korvo::GameObject* go = MakeGameObject("User");
    MotionUserProbe* probe = ProduceObject<MotionUserProbe>();
    go->AddComponentInternal(probe);
    AnimationClip* clip = ProduceObject<AnimationClip>();
    clip->SetName("walk");
    clip->AddSelfToDependencies(probe->users);
    Calls().clear();

    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    clip->SetName("walk");
    clip->SetName("run");
    clip->ClipWasModified(true);
    clip->ClearCurves();
    DestroySingleObject(clip);
    EXPECT_EQ((std::vector<std::string>{"modified walk", "modified run", "modified run", "modified run", "deleted"}),
              Calls());
    EXPECT_EQ(0u, probe->users.GetSize());
}
}
