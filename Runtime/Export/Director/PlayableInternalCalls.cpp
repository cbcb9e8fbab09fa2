#include "Runtime/Export/Director/PlayableInternalCalls.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/ScriptApi/Playable.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <vector>

static_assert(sizeof(ScriptFrameData) == sizeof(ReravUveruv::Experimental::Director::FrameData) &&
                  offsetof(ScriptFrameData, time) == offsetof(ReravUveruv::Experimental::Director::FrameData, m_Time) &&
                  offsetof(ScriptFrameData, lastTime) ==
                      offsetof(ReravUveruv::Experimental::Director::FrameData, m_LastTime) &&
                  offsetof(ScriptFrameData, timeScale) ==
                      offsetof(ReravUveruv::Experimental::Director::FrameData, m_TimeScale),
              "the frame data is copied to the script side as it is");
static_assert(int(kPlayStatePlaying) == int(ReravUveruv::Experimental::Director::PlayState::Playing) &&
                  int(kPlayStatePaused) == int(ReravUveruv::Experimental::Director::PlayState::Paused),
              "one play state numbering");

namespace
{
using PlayableField = ScriptingObjectWithIntPtrField<Playable>;

Playable& Tested(ScriptingObject* self)
{
    return PlayableField(self).GetReference();
}

ScriptingClass* ScriptPlayableClass()
{
    if (ScriptingClass* klass = GetCoreScriptingClasses().playable)
        return klass;
    return ScriptRuntime::ClassOf<ReravUveruv::Experimental::Director::Playable>();
}

// The script instances of the playables connected at each port (null for an empty one).
std::vector<ScriptingObject*> ScriptInstances(const std::vector<PortConnection>& ports)
{
    std::vector<ScriptingObject*> instances;
    instances.reserve(ports.size());
    for (const PortConnection& port : ports)
        instances.push_back(Playable::GetScriptInstance(port.playable));
    return instances;
}

ScriptingArray* NewPlayableArray(const std::vector<PortConnection>& ports)
{
    const std::vector<ScriptingObject*> instances = ScriptInstances(ports);
    ScriptingArray* array = scripting_array_new(ScriptPlayableClass(), int(sizeof(ScriptingObject*)), instances.size());
    for (size_t i = 0; i < instances.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, i, instances[i]);
    return array;
}

void FillPlayableList(ScriptingObject* list, const std::vector<PortConnection>& ports)
{
    const std::vector<ScriptingObject*> instances = ScriptInstances(ports);
    ScriptingArray* items =
        Scripting::PrepareScriptingListFill(list, ScriptPlayableClass(), instances.size(), Scripting::ListSurplus::kKeep);
    for (size_t i = 0; i < instances.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(items, i, instances[i]);
    Scripting::FinishScriptingListFill(list, instances.size());
}

void DetachScriptPlayable(ScriptingObject* instance)
{
    // Only a script playable has the field; the engine may bind other script objects.
    if (scripting_class_is_subclass_of(scripting_object_get_class(instance), ScriptPlayableClass()))
        PlayableField(instance).Release();
}
} // namespace

namespace ReravUveruv
{
void Playable_CUSTOM_InstantiateEnginePlayable(ScriptingObject* self)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef");
    PlayableField(self).SetPtr(new ::Playable(self));
}

void Playable_CUSTOM_ReleaseEnginePlayable(ScriptingObject* self)
{
    if (::Playable* playable = PlayableField(self).Release())
        playable->ScheduleForDestruction();
}

int32_t Playable_CUSTOM_GetUniqueIDInternal(ScriptingObject* self)
{
    // An id from the engine playable's counter, not its address: an address cut to 32 bits could
    // be 0 or shared by two live playables on a 64-bit host.
    return Tested(self).GetUniqueId();
}

int32_t Playable_CUSTOM_GenerateUniqueId(ScriptingObject*)
{
    // The ids count from the manager's start: it is made first, so an id taken before the first
    // engine playable is not handed out again.
    GetDirectorManager();
    return DirectorManager::GenerateUniqueId();
}

double Playable_Get_Custom_PropTime(ScriptingObject* self) { return Tested(self).GetTime(); }
void Playable_Set_Custom_PropTime(ScriptingObject* self, double value) { Tested(self).SetTime(value); }
int32_t Playable_Get_Custom_PropState(ScriptingObject* self) { return int32_t(Tested(self).GetPlayState()); }
void Playable_Set_Custom_PropState(ScriptingObject* self, int32_t value) { Tested(self).SetPlayState(PlayState(value)); }

uint8_t Playable_CUSTOM_SetInputWeightInternal(ScriptingObject* self, int32_t inputIndex, float weight)
{
    Tested(self).SetInputWeight(inputIndex, weight);
    return 1;
}

float Playable_CUSTOM_GetInputWeightInternal(ScriptingObject* self, int32_t inputIndex)
{
    return Tested(self).GetInputWeight(inputIndex);
}

uint8_t Playable_CUSTOM_ConnectInternal(ScriptingObject* source, ScriptingObject* target, int32_t sourceOutputPort,
                                        int32_t targetInputPort)
{
    return ::Playable::Connect(PlayableField(source).GetPtrUnchecked(), PlayableField(target).GetPtrUnchecked(),
                               sourceOutputPort, targetInputPort)
               ? 1
               : 0;
}

void Playable_CUSTOM_DisconnectInternal(ScriptingObject* self, int32_t inputPort)
{
    ::Playable::Disconnect(PlayableField(self).GetPtrUnchecked(), inputPort);
}

int32_t Playable_Get_Custom_PropInputCount(ScriptingObject* self) { return Tested(self).GetInputCount(); }
int32_t Playable_Get_Custom_PropOutputCount(ScriptingObject* self) { return Tested(self).GetOutputCount(); }

ScriptingObject* Playable_CUSTOM_GetInput(ScriptingObject* self, int32_t inputPort)
{
    return ::Playable::GetScriptInstance(Tested(self).GetInput(inputPort));
}

ScriptingObject* Playable_CUSTOM_GetOutput(ScriptingObject* self, int32_t outputPort)
{
    return ::Playable::GetScriptInstance(Tested(self).GetOutput(outputPort));
}

ScriptingArray* Playable_CUSTOM_GetInputs(ScriptingObject* self)
{
    return NewPlayableArray(Tested(self).GetConnections().inputs);
}

ScriptingArray* Playable_CUSTOM_GetOutputs(ScriptingObject* self)
{
    return NewPlayableArray(Tested(self).GetConnections().outputs);
}

void Playable_CUSTOM_GetInputsInternal(ScriptingObject* self, ScriptingObject* list)
{
    Scripting::RaiseIfNullResultList(list);
    FillPlayableList(list, Tested(self).GetConnections().inputs);
}

void Playable_CUSTOM_GetOutputsInternal(ScriptingObject* self, ScriptingObject* list)
{
    Scripting::RaiseIfNullResultList(list);
    FillPlayableList(list, Tested(self).GetConnections().outputs);
}

void Playable_CUSTOM_ClearInputs(ScriptingObject* self) { Tested(self).ClearInputs(); }

void InstallPlayableScriptHooks()
{
    DirectorManager::SetDetachScriptPlayableCallback(&DetachScriptPlayable);
}
}
