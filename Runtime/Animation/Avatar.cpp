#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(Avatar, false, &Avatar::InitializeClass, nullptr, &Avatar::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Avatar)

void Avatar::InitializeClass()
{
    HumanTrait::InitializeClass();
    arkimo::animation::AvatarConstant::InitializeClass();
}

void Avatar::CleanupClass()
{
    HumanTrait::CleanupClass();
}

using math::float4;

bool AvatarSizeFitsStream(uint32_t size, size_t bytesLeft)
{
    // In memory a constant is larger than its stream (wider offsets, padded records), so the bound
    // grows with the stream rather than equalling it.
    return size_t(size) <= sizeof(arkimo::animation::AvatarConstant) + 2 * bytesLeft;
}

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}

Avatar::~Avatar()
{
    DropConstant();
}

void Avatar::DropConstant()
{
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
}

void Avatar::NotifyUsers()
{
    MessageData data = MessageData::FromObject(this, ClassIDType(kClassID));
    m_UserList.SendMessage(kDidModifyAvatar, data);
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    NotifyUsers();
}

void Avatar::MainThreadCleanup()
{
    NotifyUsers();
    m_UserList.Clear();
    NamedObject::MainThreadCleanup();
}

void Avatar::SetAsset(arkimo::animation::AvatarConstant* constant, uint32_t size)
{
    m_Avatar = constant;
    m_AvatarSize = constant != nullptr ? size : 0;
    NotifyUsers();
}

void Avatar::CheckConsistency()
{
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull() ||
        m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const arkimo::skeleton::Skeleton* body = m_Avatar->m_Human->m_Skeleton.Get();
    if (body->m_Count == m_Avatar->m_HumanSkeletonIndexCount)
        return;
    arkimo::memory::BlobArrayContainer<int32_t> index(m_Avatar->m_HumanSkeletonIndexArray,
                                                      m_Avatar->m_HumanSkeletonIndexCount, &m_Allocator);
    index.resize(body->m_Count);
    if (index.size() == body->m_Count)
        arkimo::skeleton::SkeletonBuildIndexArray(index.data(), body, m_Avatar->m_AvatarSkeleton.Get());
}

float Avatar::GetHumanScale() const
{
    return IsHuman() ? m_Avatar->m_Human->m_Scale : 1.0f;
}

float Avatar::GetLeftFeetBottomHeight() const
{
    return IsHuman() ? arkimo::human::HumanGetFootHeight(m_Avatar->m_Human.Get(), true) : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    return IsHuman() ? arkimo::human::HumanGetFootHeight(m_Avatar->m_Human.Get(), false) : 0.0f;
}

void Avatar::SetParameter(int which, float value)
{
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull())
        return;
    arkimo::human::Human& h = *m_Avatar->m_Human;
    float* const fields[] = {&h.m_ArmTwist,   &h.m_ForeArmTwist, &h.m_UpperLegTwist, &h.m_LegTwist,
                             &h.m_ArmStretch, &h.m_LegStretch,   &h.m_FeetSpacing};
    if (which >= 0 && which < int(std::size(fields)))
        *fields[which] = value;
}

// [SECTION] Joint axes of human bones

const math::Axes* Avatar::GetAxes(int bone) const
{
    const int node = HumanTrait::GetBoneId(*this, bone);
    if (node < 0)
        return nullptr;
    const arkimo::skeleton::Skeleton* s = m_Avatar->m_Human->m_Skeleton.Get();
    if (uint32_t(node) >= s->m_Count)
        return nullptr;
    const int32_t axes = s->m_Node[node].m_AxesId;
    return axes >= 0 && uint32_t(axes) < s->m_AxesCount ? &s->m_AxesArray[axes] : nullptr;
}

namespace
{
const float kPi = 3.14159265f;
const float kHalfAngleLimit = 1.570796f;

Quaternionf ToQuaternion(const float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
float4 FromQuaternion(const Quaternionf& q)
{
    return float4(q.x, q.y, q.z, q.w);
}

float Lane(const float4& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// A muscle value onto an angle by the limits, and back.
float MuscleToAngle(float v, float min, float max)
{
    if (v < 0.0f)
        return min < 0.0f ? -min * v : (min > 0.0f ? v : 0.0f);
    return max > 0.0f ? max * v : (max < 0.0f ? v : 0.0f);
}
float AngleToMuscle(float a, float min, float max)
{
    if (a < 0.0f)
        return min < 0.0f ? -a / min : (min > 0.0f ? a : 0.0f);
    return max > 0.0f ? a / max : (max < 0.0f ? a : 0.0f);
}

// Limit scaling, wrap into [−π, π], half-angle tangent and sign of one component.
float MuscleTangent(const math::Axes& axes, float v, int i)
{
    const float a = MuscleToAngle(v, Lane(axes.m_Limit.m_Min, i), Lane(axes.m_Limit.m_Max, i));
    const float wrapped = std::fmod(std::fabs(a) + kPi, 2.0f * kPi) - kPi;
    const float signedAngle = a < 0.0f ? -wrapped : wrapped;
    const float t = std::tan(std::clamp(signedAngle * 0.5f, -kHalfAngleLimit, kHalfAngleLimit));
    return Lane(axes.m_Sgn, i) < 0.0f ? -t : t;
}

bool SignBit(float f)
{
    return std::signbit(f);
}

float4 Rz(float a)
{
    return float4(0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f));
}
float4 Ry(float a)
{
    return float4(0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f));
}
}

float Avatar::GetAxisLength(int bone) const
{
    const math::Axes* axes = GetAxes(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const math::Axes* axes = GetAxes(bone);
    return axes != nullptr ? Normalize(ToQuaternion(axes->m_PreQ)) : Quaternionf();
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const math::Axes* axes = GetAxes(bone);
    return axes != nullptr ? Normalize(ToQuaternion(axes->m_PostQ)) : Quaternionf();
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const math::Axes* axes = GetAxes(bone);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1.0f, 1.0f, 1.0f);
}

Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& uvw) const
{
    const math::Axes* axes = GetAxes(bone);
    if (axes == nullptr)
        return Quaternionf();
    const float tx = MuscleTangent(*axes, uvw.x, 0);
    const float ty = MuscleTangent(*axes, uvw.y, 1);
    const float tz = MuscleTangent(*axes, uvw.z, 2);
    return ToQuaternion(math::quatNormalize(float4(tx, ty + tx * tz, tz - tx * ty, 1.0f)));
}

Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parentQuat, const Quaternionf& quat) const
{
    const math::Axes* axes = GetAxes(bone);
    if (axes == nullptr)
        return Quaternionf();
    using math::quatConj;
    using math::quatMul;
    using math::quatNormalize;
    const float4 parentQ = FromQuaternion(parentQuat);
    const float4 q = FromQuaternion(quat);
    const float4 Q = quatNormalize(
        quatMul(quatConj(axes->m_PreQ), quatNormalize(quatMul(quatNormalize(quatMul(quatConj(parentQ), q)), axes->m_PostQ))));
    const float x = Q.x, y = Q.y, z = Q.z;
    float4 a(0.0f);
    if (axes->m_Type == 3)
    {
        const float s = 2.0f * (Q.w * y - z * x);
        const float pitch = std::asin(std::clamp(s, -1.0f, 1.0f));
        if (s * s < 0.9999959468841553f)
            a = float4(std::atan2(2.0f * (Q.w * x + y * z), 1.0f - 2.0f * (x * x + y * y)), pitch,
                       std::atan2(2.0f * (Q.w * z + x * y), 1.0f - 2.0f * (y * y + z * z)), 0.0f);
        else
            a = float4(2.0f * std::atan2(x, Q.w), pitch, 0.0f, 0.0f);
    }
    else
    {
        const float w = Q.w == 0.0f ? 1e-6f : Q.w;
        const float X = x / w, Y = y / w, Z = z / w;
        float4 t(X, Y, Z, 0.0f);
        if (axes->m_Type == 1)
            t = float4(X, (Y - X * Z) / (1.0f + X * X), (Z + X * Y) / (1.0f + X * X), 0.0f);
        else if (axes->m_Type == 2)
            t = float4(X, (Y + X * Z) / (1.0f + X * X), (Z - X * Y) / (1.0f + X * X), 0.0f);
        t = float4(SignBit(axes->m_Sgn.x) ? -t.x : t.x, SignBit(axes->m_Sgn.y) ? -t.y : t.y,
                   SignBit(axes->m_Sgn.z) ? -t.z : t.z, 0.0f);
        a = float4(2.0f * std::atan(t.x), 2.0f * std::atan(t.y), 2.0f * std::atan(t.z), 0.0f);
    }
    // Muscle values without the twist.
    const float my = AngleToMuscle(a.y, axes->m_Limit.m_Min.y, axes->m_Limit.m_Max.y);
    const float mz = AngleToMuscle(a.z, axes->m_Limit.m_Min.z, axes->m_Limit.m_Max.z);
    float4 qz;
    if (axes->m_Type == 3)
        qz = quatMul(Rz(mz), Ry(my));
    else
        qz = quatNormalize(float4(0.0f, MuscleTangent(*axes, my, 1), MuscleTangent(*axes, mz, 2), 1.0f));
    const float4 frame = quatNormalize(quatMul(quatMul(axes->m_PreQ, qz), quatConj(axes->m_PostQ)));
    return ToQuaternion(quatNormalize(quatMul(parentQ, quatNormalize(quatMul(frame, axes->m_PostQ)))));
}
