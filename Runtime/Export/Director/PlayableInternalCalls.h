#pragma once
// The internal calls of the script Experimental.Director.Playable over the director's playables. The
// script object holds its engine playable in its pointer field; the tested calls raise
// NullReferenceException "GetRef" without one. Ports outside the lists give null or -1, as the
// engine playable answers.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace ReravUveruv
{
void Playable_CUSTOM_InstantiateEnginePlayable(ScriptingObject* self);
// Clears the field; a second call does nothing.
void Playable_CUSTOM_ReleaseEnginePlayable(ScriptingObject* self);
// The engine playable's id (never 0, unique among live playables).
int32_t Playable_CUSTOM_GetUniqueIDInternal(ScriptingObject* self);
int32_t Playable_CUSTOM_GenerateUniqueId(ScriptingObject* self);
double Playable_Get_Custom_PropTime(ScriptingObject* self);
void Playable_Set_Custom_PropTime(ScriptingObject* self, double value);
int32_t Playable_Get_Custom_PropState(ScriptingObject* self);
void Playable_Set_Custom_PropState(ScriptingObject* self, int32_t value);
// Always true; a negative weight or a port outside the inputs changes nothing.
uint8_t Playable_CUSTOM_SetInputWeightInternal(ScriptingObject* self, int32_t inputIndex, float weight);
float Playable_CUSTOM_GetInputWeightInternal(ScriptingObject* self, int32_t inputIndex);
// Neither field is tested: a null or released side is null.
uint8_t Playable_CUSTOM_ConnectInternal(ScriptingObject* source, ScriptingObject* target, int32_t sourceOutputPort,
                                        int32_t targetInputPort);
void Playable_CUSTOM_DisconnectInternal(ScriptingObject* self, int32_t inputPort);
int32_t Playable_Get_Custom_PropInputCount(ScriptingObject* self);
int32_t Playable_Get_Custom_PropOutputCount(ScriptingObject* self);
ScriptingObject* Playable_CUSTOM_GetInput(ScriptingObject* self, int32_t inputPort);
ScriptingObject* Playable_CUSTOM_GetOutput(ScriptingObject* self, int32_t outputPort);
ScriptingArray* Playable_CUSTOM_GetInputs(ScriptingObject* self);
ScriptingArray* Playable_CUSTOM_GetOutputs(ScriptingObject* self);
// A null list raises ArgumentException "The results list cannot be null" first.
void Playable_CUSTOM_GetInputsInternal(ScriptingObject* self, ScriptingObject* list);
void Playable_CUSTOM_GetOutputsInternal(ScriptingObject* self, ScriptingObject* list);
void Playable_CUSTOM_ClearInputs(ScriptingObject* self);

// The director tells a script playable that its engine playable is going away: its field is cleared.
void InstallPlayableScriptHooks();
}
