#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/animation/Controller.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace Korvo
{
namespace Animation
{
namespace
{
const uint16_t kTransformClassID = 4;
const int kEulerOrderBase = 10;
const int kRotationOrderCount = 6;

static_assert(sizeof(PPtr<Object>) == sizeof(int32_t), "a clip's object list is read as instance IDs");

uint32_t NormalizedAttribute(uint32_t attribute)
{
    return attribute == kBindTransformEuler ? uint32_t(kBindTransformRotation) : attribute;
}

bool IsTransform(const GenericBinding& b) { return b.classID == kTransformClassID; }

bool IsTransformValue(const GenericBinding& b)
{
    return IsTransform(b) && b.attribute >= kBindTransformPosition && b.attribute <= kBindTransformEuler;
}

int CurveCount(const GenericBinding& b)
{
    return IsTransform(b) ? GetCurveCountForBindingType(b.attribute) : 1;
}

struct BindingHash
{
    size_t operator()(const GenericBinding& b) const { return GenericBindingValueArrayHash(b); }
};
struct BindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        return GenericBindingValueArrayUnique(a, b);
    }
};

struct Entry
{
    GenericBinding binding;
    BoundIndex index;
};

// BindingSort: animated before constant, transforms by kind then path, then the rest by class
// (transforms first), pointer kind, custom type, path, script and attribute.
bool BindingSort(const Entry& left, const Entry& right)
{
    const GenericBinding& a = left.binding;
    const GenericBinding& b = right.binding;
    if (left.index.constantState != right.index.constantState)
        return left.index.constantState > right.index.constantState;
    if (IsTransform(a) && IsTransform(b))
    {
        if (NormalizedAttribute(a.attribute) != NormalizedAttribute(b.attribute))
            return NormalizedAttribute(a.attribute) < NormalizedAttribute(b.attribute);
        return a.path < b.path;
    }
    const int classA = IsTransform(a) ? -1 : int(a.classID);
    const int classB = IsTransform(b) ? -1 : int(b.classID);
    if (classA != classB)
        return classA < classB;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return NormalizedAttribute(a.attribute) < NormalizedAttribute(b.attribute);
}

// A clip that takes part: its bindings, its muscle clip and the curve ranges it checks against.
struct TakingClip
{
    const std::vector<GenericBinding>* bindings = nullptr;
    const arkimo::animation::ClipMuscleConstant* muscle = nullptr;
    uint32_t curveCount = 0;    // all curves
    uint32_t sampledCount = 0;  // streamed and dense
    const float* constants = nullptr;
};

// Whether the clip may use the binding at that curve index: its curves inside the clip, the index
// within 16 bits, a transform attribute 1 to 4 and an Euler order 0 to 5.
bool UsableCurve(const TakingClip& clip, const GenericBinding& b, uint32_t curve, int count)
{
    if (IsTransform(b) && !IsTransformValue(b))
        return false;
    if (uint64_t(curve) + uint64_t(count) > clip.curveCount || curve > uint32_t(std::numeric_limits<int16_t>::max()))
        return false;
    if (IsTransform(b) && b.attribute == kBindTransformEuler)
    {
        const int order = int(b.customType) - kEulerOrderBase;
        return order >= 0 && order < kRotationOrderCount;
    }
    return true;
}

template <class T>
T* CopyToAllocator(const std::vector<T>& source, arkimo::memory::Allocator& alloc, bool& ok)
{
    if (source.empty())
        return nullptr;
    T* out = alloc.ConstructArray<T>(source.size());
    if (out == nullptr)
    {
        ok = false;
        return nullptr;
    }
    std::copy(source.begin(), source.end(), out);
    return out;
}

int16_t* NewIndexArray(uint32_t count, int16_t fill, arkimo::memory::Allocator& alloc, bool& ok)
{
    if (count == 0)
        return nullptr;
    int16_t* out = static_cast<int16_t*>(alloc.Allocate(sizeof(int16_t) * count, alignof(int16_t)));
    if (out == nullptr)
    {
        ok = false;
        return nullptr;
    }
    std::fill(out, out + count, fill);
    return out;
}
}

bool GenericBindingValueArrayUnique(const GenericBinding& a, const GenericBinding& b)
{
    const uint32_t attributeA = NormalizedAttribute(a.attribute);
    const uint32_t attributeB = NormalizedAttribute(b.attribute);
    if (a.path != b.path || a.script.GetInstanceID() != b.script.GetInstanceID() || a.classID != b.classID ||
        a.isPPtrCurve != b.isPPtrCurve || attributeA != attributeB)
        return false;
    const bool bothRotations = attributeA == kBindTransformRotation;
    return bothRotations || a.customType == b.customType;
}

uint32_t GenericBindingValueArrayHash(const GenericBinding& binding)
{
    return binding.path ^ (NormalizedAttribute(binding.attribute) * 0x10001u);
}

AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips,
                                                 arkimo::memory::Allocator& alloc)
{
    return CreateAnimationSetBindings(clips, 1, nullptr, alloc);
}

AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, int layerCount,
                                                 const arkimo::ValueArrayConstant* parameters,
                                                 arkimo::memory::Allocator& alloc)
{
    using namespace arkimo;
    using namespace arkimo::animation;
    const uint32_t clipCount = uint32_t(clips.size());
    AnimationSet* set = CreateAnimationSet(clipCount, uint32_t(std::max(layerCount, 0)),
                                           parameters != nullptr ? parameters->m_Count : 0, alloc);
    if (set == nullptr)
        return nullptr;
    set->objectListStride = 4;

    // 1. The clips that take part.
    std::vector<TakingClip> taking(clipCount);
    for (uint32_t i = 0; i < clipCount; i++)
    {
        AnimationSet::Clip& record = set->clips[i];
        AnimationClip* clip = clips[i];
        record.clip = clip;
        const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        record.muscleConstant = muscle;
        if (HasMotionCurves(*muscle))
            set->hasRootMotionCurves = true;
        const std::vector<PPtr<Object>>& objects = clip->GetBindingConstant().pptrCurveMapping;
        record.objectList = objects.empty() ? nullptr : reinterpret_cast<const int32_t*>(objects.data());
        record.objectListCount = uint32_t(objects.size());
        const Clip& samples = *muscle->m_Clip;
        TakingClip& t = taking[i];
        t.bindings = &clip->GetBindingConstant().genericBindings;
        t.muscle = muscle;
        t.curveCount = GetCurveCount(samples);
        t.sampledCount = GetStreamedCurveCount(samples) + GetDenseCurveCount(samples);
        t.constants = samples.m_ConstantClip.data.Get();
    }

    // 2. Merge, with each value's constant state.
    std::vector<Entry> entries;
    std::unordered_map<GenericBinding, size_t, BindingHash, BindingEqual> map;
    for (const TakingClip& t : taking)
    {
        if (t.bindings == nullptr)
            continue;
        uint32_t curve = 0;
        for (const GenericBinding& b : *t.bindings)
        {
            const int count = CurveCount(b);
            if (UsableCurve(t, b, curve, count))
            {
                auto found = map.find(b);
                if (found == map.end())
                {
                    found = map.emplace(b, entries.size()).first;
                    entries.push_back({b, BoundIndex()});
                }
                BoundIndex& index = entries[found->second].index;
                if (IsTransformValue(b) && curve >= t.sampledCount)
                {
                    const float* values = t.constants + (curve - t.sampledCount);
                    if (index.constantState == BoundIndex::kUnseen)
                    {
                        index.constantState = BoundIndex::kConstant;
                        std::memcpy(index.constantValues, values, sizeof(float) * size_t(count));
                    }
                    else if (index.constantState == BoundIndex::kConstant &&
                             std::memcmp(index.constantValues, values, sizeof(float) * size_t(count)) != 0)
                        index.constantState = BoundIndex::kAnimated;
                }
                else
                    index.constantState = BoundIndex::kAnimated;
            }
            curve += uint32_t(count);
        }
    }

    // 3. Sort, give every value its type and index, and split by kind.
    std::sort(entries.begin(), entries.end(), BindingSort);
    uint32_t typeCounts[kValueNone + 1] = {};
    std::vector<TransformBinding> transforms;
    std::vector<float> constants;
    std::vector<GenericBinding> floats, objects;
    uint32_t animatedTransforms = 0;
    for (Entry& e : entries)
    {
        const GenericBinding& b = e.binding;
        uint32_t type = kValueNone;
        if (IsTransform(b))
            type = b.attribute == kBindTransformPosition ? kValuePosition
                   : b.attribute == kBindTransformScale  ? kValueScale
                                                         : kValueQuaternion;
        else if (b.isPPtrCurve)
            type = kValueInt;
        else if (!GenericAnimationBindingCache::IsMuscleBinding(b))
            type = kValueFloat;
        e.index.valueType = type;
        e.index.index = type == kValueNone ? -1 : int32_t(typeCounts[type]++);
        if (type == kValueNone)
            continue;
        if (IsTransform(b))
        {
            transforms.push_back({b.path, b.attribute});
            if (e.index.constantState == BoundIndex::kAnimated)
                animatedTransforms = uint32_t(transforms.size());
            else
                constants.insert(constants.end(), e.index.constantValues,
                                 e.index.constantValues + GetCurveCountForBindingType(b.attribute));
        }
        else if (type == kValueInt)
            objects.push_back(b);
        else
            floats.push_back(b);
    }
    for (size_t i = 0; i < entries.size(); i++)
        map[entries[i].binding] = i; // the sort moved them

    // 4. Every taking clip's curve maps.
    bool ok = true;
    for (uint32_t c = 0; ok && c < clipCount; c++)
    {
        const TakingClip& t = taking[c];
        if (t.bindings == nullptr)
            continue;
        AnimationSet::Clip& record = set->clips[c];
        record.positionCurveIndices = NewIndexArray(typeCounts[kValuePosition], -1, alloc, ok);
        record.rotationCurveIndices = NewIndexArray(typeCounts[kValueQuaternion], -1, alloc, ok);
        record.eulerCurveIndices = NewIndexArray(typeCounts[kValueQuaternion], -1, alloc, ok);
        record.eulerRotationOrders = NewIndexArray(typeCounts[kValueQuaternion], 0, alloc, ok);
        record.scaleCurveIndices = NewIndexArray(typeCounts[kValueScale], -1, alloc, ok);
        record.floatCurveIndices = NewIndexArray(typeCounts[kValueFloat], -1, alloc, ok);
        record.objectCurveIndices = NewIndexArray(typeCounts[kValueInt], -1, alloc, ok);
        if (!ok)
            break;
        uint32_t curve = 0, usedEnd = 0;
        for (const GenericBinding& b : *t.bindings)
        {
            const int count = CurveCount(b);
            if (UsableCurve(t, b, curve, count))
            {
                const Entry& e = entries[map.find(b)->second];
                const int16_t at = int16_t(curve);
                const int32_t i = e.index.index;
                switch (e.index.valueType)
                {
                    case kValueFloat: record.floatCurveIndices[i] = at; break;
                    case kValueInt: record.objectCurveIndices[i] = at; break;
                    case kValuePosition: record.positionCurveIndices[i] = at; break;
                    case kValueScale: record.scaleCurveIndices[i] = at; break;
                    case kValueQuaternion:
                        if (b.attribute == kBindTransformEuler)
                        {
                            record.eulerCurveIndices[i] = at;
                            record.eulerRotationOrders[i] = int16_t(int(b.customType) - kEulerOrderBase);
                        }
                        else
                            record.rotationCurveIndices[i] = at;
                        break;
                    default: break;
                }
                if (e.index.constantState == BoundIndex::kAnimated)
                    usedEnd = curve + uint32_t(count);
            }
            curve += uint32_t(count);
        }
        for (int32_t muscleCurve : t.muscle->m_IndexArray)
            if (muscleCurve >= 0 && uint32_t(muscleCurve) < t.curveCount)
                usedEnd = std::max(usedEnd, uint32_t(muscleCurve) + 1);
        record.usedCurveCount = usedEnd;
    }

    // 5. The value layout: floats, object references, then transforms.
    const uint32_t valueCount = uint32_t(floats.size() + objects.size() + transforms.size());
    if (ok)
    {
        set->valueArrayConstant = CreateValueArrayConstant(kValueNone, valueCount, alloc);
        ok = set->valueArrayConstant != nullptr;
    }
    if (ok)
    {
        ValueConstant* values = set->valueArrayConstant->m_ValueArray.Get();
        uint32_t at = 0;
        for (uint32_t type : {uint32_t(kValueFloat), uint32_t(kValueInt), uint32_t(kValuePosition)})
            for (const Entry& e : entries)
            {
                const uint32_t t = e.index.valueType;
                const bool isTransform = t == kValuePosition || t == kValueQuaternion || t == kValueScale;
                if (type == kValuePosition ? !isTransform : t != type)
                    continue;
                ValueConstant& v = values[at++];
                v.m_ID = isTransform ? e.binding.path : e.binding.attribute;
                v.m_TypeID = t;
                v.m_Type = t;
                v.m_Index = uint32_t(e.index.index);
            }
        if (parameters != nullptr)
            for (const Entry& e : entries)
                if (e.index.valueType == kValueFloat && e.binding.classID == 95)
                {
                    const uint32_t p = FindValueIndex(parameters, e.binding.attribute);
                    if (p < set->parameterCount)
                        set->parameterIndexMap[p] = e.index.index;
                }
        const uint32_t gravity = FindValueIndex(set->valueArrayConstant, CRCKey(eGravityWeight));
        set->gravityWeightIndex = gravity < valueCount ? int32_t(values[gravity].m_Index) : -1;
    }

    // 6. The record.
    AnimationSetBindings* out = ok ? alloc.Construct<AnimationSetBindings>() : nullptr;
    if (out == nullptr)
    {
        DestroyAnimationSet(set, alloc);
        return nullptr;
    }
    out->animationSet = set;
    out->genericBindingsCount = uint32_t(floats.size());
    out->genericBindings = CopyToAllocator(floats, alloc, ok);
    out->genericPPtrBindingsCount = uint32_t(objects.size());
    out->genericPPtrBindings = CopyToAllocator(objects, alloc, ok);
    out->animatedTransformBindingsCount = animatedTransforms;
    out->transformBindingsCount = uint32_t(transforms.size());
    out->transformBindings = CopyToAllocator(transforms, alloc, ok);
    out->constantValueCount = uint32_t(constants.size());
    out->constantValues = CopyToAllocator(constants, alloc, ok);
    if (!ok)
    {
        DestroyAnimationSetBindings(out, alloc);
        return nullptr;
    }
    return out;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, arkimo::memory::Allocator& alloc)
{
    if (bindings == nullptr)
        return;
    alloc.Deallocate(bindings->genericBindings);
    alloc.Deallocate(bindings->genericPPtrBindings);
    alloc.Deallocate(bindings->transformBindings);
    alloc.Deallocate(bindings->constantValues);
    arkimo::animation::DestroyAnimationSet(bindings->animationSet, alloc);
    alloc.Deallocate(bindings);
}
}
}
