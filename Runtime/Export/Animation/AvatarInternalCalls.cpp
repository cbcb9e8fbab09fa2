#include "Runtime/Export/Animation/AvatarInternalCalls.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/ScriptApi/AnimatorValues.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstring>
#include <vector>

namespace
{
::Avatar& AvatarOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Avatar>(self).GetReference(); }

Vector3f ToEngine(const ReravUveruv::Vector3& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf ToEngine(const ReravUveruv::Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
void ToScript(const Vector3f& v, ReravUveruv::Vector3* out) { *out = ReravUveruv::Vector3(v.x, v.y, v.z); }
void ToScript(const Quaternionf& q, ReravUveruv::Quaternion* out) { *out = ReravUveruv::Quaternion(q.x, q.y, q.z, q.w); }

// k of the limits: pi / 180 in single precision.
const float kDegreesToRadians = 0.0174532924f;
}

namespace ReravUveruv
{
uint8_t Avatar_Get_Custom_PropIsValid(ScriptingObject* self) { return AvatarOf(self).IsValid() ? 1 : 0; }

uint8_t Avatar_Get_Custom_PropIsHuman(ScriptingObject* self)
{
    const ::Avatar& avatar = AvatarOf(self);
    if (!avatar.IsValid() || !avatar.IsHuman())
        return 0;
    const arkimo::skeleton::Skeleton* skeleton = avatar.GetAsset()->m_Human->m_Skeleton.Get();
    return skeleton != nullptr && skeleton->m_Count > 0 ? 1 : 0;
}

void Avatar_CUSTOM_SetMuscleMinMax(ScriptingObject* self, int32_t muscleId, float min, float max)
{
    ::Avatar& avatar = AvatarOf(self);
    const int bone = HumanTrait::BoneFromMuscle(muscleId);
    const int node = HumanTrait::GetBoneId(avatar, bone);
    if (node < 0)
        return;
    arkimo::skeleton::Skeleton* skeleton = avatar.GetAsset()->m_Human->m_Skeleton.Get();
    if (skeleton == nullptr || uint32_t(node) >= skeleton->m_Count)
        return;
    const int32_t axes = skeleton->m_Node[node].m_AxesId;
    if (axes < 0 || uint32_t(axes) >= skeleton->m_AxesCount)
        return;
    math::Limit& limit = skeleton->m_AxesArray[axes].m_Limit;
    for (int dof = 0; dof < 3; ++dof)
        if (HumanTrait::MuscleFromBone(bone, dof) == muscleId)
        {
            limit.m_Min[dof] = min * kDegreesToRadians;
            limit.m_Max[dof] = max * kDegreesToRadians;
            return;
        }
}

void Avatar_CUSTOM_SetParameter(ScriptingObject* self, int32_t parameterId, float value)
{
    AvatarOf(self).SetParameter(parameterId, value);
}

float Avatar_CUSTOM_GetAxisLength(ScriptingObject* self, int32_t humanId) { return AvatarOf(self).GetAxisLength(humanId); }

void Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation(ScriptingObject* self, int32_t humanId, Quaternion* result)
{
    ToScript(AvatarOf(self).GetPreRotation(humanId), result);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation(ScriptingObject* self, int32_t humanId, Quaternion* result)
{
    ToScript(AvatarOf(self).GetPostRotation(humanId), result);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ(ScriptingObject* self, int32_t humanId, Quaternion* parentQ, Quaternion* q,
                                            Quaternion* result)
{
    ToScript(AvatarOf(self).GetZYPostQ(humanId, ToEngine(*parentQ), ToEngine(*q)), result);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll(ScriptingObject* self, int32_t humanId, Vector3* uvw, Quaternion* result)
{
    ToScript(AvatarOf(self).GetZYRoll(humanId, ToEngine(*uvw)), result);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign(ScriptingObject* self, int32_t humanId, Vector3* result)
{
    ToScript(AvatarOf(self).GetLimitSign(humanId), result);
}

ScriptingArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(ScriptingObject* self)
{
    const ::RuntimeAnimatorController& controller =
        ReadOnlyScriptingObjectOfType<::RuntimeAnimatorController>(self).GetReference();
    const std::vector<PPtr<AnimationClip>> clips = controller.GetAnimationClips();
    std::vector<Object*> objects;
    objects.reserve(clips.size());
    for (const PPtr<AnimationClip>& clip : clips)
        objects.push_back(clip.operator->());
    return Scripting::CreateScriptingArrayOfWrappers(objects, Scripting::ClassIDToScriptingType(AnimationClip::GetClassIDStatic()));
}
}

SkeletonBoneLimit HumanLimitToNative(const ReravUveruv::HumanLimit& limit)
{
    SkeletonBoneLimit native;
    native.m_Min = ToEngine(limit.m_Min);
    native.m_Max = ToEngine(limit.m_Max);
    native.m_Value = ToEngine(limit.m_Center);
    native.m_Length = limit.m_AxisLength;
    native.m_Modified = limit.m_UseDefaultValues;
    return native;
}

HumanBoneDescription HumanBoneToNative(const ReravUveruv::HumanBone& bone)
{
    HumanBoneDescription native;
    native.m_BoneName = bone.m_BoneName.ToUTF8();
    native.m_HumanName = bone.m_HumanName.ToUTF8();
    native.m_Limit = HumanLimitToNative(bone.limit);
    return native;
}

SkeletonBoneDescription SkeletonBoneToNative(const ReravUveruv::SkeletonBone& bone)
{
    SkeletonBoneDescription native;
    native.m_Name = bone.name.ToUTF8();
    native.m_Position = ToEngine(bone.position);
    native.m_Rotation = ToEngine(bone.rotation);
    native.m_Scale = ToEngine(bone.scale);
    native.m_TransformModified = bone.transformModified;
    return native;
}
