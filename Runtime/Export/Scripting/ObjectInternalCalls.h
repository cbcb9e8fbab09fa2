#pragma once
// The internal calls of the script front classes Object, ScriptableObject, Behaviour, Resources,
// Component, GameObject and Transform. Each unwraps its receiver and object arguments (a null or
// destroyed receiver raises NullReferenceException), performs the engine operation of its name and
// wraps an engine object result. Bools cross as one byte; value types by reference.

#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Rect.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// What a component call raises on a live component without a game object.
extern const char* const kComponentNotAttachedMessage;

// [SECTION] Object
ScriptingObject* Object_CUSTOM_Internal_CloneSingle(ScriptingObject* data);
ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObject* data, ReravUveruv::Vector3& position,
                                                                        ReravUveruv::Quaternion& rotation);
void Object_CUSTOM_Destroy(ScriptingObject* object, float delay);
void Object_CUSTOM_DestroyImmediate(ScriptingObject* object, uint8_t allowDestroyingAssets);
void Object_CUSTOM_DestroyObject(ScriptingObject* object, float delay);
ScriptingArray* Object_CUSTOM_FindObjectsOfType(ScriptingObject* type);
ScriptingArray* Object_CUSTOM_FindSceneObjectsOfType(ScriptingObject* type);
ScriptingArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObject* type);
ScriptingString* Object_Get_Custom_PropName(ScriptingObject* self);
void Object_Set_Custom_PropName(ScriptingObject* self, ScriptingString* name);
int32_t Object_Get_Custom_PropHideFlags(ScriptingObject* self);
void Object_Set_Custom_PropHideFlags(ScriptingObject* self, int32_t flags);
void Object_CUSTOM_DontDestroyOnLoad(ScriptingObject* target);
ScriptingString* Object_CUSTOM_ToString(ScriptingObject* self);
uint8_t Object_CUSTOM_DoesObjectWithInstanceIDExist(int32_t instanceID);

// [SECTION] ScriptableObject, Behaviour, Resources
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObject* self);
ScriptingObject* ScriptableObject_CUSTOM_CreateInstance(ScriptingString* className);
ScriptingObject* ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObject* type);
uint8_t Behaviour_Get_Custom_PropEnabled(ScriptingObject* self);
void Behaviour_Set_Custom_PropEnabled(ScriptingObject* self, uint8_t enabled);
uint8_t Behaviour_Get_Custom_PropIsActiveAndEnabled(ScriptingObject* self);
void Resources_CUSTOM_UnloadAsset(ScriptingObject* assetToUnload);

// [SECTION] Component
ScriptingObject* Component_Get_Custom_PropTransform(ScriptingObject* self);
ScriptingObject* Component_Get_Custom_PropGameObject(ScriptingObject* self);
// Writes the result into the pointer-sized slot just before oneBeyondResult and returns it.
ScriptingObject* Component_CUSTOM_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* oneBeyondResult);
ScriptingObject* Component_CUSTOM_GetComponent(ScriptingObject* self, ScriptingString* type);
void Component_CUSTOM_GetComponentsForListInternal(ScriptingObject* self, ScriptingObject* searchType,
                                                   ScriptingObject* resultList);
uint8_t Component_CUSTOM_CompareTag(ScriptingObject* self, ScriptingString* tag);
void Component_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                  int32_t options);
void Component_CUSTOM_SendMessageUpwards(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                         int32_t options);
void Component_CUSTOM_BroadcastMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                       int32_t options);

// [SECTION] GameObject
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObject* self, ScriptingString* name);
ScriptingObject* GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObject* self, ScriptingObject* componentType);
ScriptingObject* GameObject_CUSTOM_GetComponent(ScriptingObject* self, ScriptingObject* type);
ScriptingObject* GameObject_CUSTOM_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* oneBeyondResult);
ScriptingObject* GameObject_CUSTOM_GetComponentByName(ScriptingObject* self, ScriptingString* type);
ScriptingObject* GameObject_CUSTOM_GetComponentInChildren(ScriptingObject* self, ScriptingObject* type,
                                                          uint8_t includeInactive);
ScriptingObject* GameObject_CUSTOM_GetComponentInParent(ScriptingObject* self, ScriptingObject* type);
// GameObject.GetComponentWrappers: registered under kGetComponentWrappersCallName, not a row of the table.
int32_t GameObject_CUSTOM_GetComponentWrappers(ScriptingObject* self, void* out, int32_t capacity);
void RegisterComponentWrappersInternalCall();
ScriptingObject* GameObject_CUSTOM_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type,
                                                         uint8_t useSearchTypeAsArrayReturnType, uint8_t recursive,
                                                         uint8_t includeInactive, uint8_t reverse,
                                                         ScriptingObject* resultList);
ScriptingObject* GameObject_Get_Custom_PropTransform(ScriptingObject* self);
int32_t GameObject_Get_Custom_PropLayer(ScriptingObject* self);
void GameObject_Set_Custom_PropLayer(ScriptingObject* self, int32_t layer);
void GameObject_CUSTOM_SetActive(ScriptingObject* self, uint8_t value);
uint8_t GameObject_Get_Custom_PropActiveSelf(ScriptingObject* self);
uint8_t GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObject* self);
uint8_t GameObject_Get_Custom_PropIsStaticBatchable(ScriptingObject* self);
ScriptingString* GameObject_Get_Custom_PropTag(ScriptingObject* self);
void GameObject_Set_Custom_PropTag(ScriptingObject* self, ScriptingString* tag);
ScriptingObject* GameObject_CUSTOM_FindGameObjectWithTag(ScriptingString* tag);
ScriptingArray* GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingString* tag);
ScriptingObject* GameObject_CUSTOM_Find(ScriptingString* name);
void GameObject_CUSTOM_SendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value,
                                   int32_t options);

// [SECTION] Transform
void Transform_CUSTOM_INTERNAL_get_position(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_set_position(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObject* self, ReravUveruv::Quaternion& value);
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObject* self, ReravUveruv::Quaternion& value);
void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObject* self, ReravUveruv::Quaternion& value);
void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObject* self, ReravUveruv::Quaternion& value);
void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingObject* self, ReravUveruv::Vector3& value);
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObject* self, ReravUveruv::Matrix4x4& value);
void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObject* self, ReravUveruv::Matrix4x4& value);
ScriptingObject* Transform_Get_Custom_PropParentInternal(ScriptingObject* self);
void Transform_Set_Custom_PropParentInternal(ScriptingObject* self, ScriptingObject* parent);
void Transform_CUSTOM_SetParent(ScriptingObject* self, ScriptingObject* parent, uint8_t worldPositionStays);
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObject* self, ReravUveruv::Vector3& axis, float angle);
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObject* self, ReravUveruv::Vector3& worldPosition, ReravUveruv::Vector3& worldUp);
void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObject* self, ReravUveruv::Vector3& direction, ReravUveruv::Vector3& result);
void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObject* self, ReravUveruv::Vector3& position, ReravUveruv::Vector3& result);
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObject* self, ReravUveruv::Vector3& position, ReravUveruv::Vector3& result);
ScriptingObject* Transform_Get_Custom_PropRoot(ScriptingObject* self);
int32_t Transform_Get_Custom_PropChildCount(ScriptingObject* self);
// An index outside the children raises KorvoException.
ScriptingObject* Transform_CUSTOM_GetChild(ScriptingObject* self, int32_t index);
void Transform_CUSTOM_SetAsFirstSibling(ScriptingObject* self);
void Transform_CUSTOM_SetSiblingIndex(ScriptingObject* self, int32_t index);
int32_t Transform_CUSTOM_GetSiblingIndex(ScriptingObject* self);
ScriptingObject* Transform_CUSTOM_Find(ScriptingObject* self, ScriptingString* name);
uint8_t Transform_CUSTOM_IsChildOf(ScriptingObject* self, ScriptingObject* parent);
uint8_t Transform_Get_Custom_PropHasChanged(ScriptingObject* self);
void Transform_Set_Custom_PropHasChanged(ScriptingObject* self, uint8_t value);

// [SECTION] RectTransform: the five vector fields cross as two floats (Vector2fIcall).
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObject* self, ReravUveruv::Rect& value);
void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingObject* self, ReravUveruv::Vector2& value);
void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingObject* self, ReravUveruv::Vector2& value);
