#pragma once
// The script-component tests: the object model with the real Transform, behaviours, delayed calls,
// time manager, script assets and script component (class 114); the engine image and small C++
// test scripts that record every call they receive; a fixture over the headless frame loop.

#include "tests/Shared/HeadlessFrameLoop.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ScriptComponentTests
{
using ReravUveruv::IEnumeratorRef;
using ScriptRuntime::Ref;
using VZ = ReravUveruv::ViroZizuvadez;

// Every call a test script receives, in order.
std::vector<std::string>& Calls();
void Record(const std::string& call);

// The engine component behind a script instance.
::ViroZizuvadez* NativeOf(ScriptingObject* instance);

class LifeCycle : public VZ
{
    KORVO_SCRIPT_CLASS(LifeCycle, VZ)
public:
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    void Start() { Record("Start"); }
    void FixedUpdate() { Record("FixedUpdate"); }
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }
    void OnDisable() { Record("OnDisable"); }
    void OnDestroy() { Record("OnDestroy"); }
};

// Main and Start as coroutines: each records its first step and, a frame later, its second.
class CoroutineLife : public VZ
{
    KORVO_SCRIPT_CLASS(CoroutineLife, VZ)
public:
    IEnumeratorRef Main();
    IEnumeratorRef Start();
    void Update() { Record("Update"); }
};

class ThrowingAwake : public VZ
{
    KORVO_SCRIPT_CLASS(ThrowingAwake, VZ)
public:
    void Awake();
    void OnEnable() { Record("OnEnable"); }
    void Update() { Record("Update"); }
};

class ThrowingUpdate : public VZ
{
    KORVO_SCRIPT_CLASS(ThrowingUpdate, VZ)
public:
    void Update();
};

class ThrowingImageEffect : public VZ
{
    KORVO_SCRIPT_CLASS(ThrowingImageEffect, VZ)
public:
    void OnRenderImage(Ref<ReravUveruv::RenderTexture> source, Ref<ReravUveruv::RenderTexture> destination);
};

class DestroysInStart : public VZ
{
    KORVO_SCRIPT_CLASS(DestroysInStart, VZ)
public:
    void Start();
    void Update() { Record("Update"); }
};

class DestroysInOnDestroy : public VZ
{
    KORVO_SCRIPT_CLASS(DestroysInOnDestroy, VZ)
public:
    void Awake() {}
    void OnDestroy();
};

class Visibility : public VZ
{
    KORVO_SCRIPT_CLASS(Visibility, VZ)
public:
    void OnBecameVisible() { Record("OnBecameVisible"); }
    void OnWillRenderObject() { Record("OnWillRenderObject"); }
};

class Hit : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Hit, ScriptingObject)
};
class Unrelated : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Unrelated, ScriptingObject)
};

class Messages : public VZ
{
    KORVO_SCRIPT_CLASS(Messages, VZ)
public:
    void OnControllerColliderHit(Ref<Hit>) { Record("OnControllerColliderHit"); }
    void OnLevelWasLoaded(int32_t level) { Record("OnLevelWasLoaded " + std::to_string(level)); }
    void OnJointBreak(float force) { Record("OnJointBreak " + std::to_string(int(force))); }
    IEnumeratorRef OnApplicationPause(bool paused);
};

// Every message behind a supported-message bit.
class AllSupported : public VZ
{
    KORVO_SCRIPT_CLASS(AllSupported, VZ)
public:
    void OnCollisionStay(Ref<ReravUveruv::Collision>) {}
    void OnCollisionEnter(Ref<ReravUveruv::Collision>) {}
    void OnWillRenderObject() {}
    void OnAnimatorMove() {}
    void OnAnimatorIK(int32_t) {}
    void OnCollisionEnter2D(Ref<ReravUveruv::Collision2D>) {}
    void OnTriggerStay(Ref<ReravUveruv::Collider>) {}
};
class ExitAndStay2D : public VZ
{
    KORVO_SCRIPT_CLASS(ExitAndStay2D, VZ)
public:
    void OnCollisionExit(Ref<ReravUveruv::Collision>) {}
    void OnCollisionStay2D(Ref<ReravUveruv::Collision2D>) {}
};

// Methods called by name.
class ByName : public VZ
{
    KORVO_SCRIPT_CLASS(ByName, VZ)
public:
    void TakesFloat(float value) { Record("TakesFloat " + std::to_string(value)); }
    void TakesDouble(double value) { Record("TakesDouble " + std::to_string(value)); }
    void TakesInt(int32_t value) { Record("TakesInt " + std::to_string(value)); }
    void TakesString(ScriptRuntime::String value) { Record("TakesString " + value.ToUTF8()); }
    void TakesHit(Ref<Hit>) { Record("TakesHit"); }
    void TakesNothing() { Record("TakesNothing"); }
    void TakesTwo(int32_t, int32_t) { Record("TakesTwo"); }
    IEnumeratorRef Walk(int32_t steps);
};

class WithGUI : public VZ
{
    KORVO_SCRIPT_CLASS(WithGUI, VZ)
public:
    void OnGUI() { Record("OnGUI"); }
    void OnRenderObject() { Record("OnRenderObject"); }
};

// A scriptable object: hosted by class 114 without a game object.
class Settings : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Settings, ReravUveruv::ScriptableObject)
public:
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    void OnDisable() { Record("OnDisable"); }
    void OnDestroy() { Record("OnDestroy"); }
};

class AudioFilter : public VZ
{
    KORVO_SCRIPT_CLASS(AudioFilter, VZ)
public:
    void OnAudioFilterRead(Ref<ScriptRuntime::Array<float>>, int32_t) {}
};

// Two classes whose script assets give them execution orders.
class OrderEarly : public VZ
{
    KORVO_SCRIPT_CLASS(OrderEarly, VZ)
public:
    void Update() { Record("OrderEarly.Update"); }
};
class OrderLate : public VZ
{
    KORVO_SCRIPT_CLASS(OrderLate, VZ)
public:
    void Update() { Record("OrderLate.Update"); }
};

// Records every call it receives as "<game object name>.<call>" and then hands the call to
// s_React, which may destroy, disable or reload what the call runs on.
class Reactor : public VZ
{
    KORVO_SCRIPT_CLASS(Reactor, VZ)
public:
    static inline std::function<void(const std::string& call, ::ViroZizuvadez& self)> s_React;
    void Awake() { React("Awake"); }
    void OnEnable() { React("OnEnable"); }
    void Start() { React("Start"); }
    void Update() { React("Update"); }
    void OnDisable() { React("OnDisable"); }
    void OnDestroy() { React("OnDestroy"); }
    void OnLevelWasLoaded(int32_t) { React("OnLevelWasLoaded"); }

private:
    void React(const char* call);
};
// The same calls as Reactor under a class of its own (a script asset of its own, its own order).
class LateReactor : public Reactor
{
    KORVO_SCRIPT_CLASS(LateReactor, Reactor)
};

// Update only, for the update-pass benchmark.
class Ticker : public VZ
{
    KORVO_SCRIPT_CLASS(Ticker, VZ)
public:
    int32_t ticks;
    int32_t received;
    void Update() { ++ticks; }
    void OnLevelWasLoaded(int32_t level) { received += level; }
    // The same work as a plain C++ virtual call, the benchmarks' baseline.
    virtual void DirectUpdate() { ++ticks; }
    virtual void DirectLevelWasLoaded(int32_t level) { received += level; }
};

// Each Update makes and drops kCount objects and notes how many of them are still alive.
class Garbage : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Garbage, ScriptingObject)
};
class Churn : public VZ
{
    KORVO_SCRIPT_CLASS(Churn, VZ)
public:
    static constexpr int kCount = 10000;
    int32_t liveAtUpdateEnd;
    void Update();
};

// Stored fields, for the component's serialization.
class Saved : public VZ
{
    KORVO_SCRIPT_CLASS(Saved, VZ)
public:
    int32_t count;
    ScriptRuntime::String title;
    Ref<ReravUveruv::TextAsset> asset;
    void Awake() { Record("Saved.Awake"); }
};
// Saved's layout with its count stored under an older name.
class SavedOld : public VZ
{
    KORVO_SCRIPT_CLASS(SavedOld, VZ)
public:
    int32_t oldCount;
};
// Its constructor records whether the instance is bound to its component yet, then throws.
class ThrowingConstructor : public VZ
{
    KORVO_SCRIPT_CLASS(ThrowingConstructor, VZ)
public:
    void Init();
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
};
class AbstractScript : public VZ
{
    KORVO_SCRIPT_CLASS(AbstractScript, VZ)
public:
    virtual void Must() = 0;
};

// The object model and the images, once per binary.
void InitializeScriptComponentWorld();
// Engine classes a binary adds before the object model starts (set from a static initialiser).
void (*&ScriptComponentExtraClasses())();

class ScriptComponentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform; inactive when asked.
    Korvo::GameObject* MakeGameObject(const char* name, bool active = true);
    // Adds a script component of the class; disabled components are enabled false before awake.
    ::ViroZizuvadez* AddScript(Korvo::GameObject& go, ScriptingClass* klass, bool enabled = true);
    template <class T>
    ::ViroZizuvadez* AddScript(Korvo::GameObject& go, bool enabled = true)
    {
        return AddScript(go, ScriptRuntime::ClassOf<T>(), enabled);
    }

    HeadlessFrameLoop* loop = nullptr;
    std::vector<int> objectIDs;
};
}
