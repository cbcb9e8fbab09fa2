#pragma once
// The game classes of the method-cache tests, the fixture that registers them, and the test's own
// stand-in of the animator's registration of slots 21 to 27.

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CacheTests
{
using ReravUveruv::IEnumeratorRef;
using ScriptRuntime::Ref;
using VZ = ReravUveruv::ViroZizuvadez;

class Unrelated : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Unrelated, ScriptingObject)
};
class PlainStart : public VZ
{
    KORVO_SCRIPT_CLASS(PlainStart, VZ)
    void Start() {}
};
class CoroutineStart : public VZ
{
    KORVO_SCRIPT_CLASS(CoroutineStart, VZ)
    IEnumeratorRef Start() { return {}; }
};
class CoroutineUpdate : public VZ
{
    KORVO_SCRIPT_CLASS(CoroutineUpdate, VZ)
    IEnumeratorRef Update() { return {}; }
};
class UpdateWithParameter : public VZ
{
    KORVO_SCRIPT_CLASS(UpdateWithParameter, VZ)
    void Update(int32_t) {}
};
// Message handlers of every accepted and refused shape.
class MessageShapes : public VZ
{
    KORVO_SCRIPT_CLASS(MessageShapes, VZ)
    void OnTriggerEnter(Ref<ReravUveruv::Collider>, int32_t) {}             // two parameters
    void OnBecameVisible(int32_t) {}                                        // the message has none
    void OnTriggerExit() {}                                                 // none is always fine
    void OnTriggerStay(Ref<ReravUveruv::Component>) {}                      // a base of Collider
    void OnApplicationPause(Ref<ScriptingObject>) {}                        // System.Object
    void OnApplicationFocus(bool) {}                                        // the bool kind
    void OnLevelWasLoaded(float) {}                                         // not the integer kind
    void OnCollisionEnter(Ref<ReravUveruv::Collision>) {}                   // the collision kind
    void OnServerInitialized(ReravUveruv::NetworkPlayer) {}                 // named script type
    void OnControllerColliderHit(Ref<Unrelated>) {}                         // any object
    void OnSerializeNetworkView(Ref<ReravUveruv::BitStream>) {}
    void OnAudioFilterRead(Ref<ScriptRuntime::Array<float>>, int32_t) {}
};
class WrongTrigger : public VZ
{
    KORVO_SCRIPT_CLASS(WrongTrigger, VZ)
    void OnTriggerEnter(Ref<Unrelated>) {}
};
class RenderImageOne : public VZ
{
    KORVO_SCRIPT_CLASS(RenderImageOne, VZ)
    void OnRenderImage(Ref<ReravUveruv::RenderTexture>) {}
};
class RenderImageWrong : public VZ
{
    KORVO_SCRIPT_CLASS(RenderImageWrong, VZ)
    void OnRenderImage(Ref<ReravUveruv::RenderTexture>, Ref<Unrelated>) {}
};
class RenderImageRight : public VZ
{
    KORVO_SCRIPT_CLASS(RenderImageRight, VZ)
    void OnRenderImage(Ref<ReravUveruv::RenderTexture>, Ref<ScriptingObject>) {}
};
class BaseUpdate : public VZ
{
    KORVO_SCRIPT_CLASS(BaseUpdate, VZ)
    void Update() {}
};
class DerivedUpdate : public BaseUpdate
{
    KORVO_SCRIPT_CLASS(DerivedUpdate, BaseUpdate)
    void Update() {}
};
class PrivateBase : public VZ
{
    KORVO_SCRIPT_CLASS(PrivateBase, VZ)
public:
    // Registers the class with its Update as a private method.
    static void Register(ScriptRuntime::ImageBuilder& image)
    {
        image.Class<PrivateBase>("Game", "PrivateBase").Method<&PrivateBase::Update>("Update", 0);
    }

private:
    void Update() {}
};
class InheritsPrivate : public PrivateBase
{
    KORVO_SCRIPT_CLASS(InheritsPrivate, PrivateBase)
};
// Two methods named Update declared by one class: the first declared wins.
class Overloads : public VZ
{
    KORVO_SCRIPT_CLASS(Overloads, VZ)
    void UpdateFirst() {}
    void UpdateSecond(int32_t) {}
};
class StaticUpdate : public VZ
{
    KORVO_SCRIPT_CLASS(StaticUpdate, VZ)
    static void Update() {}
};
class AbstractBehaviour : public VZ
{
    KORVO_SCRIPT_CLASS(AbstractBehaviour, VZ)
    virtual void Tick() = 0;
};
class Settings : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Settings, ReravUveruv::ScriptableObject)
};
class StateBehaviour : public ReravUveruv::StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(StateBehaviour, ReravUveruv::StateMachineBehaviour)
    void OnStateEnter(ScriptRuntime::Ref<ReravUveruv::Animator>, ReravUveruv::AnimatorStateInfo, int32_t) override {}
    void OnStateMachineExit(ScriptRuntime::Ref<ReravUveruv::Animator>, int32_t) override {}
};
class Networked : public VZ
{
    KORVO_SCRIPT_CLASS(Networked, VZ)
    void Ping() {}
    void Pong() {}
};
class NetworkedChild : public Networked
{
    KORVO_SCRIPT_CLASS(NetworkedChild, Networked)
    void Ping() {}
    void Shout() {}
};
class Outer : public VZ
{
    KORVO_SCRIPT_CLASS(Outer, VZ)
};
class Inner : public VZ
{
    KORVO_SCRIPT_CLASS(Inner, VZ)
};

// What the animator stand-in's callbacks were asked.
std::vector<std::string>& AnimatorChecks();

class CacheTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
}
