#pragma once
// The internal calls of the script Physics, Rigidbody, Collider, BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider and RaycastHit, and the script Collision the engine hands to
// OnCollisionEnter, Stay and Exit.

#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/ScriptApi/Physics.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

// A direction of length 1e-5 or less gives false with the hit's collider cleared; without a physics
// manager nothing is hit.
ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(ReravUveruv::Vector3& origin, ReravUveruv::Vector3& direction,
                                                            ReravUveruv::RaycastHit& hit, float maxDistance,
                                                            int32_t layerMask, int32_t queryTriggerInteraction);
// Every hit as a RaycastHit array, empty (never null) for a short direction.
ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(ReravUveruv::Vector3& origin, ReravUveruv::Vector3& direction,
                                                        float maxDistance, int32_t layerMask,
                                                        int32_t queryTriggerInteraction);
void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObject* self, ReravUveruv::Vector3& value);
void Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque(ScriptingObject* self, ReravUveruv::Vector3& torque, int32_t mode);
void Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce(ScriptingObject* self, float explosionForce,
                                                      ReravUveruv::Vector3& explosionPosition, float explosionRadius,
                                                      float upwardsModifier, int32_t mode);
void Rigidbody_CUSTOM_INTERNAL_CALL_Sleep(ScriptingObject* self);
void Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp(ScriptingObject* self);
void Collider_Set_Custom_PropEnabled(ScriptingObject* self, ScriptingBool value);
ScriptingObject* Collider_Get_Custom_PropAttachedRigidbody(ScriptingObject* self);
ScriptingBool Collider_Get_Custom_PropIsTrigger(ScriptingObject* self);
void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value);
void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, ReravUveruv::Vector3& value);
void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObject* self, ReravUveruv::Vector3& value);
void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObject* self, ReravUveruv::Vector3& value);
void SphereCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value);
void SphereCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, ReravUveruv::Vector3& value);
float SphereCollider_Get_Custom_PropRadius(ScriptingObject* self);
void SphereCollider_Set_Custom_PropRadius(ScriptingObject* self, float value);
void CapsuleCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value);
ScriptingObject* MeshCollider_Get_Custom_PropSharedMesh(ScriptingObject* self);
void RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord(ReravUveruv::Vector2& result, ScriptingObject* collider,
                                                              ReravUveruv::Vector2& uv, ReravUveruv::Vector3& point,
                                                              int32_t face, int32_t index);

// The script Collision of a manager's collision record for its current side; null without the
// script class.
ScriptingObject* ConvertContactToScript(void* contact);
// Hands ConvertContactToScript to the physics module.
void InstallPhysicsScriptHooks();
