#include "Runtime/Animation/AnimatorGenericBindings.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace Korvo
{
namespace Animation
{
namespace
{
using arkimo::animation::AvatarConstant;
using arkimo::animation::SkeletonTQSMap;
using arkimo::skeleton::Skeleton;

const int kRectTransformClassID = 224;
const float kConstantTolerance = 1e-05f;
const float kRadiansToDegrees = 57.29578f;

const Skeleton* AvatarSkeleton(const AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

uint32_t NodeCount(const AvatarConstant* avatar)
{
    const Skeleton* s = AvatarSkeleton(avatar);
    return s != nullptr ? s->m_Count : 0;
}

// One flag an avatar node: the node stands for a human bone.
std::vector<uint8_t> HumanBoneNodes(const AvatarConstant* avatar, int32_t* firstBoneNode = nullptr)
{
    std::vector<uint8_t> nodes(NodeCount(avatar), 0);
    if (firstBoneNode != nullptr)
        *firstBoneNode = -1;
    if (avatar == nullptr || !arkimo::animation::IsHuman(*avatar))
        return nodes;
    const arkimo::human::Human& human = *avatar->m_Human;
    for (int32_t b = 0; b < arkimo::human::kLastBone; b++)
    {
        const int32_t h = human.m_HumanBoneIndex[b];
        if (h < 0 || uint32_t(h) >= avatar->m_HumanSkeletonIndexCount)
            continue;
        const int32_t node = avatar->m_HumanSkeletonIndexArray[h];
        if (node < 0 || uint32_t(node) >= nodes.size())
            continue;
        nodes[node] = 1;
        if (firstBoneNode != nullptr && *firstBoneNode == -1)
            *firstBoneNode = node;
    }
    return nodes;
}

const BoundTransform* FindByPath(const std::vector<BoundTransform>& map, uint32_t path)
{
    for (const BoundTransform& e : map)
        if (e.pathHash == path)
            return &e;
    return nullptr;
}

const BoundTransform* FindByNode(const std::vector<BoundTransform>& map, int32_t node)
{
    if (node < 0)
        return nullptr;
    for (const BoundTransform& e : map)
        if (e.skeletonIndex == node)
            return &e;
    return nullptr;
}

void Register(Object* target, ObjectEventCallback callback, void* user)
{
    if (target != nullptr && !target->HasEvent(callback, user))
        target->AddEvent(callback, user);
}

void Unregister(Object* target, ObjectEventCallback callback, void* user)
{
    if (target != nullptr && target->HasEvent(callback, user))
        target->RemoveEvent(callback, user);
}

GenericAnimationBindingCache& BindingCache()
{
    if (GetGenericAnimationBindingCachePtr() == nullptr)
        InitializeGenericAnimationBindingCache();
    return GetGenericAnimationBindingCache();
}

// [SECTION] Destroyed targets

void AvatarTargetDestroyed(void* user, void* sender, int eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    AvatarBindingConstant& c = *static_cast<AvatarBindingConstant*>(user);
    for (uint32_t i = 0; i < c.skeletonBindingsCount; i++)
        if (c.skeletonBindings[i] == sender)
            c.skeletonBindings[i] = nullptr;
    for (uint32_t i = 0; i < c.exposedTransformCount; i++)
        if (c.exposedTransforms[i].transform == sender)
            c.exposedTransforms[i].transform = nullptr;
}

void GenericTargetDestroyed(void* user, void* sender, int eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    AnimatorGenericBindingConstant& c = *static_cast<AnimatorGenericBindingConstant*>(user);
    for (uint32_t i = 0; i < c.genericBindingsCount; i++)
        if (c.genericBindings[i].targetObject == sender)
            c.genericBindings[i] = BoundCurve();
    for (uint32_t i = 0; i < c.genericPPtrBindingsCount; i++)
        if (c.genericPPtrBindings[i].targetObject == sender)
            c.genericPPtrBindings[i] = BoundCurve();
    // The kind stays, so the writers' per-kind counters still advance over it.
    for (uint32_t i = 0; i < c.transformBindingsCount; i++)
        if (c.transformBindings[i].targetObject == sender)
            c.transformBindings[i].targetObject = nullptr;
}

template <class Visit>
void ForEachTarget(const AnimatorGenericBindingConstant& c, Visit visit)
{
    for (uint32_t i = 0; i < c.transformBindingsCount; i++)
        visit(c.transformBindings[i].targetObject);
    for (uint32_t i = 0; i < c.genericBindingsCount; i++)
        visit(c.genericBindings[i].targetObject);
    for (uint32_t i = 0; i < c.genericPPtrBindingsCount; i++)
        visit(c.genericPPtrBindings[i].targetObject);
}

// [SECTION] Constant curves

// A transform binding's current value, as its constant curve stores it.
int CurrentTransformValue(uint32_t attribute, const Vector3f& position, const Quaternionf& rotation,
                          const Vector3f& scale, float* out)
{
    switch (attribute)
    {
        case kBindTransformPosition: out[0] = position.x, out[1] = position.y, out[2] = position.z; return 3;
        case kBindTransformRotation:
            out[0] = rotation.x, out[1] = rotation.y, out[2] = rotation.z, out[3] = rotation.w;
            return 4;
        case kBindTransformScale: out[0] = scale.x, out[1] = scale.y, out[2] = scale.z; return 3;
        case kBindTransformEuler:
        {
            const Vector3f e = QuaternionToEuler(rotation, math::kOrderZXY) * kRadiansToDegrees;
            out[0] = e.x, out[1] = e.y, out[2] = e.z;
            return 3;
        }
        default: return 0;
    }
}

// The transform bindings kept: all animated ones and the constant ones up to the last whose stored
// value differs from the current one. current(i, out) fills binding i's current value and returns
// its component count, 0 when it has none to compare.
template <class Current>
uint32_t CalculateTransformBindingSizeBasedOnConstantOptimization(const AnimationSetBindings& set, Current current)
{
    uint32_t result = set.animatedTransformBindingsCount;
    uint32_t offset = 0;
    for (uint32_t i = set.animatedTransformBindingsCount; i < set.transformBindingsCount; i++)
    {
        const int count = GetCurveCountForBindingType(set.transformBindings[i].attribute);
        if (offset + uint32_t(count) > set.constantValueCount)
            return set.transformBindingsCount;
        const float* stored = set.constantValues + offset;
        offset += uint32_t(count);
        float now[4];
        const int n = current(i, now);
        for (int k = 0; k < n && k < count; k++)
            if (std::fabs(now[k] - stored[k]) > kConstantTolerance)
            {
                result = i + 1;
                break;
            }
    }
    return result;
}

// [SECTION] Shared building

struct Counters
{
    int32_t position = 0, rotation = 0, scale = 0;
    // The running index of a binding of that kind, advanced.
    int32_t Next(uint32_t attribute)
    {
        switch (attribute)
        {
            case kBindTransformPosition: return position++;
            case kBindTransformRotation:
            case kBindTransformEuler: return rotation++;
            case kBindTransformScale: return scale++;
            default: return -1;
        }
    }
};

void BindControllerTQSMap(const AnimationSetBindings& set, uint32_t boundCount, const std::vector<int32_t>& nodes,
                          arkimo::animation::ControllerBindingConstant& controller)
{
    Counters counters;
    for (uint32_t i = 0; i < boundCount; i++)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        const int32_t index = counters.Next(attribute);
        const int32_t node = nodes[i];
        if (node < 0 || uint32_t(node) >= controller.skeletonTQSMapCount)
            continue;
        SkeletonTQSMap& m = controller.skeletonTQSMap[node];
        if (attribute == kBindTransformPosition)
            m.m_TIndex = index;
        else if (attribute == kBindTransformScale)
            m.m_SIndex = index;
        else
            m.m_QIndex = index;
    }
}

// Floats and object references keep their targets' values; parameters take the controller's.
void InitializeCurveDefaults(const AnimatorGenericBindingConstant& c, const AnimationSetBindings& set,
                             const arkimo::animation::ControllerConstant* controller)
{
    arkimo::ValueArray& values = *c.controllerBindingConstant->values;
    for (uint32_t i = 0; i < c.genericBindingsCount && i < values.m_FloatCount; i++)
        if (c.genericBindings[i].bindType != kUnbindType)
            values.m_FloatValues[i] = GetBoundCurveFloatValue(c.genericBindings[i]);
    for (uint32_t i = 0; i < c.genericPPtrBindingsCount && i < values.m_IntCount; i++)
        if (c.genericPPtrBindings[i].bindType != kUnbindType)
            values.m_IntValues[i] = GetBoundCurveIntValue(c.genericPPtrBindings[i]);
    const arkimo::animation::AnimationSet* s = set.animationSet;
    if (controller != nullptr && !controller->m_Values.IsNull() && !controller->m_DefaultValues.IsNull() &&
        s->parameterIndexMap != nullptr && s->parameterCount == controller->m_Values->m_Count)
        arkimo::ValueArrayReverseCopy(controller->m_Values.Get(), controller->m_DefaultValues.Get(),
                                      c.controllerBindingConstant->valueArrayConstant, &values, s->parameterIndexMap);
}

// The float and object-reference curves, bound against the transform find gives for a binding.
template <class Find>
void BindCurves(AnimatorGenericBindingConstant& c, const AnimationSetBindings& set, Find find)
{
    GenericAnimationBindingCache& cache = BindingCache();
    for (uint32_t i = 0; i < c.genericBindingsCount; i++)
        if (Transform* t = find(set.genericBindings[i]))
            cache.BindGeneric(set.genericBindings[i], *t, c.genericBindings[i]);
    for (uint32_t i = 0; i < c.genericPPtrBindingsCount; i++)
        if (Transform* t = find(set.genericPPtrBindings[i]))
            cache.BindPPtrGeneric(set.genericPPtrBindings[i], *t, c.genericPPtrBindings[i]);
}

AnimatorGenericBindingConstant* NewGenericConstant(const AnimationSetBindings& set, uint32_t transformCount,
                                                   arkimo::memory::Allocator& alloc)
{
    AnimatorGenericBindingConstant* c = alloc.Construct<AnimatorGenericBindingConstant>();
    if (c == nullptr)
        return nullptr;
    bool ok = true;
    auto curves = [&](uint32_t count) -> BoundCurve* {
        if (count == 0)
            return nullptr;
        BoundCurve* p = alloc.ConstructArray<BoundCurve>(count);
        ok = ok && p != nullptr;
        return p;
    };
    c->transformBindings = curves(transformCount);
    c->genericBindings = curves(set.genericBindingsCount);
    c->genericPPtrBindings = curves(set.genericPPtrBindingsCount);
    if (!ok)
    {
        DestroyAnimatorGenericBindings(c, alloc);
        return nullptr;
    }
    c->transformBindingsCount = transformCount;
    c->genericBindingsCount = set.genericBindingsCount;
    c->genericPPtrBindingsCount = set.genericPPtrBindingsCount;
    return c;
}

bool FinishGenericConstant(AnimatorGenericBindingConstant& c, const AnimationSetBindings& set, uint32_t boundCount,
                           const std::vector<int32_t>& nodes, const AvatarConstant* avatar,
                           const arkimo::animation::ControllerConstant* controller, arkimo::memory::Allocator& alloc)
{
    const arkimo::ValueArrayConstant* layout = set.animationSet->valueArrayConstant;
    const uint32_t layoutCount = layout != nullptr ? layout->m_Count : 0;
    const uint32_t valueCount = boundCount + layoutCount - set.transformBindingsCount;
    c.controllerBindingConstant = arkimo::animation::CreateControllerBindingConstant(
        controller, set.animationSet, layout, valueCount, avatar, alloc);
    if (c.controllerBindingConstant == nullptr)
        return false;
    BindControllerTQSMap(set, boundCount, nodes, *c.controllerBindingConstant);
    ForEachTarget(c, [&](Object* target) { Register(target, &GenericTargetDestroyed, &c); });
    return true;
}

// [SECTION] Writes

// Normalised; one too short to have a direction becomes the identity.
Quaternionf UnitRotation(const Quaternionf& q)
{
    const float m = Magnitude(q);
    return m > 0.00001f ? q / m : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void WritePosition(Transform& t, const math::float4& v, bool compare)
{
    const Vector3f p(v.x, v.y, v.z);
    if (compare)
        return t.SetLocalPositionOnCompareWithoutNotification(p);
    *t.GetLocalPositionPtr() = p;
    t.MarkPendingChanges(kChangedPosition);
}

void WriteRotation(Transform& t, const math::float4& v, bool compare)
{
    const Quaternionf q = UnitRotation(Quaternionf(v.x, v.y, v.z, v.w));
    if (compare)
        return t.SetLocalRotationOnCompareWithoutNotification(q);
    *t.GetLocalRotationPtr() = q;
    t.MarkPendingChanges(kChangedRotation);
}

void WriteScale(Transform& t, const math::float4& v, bool compare)
{
    const Vector3f s(v.x, v.y, v.z);
    if (compare)
        return t.SetLocalScaleOnCompareWithoutNotification(s);
    *t.GetLocalScalePtr() = s;
    t.RecalculateTransformType();
    t.MarkPendingChanges(kChangedScale);
}
}

// [SECTION] Hierarchy map

void GenerateTransformBindingMapRecursive(Transform& transform, uint32_t hashState, std::vector<BoundTransform>& out,
                                          const AvatarConstant* avatar, bool useSkeleton)
{
    const uint32_t hash = ~hashState;
    int32_t node = -1;
    if (const Skeleton* skeleton = AvatarSkeleton(avatar))
    {
        if (useSkeleton)
            node = arkimo::skeleton::SkeletonFindNode(skeleton, hash);
        else
            for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount && i < skeleton->m_Count; i++)
                if (avatar->m_SkeletonNameIDArray[i] == hash)
                {
                    node = int32_t(i);
                    break;
                }
    }
    out.push_back({hash, &transform, node});
    for (int i = 0; i < transform.GetChildrenCount(); i++)
    {
        Transform& child = transform.GetChild(i);
        GenerateTransformBindingMapRecursive(child, AppendNameToHashState(hashState, child.GetName(), '/'), out, avatar,
                                             useSkeleton);
    }
}

// [SECTION] Avatar binding constant

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const AvatarConstant* avatar,
                                                   arkimo::memory::Allocator& alloc)
{
    AvatarBindingConstant* c = alloc.Construct<AvatarBindingConstant>();
    if (c == nullptr)
        return nullptr;
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    const uint32_t count = NodeCount(avatar);
    if (count > 0)
    {
        c->skeletonBindings = alloc.ConstructArray<Transform*>(count);
        c->defaultPose = arkimo::skeleton::CreateSkeletonPose<math::trsX>(skeleton, alloc);
        if (c->skeletonBindings == nullptr || c->defaultPose == nullptr)
        {
            DestroyAvatarBindingConstant(c, alloc);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; i++)
            c->skeletonBindings[i] = nullptr;
        c->skeletonBindingsCount = count;
    }
    std::vector<BoundTransform> map;
    GenerateTransformBindingMapRecursive(root, 0xFFFFFFFFu, map, avatar, true);

    // The human bones and the chain from the first of them up to the skeleton's root.
    int32_t first = -1;
    std::vector<uint8_t> marked = HumanBoneNodes(avatar, &first);
    for (int32_t n = first; n >= 0 && uint32_t(n) < count; n = skeleton->m_Node[n].m_ParentId)
        marked[n] = 1;
    for (const BoundTransform& e : map)
        if (e.skeletonIndex >= 0 && marked[e.skeletonIndex] && c->skeletonBindings[e.skeletonIndex] == nullptr)
        {
            c->skeletonBindings[e.skeletonIndex] = e.transform;
            c->transformChangedMask = kChangedPosition | kChangedRotation;
        }
    if (c->defaultPose != nullptr)
        GetHumanTransformPropertyValues(*c, *c->defaultPose);
    for (uint32_t i = 0; i < c->skeletonBindingsCount; i++)
        Register(c->skeletonBindings[i], &AvatarTargetDestroyed, c);
    return c;
}

AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& root, const AvatarConstant* avatar,
                                                      arkimo::memory::Allocator& alloc)
{
    AvatarBindingConstant* c = alloc.Construct<AvatarBindingConstant>();
    if (c == nullptr)
        return nullptr;
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    std::vector<BoundTransform> map;
    GenerateTransformBindingMapRecursive(root, 0xFFFFFFFFu, map, avatar, false);
    std::vector<ExposedTransform> exposed;
    for (const BoundTransform& e : map)
    {
        if (e.transform->GetParent() != &root)
            continue;
        ExposedTransform candidate{e.transform, e.skeletonIndex, e.skeletonIndex};
        Korvo::GameObject* go = e.transform->GetGameObjectPtr();
        auto* skin = go != nullptr ? static_cast<SkinnedMeshRenderer*>(
                                         go->QueryComponentImplementation(SkinnedMeshRenderer::GetClassIDStatic()))
                                   : nullptr;
        if (Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr)
        {
            const int32_t node = skeleton != nullptr
                                     ? arkimo::skeleton::SkeletonFindNode(skeleton, mesh->GetRootBoneNameHash())
                                     : -1;
            if (node != -1)
                candidate.skeletonIndexForUpdateTransform = node;
        }
        if (candidate.skeletonIndexForUpdateTransform != -1)
            exposed.push_back(candidate);
    }
    if (!exposed.empty())
    {
        c->exposedTransforms = alloc.ConstructArray<ExposedTransform>(exposed.size());
        if (c->exposedTransforms == nullptr)
        {
            DestroyAvatarBindingConstant(c, alloc);
            return nullptr;
        }
        std::copy(exposed.begin(), exposed.end(), c->exposedTransforms);
        c->exposedTransformCount = uint32_t(exposed.size());
    }
    for (uint32_t i = 0; i < c->exposedTransformCount; i++)
        Register(c->exposedTransforms[i].transform, &AvatarTargetDestroyed, c);
    return c;
}

void DestroyAvatarBindingConstant(AvatarBindingConstant* c, arkimo::memory::Allocator& alloc)
{
    if (c == nullptr)
        return;
    for (uint32_t i = 0; i < c->skeletonBindingsCount; i++)
        Unregister(c->skeletonBindings[i], &AvatarTargetDestroyed, c);
    for (uint32_t i = 0; i < c->exposedTransformCount; i++)
        Unregister(c->exposedTransforms[i].transform, &AvatarTargetDestroyed, c);
    alloc.Deallocate(c->skeletonBindings);
    alloc.Deallocate(c->exposedTransforms);
    arkimo::skeleton::DestroySkeletonPose(c->defaultPose, alloc);
    alloc.Deallocate(c);
}

// [SECTION] Generic bindings

AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                              const AvatarConstant* avatar,
                                                              const arkimo::animation::ControllerConstant* controller,
                                                              bool allowConstantOptimization,
                                                              arkimo::memory::Allocator& alloc)
{
    std::vector<BoundTransform> map;
    GenerateTransformBindingMapRecursive(root, 0xFFFFFFFFu, map, avatar, true);
    const std::vector<uint8_t> humanBones = HumanBoneNodes(avatar);
    const uint32_t n = set.transformBindingsCount;
    std::vector<Transform*> targets(n, nullptr);
    std::vector<int32_t> nodes(n, -1);
    for (uint32_t i = 0; i < n; i++)
        if (const BoundTransform* e = FindByPath(map, set.transformBindings[i].path))
        {
            nodes[i] = e->skeletonIndex;
            // The humanoid pose drives the human bones.
            const bool humanBone = e->skeletonIndex >= 0 && humanBones[e->skeletonIndex];
            targets[i] = humanBone ? nullptr : e->transform;
        }
    uint32_t bound = n;
    if (allowConstantOptimization)
        bound = CalculateTransformBindingSizeBasedOnConstantOptimization(set, [&](uint32_t i, float* out) {
            const Transform* t = targets[i];
            return t != nullptr ? CurrentTransformValue(set.transformBindings[i].attribute, t->GetLocalPosition(),
                                                        t->GetLocalRotation(), t->GetLocalScale(), out)
                                : 0;
        });

    AnimatorGenericBindingConstant* c = NewGenericConstant(set, bound, alloc);
    if (c == nullptr)
        return nullptr;
    Counters counters;
    for (uint32_t i = 0; i < bound; i++)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        BoundCurve& curve = c->transformBindings[i];
        curve.bindType = int(attribute);
        curve.targetObject = targets[i];
        const int32_t index = counters.Next(attribute);
        if (targets[i] == nullptr)
            continue;
        if (targets[i] == &root)
        {
            if (attribute == kBindTransformPosition)
                c->rootPositionIndex = index;
            else if (attribute == kBindTransformScale)
                c->rootScaleIndex = index;
            else
                c->rootRotationIndex = index;
        }
        c->transformChangedMask |= attribute == kBindTransformScale ? int(kChangedTRS)
                                                                    : int(kChangedPosition | kChangedRotation);
        c->hasRectTransform |= targets[i]->GetClassID() == kRectTransformClassID;
    }
    c->hasRectTransform |= root.GetClassID() == kRectTransformClassID;
    BindCurves(*c, set, [&](const GenericBinding& b) -> Transform* {
        const BoundTransform* e = FindByPath(map, b.path);
        return e != nullptr ? e->transform : nullptr;
    });
    c->allConstantCurvesOptimized = allowConstantOptimization && bound == set.animatedTransformBindingsCount;
    if (!FinishGenericConstant(*c, set, bound, nodes, avatar, controller, alloc))
    {
        DestroyAnimatorGenericBindings(c, alloc);
        return nullptr;
    }
    // Defaults: the bound transforms' current values.
    arkimo::ValueArray& values = *c->controllerBindingConstant->values;
    Counters at;
    for (uint32_t i = 0; i < bound; i++)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        const int32_t index = at.Next(attribute);
        const Transform* t = targets[i];
        if (t == nullptr)
            continue;
        if (attribute == kBindTransformPosition && uint32_t(index) < values.m_PositionCount)
        {
            const Vector3f& p = t->GetLocalPosition();
            values.m_PositionValues[index] = math::float4(p.x, p.y, p.z, 0.0f);
        }
        else if (attribute == kBindTransformScale && uint32_t(index) < values.m_ScaleCount)
        {
            const Vector3f& s = t->GetLocalScale();
            values.m_ScaleValues[index] = math::float4(s.x, s.y, s.z, 1.0f);
        }
        else if (attribute != kBindTransformPosition && attribute != kBindTransformScale &&
                 uint32_t(index) < values.m_QuaternionCount)
        {
            const Quaternionf& q = t->GetLocalRotation();
            values.m_QuaternionValues[index] = math::float4(q.x, q.y, q.z, q.w);
        }
    }
    InitializeCurveDefaults(*c, set, controller);
    return c;
}

AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(
    const AnimationSetBindings& set, Transform& root, const AvatarConstant* avatar,
    const arkimo::animation::ControllerConstant* controller, const AvatarBindingConstant* avatarBindings,
    bool allowConstantOptimization, arkimo::memory::Allocator& alloc)
{
    std::vector<BoundTransform> map;
    GenerateTransformBindingMapRecursive(root, 0xFFFFFFFFu, map, avatar, false);
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    const arkimo::skeleton::SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    const uint32_t n = set.transformBindingsCount;
    std::vector<int32_t> nodes(n, -1);
    if (skeleton != nullptr)
        for (uint32_t i = 0; i < n; i++)
            nodes[i] = arkimo::skeleton::SkeletonFindNode(skeleton, set.transformBindings[i].path);
    uint32_t bound = n;
    if (allowConstantOptimization)
        bound = CalculateTransformBindingSizeBasedOnConstantOptimization(set, [&](uint32_t i, float* out) {
            if (nodes[i] < 0 || pose == nullptr || uint32_t(nodes[i]) >= pose->m_Count)
                return 0;
            const math::trsX& x = pose->m_X[nodes[i]];
            return CurrentTransformValue(set.transformBindings[i].attribute, Vector3f(x.t.x, x.t.y, x.t.z),
                                         Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z), out);
        });

    AnimatorGenericBindingConstant* c = NewGenericConstant(set, 0, alloc);
    if (c == nullptr)
        return nullptr;
    const uint32_t exposedCount = avatarBindings != nullptr ? avatarBindings->exposedTransformCount : 0;
    if (exposedCount > 0)
    {
        c->exposedTransformScaleAnimated = alloc.ConstructArray<uint8_t>(exposedCount);
        if (c->exposedTransformScaleAnimated == nullptr)
        {
            DestroyAnimatorGenericBindings(c, alloc);
            return nullptr;
        }
        c->exposedTransformCount = exposedCount;
        const uint32_t count = NodeCount(avatar);
        std::vector<uint8_t> scaled(count, 0);
        for (uint32_t i = 0; i < n; i++)
            if (set.transformBindings[i].attribute == kBindTransformScale && nodes[i] >= 0)
                scaled[nodes[i]] = 1;
        const std::vector<uint8_t> humanBones = HumanBoneNodes(avatar);
        for (uint32_t node = 1; node < count; node++)
        {
            const int32_t parent = skeleton->m_Node[node].m_ParentId;
            if (parent >= 0 && uint32_t(parent) < count && scaled[parent])
                scaled[node] = 1;
            if (humanBones[node])
                scaled[node] = 0;
        }
        for (uint32_t i = 0; i < exposedCount; i++)
        {
            const int32_t node = avatarBindings->exposedTransforms[i].skeletonIndex;
            c->exposedTransformScaleAnimated[i] = node >= 0 && uint32_t(node) < count ? scaled[node] : 0;
        }
    }
    BindCurves(*c, set, [&](const GenericBinding& b) -> Transform* {
        const int32_t node = skeleton != nullptr ? arkimo::skeleton::SkeletonFindNode(skeleton, b.path) : -1;
        const BoundTransform* e = FindByNode(map, node);
        return e != nullptr ? e->transform : nullptr;
    });
    c->allConstantCurvesOptimized = allowConstantOptimization && bound == set.animatedTransformBindingsCount;
    if (!FinishGenericConstant(*c, set, bound, nodes, avatar, controller, alloc))
    {
        DestroyAnimatorGenericBindings(c, alloc);
        return nullptr;
    }
    arkimo::animation::ControllerBindingConstant& controllerBinding = *c->controllerBindingConstant;
    if (skeleton != nullptr && pose != nullptr && pose->m_Count == skeleton->m_Count &&
        controllerBinding.skeletonTQSMap != nullptr)
        arkimo::animation::ValueFromSkeletonPose(skeleton, pose, controllerBinding.skeletonTQSMap,
                                                 *controllerBinding.values);
    InitializeCurveDefaults(*c, set, controller);
    return c;
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* c, arkimo::memory::Allocator& alloc)
{
    if (c == nullptr)
        return;
    ForEachTarget(*c, [&](Object* target) { Unregister(target, &GenericTargetDestroyed, c); });
    arkimo::animation::DestroyControllerBindingConstant(c->controllerBindingConstant, alloc);
    alloc.Deallocate(c->transformBindings);
    alloc.Deallocate(c->genericBindings);
    alloc.Deallocate(c->genericPPtrBindings);
    alloc.Deallocate(c->exposedTransformScaleAnimated);
    alloc.Deallocate(c);
}

void DropTransformBinding(AnimatorGenericBindingConstant& c, uint32_t i)
{
    if (i >= c.transformBindingsCount || c.transformBindings[i].targetObject == nullptr)
        return;
    Object* target = c.transformBindings[i].targetObject;
    c.transformBindings[i].targetObject = nullptr;
    bool named = false;
    ForEachTarget(c, [&](Object* other) { named = named || other == target; });
    if (!named)
        Unregister(target, &GenericTargetDestroyed, &c);
}

// [SECTION] Writers

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& c, const arkimo::ValueArray& values)
{
    Object* pending = nullptr;
    for (uint32_t i = 0; i < c.genericBindingsCount && i < values.m_FloatCount; i++)
    {
        const BoundCurve& curve = c.genericBindings[i];
        if (curve.bindType == kUnbindType)
            continue;
        if (!SetBoundCurveFloatValue(curve, values.m_FloatValues[i]))
            continue;
        Object* target = curve.targetObject;
        if (target != nullptr && Object::IsDerivedFromClassID(target->GetClassID(), kRectTransformClassID))
            static_cast<Transform*>(target)->MarkPendingChanges(kChangedPosition);
        if (pending != nullptr && pending != target)
            BoundCurveValueAwakeGeneric(*pending);
        pending = target;
    }
    if (pending != nullptr)
        BoundCurveValueAwakeGeneric(*pending);
}

void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& c, const arkimo::ValueArray& values)
{
    Object* pending = nullptr;
    for (uint32_t i = 0; i < c.genericPPtrBindingsCount && i < values.m_IntCount; i++)
    {
        const BoundCurve& curve = c.genericPPtrBindings[i];
        if (curve.bindType == kUnbindType || !SetBoundCurveIntValue(curve, values.m_IntValues[i]))
            continue;
        if (pending != nullptr && pending != curve.targetObject)
            BoundCurveValueAwakeGeneric(*pending);
        pending = curve.targetObject;
    }
    if (pending != nullptr)
        BoundCurveValueAwakeGeneric(*pending);
}

void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& c, const arkimo::ValueArray& values,
                                       Transform* skip)
{
    Counters counters;
    for (uint32_t i = 0; i < c.transformBindingsCount; i++)
    {
        const BoundCurve& curve = c.transformBindings[i];
        const int32_t index = counters.Next(uint32_t(curve.bindType));
        Transform* t = static_cast<Transform*>(curve.targetObject);
        if (t == nullptr || t == skip || index < 0)
            continue;
        switch (curve.bindType)
        {
            case kBindTransformPosition:
                if (uint32_t(index) < values.m_PositionCount)
                    WritePosition(*t, values.m_PositionValues[index], c.hasRectTransform);
                break;
            case kBindTransformScale:
                if (uint32_t(index) < values.m_ScaleCount)
                    WriteScale(*t, values.m_ScaleValues[index], c.hasRectTransform);
                break;
            default:
                if (uint32_t(index) < values.m_QuaternionCount)
                    WriteRotation(*t, values.m_QuaternionValues[index], c.hasRectTransform);
                break;
        }
    }
}

void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& c, const arkimo::ValueArray& values,
                                           Transform& root, bool skipPositionAndRotation)
{
    const bool compare = c.hasRectTransform;
    if (!skipPositionAndRotation)
    {
        if (c.rootPositionIndex >= 0 && uint32_t(c.rootPositionIndex) < values.m_PositionCount)
            WritePosition(root, values.m_PositionValues[c.rootPositionIndex], compare);
        if (c.rootRotationIndex >= 0 && uint32_t(c.rootRotationIndex) < values.m_QuaternionCount)
            WriteRotation(root, values.m_QuaternionValues[c.rootRotationIndex], compare);
    }
    if (c.rootScaleIndex >= 0 && uint32_t(c.rootScaleIndex) < values.m_ScaleCount)
        WriteScale(root, values.m_ScaleValues[c.rootScaleIndex], compare);
    root.SendTransformChangedToModifiedTransforms();
}

bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& c, bool skipPositionAndRotation)
{
    if (!skipPositionAndRotation && (c.rootPositionIndex != -1 || c.rootRotationIndex != -1))
        return true;
    return c.rootScaleIndex != -1;
}

void SetHumanTransformPropertyValues(const AvatarBindingConstant& c, const arkimo::skeleton::SkeletonPose& pose,
                                     bool skipRootNode)
{
    for (uint32_t i = skipRootNode ? 1 : 0; i < c.skeletonBindingsCount && i < pose.m_Count; i++)
        if (Transform* t = c.skeletonBindings[i])
        {
            const math::trsX& x = pose.m_X[i];
            *t->GetLocalPositionPtr() = Vector3f(x.t.x, x.t.y, x.t.z);
            *t->GetLocalRotationPtr() = UnitRotation(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
            t->MarkPendingChanges(kChangedPosition | kChangedRotation);
        }
}

void GetHumanTransformPropertyValues(const AvatarBindingConstant& c, arkimo::skeleton::SkeletonPose& pose)
{
    for (uint32_t i = 0; i < c.skeletonBindingsCount && i < pose.m_Count; i++)
        if (const Transform* t = c.skeletonBindings[i])
        {
            const Vector3f& p = t->GetLocalPosition();
            const Quaternionf& q = t->GetLocalRotation();
            pose.m_X[i].t = math::float4(p.x, p.y, p.z, 0.0f);
            pose.m_X[i].q = math::float4(q.x, q.y, q.z, q.w);
        }
}

void SetTransformPropertyApplyMainThread(Transform& root)
{
    root.SendTransformChangedToModifiedTransforms();
}

void SetFlattenedSkeletonTransformsMainThread(Transform& root)
{
    root.SendTransformChangedToModifiedTransforms();
}
}
}
