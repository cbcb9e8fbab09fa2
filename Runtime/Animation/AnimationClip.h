#pragma once
// Motion (class 207, abstract) and AnimationClip (class 74): the animation asset. A clip carries
// keyframed curves for the legacy component and the muscle clip constant for the animator, plus
// its events, sample rate, wrap mode and bounds.
//
// The muscle clip constant and all its arrays live in the clip's own chained allocator; reading
// reserves the stored m_MuscleClipSize there first, so a well-formed constant fits one block. A
// stored size larger than the bytes left fails the read.

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Containers/UserList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/arkimo/animation/ClipMuscleConstant.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <limits>
#include <utility>
#include <vector>

class AnimationState;
struct MessageIdentifier;
namespace Korvo
{
class Component;
}

class Motion : public NamedObject
{
    KORVO_DECLARE_OBJECT(Motion, NamedObject, 207)
public:
    Motion(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Motion() override;

    void MainThreadCleanup() override;

    virtual float GetAverageDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    virtual void AddSelfToDependencies(UserList& user);

    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetUserList() { return m_UserList; }

protected:
    UserList m_UserList;
};

// Twelve counters in order; see AnimationClip::GetStats.
struct AnimationClipStats
{
    int32_t size = 0;
    int32_t positionCurves = 0;
    int32_t quaternionCurves = 0;
    int32_t eulerCurves = 0;
    int32_t scaleCurves = 0;
    int32_t muscleCurves = 0;
    int32_t genericCurves = 0;
    int32_t pptrCurves = 0;
    int32_t totalCurves = 0;
    int32_t constantCurves = 0;
    int32_t denseCurves = 0;
    int32_t streamCurves = 0;
};

struct AnimationClipBindingConstant
{
    std::vector<Korvo::Animation::GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AnimationClip : public Motion
{
    KORVO_DECLARE_OBJECT(AnimationClip, Motion, 74)
    KORVO_DECLARE_SERIALIZE
public:
    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<PPtrCurve> PPtrCurves;
    typedef std::vector<AnimationEvent> Events;
    typedef List<AnimationState> AnimationStateList;
    typedef void (*DidModifyClipCallback)(AnimationClip* clip, AnimationStateList& states);

    // The transfer instruction bit of the unused-asset collector's reference walk.
    static constexpr uint32_t kDependencyTrackingTransfer = 0x02000000;

    // The largest muscle clip size a stream with that many bytes left can describe: the constant,
    // plus its arrays and sub-objects at no more than twice their stored bytes (a 4-byte count
    // becomes a count and an offset, and a block is aligned on 16).
    static constexpr size_t MaxMuscleClipSize(size_t bytesLeft)
    {
        return sizeof(arkimo::animation::ClipMuscleConstant) + 2 * bytesLeft;
    }

    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void SetName(const char* name) override;

    // With cleanupMuscleData, drops the muscle clip (its allocator's blocks) and both binding
    // arrays first; then notifies as AwakeFromLoad does.
    void ClipWasModified(bool cleanupMuscleData = false);
    // Removes every curve (events stay) and drops the muscle data.
    void ClearCurves();
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    // Fires the events between two clip-local times at the target (see VisitAnimationEventWindow for
    // the window); defined with the event firing, in korvo_animation_events.
    void FireAnimationEvents(float lastTime, float nowTime, Korvo::Component& target, AnimatorStateInfo* stateInfo,
                             AnimatorClipInfo* clipInfo, bool reverse);

    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips();

    // Queries.
    std::pair<float, float> GetRange();
    float GetLength();
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }
    bool IsHumanMotion() override;
    float GetAverageDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    // The muscle clip, or null when there is none or its stored size is 0.
    arkimo::animation::ClipMuscleConstant* GetRuntimeAsset();
    void GetStats(AnimationClipStats& stats);

    // Rotation curve compression (the stored form of a compressed clip).
    void CompressCurves(std::vector<CompressedAnimationCurve>& out);
    // False when a record does not hold what its counts say; that curve comes back empty.
    bool DecompressCurves(const std::vector<CompressedAnimationCurve>& in);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetEulerCurves() { return m_EulerCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    AnimationStateList& GetAnimationStateList() { return m_AnimationStates; }
    arkimo::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    arkimo::animation::ClipMuscleConstant* GetMuscleClip() { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Takes a constant allocated from the clip allocator, with its stored size.
    void SetMuscleClip(arkimo::animation::ClipMuscleConstant* constant, uint32_t size);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    std::pair<float, float> GetCachedRange() const { return m_CachedRange; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CleanupMuscleData();
    void InvalidateRangeAndNotify();
    // The tolerant reader's conversions of files below version 6.
    void ConvertMotionCurvesToRootCurves();
    void AppendBindingsFromOldBindingConstant();
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    arkimo::memory::ChainedAllocator m_ClipAllocator;
    AnimationStateList m_AnimationStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_EulerCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    bool m_Legacy = false;
    arkimo::animation::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};

void RegisterClass_Motion();
void RegisterClass_AnimationClip();

// [SECTION] Serialized form

template <>
struct SerializeTraits<Korvo::Animation::GenericBinding>
{
    typedef Korvo::Animation::GenericBinding value_type;
    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinimumStreamSize = 1;

    template <class TransferFunction>
    static void Transfer(value_type& binding, TransferFunction& transfer)
    {
        transfer.Transfer(binding.path, "path");
        transfer.Transfer(binding.attribute, "attribute");
        transfer.Transfer(binding.script, "script");
        transfer.Transfer(binding.classID, "classID");
        transfer.Transfer(binding.customType, "customType");
        transfer.Transfer(binding.isPPtrCurve, "isPPtrCurve");
    }
};

namespace animation_clip_detail
{
// The clip's bounds as "AABB": "m_Center", "m_Extent".
struct BoundsTransfer
{
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box.m_Center, "m_Center");
        transfer.Transfer(box.m_Extent, "m_Extent");
    }
};

}

template <class TransferFunction>
constexpr bool kTolerantReader = std::is_same_v<TransferFunction, SafeBinaryRead>;

template <class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    constexpr bool kTolerant = kTolerantReader<TransferFunction>;
    Super::Transfer(transfer);
    transfer.SetVersion(6);

    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", 16);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
    transfer.Align();

    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        std::vector<CompressedAnimationCurve> none;
        transfer.Transfer(none, "m_CompressedRotationCurves", 1);
    }
    else
    {
        QuaternionCurves none;
        transfer.Transfer(none, "m_RotationCurves", 1);
        if ((transfer.GetFlags() & kDependencyTrackingTransfer) == 0)
        {
            std::vector<CompressedAnimationCurve> compressed;
            if constexpr (TransferFunction::IsWriting())
                CompressCurves(compressed);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
            if constexpr (TransferFunction::IsReading())
            {
                bool present = true;
                if constexpr (kTolerant)
                    present = transfer.DidReadLastProperty();
                if (present && !DecompressCurves(compressed))
                    transfer.GetCachedReader().CheckElementCount(-1, 1);
            }
        }
    }

    transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    animation_clip_detail::BoundsTransfer bounds{m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");

    if constexpr (kTolerant)
    {
        if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
            ConvertMotionCurvesToRootCurves();
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }

    TransferMuscleClip(transfer);

    // Bindings are visited without the curves' meta flag.
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (kTolerant)
        AppendBindingsFromOldBindingConstant();

    transfer.Transfer(m_Events, "m_Events", 1);
}

template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return; // the constant holds no references
    else if constexpr (!TransferFunction::IsReading() && !TransferFunction::IsWriting())
    {
        // The type-tree builder: the layout of a default constant.
        arkimo::animation::ClipMuscleConstant layout;
        transfer.Transfer(layout, "m_MuscleClip");
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
        {
            // The size comes from the file: it may not reserve more than the bytes left can describe.
            CachedReader& reader = transfer.GetCachedReader();
            size_t left = reader.GetRemainingBytes();
            if constexpr (kTolerantReader<TransferFunction>)
                left = reader.GetMaximumPosition() - reader.GetMinimumPosition();
            if (size_t(m_MuscleClipSize) > MaxMuscleClipSize(left))
            {
                m_MuscleClipSize = 0;
                reader.CheckElementCount(-1, 1);
                return;
            }
        }
        if (m_MuscleClip == nullptr)
        {
            if (m_ClipAllocator.Reserve(m_MuscleClipSize))
                m_MuscleClip = m_ClipAllocator.Construct<arkimo::animation::ClipMuscleConstant>(16);
            if (m_MuscleClip == nullptr)
            {
                if constexpr (TransferFunction::IsReading())
                    transfer.GetCachedReader().CheckElementCount(-1, 1);
                return;
            }
        }
        void* previous = transfer.GetUserData();
        arkimo::memory::SetTransferAllocator(transfer, &m_ClipAllocator);
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        transfer.SetUserData(previous);
    }
}
