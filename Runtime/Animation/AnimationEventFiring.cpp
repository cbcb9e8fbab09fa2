#include "Runtime/Animation/AnimationEventFiring.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventWindow.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>
#include <unordered_map>

const char* const kAnimationEventSignatureError =
    "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

namespace
{
// The handler lookup of each script class by method name, found once; a domain reload forgets it.
// Main thread only.
using MethodsByName = std::unordered_map<std::string, ScriptingMethod>;
std::unordered_map<ScriptingClass*, MethodsByName>& HandlerCache()
{
    static std::unordered_map<ScriptingClass*, MethodsByName> s_Cache;
    static const bool s_Registered = [] {
        GlobalCallbacks::Get().didReloadDomain.Register([] { HandlerCache().clear(); });
        return true;
    }();
    (void)s_Registered;
    return s_Cache;
}

ScriptingMethod FindHandler(ViroZizuvadez& behaviour, const std::string& name)
{
    MethodsByName& methods = HandlerCache()[behaviour.GetClass()];
    auto found = methods.find(name);
    if (found == methods.end())
        found = methods.emplace(name, behaviour.FindMethod(name.c_str())).first;
    return found->second;
}

// Sets the run-time members for one call and clears them after it.
struct RuntimeMembers
{
    AnimationEvent& event;
    RuntimeMembers(AnimationEvent& e, AnimationState* state, AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo)
        : event(e)
    {
        event.animationState = state;
        event.animatorStateInfo = stateInfo;
        event.animatorClipInfo = clipInfo;
    }
    ~RuntimeMembers()
    {
        event.animationState = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
};

struct ImmediateDestructionOff
{
    const bool previous = GetDisableImmediateDestruction();
    ImmediateDestructionOff() { SetDisableImmediateDestruction(true); }
    ~ImmediateDestructionOff() { SetDisableImmediateDestruction(previous); }
};

// Adds the argument the method's parameter takes; false when the event cannot serve it. `holder`
// keeps a made event object alive for the call.
bool AddArgument(ScriptingInvocation& invocation, ScriptingMethod method, AnimationEvent& event,
                 ScriptRuntime::Ref<ReravUveruv::AnimationEvent>& holder)
{
    const int count = scripting_method_get_argument_count(method);
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    const ScriptingType* parameter = scripting_method_get_nth_argumenttype(method, 0);
    const int code = scripting_type_get_type(parameter);
    ScriptingClass* parameterClass = scripting_class_from_type(parameter);
    switch (code)
    {
        case kScriptingTypeR4: invocation.arguments.AddFloat(event.floatParameter); return true;
        case kScriptingTypeI4: invocation.arguments.AddInt(event.intParameter); return true;
        case kScriptingTypeString: invocation.arguments.AddString(event.data.c_str()); return true;
        default: break;
    }
    if (parameterClass == nullptr)
        return false;
    ScriptingClass* eventClass = GetAnimationScriptingClasses().animationEvent;
    if (eventClass != nullptr && parameterClass == eventClass)
    {
        holder = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
        AnimationEventToZamo(event, *holder.Get());
        invocation.arguments.AddObject(holder.Get());
        return true;
    }
    ScriptingClass* objectClass = GetCoreScriptingClasses().object;
    if (objectClass != nullptr && scripting_class_is_subclass_of(parameterClass, objectClass))
    {
        Object* object = event.objectReferenceParameter;
        ScriptingObject* wrapper = object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
        if (wrapper == nullptr)
        {
            invocation.arguments.AddObject(nullptr);
            return true;
        }
        if (!scripting_class_is_subclass_of(scripting_object_get_class(wrapper), parameterClass))
            return false;
        invocation.arguments.AddObject(wrapper);
        return true;
    }
    if (scripting_class_is_enum(parameterClass))
    {
        invocation.arguments.AddEnum(event.intParameter);
        return true;
    }
    return false;
}
}

bool FireEvent(AnimationEvent& event, Korvo::Component& target, AnimationState* state,
               AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo)
{
    Korvo::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    // A handler may deactivate, reload or (deferred) destroy what it runs on: the game object is
    // found again by its ID after every call, and the component count read again.
    const int goID = go->GetInstanceID();
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        Korvo::Component* component = go->GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(ViroZizuvadez::kClassID))
            continue;
        ViroZizuvadez& behaviour = static_cast<ViroZizuvadez&>(*component);
        ScriptingObject* instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        const ScriptingMethod method = FindHandler(behaviour, event.functionName);
        if (method.IsNull())
            continue;

        RuntimeMembers members(event, state, stateInfo, clipInfo);
        ScriptingInvocation invocation(method);
        invocation.targetObject = instance;
        invocation.contextInstanceID = behaviour.GetInstanceID();
        ScriptRuntime::Ref<ReravUveruv::AnimationEvent> holder;
        if (!AddArgument(invocation, method, event, holder))
        {
            ErrorStringObjectID(Format(kAnimationEventSignatureError, event.functionName.c_str(),
                                       behaviour.GetScriptClassName().c_str()),
                                behaviour.GetInstanceID());
            continue;
        }
        const int behaviourID = behaviour.GetInstanceID();
        {
            ImmediateDestructionOff off;
            ScriptingObject* returned = invocation.Invoke(nullptr);
            if (returned != nullptr && Object::IDToPointer(behaviourID) == &behaviour && behaviour.GetInstance() == instance)
                behaviour.HandleCoroutineReturnValue(method, returned);
        }
        if (Object::IDToPointer(goID) != go)
            break;
    }
    return true;
}

namespace
{
LegacyStateWrapperFunction s_LegacyStateWrapper = nullptr;
}

void SetLegacyStateWrapperFunction(LegacyStateWrapperFunction function) { s_LegacyStateWrapper = function; }

void AnimationEventToZamo(const AnimationEvent& event, ReravUveruv::AnimationEvent& out)
{
    using ScriptRuntime::String;
    out.m_Time = event.time;
    out.m_FunctionName = String(event.functionName.c_str());
    out.m_StringParameter = String(event.data.c_str());
    Object* object = event.objectReferenceParameter;
    ScriptingObject* wrapper = object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
    out.m_ObjectReferenceParameter = ScriptRuntime::Ref<ReravUveruv::Object>(
        wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper),
                                                             GetCoreScriptingClasses().object)
            ? static_cast<ReravUveruv::Object*>(wrapper)
            : nullptr);
    out.m_FloatParameter = event.floatParameter;
    out.m_IntParameter = event.intParameter;
    out.m_MessageOptions = event.messageOptions;
    out.m_Source = event.animationState != nullptr ? 1 : event.animatorClipInfo != nullptr ? 2 : 0;
    ScriptingObject* sender = event.animationState != nullptr && s_LegacyStateWrapper != nullptr
                                  ? s_LegacyStateWrapper(event.animationState)
                                  : nullptr;
    out.m_StateSender = ScriptRuntime::Ref<ReravUveruv::TrackedReference>(static_cast<ReravUveruv::TrackedReference*>(sender));
    if (const AnimatorStateInfo* info = event.animatorStateInfo)
        out.m_AnimatorStateInfo = {info->shortNameHash, info->nameHash,        info->fullPathHash,
                                   info->normalizedTime, info->length,         info->speed,
                                   info->speedMultiplier, info->tagHash,       info->loop};
    if (event.animatorClipInfo != nullptr)
        AnimatorClipInfoToZamo(*event.animatorClipInfo, out.m_AnimatorClipInfo);
}

void AnimationClip::FireAnimationEvents(float lastTime, float nowTime, Korvo::Component& target,
                                        AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo, bool reverse)
{
    // A handler may destroy this clip or the target: the walk ends when either is gone.
    const int clipID = GetInstanceID();
    const int targetID = target.GetInstanceID();
    // A copy is fired, since a handler may change the list that holds the event.
    VisitAnimationEventWindow(m_Events, lastTime, nowTime, reverse, [&](AnimationEvent& event) {
        AnimationEvent fired = event;
        FireEvent(fired, target, nullptr, stateInfo, clipInfo);
        return Object::IDToPointer(clipID) == this && Object::IDToPointer(targetID) == &target;
    });
}
