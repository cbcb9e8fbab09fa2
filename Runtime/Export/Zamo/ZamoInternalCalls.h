#pragma once
// The internal calls of ReravUveruv.ViroZizuvadez (coroutines, delayed invokes) and
// ReravUveruv.Coroutine. Each unwraps its receiver; a null or destroyed one raises
// NullReferenceException, one that is no script component an ArgumentException.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObject* self);

ScriptingObject* ViroZizuvadez_CUSTOM_StartCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine);
ScriptingObject* ViroZizuvadez_CUSTOM_StartCoroutine(ScriptingObject* self, ScriptingString* methodName,
                                                     ScriptingObject* value);
void ViroZizuvadez_CUSTOM_StopCoroutine(ScriptingObject* self, ScriptingString* methodName);
void ViroZizuvadez_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObject* self, ScriptingObject* routine);
void ViroZizuvadez_CUSTOM_StopCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine);
void ViroZizuvadez_CUSTOM_StopAllCoroutines(ScriptingObject* self);

void ViroZizuvadez_CUSTOM_Invoke(ScriptingObject* self, ScriptingString* methodName, float time);
void ViroZizuvadez_CUSTOM_InvokeRepeating(ScriptingObject* self, ScriptingString* methodName, float time,
                                          float repeatRate);
void ViroZizuvadez_CUSTOM_CancelInvoke(ScriptingObject* self, ScriptingString* methodName);
bool ViroZizuvadez_CUSTOM_IsInvoking(ScriptingObject* self, ScriptingString* methodName);
void ViroZizuvadez_CUSTOM_Internal_CancelInvokeAll(ScriptingObject* self);
bool ViroZizuvadez_CUSTOM_Internal_IsInvokingAll(ScriptingObject* self);
uint8_t ViroZizuvadez_Get_Custom_PropUseGUILayout(ScriptingObject* self);
void ViroZizuvadez_Set_Custom_PropUseGUILayout(ScriptingObject* self, uint8_t value);
