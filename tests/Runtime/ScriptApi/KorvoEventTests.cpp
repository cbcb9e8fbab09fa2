// Serializable events: run-time listeners, persistent calls bound by name on the first invoke, the
// argument checks of bound calls and the stored type names.

#include "tests/Runtime/ScriptApi/KorvoEventTestClasses.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

using namespace ReravUveruv;
using namespace ReravUveruv::Events;
using namespace EventGame;

namespace
{
class KorvoEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEventGameClasses();
        Recorder::Clear();
    }
    void TearDown() override
    {
        Recorder::Clear();
        EXPECT_EQ(0, ScriptRuntime::ResetForTests());
    }
};

std::string ExceptionType(const std::function<void()>& body, std::string* message = nullptr)
{
    try
    {
        body();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        if (message)
            *message = thrown.GetException()->message.ToUTF8();
        return thrown.GetTypeName();
    }
    return "";
}
} // namespace

TEST_F(KorvoEventTest, RunTimeListenersRunInOrderAndAreRemovedByIdentity)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    event->Invoke(); // nothing bound: nothing happens
    EXPECT_EQ("", Recorder::Text());

    Ref<Listener> a = NewLiveListener("a");
    Ref<Listener> b = NewLiveListener("b");
    auto onA = KorvoAction<>::Bind<&Listener::Ping>(a);
    event->AddListener(onA);
    event->AddListener(KorvoAction<>::Bind<&Listener::Ping>(b));
    event->AddListener(onA);
    event->Invoke();
    EXPECT_EQ("a.Ping b.Ping a.Ping ", Recorder::Text());

    // A listener bound by name is the same listener as one added with a member pointer.
    event->RemoveListener(KorvoAction<>::FromMethod(a.Get(), ScriptRuntime::MethodRecordOf<&Listener::Ping>()));
    Recorder::Clear();
    event->Invoke();
    EXPECT_EQ("b.Ping ", Recorder::Text()) << "both registrations of a are gone";

    // A native function is removed only through the delegate made from it.
    auto native = KorvoAction<>::From([] { Recorder::Note("native"); });
    event->AddListener(native);
    event->RemoveListener(KorvoAction<>::From([] { Recorder::Note("other"); }));
    Recorder::Clear();
    event->Invoke();
    EXPECT_EQ("b.Ping native ", Recorder::Text());
    event->RemoveListener(native);
    event->RemoveAllListeners();
    Recorder::Clear();
    event->Invoke();
    EXPECT_EQ("", Recorder::Text());
}

TEST_F(KorvoEventTest, ChangesDuringAnInvokeTakeEffectFromTheNextOne)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    Ref<Listener> b = NewLiveListener("b");
    Ref<Listener> c = NewLiveListener("c");
    auto onB = KorvoAction<>::Bind<&Listener::Ping>(b);
    auto onC = KorvoAction<>::Bind<&Listener::Ping>(c);
    bool changed = false;
    event->AddListener(KorvoAction<>::From([&] {
        Recorder::Note("first");
        if (!changed)
        {
            changed = true;
            event->RemoveListener(onB);
            event->AddListener(onC);
        }
    }));
    event->AddListener(onB);
    event->Invoke();
    EXPECT_EQ("first b.Ping ", Recorder::Text()) << "the removed listener still runs, the added one not yet";
    Recorder::Clear();
    event->Invoke();
    EXPECT_EQ("first c.Ping ", Recorder::Text());
}

// A value argument's box is rewritten by the next invoke while the event is its only holder; one
// that something kept keeps its value, and the next invoke boxes anew.
TEST_F(KorvoEventTest, AValueArgumentIsBoxedOnceUnlessSomethingKeptItsBox)
{
    Ref<FloatEvent> event = New<FloatEvent>();
    std::vector<float> seen;
    event->AddListener(KorvoAction<float>::From([&](float v) { seen.push_back(v); }));
    event->Invoke(1.0f);
    ScriptRuntime::SetAllocationCounting(true);
    event->Invoke(2.0f);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << ScriptRuntime::DescribeCountedAllocations();
    const Ref<ScriptingObject> kept = (*event->m_InvokeArray)[0];
    event->Invoke(3.0f);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 1u);
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(*static_cast<float*>(ScriptRuntime::UnboxValue(kept.Get())), 2.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(KorvoEventTest, ANestedInvokeAfterAChangeRebuildsTheListAndTheOuterWalkGoesOnAtItsIndex)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    Ref<Listener> b = NewLiveListener("b");
    Ref<Listener> x = NewLiveListener("x");
    int depth = 0;
    event->AddListener(KorvoAction<>::From([&] {
        Recorder::Note("a");
        if (depth++ == 0)
        {
            event->AddListener(KorvoAction<>::Bind<&Listener::Ping>(x));
            event->Invoke();
        }
    }));
    event->AddListener(KorvoAction<>::Bind<&Listener::Ping>(b));
    event->Invoke();
    EXPECT_EQ("a a b.Ping x.Ping b.Ping x.Ping ", Recorder::Text());
}

TEST_F(KorvoEventTest, PersistentCallsBindOnTheFirstInvokeAndRunBeforeRunTimeListeners)
{
    Ref<KorvoEvent<float>> event = New<KorvoEvent<float>>();
    Ref<Listener> late = NewLiveListener("late");
    event->AddListener(KorvoAction<float>::Bind<&Listener::TakeFloat>(late)); // added before the calls exist
    Ref<Listener> target = NewLiveListener("t");
    AddPersistentCall(*event, target, "TakeFloat", PersistentListenerMode::PassFloat)->m_Arguments->m_FloatArgument = 2.5f;
    AddPersistentCall(*event, target, "TakeFloat", PersistentListenerMode::PassEventArguments);
    EXPECT_EQ(1, event->GetCallCount()) << "nothing binds before the first invoke";
    event->Invoke(7.0f);
    EXPECT_EQ("t.TakeFloat(2.5) t.TakeFloat(7) late.TakeFloat(7) ", Recorder::Text());
    EXPECT_EQ(3, event->GetCallCount());

    event->RemoveAllListeners();
    Recorder::Clear();
    event->Invoke(1.0f);
    EXPECT_EQ("t.TakeFloat(2.5) t.TakeFloat(1) ", Recorder::Text()) << "persistent calls stay";

    // After loading, the calls are bound again from the stored data.
    (*event->m_PersistentCalls->m_Calls)[0]->m_Arguments->m_FloatArgument = 4.0f;
    event->OnAfterDeserialize();
    EXPECT_EQ(0, event->GetCallCount());
    Recorder::Clear();
    event->Invoke(1.0f);
    EXPECT_EQ("t.TakeFloat(4) t.TakeFloat(1) ", Recorder::Text());
}

TEST_F(KorvoEventTest, EachModeBindsItsParameterListAndPassesItsArgument)
{
    Ref<Listener> t = NewLiveListener("t");
    Ref<Listener> stored = NewLiveListener("stored");
    Ref<Other> other = New<Other>();
    int engineObject = 0;
    other->m_CachedPtr = &engineObject;
    struct Case
    {
        const char* method;
        PersistentListenerMode mode;
        std::function<void(ArgumentCache&)> fill;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"TakeFloat", PersistentListenerMode::PassEventArguments, nullptr, "t.TakeFloat(7) "},
        {"Ping", PersistentListenerMode::PassNothing, nullptr, "t.Ping "},
        {"TakeInt", PersistentListenerMode::PassInt, [](ArgumentCache& a) { a.m_IntArgument = -3; }, "t.TakeInt(-3) "},
        {"TakeFloat", PersistentListenerMode::PassFloat, [](ArgumentCache& a) { a.m_FloatArgument = 0.5f; },
         "t.TakeFloat(0.5) "},
        {"TakeString", PersistentListenerMode::PassString, [](ArgumentCache& a) { a.m_StringArgument = String("hi"); },
         "t.TakeString(hi) "},
        {"TakeBool", PersistentListenerMode::PassBool, [](ArgumentCache& a) { a.m_BoolArgument = true; },
         "t.TakeBool(1) "},
        {"TakeObject", PersistentListenerMode::PassObject, [&](ArgumentCache& a) { a.m_ObjectArgument = stored; },
         "t.TakeObject(stored) "},
        // The stored type name picks the method; an object that does not fit it is passed as null.
        {"TakeListener", PersistentListenerMode::PassObject,
         [&](ArgumentCache& a) {
             a.m_ObjectArgument = stored;
             a.m_ObjectArgumentAssemblyTypeName = String("EventGame.Listener, EventGame, Version=1.0.0.0, Culture=neutral");
         },
         "t.TakeListener(stored) "},
        {"TakeListener", PersistentListenerMode::PassObject,
         [&](ArgumentCache& a) {
             a.m_ObjectArgument = other;
             a.m_ObjectArgumentAssemblyTypeName = String("EventGame.Listener, EventGame");
         },
         "t.TakeListener(null) "},
        // A type name that does not resolve binds against Object.
        {"TakeObject", PersistentListenerMode::PassObject,
         [&](ArgumentCache& a) {
             a.m_ObjectArgument = other;
             a.m_ObjectArgumentAssemblyTypeName = String("Nowhere.Missing, Nowhere");
         },
         "t.TakeObject(other) "},
        // The engine's own types resolve without an assembly part.
        {"TakeObject", PersistentListenerMode::PassObject,
         [&](ArgumentCache& a) { a.m_ObjectArgumentAssemblyTypeName = String("ReravUveruv.Object"); },
         "t.TakeObject(null) "},
        // Found on a base class where it is private.
        {"Hidden", PersistentListenerMode::PassNothing, nullptr, "t.Hidden "},
        // Nothing binds: a static method, a wrong parameter list, an unknown name, an out-of-range mode.
        {"StaticPing", PersistentListenerMode::PassNothing, nullptr, ""},
        {"TakeInt", PersistentListenerMode::PassFloat, nullptr, ""},
        {"NoSuchMethod", PersistentListenerMode::PassNothing, nullptr, ""},
        {"Ping", PersistentListenerMode(7), nullptr, ""},
        {"Ping", PersistentListenerMode(-1), nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " mode " + std::to_string(int(c.mode)));
        Recorder::Clear();
        Ref<KorvoEvent<float>> event = New<KorvoEvent<float>>();
        Ref<PersistentCall> call = AddPersistentCall(*event, Ref<Listener>(New<Derived>()), c.method, c.mode);
        static_cast<Listener*>(call->m_Target.Get())->name = String("t");
        static_cast<Listener*>(call->m_Target.Get())->m_CachedPtr = &engineObject;
        if (c.fill)
            c.fill(*call->m_Arguments);
        event->Invoke(7.0f);
        EXPECT_EQ(c.expected, Recorder::Text());
    }
    (void)t;
}

TEST_F(KorvoEventTest, CallsThatCannotBindAreLeftOutAndTheRestRun)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    Ref<Listener> t = NewLiveListener("t");
    AddPersistentCall(*event, t, "Ping", PersistentListenerMode::PassNothing)->m_CallState = KorvoEventCallState::Off;
    AddPersistentCall(*event, t, "", PersistentListenerMode::PassNothing);
    AddPersistentCall(*event, nullptr, "Ping", PersistentListenerMode::PassNothing);
    AddPersistentCall(*event, t, "Unregistered", PersistentListenerMode::PassNothing);
    AddPersistentCall(*event, t, "Ping", PersistentListenerMode(42));
    Ref<Listener> gone = New<Listener>(); // its engine object is gone
    AddPersistentCall(*event, gone, "Ping", PersistentListenerMode::PassNothing);
    event->m_PersistentCalls->m_Calls->Add(nullptr);
    AddPersistentCall(*event, t, "Ping", PersistentListenerMode::PassNothing)->m_CallState = KorvoEventCallState::On;
    // The PassNothing call binds whatever the event's arity is.
    AddPersistentCall(*event, t, "Ping", PersistentListenerMode::PassEventArguments);
    event->Invoke();
    EXPECT_EQ("t.Ping t.Ping ", Recorder::Text());
    EXPECT_EQ(2, event->GetCallCount());
}

TEST_F(KorvoEventTest, ADestroyedTargetIsSkippedAndAStaticListenerAlwaysRuns)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    Ref<Listener> t = NewLiveListener("t");
    AddPersistentCall(*event, t, "Ping", PersistentListenerMode::PassNothing);
    event->AddListener(KorvoAction<>::Bind<&Listener::Ping>(t));
    event->AddListener(KorvoAction<>::Bind<&Listener::StaticPing>());
    event->Invoke();
    EXPECT_EQ("t.Ping t.Ping static ", Recorder::Text());
    t->m_CachedPtr = nullptr; // destroyed after binding
    Recorder::Clear();
    event->Invoke();
    EXPECT_EQ("static ", Recorder::Text());
    EXPECT_TRUE(BaseInvokableCall::AllowInvoke(KorvoAction<>::Bind<&Listener::StaticPing>()));
    EXPECT_FALSE(BaseInvokableCall::AllowInvoke(KorvoAction<>::Bind<&Listener::Ping>(t)));
    EXPECT_EQ("System.NullReferenceException", ExceptionType([] { BaseInvokableCall::AllowInvoke(KorvoAction<>()); }));
}

TEST_F(KorvoEventTest, ArgumentErrorsOfBoundCallsLeaveTheEventAtOnce)
{
    EXPECT_EQ("", ExceptionType([] { BaseInvokableCall::ThrowOnInvalidArg<float>(nullptr); }));
    EXPECT_EQ("", ExceptionType([] { BaseInvokableCall::ThrowOnInvalidArg<Ref<Listener>>(nullptr); }));
    EXPECT_EQ("", ExceptionType([] { BaseInvokableCall::ThrowOnInvalidArg<Ref<Object>>(New<Listener>().Get()); }));
    std::string message;
    EXPECT_EQ("System.ArgumentException", ExceptionType([] {
                  const int32_t value = 3;
                  Ref<ScriptingObject> boxed(ScriptRuntime::BoxValue(ClassOf<int32_t>(), &value));
                  BaseInvokableCall::ThrowOnInvalidArg<float>(boxed.Get());
              }, &message));
    EXPECT_EQ("Passed argument is of the wrong type. Type:System.Int32 Expected:System.Single", message);

    Ref<Listener> t = NewLiveListener("t");
    Ref<InvokableCall<float>> call = InvokableCall<float>::Create(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeFloat>());
    Ref<ObjectArray> none = ScriptRuntime::NewArray<Ref<ScriptingObject>>(0);
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] { call->Invoke(none.Get()); }, &message));
    EXPECT_EQ(kInvalidArgumentCountMessage, message);
    Ref<ObjectArray> one = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    EXPECT_EQ("System.NullReferenceException", ExceptionType([&] { call->Invoke(one.Get()); }))
        << "a null at a value-type position";

    // An argument error of a persistent call stops the invoke: the run-time listener does not run.
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    event->AddCall(call);
    event->AddListener(KorvoAction<>::Bind<&Listener::Ping>(t));
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] { event->Invoke(); }));
    EXPECT_EQ("", Recorder::Text());

    // A listener's own exception reaches the caller.
    Ref<KorvoEvent<>> throwing = New<KorvoEvent<>>();
    throwing->AddListener(KorvoAction<>::Bind<&Listener::Fail>(t));
    EXPECT_EQ("System.InvalidOperationException", ExceptionType([&] { throwing->Invoke(); }));

    EXPECT_EQ("System.ArgumentNullException",
              ExceptionType([] { InvokableCall<>::Create(nullptr, ScriptRuntime::MethodRecordOf<&Listener::Ping>()); },
                            &message));
    EXPECT_NE(std::string::npos, message.find("target"));
    EXPECT_EQ("System.ArgumentNullException", ExceptionType([&] { InvokableCall<>::Create(t.Get(), nullptr); }, &message));
    EXPECT_NE(std::string::npos, message.find("function"));
}

TEST_F(KorvoEventTest, StoredTypeNamesAreCutAndTheEventNamesItsOwnType)
{
    struct Case
    {
        const char* stored;
        const char* tidy;
    };
    const Case cases[] = {
        {"Game.Thing, Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "Game.Thing, Game"},
        {"Game.Thing, Game, Culture=neutral, Version=1.0", "Game.Thing, Game"},
        {"Game.Thing, Game, PublicKeyToken=abc", "Game.Thing, Game"},
        {"Game.Thing, Game", "Game.Thing, Game"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        Ref<ArgumentCache> arguments = New<ArgumentCache>();
        arguments->m_ObjectArgumentAssemblyTypeName = String(c.stored);
        arguments->OnBeforeSerialize();
        EXPECT_EQ(c.tidy, arguments->m_ObjectArgumentAssemblyTypeName.ToUTF8());
        arguments->m_ObjectArgumentAssemblyTypeName = String(c.stored);
        arguments->OnAfterDeserialize();
        EXPECT_EQ(c.tidy, arguments->m_ObjectArgumentAssemblyTypeName.ToUTF8());
    }
    EXPECT_EQ(ClassOf<Listener>(), ResolveTypeName(String("EventGame.Listener, EventGame, Version=0.0.0.0")));
    EXPECT_EQ(ClassOf<Object>(), ResolveTypeName(String("ReravUveruv.Object")));
    EXPECT_EQ(ClassOf<Listener>(), ResolveTypeName(String("EventGame.Listener")));
    EXPECT_EQ(nullptr, ResolveTypeName(String("EventGame.Listener, Elsewhere")));

    Ref<FloatEvent> event = New<FloatEvent>();
    EXPECT_EQ("EventGame.FloatEvent, EventGame", event->m_TypeName.ToUTF8());
    event->m_TypeName = String("Stale, Old, Version=9.9.9.9");
    event->OnAfterDeserialize();
    EXPECT_EQ("EventGame.FloatEvent, EventGame", event->m_TypeName.ToUTF8());
    EXPECT_EQ("EventGame.FloatEvent EventGame.FloatEvent", event->ToString().ToUTF8());

    Ref<PersistentCall> call = New<PersistentCall>();
    EXPECT_EQ(KorvoEventCallState::OnByDefault, call->m_CallState);
    ASSERT_FALSE(call->m_Arguments.IsNull());
    EXPECT_TRUE(call->m_Arguments->m_StringArgument.IsNull());
    EXPECT_EQ(PersistentListenerMode::PassEventArguments, call->m_Mode);
}

TEST_F(KorvoEventTest, TheEventClassesCarryTheirStoredFieldsAndFormerNames)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* field;
        std::vector<const char*> former;
    };
    const std::vector<Case> cases = {
        {ClassOf<ArgumentCache>(), "m_ObjectArgument", {"objectArgument"}},
        {ClassOf<ArgumentCache>(), "m_ObjectArgumentAssemblyTypeName", {"objectArgumentAssemblyTypeName"}},
        {ClassOf<ArgumentCache>(), "m_IntArgument", {"intArgument"}},
        {ClassOf<ArgumentCache>(), "m_FloatArgument", {"floatArgument"}},
        {ClassOf<ArgumentCache>(), "m_StringArgument", {"stringArgument"}},
        {ClassOf<ArgumentCache>(), "m_BoolArgument", {}},
        {ClassOf<PersistentCall>(), "m_Target", {"instance"}},
        {ClassOf<PersistentCall>(), "m_MethodName", {"methodName"}},
        {ClassOf<PersistentCall>(), "m_Mode", {"mode"}},
        {ClassOf<PersistentCall>(), "m_Arguments", {"arguments"}},
        {ClassOf<PersistentCall>(), "m_CallState", {"m_Enabled", "enabled"}},
        {ClassOf<PersistentCallGroup>(), "m_Calls", {"m_Listeners"}},
        {ClassOf<KorvoEventBase>(), "m_PersistentCalls", {"m_PersistentListeners"}},
        {ClassOf<KorvoEventBase>(), "m_TypeName", {}},
    };
    ScriptingClass* serializeField = ClassOf<SerializeField>();
    ScriptingClass* formerly = ClassOf<Serialization::FormerlySerializedAsAttribute>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        ScriptingField* field = scripting_class_get_field_from_name(c.klass, c.field);
        ASSERT_NE(nullptr, field);
        EXPECT_TRUE(scripting_field_has_attribute(c.klass, field, serializeField));
        std::vector<std::string> former;
        for (const ScriptingAttribute& attribute : field->attributes)
            if (attribute.klass == formerly)
            {
                Ref<ScriptingObject> made(attribute.make());
                former.push_back(static_cast<Serialization::FormerlySerializedAsAttribute*>(made.Get())->oldName().ToUTF8());
            }
        EXPECT_EQ(std::vector<std::string>(c.former.begin(), c.former.end()), former);
    }
    // The bound calls and flags are never stored.
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(ClassOf<KorvoEventBase>(), fields);
    EXPECT_EQ(2u, fields.size());
    EXPECT_TRUE(scripting_class_get_flags(ClassOf<FloatEvent>()) & kTypeAttributeSerializable);
}

TEST_F(KorvoEventTest, ANarrowingDelegateTakesOnlyReferenceParametersOfDerivedClasses)
{
    Ref<Listener> t = NewLiveListener("t");
    using ObjectAction = KorvoAction<Ref<Object>>;
    EXPECT_EQ("", ExceptionType([&] { ObjectAction::FromMethodNarrowing(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeListener>()); }));
    EXPECT_EQ("", ExceptionType([&] { ObjectAction::FromMethodNarrowing(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeObject>()); }));
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] {
                  ObjectAction::FromMethodNarrowing(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeFloat>());
              }));
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] {
                  ObjectAction::FromMethodNarrowing(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeString>());
              }));
    // A wider parameter than the delegate's is no narrowing.
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] {
                  KorvoAction<Ref<Listener>>::FromMethodNarrowing(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeObject>());
              }));
    // Without narrowing the parameters must be exactly the delegate's.
    EXPECT_EQ("System.ArgumentException", ExceptionType([&] {
                  ObjectAction::FromMethod(t.Get(), ScriptRuntime::MethodRecordOf<&Listener::TakeListener>());
              }));
}
