// The script Animation, AnimationState, AnimationClip and AnimationEvent as game code calls them,
// over the engine's legacy animation: every call by its full name, play and queue through the
// front, the state enumerator, the out-of-range and destroyed-state exceptions, and the event
// object a legacy state hands to a handler.

#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Export/Animation/AnimationInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <string>
#include <vector>

namespace
{
using ObjectApiTests::Ref;
using ObjectApiTests::String;
using ScriptAnimation = ReravUveruv::Animation;
using ScriptClip = ReravUveruv::AnimationClip;
using ScriptState = ReravUveruv::AnimationState;
using ScriptEvent = ReravUveruv::AnimationEvent;

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Animation();
    };
    return true;
}();

// Keeps the event object a handler receives.
class EventKeeper : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventKeeper, ReravUveruv::ViroZizuvadez)
public:
    static inline Ref<ScriptEvent> s_Received;
    void Hit(Ref<ScriptEvent> e) { s_Received = e; }
};

void RegisterKeeperClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventKeeper>("Game", "EventKeeper").Method<&EventKeeper::Hit>("Hit");
}

using Exception = std::pair<std::string, std::string>;
constexpr const char* kNullReference = "System.NullReferenceException";
constexpr const char* kKorvoException = "ReravUveruv.KorvoException";
} // namespace

class AnimationFrontTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_Classes);
        ObjectApiTest::SetUp();
        ::Animation::InitializeClass();
        if (!ScriptRuntime::FindImage("AnimationFrontGame.dll"))
            ScriptRuntime::RegisterImage("AnimationFrontGame.dll", &RegisterKeeperClasses);
        delete loop;
        loop = new HeadlessFrameLoop(0.125);
        loop->Frames(3); // the clock settles; from then on every frame advances by 0.125
    }
    void TearDown() override
    {
        EventKeeper::s_Received = nullptr;
        for (int id : clipIDs)
            if (Object* clip = Object::IDToPointer(id))
                DestroySingleObject(clip);
        ObjectApiTest::TearDown();
    }

    // A legacy clip that moves "Child" along x from 0 to 1 over its second (or over [first, last]).
    ::AnimationClip& NewClip(const char* name, int wrapMode = kWrapLoop, float first = 0.0f, float last = 1.0f)
    {
        ::AnimationClip* clip = ProduceObject<::AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        Vector3Curve curve;
        curve.path = "Child";
        AnimationCurveVec3::Keyframe a(first, Vector3f(0, 0, 0)), b(last, Vector3f(1, 0, 0));
        a.inSlope = a.outSlope = b.inSlope = b.outSlope = Vector3f(1, 0, 0);
        curve.curve.AddKey(a);
        curve.curve.AddKey(b);
        clip->GetPositionCurves().push_back(curve);
        clip->ClipWasModified();
        clipIDs.push_back(clip->GetInstanceID());
        return *clip;
    }
    static Ref<ScriptClip> Wrap(::AnimationClip& clip)
    {
        return ReravUveruv::As<ScriptClip>(Scripting::ScriptingWrapperFor(&clip));
    }
    // A game object "Root" with a child "Child" and an animation holding the clips, added through
    // the script API.
    Ref<ScriptAnimation> MakeAnimation(std::vector<::AnimationClip*> clips)
    {
        Ref<ReravUveruv::GameObject> root = Make("Root");
        Make("Child", root);
        Ref<ScriptAnimation> animation = Add<ScriptAnimation>(root);
        EXPECT_TRUE(animation) << "the script Animation fronts the engine component";
        for (::AnimationClip* clip : clips)
            animation->AddClip(Wrap(*clip), String(clip->GetName()));
        return animation;
    }
    static ::AnimationState& Native(const Ref<ScriptState>& state)
    {
        return *static_cast<::AnimationState*>(static_cast<TrackedReferenceBase*>(state->ptr));
    }
    static ::Animation& Native(const Ref<ScriptAnimation>& animation)
    {
        return *static_cast<::Animation*>(static_cast<Object*>(animation->GetCachedPtr()));
    }
    static std::vector<std::string> StateNames(const Ref<ScriptAnimation>& animation)
    {
        std::vector<std::string> names;
        const Ref<IEnumerator> states = animation->GetEnumerator();
        while (states->MoveNext())
        {
            auto* state = static_cast<ScriptState*>(states->Current());
            names.push_back(state != nullptr ? state->get_clip()->get_name().ToUTF8() + "|" +
                                                   static_cast<::AnimationState*>(static_cast<TrackedReferenceBase*>(state->ptr))->GetName()
                                             : "null");
        }
        return names;
    }

    std::vector<int> clipIDs;
};

TEST_F(AnimationFrontTest, EveryCallResolvesByItsFullName)
{
    const char* const names[] = {
        "ReravUveruv.Animation::get_clip()",
        "ReravUveruv.Animation::set_clip(ReravUveruv.AnimationClip)",
        "ReravUveruv.Animation::set_wrapMode(ReravUveruv.WrapMode)",
        "ReravUveruv.Animation::INTERNAL_CALL_Stop(ReravUveruv.Animation)",
        "ReravUveruv.Animation::INTERNAL_CALL_Rewind(ReravUveruv.Animation)",
        "ReravUveruv.Animation::INTERNAL_CALL_Sample(ReravUveruv.Animation)",
        "ReravUveruv.Animation::IsPlaying(System.String)",
        "ReravUveruv.Animation::GetState(System.String)",
        "ReravUveruv.Animation::PlayDefaultAnimation(ReravUveruv.PlayMode)",
        "ReravUveruv.Animation::Play(System.String,ReravUveruv.PlayMode)",
        "ReravUveruv.Animation::PlayQueued(System.String,ReravUveruv.QueueMode,ReravUveruv.PlayMode)",
        "ReravUveruv.Animation::AddClip(ReravUveruv.AnimationClip,System.String,System.Int32,System.Int32,System.Boolean)",
        "ReravUveruv.Animation::GetClipCount()",
        "ReravUveruv.Animation::GetStateCount()",
        "ReravUveruv.Animation::GetStateAtIndex(System.Int32)",
        "ReravUveruv.AnimationState::get_clip()",
        "ReravUveruv.AnimationState::set_speed(System.Single)",
        "ReravUveruv.AnimationClip::get_length()",
        "ReravUveruv.AnimationClip::set_wrapMode(ReravUveruv.WrapMode)",
        "ReravUveruv.AnimationCurve::Init(ReravUveruv.Keyframe[])",
        "ReravUveruv.AnimationCurve::Cleanup()",
        "ReravUveruv.AnimationCurve::Evaluate(System.Single)",
        "ReravUveruv.AnimationCurve::GetKeys()",
        "ReravUveruv.AnimationCurve::SetKeys(ReravUveruv.Keyframe[])",
        "ReravUveruv.AnimationCurve::get_preWrapMode()",
        "ReravUveruv.AnimationCurve::set_preWrapMode(ReravUveruv.WrapMode)",
        "ReravUveruv.AnimationCurve::get_postWrapMode()",
        "ReravUveruv.AnimationCurve::set_postWrapMode(ReravUveruv.WrapMode)",
    };
    std::vector<std::string> signatures;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        signatures.push_back(kInternalCallRows[i].signature);
    for (const char* name : names)
    {
        EXPECT_NE(scripting_resolve_internal_call(name), nullptr) << name;
        EXPECT_NE(std::find(signatures.begin(), signatures.end(), name), signatures.end())
            << name << ": the script side asks with this signature";
    }

    ReravUveruv::InternalCall<void (*)(ScriptingObject*)> missing("ReravUveruv.Animation::INTERNAL_CALL_Blend(ReravUveruv.Animation)");
    EXPECT_EQ(scripttest::Raised([&] { missing(nullptr); }),
              Exception("System.MissingMethodException", "ReravUveruv.Animation::INTERNAL_CALL_Blend(ReravUveruv.Animation)"))
        << "an unregistered call";
}

TEST_F(AnimationFrontTest, PlayStopQueueAndTheStatesThroughTheFront)
{
    ::AnimationClip& walk = NewClip("Walk");
    ::AnimationClip& jump = NewClip("Jump", kWrapOnce);
    const Ref<ScriptAnimation> animation = MakeAnimation({&walk, &jump});
    EXPECT_EQ(animation->GetClipCount(), 2);
    EXPECT_FALSE(animation->get_clip()) << "no default clip";
    animation->set_clip(Wrap(walk));
    EXPECT_EQ(animation->get_clip(), Wrap(walk));

    EXPECT_TRUE(animation->Play()) << "the default clip";
    EXPECT_TRUE(animation->IsPlaying(String("Walk")));
    const Ref<ScriptState> state = animation->get_Item(String("Walk"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state, animation->GetState(String("Walk"))) << "one wrapper per state";
    EXPECT_EQ(state->get_clip(), Wrap(walk));
    state->set_speed(2.0f);
    loop->Frame();
    EXPECT_NEAR(Native(animation).GetState("Walk")->GetTime(), 0.25, 1e-5) << "an update of 0.125 at speed 2";

    EXPECT_TRUE(animation->Play(String("Jump"), ReravUveruv::PlayMode::StopAll));
    EXPECT_FALSE(animation->IsPlaying(String("Walk")));
    const Ref<ScriptState> queued = animation->PlayQueued(String("Walk"));
    ASSERT_TRUE(queued);
    EXPECT_EQ(static_cast<::AnimationState*>(static_cast<TrackedReferenceBase*>(queued->ptr))->GetName(), "Walk - Queued Clone");
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"Walk|Walk", "Jump|Jump", "Walk|Walk - Queued Clone"}))
        << "the enumerator yields the clone too";

    {
        ConsoleCapture console;
        EXPECT_FALSE(animation->GetClip(String("Run"))) << "an unknown name gives null";
        EXPECT_EQ(console.Text(), "") << "without an error";
    }
    EXPECT_EQ(animation->GetClip(String("Jump")), Wrap(jump));
    {
        ConsoleCapture console;
        EXPECT_TRUE(animation->Play(String("Run"))) << "a name without a state still answers true";
        EXPECT_NE(console.Text().find("could not be played because it couldn't be found"), std::string::npos);
    }
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying(String("Jump")));
    animation->set_wrapMode(ReravUveruv::WrapMode::PingPong);
    EXPECT_EQ(Native(animation).GetState("Jump")->GetWrapMode(), int(kWrapPingPong)) << "every state takes the mode";
    Wrap(jump)->set_wrapMode(ReravUveruv::WrapMode::Loop);
    EXPECT_EQ(jump.GetWrapMode(), int(kWrapLoop));
    EXPECT_EQ(Native(animation).GetState("Jump")->GetWrapMode(), int(kWrapPingPong)) << "existing states keep theirs";
    EXPECT_FLOAT_EQ(Wrap(jump)->get_length(), 1.0f);

    animation->Play(String("Walk"));
    loop->Frame();
    animation->Rewind();
    animation->Sample();
    EXPECT_EQ(Native(animation).GetState("Walk")->GetTime(), 0.0);
}

TEST_F(AnimationFrontTest, TheEnumeratorBuildsTheStatesAndIndicesOutsideRaise)
{
    ::AnimationClip& walk = NewClip("Walk");
    ::AnimationClip& jump = NewClip("Jump");
    Ref<ReravUveruv::GameObject> root = Make("Root");
    Ref<ScriptAnimation> animation = Add<ScriptAnimation>(root);
    ::Animation::Animations clips{PPtr<::AnimationClip>(&walk), PPtr<::AnimationClip>(&jump)};
    Native(animation).SetClips(clips);
    ASSERT_TRUE(Native(animation).GetAnimationStates().empty()) << "nothing built the states yet";
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"Walk|Walk", "Jump|Jump"}));
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_TRUE(animation->GetStateAtIndex(1));

    for (int32_t index : {-1, 2})
        EXPECT_EQ(scripttest::Raised([&] { animation->GetStateAtIndex(index); }),
                  Exception(kKorvoException, "Animation State out of bounds!"))
            << index;

    EXPECT_EQ(scripttest::Raised([&] { animation->AddClip(nullptr, String("None")); }), Exception(kNullReference, ""))
        << "a null clip";

    // A state whose engine state is gone: its component was destroyed.
    const Ref<ScriptState> state = animation->GetState(String("Walk"));
    ASSERT_TRUE(state);
    const Ref<IEnumerator> states = animation->GetEnumerator();
    ReravUveruv::Object::DestroyImmediate(animation);
    EXPECT_EQ(scripttest::Raised([&] { states->MoveNext(); }), Exception(kNullReference, "")) << "walking a destroyed one";
    EXPECT_FALSE(state) << "the reference converts to false";
    EXPECT_EQ(scripttest::Raised([&] { state->set_speed(1.0f); }), Exception(kNullReference, "GetRef")) << "set_speed";
    EXPECT_EQ(scripttest::Raised([&] { state->get_clip(); }), Exception(kNullReference, "GetRef")) << "get_clip";
    EXPECT_EQ(scripttest::Raised([&] { animation->Stop(); }), Exception(kNullReference, "")) << "a destroyed animation";
}

TEST_F(AnimationFrontTest, StateIndicesTheDefaultClipQueuingAndAddClipAtTheirEdges)
{
    using namespace ReravUveruv;
    ::AnimationClip& walk = NewClip("Walk");
    Ref<ReravUveruv::GameObject> root = Make("Root");
    const Ref<ScriptAnimation> animation = Add<ScriptAnimation>(root);
    Native(animation).SetClips({PPtr<::AnimationClip>(&walk)});
    ScriptingObject* self = animation.Get();
    ASSERT_TRUE(Native(animation).GetAnimationStates().empty());
    EXPECT_EQ(Animation_CUSTOM_GetStateCount(self), 1) << "the count builds the states first";
    Native(animation).SetClips({PPtr<::AnimationClip>(&walk)});
    ASSERT_TRUE(Native(animation).GetAnimationStates().empty());
    const Ref<ScriptState> first(static_cast<ScriptState*>(Animation_CUSTOM_GetStateAtIndex(self, 0)));
    ASSERT_TRUE(first) << "so does the index";
    EXPECT_EQ(first->get_clip(), Wrap(walk));
    for (int32_t index : {-1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(scripttest::Raised([&] { Animation_CUSTOM_GetStateAtIndex(self, index); }),
                  Exception(kKorvoException, "Animation State out of bounds!"))
            << index;

    // The default clip: null clears it, as does a destroyed clip; neither raises.
    ::AnimationClip& gone = NewClip("Gone");
    const Ref<ScriptClip> goneWrapper = Wrap(gone);
    for (ScriptingObject* clip : {static_cast<ScriptingObject*>(nullptr), static_cast<ScriptingObject*>(goneWrapper.Get())})
    {
        animation->set_clip(Wrap(walk));
        if (clip != nullptr)
            DestroySingleObject(&gone);
        EXPECT_EQ(scripttest::Raised([&] { Animation_Set_Custom_PropClip(self, clip); }), Exception("nothing", ""));
        EXPECT_EQ(Native(animation).GetClip(), nullptr);
        EXPECT_FALSE(animation->get_clip());
    }
    EXPECT_EQ(scripttest::Raised([&] { Animation_CUSTOM_AddClip(self, goneWrapper.Get(), String("Gone").Get(), 0, 1, 0); }),
              Exception(kNullReference, ""))
        << "a destroyed clip raises as a destroyed animation does";
    EXPECT_EQ(scripttest::Raised([&] { Animation_CUSTOM_AddClip(nullptr, Wrap(walk).Get(), String("W").Get(), 0, 1, 0); }),
              Exception(kNullReference, ""));
    EXPECT_EQ(Native(animation).GetClipCount(), 1);

    // Queued to play now: a cross-fade of length 0, so the clone is at full weight at once and the
    // state playing before stops.
    ::AnimationClip& jump = NewClip("Jump");
    animation->AddClip(Wrap(jump), String("Jump"));
    EXPECT_TRUE(animation->Play(String("Jump")));
    const Ref<ScriptState> clone = animation->PlayQueued(String("Walk"), QueueMode::PlayNow, PlayMode::StopSameLayer);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(Native(clone).GetEnabled());
    EXPECT_FALSE(Native(clone).IsFading());
    EXPECT_EQ(Native(clone).GetWeight(), 1.0f);
    EXPECT_EQ(Native(clone).GetFadeOutLength(), 0.0f);
    EXPECT_FALSE(Native(animation).GetState("Jump")->GetEnabled());
    EXPECT_EQ(Native(animation).GetState("Jump")->GetWeight(), 0.0f);
    {
        ConsoleCapture console;
        EXPECT_EQ(Animation_CUSTOM_PlayQueued(self, String("Run").Get(), 2, 0), nullptr) << "no state of that name";
    }
}

// The speed setter through the internal call: the two direction marks (0x200 and 0x400), the wrap
// counter, the stored speed and the stop time, per the rows below.
TEST_F(AnimationFrontTest, TheSpeedSetterKeepsTheDirectionMarksCounterAndStopTime)
{
    using Cursor = ::AnimationState::CursorState;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // A range of [0.1, 2.5]: 2.4 in single precision is 2.4000001, so at the times below the ping-pong
    // parity differs from the one that a double-precision length would give.
    ::AnimationClip& clip = NewClip("Walk", kWrapLoop, 0.1f, 2.5f);
    const Ref<ScriptAnimation> animation = MakeAnimation({&clip});
    const Ref<ScriptState> state = animation->GetState(String("Walk"));
    ASSERT_TRUE(state);
    ::AnimationState& native = Native(state);
    ASSERT_EQ(native.GetRange(), std::make_pair(0.1f, 2.5f));

    struct Row
    {
        const char* what;
        int wrapMode;
        Cursor cursor;
        float time, oldSpeed, newSpeed;
        Cursor cursorAfter;
        int counterStep;
        float stopTime;
    };
    const Cursor synced = ::AnimationState::kCursorSynced, resync = ::AnimationState::kCursorResync,
                parked = ::AnimationState::kCursorParked;
    const Row rows[] = {
        {"1 to -1, no mark: 0x200 alone, stop at the begin", kWrapOnce, synced, 1.0f, 1.0f, -1.0f, resync, 0, 0.1f},
        {"1 to -1 from the other mark", kWrapOnce, ::AnimationState::kCursorNoEventAhead, 1.0f, 1.0f, -1.0f, resync, 0, 0.1f},
        {"same sign keeps the marks", kWrapDefault, synced, 1.0f, 1.0f, 3.0f, synced, 0, 2.5f},
        {"NaN counts as negative: from 1", kWrapLoop, synced, 1.0f, 1.0f, kNaN, resync, 0, kInf},
        {"NaN counts as negative: from -1", kWrapLoop, synced, 1.0f, -1.0f, kNaN, synced, 0, kInf},
        {"0 with both marks, once", kWrapOnce, parked, 1.0f, -1.0f, 0.0f, parked, 0, 2.5f},
        {"0 with both marks, default", kWrapDefault, parked, 1.0f, 1.0f, 0.0f, parked, 0, 2.5f},
        {"0 with both marks, loop", kWrapLoop, parked, 1.0f, 1.0f, 0.0f, parked, 0, kInf},
        {"0 with both marks, ping-pong", kWrapPingPong, parked, 1.0f, 1.0f, 0.0f, parked, 0, kInf},
        {"0 with both marks, clamp forever", 8, parked, 1.0f, -1.0f, 0.0f, parked, 0, kInf},
        {"both marks, forwards", kWrapLoop, parked, 2.5f, 0.0f, 2.0f, synced, 1, kInf},
        {"both marks, backwards", kWrapLoop, parked, 2.5f, 0.0f, -2.0f, synced, -1, -kInf},
        {"both marks, NaN goes backwards", kWrapOnce, parked, 2.5f, 0.0f, kNaN, synced, -1, 2.5f},
        {"ping-pong 2.5: even (a double length: odd)", kWrapPingPong, parked, 2.5f, 0.0f, 1.0f, synced, 1, kInf},
        {"ping-pong 2.5 backwards", kWrapPingPong, parked, 2.5f, 0.0f, -1.0f, synced, -1, -kInf},
        {"ping-pong 9.7: odd (a double length: even)", kWrapPingPong, parked, 9.69999981f, 0.0f, 1.0f, synced, -1, kInf},
        {"ping-pong 7.3: even (a double length: odd)", kWrapPingPong, parked, 7.29999971f, 0.0f, 1.0f, synced, 1, kInf},
        {"ping-pong -2.3: floored to -1, odd (a double length: -2, even)", kWrapPingPong, parked, -2.29999995f, 0.0f, 1.0f, synced, -1, kInf},
        {"ping-pong 1.3: half way, even", kWrapPingPong, parked, 1.3f, 0.0f, 1.0f, synced, 1, kInf},
        {"ping-pong 3.7: second half, odd", kWrapPingPong, parked, 3.7f, 0.0f, 1.0f, synced, -1, kInf},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        native.SetWrapMode(row.wrapMode);
        native.SetTime(row.time);
        native.SetSpeed(row.oldSpeed);
        native.SetCursorStateForTests(row.cursor);
        const int counter = native.GetEventIndex();
        const uint16_t otherFlags = native.GetFlags() & ~uint16_t(::AnimationState::kCursorMask);

        ReravUveruv::AnimationState_Set_Custom_PropSpeed(state.Get(), row.newSpeed);
        EXPECT_EQ(native.GetCursorState(), row.cursorAfter);
        EXPECT_EQ(native.GetFlags() & ~uint16_t(::AnimationState::kCursorMask), otherFlags) << "no other flag changes";
        EXPECT_EQ(native.GetEventIndex(), counter + row.counterStep);
        if (std::isnan(row.newSpeed))
            EXPECT_TRUE(std::isnan(native.GetSpeed()));
        else
            EXPECT_EQ(native.GetSpeed(), row.newSpeed);
        EXPECT_EQ(native.GetStopTime(), row.stopTime);
    }
}

TEST_F(AnimationFrontTest, AnEventFiredByALegacyStateCarriesItsStateAndSource)
{
    ::AnimationClip& walk = NewClip("Walk");
    ::AnimationEvent hit;
    hit.time = 0.2f;
    hit.functionName = "Hit";
    hit.data = "left";
    walk.GetEvents().push_back(hit);
    walk.ClipWasModified();
    const Ref<ScriptAnimation> animation = MakeAnimation({&walk});
    AddScript<EventKeeper>(*static_cast<Korvo::GameObject*>(static_cast<Object*>(animation->get_gameObject()->GetCachedPtr())));
    animation->Play(String("Walk"));
    loop->Frames(2);
    const Ref<ScriptEvent> e = EventKeeper::s_Received;
    ASSERT_TRUE(e) << "the handler ran";
    EXPECT_TRUE(e->get_isFiredByLegacy());
    EXPECT_FALSE(e->get_isFiredByAnimator());
    EXPECT_EQ(e->get_data().ToUTF8(), "left");
    e->set_data(String("right"));
    EXPECT_EQ(e->get_stringParameter().ToUTF8(), "right") << "data is stringParameter";
    {
        ConsoleCapture console;
        EXPECT_EQ(Ref<ScriptState>(e->get_animationState()), animation->GetState(String("Walk")));
        EXPECT_EQ(console.Text(), "") << "the legacy sender is valid here";
        e->get_animatorStateInfo();
        e->get_animatorClipInfo();
        EXPECT_NE(console.Text().find("AnimationEvent.animatorStateInfo is only valid for events fired by Animator"),
                  std::string::npos);
        EXPECT_NE(console.Text().find("AnimationEvent.animatorClipInfo is only valid"), std::string::npos);
    }
}

TEST_F(AnimationFrontTest, ANewCurveClampsBothEndsAndRotatesInOrderFour)
{
    const Ref<ReravUveruv::AnimationCurve> curve = ScriptRuntime::New<ReravUveruv::AnimationCurve>();
    const ::AnimationCurve& native = *static_cast<const ::AnimationCurve*>(curve->m_Ptr);
    EXPECT_EQ(native.GetRotationOrder(), 4);
    EXPECT_EQ(curve->get_preWrapMode(), 8);
    EXPECT_EQ(curve->get_postWrapMode(), 8);
    EXPECT_EQ(curve->get_keys()->GetLength(), 0u) << "an empty array, not null";
}

TEST_F(AnimationFrontTest, TheEventObjectsFieldsSourcesAndHash)
{
    {
        const Ref<ScriptEvent> e = ScriptRuntime::New<ScriptEvent>();
        e->Init();
        EXPECT_EQ(e->get_functionName().ToUTF8(), "");
        EXPECT_EQ(e->get_time(), 0.0f);
        EXPECT_FALSE(e->get_isFiredByLegacy());
        EXPECT_FALSE(e->get_isFiredByAnimator());
        e->set_functionName(String("Hit"));
        e->set_time(0.5f);
        // The string hash of the class library, then the float's bits (0.5f is 0x3f000000).
        const uint32_t name = uint32_t(std::hash<std::u16string_view>()(u"Hit"));
        EXPECT_EQ(e->GetHash(), int32_t(name * 33u + 0x3f000000u));
        {
            ConsoleCapture console;
            EXPECT_FALSE(e->get_animationState());
            EXPECT_NE(console.Text().find("AnimationEvent.animationState is only valid for events fired by legacy Animation"),
                      std::string::npos);
        }
        struct Case
        {
            int32_t source;
            bool legacy, animator;
        } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
        for (const Case& c : cases)
        {
            e->m_Source = c.source;
            EXPECT_EQ(e->get_isFiredByLegacy(), c.legacy) << c.source;
            EXPECT_EQ(e->get_isFiredByAnimator(), c.animator) << c.source;
        }
    }
}
