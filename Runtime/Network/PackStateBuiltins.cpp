#include "Runtime/Network/PackStateBuiltins.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Network/BitstreamPacker.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;
constexpr float kScaleDelta = 0.00001f;
constexpr float kVelocityDelta = 0.00001f;
constexpr float kAnimationDelta = 0.01f;
// Animation records kept on the stack up to this count.
constexpr int kStackAnimationStates = 165;

// The local pose in either direction; a value a read message lacks stays as the transform has it.
void SerializeLocalPose(const Transform& transform, BitstreamPacker& packer, Vector3f& position, Quaternionf& rotation,
                        Vector3f& scale)
{
    position = transform.GetLocalPosition();
    rotation = transform.GetLocalRotation();
    scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(scale, kScaleDelta);
}
}

bool PackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    SerializeLocalPose(transform, packer, position, rotation, scale);
    return packer.HasChanged();
}

void UnpackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    SerializeLocalPose(transform, packer, position, rotation, scale);
    transform.SetLocalTRS(position, rotation, scale);
}

bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer)
{
    IPhysics* physics = GetIPhysics();
    IPhysics::RigidBodyState state;
    state.rotation = Quaternionf(0, 0, 0, 0);
    if (packer.IsWriting() && physics != nullptr)
        physics->GetRigidBodyState(body, state);
    packer.Serialize(state.position, kPositionDelta);
    packer.Serialize(state.rotation, kRotationDelta);
    packer.Serialize(state.velocity, kVelocityDelta);
    packer.Serialize(state.angularVelocity, kVelocityDelta);
    if (packer.IsReading() && physics != nullptr)
        physics->SetRigidBodyState(body, state);
    return packer.HasChanged();
}

bool SerializeAnimation(Animation& animation, BitstreamPacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    const int count = std::max(provider->GetNetworkAnimationStateCount(animation), 0);
    AnimationStateForNetwork onStack[kStackAnimationStates];
    std::vector<AnimationStateForNetwork> onHeap;
    AnimationStateForNetwork* records = onStack;
    if (count > kStackAnimationStates)
    {
        onHeap.resize(size_t(count));
        records = onHeap.data();
    }
    for (int i = 0; i < count; ++i)
        records[i] = AnimationStateForNetwork{false, 0.0f, 0.0f};
    if (packer.IsWriting())
        provider->GetNetworkAnimationState(animation, records, count);
    for (int i = 0; i < count; ++i)
    {
        packer.Serialize(records[i].enabled);
        packer.Serialize(records[i].weight, kAnimationDelta);
        packer.Serialize(records[i].time, kAnimationDelta);
    }
    if (packer.IsReading())
        provider->SetNetworkAnimationState(animation, records, count);
    return packer.HasChanged();
}

bool SerializeZamo(ViroZizuvadez& script, BitstreamPacker& packer, double timestamp, int sender,
                   const NetworkViewID& viewID)
{
    Korvo::GameObject* gameObject = script.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || script.GetInstance() == nullptr)
        return packer.HasChanged();
    const ScriptingMethod method = script.FindMethod("OnSerializeNetworkView");
    if (method.IsNull())
        return packer.HasChanged();
    ScriptRuntime::Ref<ReravUveruv::BitStream> stream = ScriptRuntime::New<ReravUveruv::BitStream>();
    ScriptingObjectWithIntPtrField<BitstreamPacker>(stream.Get()).SetPtr(&packer);
    NetworkMessageInfoValue info = MakeMessageInfo(timestamp, sender, viewID);
    ScriptingInvocation invocation(method);
    invocation.targetObject = script.GetInstance();
    invocation.contextInstanceID = script.GetInstanceID();
    invocation.arguments.AddObject(stream.Get());
    invocation.arguments.AddStruct(&info);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    // A script that keeps the stream reaches no packer from now on.
    ScriptingObjectWithIntPtrField<BitstreamPacker>(stream.Get()).Release();
    return packer.HasChanged();
}
