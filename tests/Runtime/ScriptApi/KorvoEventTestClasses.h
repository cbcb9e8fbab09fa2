#pragma once
// Game classes of the event tests: listeners that note each call, an event subclass as a game
// declares one, and a behaviour that holds events in its stored fields.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include <cstdio>
#include <string>

namespace EventGame
{
using ReravUveruv::New;
using ReravUveruv::Ref;
using ReravUveruv::String;
using ReravUveruv::Events::KorvoEvent;
using ReravUveruv::Events::PersistentCall;
using ReravUveruv::Events::PersistentListenerMode;

struct Recorder
{
    static std::string& Log()
    {
        static std::string s_Log;
        return s_Log;
    }
    static void Note(const std::string& text) { Log() += text + " "; }
    static std::string Text() { return Log(); }
    static void Clear() { Log().clear(); }
};

class FloatEvent final : public KorvoEvent<float>
{
    KORVO_SCRIPT_CLASS(FloatEvent, KorvoEvent<float>)
};

class Base : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Base, ReravUveruv::ViroZizuvadez)
public:
    String name;
    static void Register(ScriptRuntime::ImageBuilder& image)
    {
        image.Class<Base>("EventGame", "Base").Field("name", &Base::name).Method<&Base::Hidden>("Hidden", 0);
    }

private:
    void Hidden() { Recorder::Note(name.ToUTF8() + ".Hidden"); }
};

class Listener : public Base
{
    KORVO_SCRIPT_CLASS(Listener, Base)
public:
    Ref<FloatEvent> onValue;
    Ref<KorvoEvent<>> onPing;

    void Ping() { Recorder::Note(name.ToUTF8() + ".Ping"); }
    void TakeFloat(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        Recorder::Note(name.ToUTF8() + ".TakeFloat(" + text + ")");
    }
    void TakeInt(int32_t value) { Recorder::Note(name.ToUTF8() + ".TakeInt(" + std::to_string(value) + ")"); }
    void TakeString(String value) { Recorder::Note(name.ToUTF8() + ".TakeString(" + value.ToUTF8() + ")"); }
    void TakeBool(bool value) { Recorder::Note(name.ToUTF8() + ".TakeBool(" + std::to_string(int(value)) + ")"); }
    void TakeObject(Ref<ReravUveruv::Object> value) { Recorder::Note(name.ToUTF8() + ".TakeObject(" + Describe(value.Get()) + ")"); }
    void TakeListener(Ref<Listener> value) { Recorder::Note(name.ToUTF8() + ".TakeListener(" + Describe(value.Get()) + ")"); }
    void Fail() { Scripting::RaiseInvalidOperationException("listener failed"); }
    static void StaticPing() { Recorder::Note("static"); }

    static std::string Describe(ReravUveruv::Object* value)
    {
        if (!value)
            return "null";
        if (scripting_class_is_subclass_of(value->GetScriptingClass(), ScriptRuntime::ClassOf<Listener>()))
            return static_cast<Listener*>(value)->name.ToUTF8();
        return "other";
    }
};

class Derived final : public Listener
{
    KORVO_SCRIPT_CLASS(Derived, Listener)
};

class Other final : public ReravUveruv::Object
{
    KORVO_SCRIPT_CLASS(Other, ReravUveruv::Object)
};

inline void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "EventGame";
    image.Class<FloatEvent>(ns, "FloatEvent").Serializable();
    Base::Register(image);
    image.Class<Listener>(ns, "Listener")
        .Field("onValue", &Listener::onValue)
        .Field("onPing", &Listener::onPing)
        .Method<&Listener::Ping>("Ping")
        .Method<&Listener::TakeFloat>("TakeFloat")
        .Method<&Listener::TakeInt>("TakeInt")
        .Method<&Listener::TakeString>("TakeString")
        .Method<&Listener::TakeBool>("TakeBool")
        .Method<&Listener::TakeObject>("TakeObject")
        .Method<&Listener::TakeListener>("TakeListener")
        .Method<&Listener::Fail>("Fail")
        .Method<&Listener::StaticPing>("StaticPing");
    image.Class<Derived>(ns, "Derived");
    image.Class<Other>(ns, "Other");
}

inline void RegisterEventGameClasses()
{
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("EventGame.dll"))
        ScriptRuntime::RegisterImage("EventGame.dll", &RegisterClasses);
}

// A listener whose engine object exists (a stand-in pointer: nothing reads through it).
inline Ref<Listener> NewLiveListener(const char* name)
{
    static int s_EngineObject = 0;
    Ref<Listener> listener = New<Listener>();
    listener->name = String(name);
    listener->m_CachedPtr = &s_EngineObject;
    return listener;
}

inline Ref<PersistentCall> AddPersistentCall(ReravUveruv::Events::KorvoEventBase& event, Ref<Listener> target,
                                             const char* method, PersistentListenerMode mode)
{
    Ref<PersistentCall> call = New<PersistentCall>();
    call->m_Target = target;
    call->m_MethodName = String(method);
    call->m_Mode = mode;
    event.m_PersistentCalls->m_Calls->Add(call);
    return call;
}
} // namespace EventGame
