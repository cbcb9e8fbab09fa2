#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/arkimo/animation/MuscleTable.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>


// A muscle of the animator: its class (95) with the muscle binding type (8), as the binding code
// reads them; the clip's statistics need no binding code for it.
static bool IsMuscleCurve(const Korvo::Animation::GenericBinding& binding)
{
    return binding.classID == 95 && binding.customType == 8;
}

namespace
{
AnimationClip::DidModifyClipCallback gDidModifyClipCallback = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const std::pair<float, float> kInvalidRange(kInfinity, -kInfinity);

bool IsInvalidRange(const std::pair<float, float>& range)
{
    return range.first == kInfinity && range.second == -kInfinity;
}

template <class Curves>
void FoldCurveRanges(const Curves& curves, std::pair<float, float>& range)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> r = record.curve.GetRange();
        range.first = std::min(range.first, r.first);
        range.second = std::max(range.second, r.second);
    }
}

enum
{
    kTransformClassID = 4,
    kAnimatorClassID = 95,
};
}

// [SECTION] Motion

// Abstract: registered without a factory.
Object* Motion::PRODUCE(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}

void Motion::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "Motion", sizeof(Motion), nullptr, true);
}

void RegisterClass_Motion()
{
    RegisterInitializeClassCallback(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
}

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}

Motion::~Motion() = default;

void Motion::MainThreadCleanup()
{
    m_UserList.Clear();
    NamedObject::MainThreadCleanup();
}

void Motion::AddSelfToDependencies(UserList& user)
{
    m_UserList.AddUser(user);
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data = MessageData::FromObject(this, ClassIDType(kClassID));
    m_UserList.SendMessage(message, data);
}

// [SECTION] Life cycle

KORVO_IMPLEMENT_CLASS(AnimationClip, false)
KORVO_IMPLEMENT_SERIALIZE(AnimationClip)

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Motion(label, mode), m_Bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
}

AnimationClip::~AnimationClip()
{
    CleanupMuscleData();
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    gDidModifyClipCallback = callback;
}

void AnimationClip::CleanupMuscleData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

void AnimationClip::SetMuscleClip(arkimo::animation::ClipMuscleConstant* constant, uint32_t size)
{
    m_MuscleClip = constant;
    m_MuscleClipSize = constant != nullptr ? size : 0;
}

void AnimationClip::InvalidateRangeAndNotify()
{
    NotifyObjectUsers(kDidModifyMotion);
    m_CachedRange = kInvalidRange;
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(this, m_AnimationStates);
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode)
{
    InvalidateRangeAndNotify();
}

void AnimationClip::ClipWasModified(bool cleanupMuscleData)
{
    if (cleanupMuscleData)
        CleanupMuscleData();
    InvalidateRangeAndNotify();
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::SetName(const char* name)
{
    const std::string old = GetName();
    Motion::SetName(name);
    if (old != GetName())
        NotifyObjectUsers(kDidModifyMotion);
}

void AnimationClip::MainThreadCleanup()
{
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(nullptr, m_AnimationStates);
    m_AnimationStates.clear();
    NotifyObjectUsers(kDidDeleteMotion);
    Motion::MainThreadCleanup();
}

std::vector<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    return {PPtr<AnimationClip>(this)};
}

// [SECTION] Queries

std::pair<float, float> AnimationClip::GetRange()
{
    if (!IsInvalidRange(m_CachedRange))
        return m_CachedRange;
    std::pair<float, float> range = kInvalidRange;
    FoldCurveRanges(m_RotationCurves, range);
    FoldCurveRanges(m_EulerCurves, range);
    FoldCurveRanges(m_PositionCurves, range);
    FoldCurveRanges(m_ScaleCurves, range);
    FoldCurveRanges(m_FloatCurves, range);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        range.first = std::min(range.first, record.curve.front().time);
        range.second = std::max(range.second, record.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    if (IsInvalidRange(range))
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

float AnimationClip::GetLength()
{
    if (!IsLegacy() && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

bool AnimationClip::IsLooping()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

bool AnimationClip::IsHumanMotion()
{
    for (const FloatCurve& record : m_FloatCurves)
    {
        if (record.classID != kAnimatorClassID)
            continue;
        const uint32_t id = arkimo::CRC32(record.attribute.c_str(), record.attribute.size());
        if (arkimo::animation::FindMuscleIndex(id) > arkimo::animation::kClipGoalStart - 1)
            return true;
    }
    if (m_MuscleClip != nullptr && !m_ClipBindingConstant.genericBindings.empty())
    {
        for (const Korvo::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == kAnimatorClassID)
                return true;
    }
    return false;
}

float AnimationClip::GetAverageDuration()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    const math::float4& v = m_MuscleClip->m_AverageSpeed;
    return Vector3f(v.x, v.y, v.z);
}

float AnimationClip::GetApparentSpeed()
{
    const Vector3f v = GetAverageSpeed();
    const float a = GetAverageAngularSpeed();
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const double half = 0.5 * double(a);
    return float(double(length) * (1.0 + half * half));
}

arkimo::animation::ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::GetStats(AnimationClipStats& stats)
{
    stats = AnimationClipStats();
    stats.size = int32_t(m_MuscleClipSize);
    arkimo::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    if (constant == nullptr)
        return;
    for (const Korvo::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == kTransformClassID)
        {
            switch (binding.attribute)
            {
                case 1: stats.positionCurves++; stats.totalCurves += 3; break;
                case 2: stats.quaternionCurves++; stats.totalCurves += 4; break;
                case 3: stats.scaleCurves++; stats.totalCurves += 3; break;
                case 4: stats.eulerCurves++; stats.totalCurves += 3; break;
                default: break;
            }
            continue;
        }
        if (binding.isPPtrCurve)
            stats.pptrCurves++;
        else if (IsMuscleCurve(binding))
            stats.muscleCurves++;
        else
            stats.genericCurves++;
        stats.totalCurves++;
    }
    if (const arkimo::animation::Clip* clip = constant->m_Clip.Get())
    {
        stats.constantCurves = int32_t(clip->m_ConstantClip.dataSize);
        stats.denseCurves = int32_t(clip->m_DenseClip.m_CurveCount);
        stats.streamCurves = int32_t(clip->m_StreamedClip.curveCount);
    }
}

// [SECTION] Compression

void AnimationClip::CompressCurves(std::vector<CompressedAnimationCurve>& out)
{
    out.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); i++)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        if (!reported && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            DebugStringToFile((std::string("Animation Clip ") + GetName() +
                               " contains negative time keys. This may cause your animation to look wrong, as negative "
                               "time keys are not supported in compressed animation clips!")
                                  .c_str(),
                              0, "", __LINE__, kModeLog, GetInstanceID());
        }
        out[i].CompressQuatCurve(m_RotationCurves[i]);
    }
}

bool AnimationClip::DecompressCurves(const std::vector<CompressedAnimationCurve>& in)
{
    m_RotationCurves.resize(in.size());
    bool ok = true;
    for (size_t i = 0; i < in.size(); i++)
    {
        if (!in[i].DecompressQuatCurve(m_RotationCurves[i]))
        {
            ErrorString("The compressed rotation curve '" + in[i].m_Path + "' of animation clip '" + GetName() +
                        "' does not hold the keys it counts.");
            ok = false;
        }
    }
    return ok;
}

// [SECTION] Conversions of old files

void AnimationClip::ConvertMotionCurvesToRootCurves()
{
    static const char* const kMotionAttributes[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x",
                                                    "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    for (FloatCurve& record : m_FloatCurves)
    {
        if (record.classID != kAnimatorClassID)
            continue;
        for (const char* attribute : kMotionAttributes)
        {
            if (record.attribute == attribute)
            {
                record.attribute.replace(0, 6, "Root");
                break;
            }
        }
    }
}

void AnimationClip::AppendBindingsFromOldBindingConstant()
{
    if (m_MuscleClip == nullptr)
        return;
    const arkimo::animation::Clip* clip = m_MuscleClip->m_Clip.Get();
    if (clip == nullptr)
        return;
    const arkimo::ValueArrayConstant* old = clip->m_Binding.Get();
    if (old == nullptr || old->m_Count == 0)
        return;
    const uint32_t positionKey = arkimo::CRCKey(arkimo::ePositionX);
    const uint32_t quaternionKey = arkimo::CRCKey(arkimo::eQuaternionX);
    const uint32_t scaleKey = arkimo::CRCKey(arkimo::eScaleX);
    for (uint32_t i = 0; i < old->m_Count;)
    {
        const arkimo::ValueConstant& value = old->m_ValueArray[i];
        Korvo::Animation::GenericBinding binding;
        if (value.m_TypeID == positionKey || value.m_TypeID == quaternionKey || value.m_TypeID == scaleKey)
        {
            binding.path = value.m_ID;
            binding.classID = kTransformClassID;
            binding.attribute = value.m_TypeID == positionKey ? 1 : value.m_TypeID == quaternionKey ? 2 : 3;
            i += value.m_TypeID == quaternionKey ? 4 : 3;
        }
        else
        {
            binding.path = 0;
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorClassID;
            i += 1;
        }
        m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}
