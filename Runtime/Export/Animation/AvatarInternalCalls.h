#pragma once
// The internal calls of the script Avatar and RuntimeAnimatorController, and the avatar description
// records as the engine takes them. A null or destroyed avatar or controller raises NullReferenceException with an empty message.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <string>

namespace ReravUveruv
{
struct HumanBone;
struct HumanLimit;
struct Quaternion;
struct SkeletonBone;
struct Vector3;

uint8_t Avatar_Get_Custom_PropIsValid(ScriptingObject* self);
// Valid, with a human whose skeleton has a node.
uint8_t Avatar_Get_Custom_PropIsHuman(ScriptingObject* self);
// Degrees in, radians stored in the limits of the muscle's degree of freedom; a muscle whose bone or
// axes the avatar lacks changes nothing.
void Avatar_CUSTOM_SetMuscleMinMax(ScriptingObject* self, int32_t muscleId, float min, float max);
void Avatar_CUSTOM_SetParameter(ScriptingObject* self, int32_t parameterId, float value);
float Avatar_CUSTOM_GetAxisLength(ScriptingObject* self, int32_t humanId);
void Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation(ScriptingObject* self, int32_t humanId, Quaternion* result);
void Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation(ScriptingObject* self, int32_t humanId, Quaternion* result);
void Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ(ScriptingObject* self, int32_t humanId, Quaternion* parentQ, Quaternion* q,
                                            Quaternion* result);
void Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll(ScriptingObject* self, int32_t humanId, Vector3* uvw, Quaternion* result);
void Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign(ScriptingObject* self, int32_t humanId, Vector3* result);
// The wrappers of the controller's clips in order; a clip that no longer exists is null.
ScriptingArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(ScriptingObject* self);
}

// The avatar description as the engine takes it: C strings and engine vectors, the rest as it is.
struct SkeletonBoneLimit
{
    Vector3f m_Min;
    Vector3f m_Max;
    Vector3f m_Value;
    float m_Length = 0.0f;
    int32_t m_Modified = 0;
};
struct HumanBoneDescription
{
    std::string m_BoneName;
    std::string m_HumanName;
    SkeletonBoneLimit m_Limit;
};
struct SkeletonBoneDescription
{
    std::string m_Name;
    Vector3f m_Position;
    Quaternionf m_Rotation;
    Vector3f m_Scale;
    int32_t m_TransformModified = 0;
};
SkeletonBoneLimit HumanLimitToNative(const ReravUveruv::HumanLimit& limit);
HumanBoneDescription HumanBoneToNative(const ReravUveruv::HumanBone& bone);
SkeletonBoneDescription SkeletonBoneToNative(const ReravUveruv::SkeletonBone& bone);
