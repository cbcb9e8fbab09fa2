#pragma once
// The engine side of the math value types' internal calls, registered under their full names.

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>
#include <vector>

// Registered by RegisterAllInternalCalls (Runtime/Export/InternalCallRegistration.h).
namespace ReravUveruv
{
void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3& a, Vector3& b);
void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, Vector3& axis, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(Vector3& from, Vector3& to, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(Quaternion& a, Quaternion& b, float t, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(Quaternion& a, Quaternion& b, float t, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(Quaternion& rotation, Quaternion& result);
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation, Vector3& result);
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler, Quaternion& result);
void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(Matrix4x4& m, Matrix4x4& result);
void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(Vector3& position, Quaternion& rotation, Vector3& scale, Matrix4x4& result);
float Mathf_CUSTOM_GammaToLinearSpace(float value);
float Mathf_CUSTOM_LinearToGammaSpace(float value);
int Mathf_CUSTOM_NextPowerOfTwo(int value);
// (PerlinNoise::Noise(x, y) + 0.69) / 1.483: about 0 ... 1.
float Mathf_CUSTOM_PerlinNoise(float x, float y);

// AnimationCurve: a pointer-field object owning an AnimationCurveTpl<float>. Every call but Init and
// Cleanup raises NullReferenceException "GetRef" for a null object or field.
// A new empty curve (both wrap modes clamping), then the keys when they are not null.
void AnimationCurve_CUSTOM_Init(ScriptingObject* self, ScriptingArray* keys);
// Frees the curve and clears the field; a null object or field does nothing.
void AnimationCurve_CUSTOM_Cleanup(ScriptingObject* self);
float AnimationCurve_CUSTOM_Evaluate(ScriptingObject* self, float time);
// The keys copied in array order, invalid ones stripped, then sorted by time. A null array is an
// empty key list.
void AnimationCurve_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* keys);
// A new Keyframe array with a copy of the keys in order.
ScriptingArray* AnimationCurve_CUSTOM_GetKeys(ScriptingObject* self);
int AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingObject* self);
void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingObject* self, int value);
int AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingObject* self);
void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingObject* self, int value);
void Random_Set_Custom_PropSeed(int seed);
float Random_CUSTOM_Range(float min, float max);
int Random_CUSTOM_RandomRangeInt(int min, int max);
float Random_Get_Custom_PropValue();
void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3& result);
void Random_CUSTOM_INTERNAL_get_rotation(Quaternion& result);
void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(std::vector<Plane>* planes, Matrix4x4& matrix);
bool GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(const std::vector<Plane>* planes, Bounds& bounds);
// The layer index of the name in the global tag manager, -1 for an unknown name or while no tag
// manager exists.
int LayerMask_CUSTOM_NameToLayer(ICallString layerName);
}
