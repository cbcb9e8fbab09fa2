#include "Runtime/ScriptApi/Playable.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <exception>
#include <string>

namespace ReravUveruv::Experimental::Director
{
namespace
{
#define KORVO_PLAYABLE_CALL(Type, cell, method) \
    InternalCall<Type> cell(KORVO_ICALL_SIGNATURE(ReravUveruv_Experimental_Director_Playable_##method))
KORVO_PLAYABLE_CALL(int32_t (*)(ScriptingObject*), s_GenerateUniqueId, GenerateUniqueId);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*), s_Instantiate, InstantiateEnginePlayable);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*), s_Release, ReleaseEnginePlayable);
KORVO_PLAYABLE_CALL(int32_t (*)(ScriptingObject*), s_GetUniqueID, GetUniqueIDInternal);
KORVO_PLAYABLE_CALL(uint8_t (*)(ScriptingObject*, ScriptingObject*, int32_t, int32_t), s_Connect, ConnectInternal);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*, int32_t), s_Disconnect, DisconnectInternal);
KORVO_PLAYABLE_CALL(float (*)(ScriptingObject*, int32_t), s_GetInputWeight, GetInputWeightInternal);
KORVO_PLAYABLE_CALL(uint8_t (*)(ScriptingObject*, int32_t, float), s_SetInputWeight, SetInputWeightInternal);
KORVO_PLAYABLE_CALL(double (*)(ScriptingObject*), s_GetTime, get_time);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*, double), s_SetTime, set_time);
KORVO_PLAYABLE_CALL(int32_t (*)(ScriptingObject*), s_GetState, get_state);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*, int32_t), s_SetState, set_state);
KORVO_PLAYABLE_CALL(int32_t (*)(ScriptingObject*), s_GetInputCount, get_inputCount);
KORVO_PLAYABLE_CALL(int32_t (*)(ScriptingObject*), s_GetOutputCount, get_outputCount);
KORVO_PLAYABLE_CALL(ScriptingObject* (*)(ScriptingObject*, int32_t), s_GetInput, GetInput);
KORVO_PLAYABLE_CALL(ScriptingObject* (*)(ScriptingObject*, int32_t), s_GetOutput, GetOutput);
KORVO_PLAYABLE_CALL(ScriptingArray* (*)(ScriptingObject*), s_GetInputs, GetInputs);
KORVO_PLAYABLE_CALL(ScriptingArray* (*)(ScriptingObject*), s_GetOutputs, GetOutputs);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*, ScriptingObject*), s_GetInputsInternal, GetInputsInternal);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*, ScriptingObject*), s_GetOutputsInternal, GetOutputsInternal);
KORVO_PLAYABLE_CALL(void (*)(ScriptingObject*), s_ClearInputs, ClearInputs);
#undef KORVO_PLAYABLE_CALL

Ref<Playable> AsPlayable(ScriptingObject* object)
{
    return Ref<Playable>(static_cast<Playable*>(object));
}

Ref<Array<Ref<Playable>>> AsPlayableArray(ScriptingArray* array)
{
    return CastToArrayOf<Playable>(array);
}
} // namespace

void Playable::Construct(bool createEnginePlayable)
{
    m_Ptr = nullptr;
    m_UniqueId = s_GenerateUniqueId(this);
    if (createEnginePlayable)
        s_Instantiate(this);
}

Ref<Playable> Playable::New(bool createEnginePlayable)
{
    Ref<Playable> playable(static_cast<Playable*>(ScriptRuntime::AllocateObject(ClassOf<Playable>())));
    playable->Construct(createEnginePlayable);
    return playable;
}

Playable::~Playable()
{
    // A finaliser cannot raise: the release's exception is dropped.
    if (m_Ptr == nullptr)
        return;
    try
    {
        Finalize();
    }
    catch (...)
    {
    }
}

void Playable::Finalize()
{
    std::exception_ptr held;
    try
    {
        s_Release(this);
        m_Ptr = nullptr;
    }
    catch (...)
    {
        held = std::current_exception();
    }
    // The base finaliser (ScriptingObject's) has nothing to do.
    if (held)
        std::rethrow_exception(held);
}

void Playable::Dispose()
{
    s_Release(this);
    m_Ptr = nullptr;
}

bool Playable::CompareIntPtr(const Playable* lhs, const Playable* rhs)
{
    const bool lhsNull = !IsNativePlayableAlive(lhs);
    const bool rhsNull = !IsNativePlayableAlive(rhs);
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    return s_GetUniqueID(const_cast<Playable*>(lhs)) == s_GetUniqueID(const_cast<Playable*>(rhs));
}

bool Playable::Equals(ScriptingObject* other) const
{
    const Playable* playable = nullptr;
    if (other != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(other), ClassOf<Playable>()))
        playable = static_cast<const Playable*>(other);
    return CompareIntPtr(this, playable);
}

void Playable::CheckPlayableValidity(const Playable* playable, const char* name)
{
    if (!IsNativePlayableAlive(playable))
        ::Scripting::RaiseNullException("Playable '%s' is null", name);
}

void Playable::CheckPortBounds(int32_t index, int32_t count, bool acceptAny)
{
    if (index == -1 && acceptAny)
        return;
    if (index < 0)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index must be greater than or equal to 0");
    if (index >= count)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException",
                                            ("Index " + std::to_string(index) + " is out of bounds: the playable has " +
                                             std::to_string(count) + " ports")
                                                .c_str());
}

void Playable::CheckInputBounds(int32_t inputIndex, bool acceptAny)
{
    if (inputIndex == -1 && acceptAny)
        return;
    CheckPortBounds(inputIndex, get_inputCount(), acceptAny);
}

bool Playable::Connect(Ref<Playable> source, Ref<Playable> target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    CheckPlayableValidity(source.Get(), "source");
    CheckPlayableValidity(target.Get(), "target");
    // An output port is a port of the source's outputs.
    CheckPortBounds(sourceOutputPort, source->get_outputCount(), true);
    target->CheckInputBounds(targetInputPort, true);
    return s_Connect(source.Get(), target.Get(), sourceOutputPort, targetInputPort) != 0;
}

void Playable::Disconnect(Ref<Playable> target, int32_t inputPort)
{
    CheckPlayableValidity(target.Get(), "target");
    target->CheckInputBounds(inputPort, false);
    s_Disconnect(target.Get(), inputPort);
}

float Playable::GetInputWeight(int32_t inputIndex)
{
    CheckInputBounds(inputIndex, false);
    return s_GetInputWeight(this, inputIndex);
}

bool Playable::SetInputWeight(int32_t inputIndex, float weight)
{
    CheckInputBounds(inputIndex, false);
    return s_SetInputWeight(this, inputIndex, weight) != 0;
}

double Playable::get_time() { return s_GetTime(this); }
void Playable::set_time(double value) { s_SetTime(this, value); }
PlayState Playable::get_state() { return PlayState(s_GetState(this)); }
void Playable::set_state(PlayState value) { s_SetState(this, int32_t(value)); }
int32_t Playable::get_inputCount() { return s_GetInputCount(this); }
int32_t Playable::get_outputCount() { return s_GetOutputCount(this); }
Ref<Playable> Playable::GetInput(int32_t inputPort) { return AsPlayable(s_GetInput(this, inputPort)); }
Ref<Playable> Playable::GetOutput(int32_t outputPort) { return AsPlayable(s_GetOutput(this, outputPort)); }

Ref<Array<Ref<Playable>>> Playable::GetInputs()
{
    PrepareArrayOf<Playable>();
    return AsPlayableArray(s_GetInputs(this));
}

Ref<Array<Ref<Playable>>> Playable::GetOutputs()
{
    PrepareArrayOf<Playable>();
    return AsPlayableArray(s_GetOutputs(this));
}

void Playable::GetInputs(Ref<List<Ref<Playable>>> inputList)
{
    // A null list reaches the engine, which refuses it.
    if (inputList)
        inputList->Clear();
    s_GetInputsInternal(this, inputList.Get());
}

void Playable::GetOutputs(Ref<List<Ref<Playable>>> outputList)
{
    if (outputList)
        outputList->Clear();
    s_GetOutputsInternal(this, outputList.Get());
}

void Playable::ClearInputs() { s_ClearInputs(this); }

void RegisterPlayableClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ReravUveruv.Experimental.Director";
    image.Enum<PlayState>(ns, "PlayState");
    image.ValueType<FrameData>(ns, "FrameData")
        .Field("m_UpdateId", &FrameData::m_UpdateId, kFieldAttributePrivate)
        .Field("m_Time", &FrameData::m_Time, kFieldAttributePrivate)
        .Field("m_LastTime", &FrameData::m_LastTime, kFieldAttributePrivate)
        .Field("m_TimeScale", &FrameData::m_TimeScale, kFieldAttributePrivate);
    // The engine playable releases its hold on the main thread; so does the finaliser.
    image.Class<Playable>(ns, "Playable")
        .FinalizeOnMainThread()
        .Implements<ScriptRuntime::IDisposable>()
        .Field("m_Ptr", &Playable::m_Ptr, kFieldAttributePrivate)
        .Field("m_UniqueId", &Playable::m_UniqueId, kFieldAttributePrivate)
        .Constructor<&Playable::Init>()
        .Method<&Playable::New>("New")
        .Method<&Playable::Dispose>("Dispose")
        .Method<&Playable::Finalize>("Finalize")
        .Method<&Playable::IsNativePlayableAlive>("IsNativePlayableAlive")
        .Method<&Playable::CompareIntPtr>("CompareIntPtr")
        .Method<&Playable::op_Equality>("op_Equality")
        .Method<&Playable::op_Inequality>("op_Inequality")
        .Method<&Playable::op_Implicit>("op_Implicit")
        .Method<&Playable::Equals>("Equals")
        .Method<&Playable::GetHashCode>("GetHashCode")
        .Method<static_cast<bool (*)(Ref<Playable>, Ref<Playable>)>(&Playable::Connect)>("Connect")
        .Method<static_cast<bool (*)(Ref<Playable>, Ref<Playable>, int32_t, int32_t)>(&Playable::Connect)>("Connect")
        .Method<&Playable::Disconnect>("Disconnect")
        .Method<&Playable::GetInputWeight>("GetInputWeight")
        .Method<&Playable::SetInputWeight>("SetInputWeight")
        .Method<&Playable::get_time>("get_time")
        .Method<&Playable::set_time>("set_time")
        .Method<&Playable::get_state>("get_state")
        .Method<&Playable::set_state>("set_state")
        .Method<&Playable::get_inputCount>("get_inputCount")
        .Method<&Playable::get_outputCount>("get_outputCount")
        .Property("time", "get_time", "set_time")
        .Property("state", "get_state", "set_state")
        .Property("inputCount", "get_inputCount")
        .Property("outputCount", "get_outputCount")
        .Method<&Playable::GetInput>("GetInput")
        .Method<&Playable::GetOutput>("GetOutput")
        .Method<static_cast<Ref<Array<Ref<Playable>>> (Playable::*)()>(&Playable::GetInputs)>("GetInputs")
        .Method<static_cast<Ref<Array<Ref<Playable>>> (Playable::*)()>(&Playable::GetOutputs)>("GetOutputs")
        .Method<static_cast<void (Playable::*)(Ref<List<Ref<Playable>>>)>(&Playable::GetInputs)>("GetInputs")
        .Method<static_cast<void (Playable::*)(Ref<List<Ref<Playable>>>)>(&Playable::GetOutputs)>("GetOutputs")
        .Method<&Playable::ClearInputs>("ClearInputs")
        .VirtualMethod<&Playable::PrepareFrame>("PrepareFrame")
        .VirtualMethod<&Playable::ProcessFrame>("ProcessFrame")
        .VirtualMethod<&Playable::OnSetTime>("OnSetTime")
        .VirtualMethod<&Playable::OnSetPlayState>("OnSetPlayState");
}
}
