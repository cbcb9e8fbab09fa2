#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarHierarchy.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/arkimo/animation/ControllerBinding.h"
#include "Runtime/arkimo/animation/MuscleTable.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

using namespace Korvo::Animation;
namespace am = arkimo::animation;

KORVO_IMPLEMENT_CLASS_INIT(Animator, false, &Animator::InitializeClass, nullptr, &Animator::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Animator)

namespace
{
// Renderer material properties: custom handler slot 22.
constexpr int kBindMaterialPropertyType = 22;

template <class T>
void DestroyOne(T*& p, arkimo::memory::Allocator& alloc)
{
    if (p == nullptr)
        return;
    p->~T();
    alloc.Deallocate(p);
    p = nullptr;
}

// The module's view of an animator object.
Animator* AsAnimator(Object& object)
{
    return object.GetClassID() == Animator::GetClassIDStatic() ? static_cast<Animator*>(&object) : nullptr;
}

struct ModifiedListener
{
    void (*callback)(void*, int);
    void* user;
};

void ForwardModified(void* user, void*, int event)
{
    const ModifiedListener* listener = static_cast<const ModifiedListener*>(user);
    if (event == kAnimatorClearEvent)
        listener->callback(listener->user, event);
}

// One listener record a (callback, user) pair, kept for the object event's lifetime.
std::vector<ModifiedListener*>& ModifiedListeners()
{
    static std::vector<ModifiedListener*> s_Listeners;
    return s_Listeners;
}

// Which animator writes each bound transform (by instance IDs): nested hierarchies would otherwise
// have two write jobs store into one transform at once. Also used from the director's prepare jobs.
struct TransformOwners
{
    std::mutex mutex;
    std::unordered_map<int, int> owner;
};
TransformOwners& Owners()
{
    static TransformOwners s_Owners;
    return s_Owners;
}

// After a rebuild the graph's connections are bound: the next topology change rebuilds only when
// one is made again. Graphs have no cycles.
void ClearRebuildFlags(AnimationPlayable& playable)
{
    playable.ClearNeedsBindingRebuild();
    for (int i = 0; i < playable.Playable::GetInputCount(); ++i)
        if (auto* input = dynamic_cast<AnimationPlayable*>(playable.Playable::GetInput(i)))
            ClearRebuildFlags(*input);
}

void FillAnimatorAccess()
{
    AnimatorAccess access;
    access.avatarConstant = [](Object& o) -> const am::AvatarConstant* {
        Animator* a = AsAnimator(o);
        return a != nullptr ? a->GetAvatarConstant() : nullptr;
    };
    access.avatar = [](Object& o) -> Object* {
        Animator* a = AsAnimator(o);
        return a != nullptr ? a->GetAvatar() : nullptr;
    };
    access.hasTransformHierarchy = [](Object& o) {
        Animator* a = AsAnimator(o);
        return a != nullptr && a->GetHasTransformHierarchy();
    };
    access.globalSpaceSkeletonPoseFence = [](Object& o) -> JobGroupID* {
        Animator* a = AsAnimator(o);
        return a != nullptr ? &a->GetGlobalSpaceSkeletonPoseFence() : nullptr;
    };
    access.addModifiedListener = [](Object& o, void (*callback)(void*, int), void* user) {
        ModifiedListener* l = new ModifiedListener{callback, user};
        ModifiedListeners().push_back(l);
        o.AddEvent(&ForwardModified, l);
    };
    access.removeModifiedListener = [](Object& o, void (*callback)(void*, int), void* user) {
        auto& list = ModifiedListeners();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->callback == callback && list[i]->user == user && o.HasEvent(&ForwardModified, list[i]))
            {
                o.RemoveEvent(&ForwardModified, list[i]);
                delete list[i];
                list.erase(list.begin() + std::ptrdiff_t(i));
                return;
            }
    };
    access.calculateSkinMatrices = &DoCalculateAnimatorSkinMatrices;
    SetAnimatorAccess(access);
}
}

// [SECTION] Data set records

void Animator::AvatarDataSet::Reset(arkimo::memory::Allocator& alloc)
{
    DestroyAvatarBindingConstant(m_AvatarBindingConstant, alloc);
    m_AvatarBindingConstant = nullptr;
    am::DestroyAvatarOutput(m_AvatarOutput, alloc);
    am::DestroyAvatarWorkspace(m_AvatarWorkspace, alloc);
    am::DestroyAvatarInput(m_AvatarInput, alloc);
    if (m_AvatarMemorySize != 0)
        alloc.Deallocate(m_AvatarMemory);
    else
        am::DestroyAvatarMemory(m_AvatarMemory, alloc);
    if (m_OwnsAvatar)
        am::DestroyAvatarConstant(const_cast<am::AvatarConstant*>(m_AvatarConstant), alloc);
    *this = AvatarDataSet();
}

void Animator::AutoArkimoDataSet::Reset(arkimo::memory::Allocator& alloc)
{
    m_AvatarDataSet.Reset(alloc);
    DestroyAnimatorGenericBindings(m_GenericBindingConstant, alloc);
    am::DestroyAnimationSetMemory(m_AnimationSetMemory, alloc);
    am::DestroyControllerMemory(m_ControllerMemory, alloc);
    DestroyAnimationSetBindings(m_AnimationSetBindings, alloc);
    *this = AutoArkimoDataSet();
}

// [SECTION] Object

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode), m_AvatarUser(this), m_UserList(this)
{
}

Animator::~Animator()
{
    m_DefaultDataSet.Reset(m_Allocator);
}

void Animator::InitializeClass()
{
    using Korvo::GameObject;
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &OnModifiedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &OnModifiedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &OnModifiedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAvatar, &OnModifiedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnAddComponentMessage, 2);
    am::ControllerConstant::InitializeClass();
    am::AvatarConstant::InitializeClass();
    arkimo::statemachine::StateConstant::InitializeClass();
    am::InitializeMuscleClipTables();
    HumanTrait::InitializeClass();
    RegisterStateMachineBehaviourMethods();
    GlobalCallbacks::Get().didReloadDomain.Register(&Animator::ClearBindingsOnDomainReload);
    FillAnimatorAccess();
}

void Animator::CleanupClass()
{
    HumanTrait::CleanupClass();
    GlobalCallbacks::Get().didReloadDomain.Unregister(&Animator::ClearBindingsOnDomainReload);
    SetAnimatorAccess(AnimatorAccess());
}

void Animator::ClearBindingsOnDomainReload()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, animators, false);
    for (Object* o : animators)
        static_cast<Animator*>(o)->ClearBindings();
}

void Animator::OnModifiedMessage(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearObject();
}

void Animator::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(int(data.data));
}

void Animator::OnAddComponentMessage(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnAddComponent(data.GetObject<Korvo::Component>());
}

void Animator::OnAddComponent(Korvo::Component* component)
{
    if (component != nullptr && component->Is<Renderer>())
        InitializeVisibilityCulling();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kAnimateAlways;
    m_UpdateMode = kNormalUpdate;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::Rebind()
{
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::MainThreadCleanup()
{
    ClearUsers();
    ClearObject();
    ClearContainedRenderers();
    DestroyControllerPlayable(true);
    Super::MainThreadCleanup();
}

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    for (const PPtr<Renderer>& r : m_PropertyRenderers)
        if (Renderer* renderer = r.Resolve())
            renderer->ClearCustomProperties();
    m_PropertyRenderers.clear();
    ClearObject();
    ClearContainedRenderers();
}

void Animator::AddToManager()
{
    Super::AddToManager();
    if (m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
}

void Animator::RemoveFromManager()
{
    Super::RemoveFromManager();
    Stop();
}

void Animator::OnShutdown()
{
    ClearObject();
    m_BoundPlayable = nullptr;
}

void Animator::Play(Playable* playable, ScriptingObject* data)
{
    DirectorPlayer::Play(playable, data);
    if (playable != nullptr)
        SetPlayable(static_cast<AnimationPlayable*>(playable));
}

void Animator::SetPlayable(AnimationPlayable* playable)
{
    if (playable == m_BoundPlayable)
        return;
    ClearObject();
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable == m_BoundPlayable && playable != m_ControllerPlayable)
    {
        m_RuntimeController = PPtr<RuntimeAnimatorController>();
        DestroyControllerPlayable(false);
    }
    m_BoundPlayable = playable;
}

void Animator::DestroyControllerPlayable(bool stopPlayer)
{
    if (m_ControllerPlayable == nullptr)
        return;
    if (m_BoundPlayable == m_ControllerPlayable)
        m_BoundPlayable = nullptr;
    // The player's controller still has it as its root.
    if (stopPlayer)
        Stop();
    m_ControllerPlayable->CleanupStateMachineBehaviours();
    m_ControllerPlayable->DeallocateResourcesRecursive();
    m_ControllerPlayable->DestroyRecursive(m_Allocator);
    m_ControllerPlayable = nullptr;
    m_ControllerPlayables.clear();
}

void Animator::ClearUsers()
{
    m_AvatarUser.Clear();
    m_UserList.Clear();
}

// [SECTION] Building the data sets

void Animator::CreateObject()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    ClearObject();
    const am::AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar.Resolve())
    {
        constant = avatar->GetAsset();
        if (constant != nullptr)
            avatar->GetUserList().AddUser(m_AvatarUser);
    }
    SetupAvatarDataSet(constant, m_AvatarDataSet, false);
    CreateBindings();
    CreatePlayableMemory();
    CollectAnimatedRenderers();
}

void Animator::SetupAvatarDataSet(const am::AvatarConstant* constant, AvatarDataSet& set, bool forceAllTransforms)
{
    if (constant == nullptr)
    {
        am::AvatarConstant* empty = m_Allocator.Construct<am::AvatarConstant>();
        if (empty == nullptr)
            return;
        empty->m_RootMotionBoneIndex = -1;
        set.m_OwnsAvatar = true;
        constant = empty;
    }
    set.m_AvatarConstant = constant;
    set.m_AvatarMemory = am::CreateAvatarMemory(constant, m_Allocator);
    set.m_AvatarInput = am::CreateAvatarInput(constant, m_Allocator);
    set.m_AvatarWorkspace = am::CreateAvatarWorkspace(constant, m_Allocator);
    set.m_AvatarOutput = am::CreateAvatarOutput(constant, forceAllTransforms || m_HasTransformHierarchy,
                                                m_ApplyRootMotion, m_Allocator);
    if (set.m_AvatarMemory == nullptr || set.m_AvatarInput == nullptr || set.m_AvatarWorkspace == nullptr ||
        set.m_AvatarOutput == nullptr)
    {
        set.Reset(m_Allocator);
        return;
    }
    Transform& root = GetAvatarRoot();
    set.m_AvatarBindingConstant = m_HasTransformHierarchy ? CreateAvatarBindingConstant(root, constant, m_Allocator)
                                                          : CreateAvatarBindingConstantOpt(root, constant, m_Allocator);
    Transform& own = *GetGameObject().QueryComponent<Transform>();
    const Vector3f p = own.GetPosition();
    const Quaternionf q = own.GetRotation();
    const Vector3f s = own.GetWorldScaleLossy();
    set.m_AvatarMemory->m_AvatarX = math::trsX(math::float4(p.x, p.y, p.z, 0.0f), math::float4(q.x, q.y, q.z, q.w),
                                               math::float4(s.x, s.y, s.z, 1.0f));
    set.m_IsInitialized = true;
}

Transform& Animator::GetAvatarRoot()
{
    Transform& own = *GetGameObject().QueryComponent<Transform>();
    const Avatar* avatar = m_Avatar.Resolve();
    const am::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return own;
    Transform* found = FindAvatarRoot(constant->m_AvatarSkeleton.Get(), constant->m_SkeletonNameIDArray.Get(), own,
                                      m_HasTransformHierarchy);
    return found != nullptr ? *found : own;
}

void Animator::SetupAnimationClipsCache()
{
    m_ClipsCache.clear();
    if (m_BoundPlayable != nullptr)
    {
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        m_BoundPlayable->GetAnimationClips(clips);
        m_ClipsCache.assign(clips.begin(), clips.end());
    }
    else if (RuntimeAnimatorController* controller = m_RuntimeController.Resolve())
    {
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_ClipsCache.push_back(clip.Resolve());
    }
}

void Animator::CreateBindings()
{
    SetupAnimationClipsCache();
    const AnimationSetBindings* setBindings = nullptr;
    DestroyAnimationSetBindings(m_BindingsDataSet.m_OwnedSetBindings, m_Allocator);
    m_BindingsDataSet.m_OwnedSetBindings = nullptr;
    RuntimeAnimatorController* controller = m_RuntimeController.Resolve();
    if (controller != nullptr)
    {
        setBindings = controller->GetAnimationSetBindings();
        // Controllers keep no user list: their changes reach the animator as messages.
    }
    else if (m_BoundPlayable != nullptr)
    {
        m_BindingsDataSet.m_OwnedSetBindings = CreateAnimationSetBindings(m_ClipsCache, m_Allocator);
        setBindings = m_BindingsDataSet.m_OwnedSetBindings;
        m_BoundPlayable->AddObjectUser(m_UserList);
        for (AnimationClip* clip : m_ClipsCache)
            if (clip != nullptr)
                m_UserList.AddUser(clip->GetUserList());
    }
    if (setBindings == nullptr || setBindings->animationSet == nullptr)
        return;
    m_BindingsDataSet.m_AnimationSetBindings = setBindings;
    am::DestroyAnimationSetMemory(m_BindingsDataSet.m_AnimationSetMemory, m_Allocator);
    m_BindingsDataSet.m_AnimationSetMemory = nullptr;
    ReleaseBoundTransforms();
    DestroyAnimatorGenericBindings(m_BindingsDataSet.m_GenericBindingConstant, m_Allocator);
    m_BindingsDataSet.m_GenericBindingConstant = nullptr;
    SetupBindingsDataSet();
    SetupPlayableConstant();
}

void Animator::SetupBindingsDataSet()
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return;
    const AnimationSetBindings& set = *m_BindingsDataSet.m_AnimationSetBindings;
    RuntimeAnimatorController* controller = m_RuntimeController.Resolve();
    const am::ControllerConstant* controllerConstant = controller != nullptr ? controller->GetAsset() : nullptr;
    Transform& root = GetAvatarRoot();
    const am::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    AnimatorGenericBindingConstant* generic =
        m_HasTransformHierarchy
            ? CreateAnimatorGenericBindings(set, root, avatar, controllerConstant,
                                            m_AllowConstantClipSamplingOptimization, m_Allocator)
            : CreateAnimatorGenericBindingsOpt(set, root, avatar, controllerConstant,
                                               m_AvatarDataSet.m_AvatarBindingConstant,
                                               m_AllowConstantClipSamplingOptimization, m_Allocator);
    if (generic == nullptr || generic->controllerBindingConstant == nullptr)
    {
        DestroyAnimatorGenericBindings(generic, m_Allocator);
        return;
    }
    m_BindingsDataSet.m_GenericBindingConstant = generic;
    m_BindingsDataSet.m_AnimationSetMemory =
        am::CreateAnimationSetMemory(set.animationSet, generic->allConstantCurvesOptimized, m_Allocator);

    am::AvatarOutput& out = *m_AvatarDataSet.m_AvatarOutput;
    DestroyOne(out.m_MotionOutput, m_Allocator);
    if (am::IsHuman(*avatar) || avatar->m_RootMotionBoneIndex != -1 || set.animationSet->hasRootMotionCurves)
        out.m_MotionOutput = m_Allocator.Construct<am::MotionOutput>(16);
    arkimo::DestroyValueArray(out.m_OutputValues, m_Allocator);
    arkimo::DestroyValueArrayMask(out.m_OutputValuesMask, m_Allocator);
    const arkimo::ValueArrayConstant* layout = generic->controllerBindingConstant->valueArrayConstant;
    out.m_OutputValues = arkimo::CreateValueArray(layout, m_Allocator);
    out.m_OutputValuesMask = arkimo::CreateValueArrayMask(layout, m_Allocator);
    if (out.m_OutputValues != nullptr && generic->controllerBindingConstant->values != nullptr)
        arkimo::ValueArrayCopy(generic->controllerBindingConstant->values, out.m_OutputValues);

    ClaimBoundTransforms();

    // The records the clip playables find their curves by.
    const am::AnimationSet& animationSet = *set.animationSet;
    m_BindingsDataSet.m_ClipRecords.clear();
    for (uint32_t i = 0; i < animationSet.clipCount; ++i)
    {
        const am::AnimationSet::Clip& c = animationSet.clips[i];
        m_BindingsDataSet.m_ClipRecords.push_back({c.clip, c.usedCurveCount, &c});
    }
}

void Animator::SetupPlayableConstant()
{
    m_EvaluationConstant = AnimationPlayableEvaluationConstant();
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr || !m_AvatarDataSet.m_IsInitialized)
        return;
    const am::ControllerBindingConstant& binding = *generic->controllerBindingConstant;
    const am::AnimationSet& set = *m_BindingsDataSet.m_AnimationSetBindings->animationSet;
    const am::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    AnimationPlayableEvaluationConstant& c = m_EvaluationConstant;
    c.m_ValueArrayConstant = binding.valueArrayConstant;
    c.m_DefaultValues = binding.values;
    c.m_AvatarConstant = avatar;
    c.m_SkeletonTQSMap = binding.skeletonTQSMap;
    c.m_ClipBindings = m_BindingsDataSet.m_ClipRecords.data();
    c.m_ClipBindingCount = uint32_t(m_BindingsDataSet.m_ClipRecords.size());
    c.m_GravityWeightIndex = set.gravityWeightIndex;
    c.m_ObjectListStride = set.objectListStride;
    c.m_UseBoundCurveCount = generic->allConstantCurvesOptimized;
    c.m_IsHuman = am::IsHuman(*avatar);
    c.m_HasRootMotion = !c.m_IsHuman && (avatar->m_RootMotionBoneIndex != -1 || set.hasRootMotionCurves);
    c.m_KeepBasePose = !m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

void Animator::SetLayerParametersMask()
{
    if (m_ControllerPlayable == nullptr)
        return;
    const AnimatorControllerPlayable::Memory& memory = m_ControllerPlayable->GetMemory();
    AnimationLayerMixerPlayable* mixer = m_ControllerPlayable->GetLayerMixer();
    const AnimationSetBindings* set = m_BindingsDataSet.m_AnimationSetBindings;
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (memory.m_ControllerConstant == nullptr || mixer == nullptr || set == nullptr || generic == nullptr)
        return;
    const am::ControllerBindingConstant& binding = *generic->controllerBindingConstant;
    for (uint32_t i = 0; i < memory.m_ControllerConstant->m_LayerCount; ++i)
    {
        LayerParameters* layer = mixer->GetParameters(i);
        if (layer == nullptr)
            continue;
        layer->m_RootMotion = i < binding.layerCount && binding.layerRootMotionMask[i];
        if (set->animationSet->layerValueMasks != nullptr && i < set->animationSet->layerCount)
            layer->m_ValueMask = set->animationSet->layerValueMasks[i];
    }
}

void Animator::CreatePlayableMemory()
{
    RuntimeAnimatorController* controller = m_RuntimeController.Resolve();
    if (controller != nullptr)
    {
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = AnimationPlayable::Create<AnimatorControllerPlayable>(m_Allocator);
        if (m_ControllerPlayable == nullptr)
            return;
        if (m_ControllerPlayable->GetAnimatorController() != controller)
            m_ControllerPlayable->SetAnimatorController(controller);
        m_BoundPlayable = m_ControllerPlayable;
        m_ControllerPlayable->SetupStateMachineBehaviours(this);
        if (IsAddedToManager() && (GetController() == nullptr || GetController()->GetBindingCount() == 0 ||
                                   GetController()->GetRoot(0) != m_ControllerPlayable))
            DirectorPlayer::Play(m_ControllerPlayable, nullptr);
        SetLayerParametersMask();
    }
    else if (m_BoundPlayable != nullptr)
        m_BoundPlayable->SetupStateMachineBehaviours(this);
    SetupPlayableConstant();
    if (m_BoundPlayable != nullptr)
    {
        m_BoundPlayable->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
        if (m_ControllerPlayables.empty())
            m_BoundPlayable->CollectAnimatorControllerPlayables(m_ControllerPlayables);
    }
}

void Animator::CollectAnimatedRenderers()
{
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr)
        return;
    Object* last = nullptr;
    for (uint32_t i = 0; i < generic->genericBindingsCount; ++i)
    {
        const BoundCurve& b = generic->genericBindings[i];
        if (b.bindType != kBindMaterialPropertyType || b.targetObject == nullptr || b.targetObject == last)
            continue;
        last = b.targetObject;
        if (last->Is<Renderer>())
            m_PropertyRenderers.push_back(PPtr<Renderer>(static_cast<Renderer*>(last)));
    }
}

void Animator::ClearObject()
{
    InvokeEvent(kAnimatorClearEvent);
    CompleteFenceInternal(m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
    m_AvatarDataSet.Reset(m_Allocator);
    ClearBindings();
    ClearPlayableMemory();
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CleanupStateMachineBehaviours();
    if (!IsAddedToManager())
        Stop();
    ClearUsers();
}

void Animator::ClaimBoundTransforms()
{
    AnimatorGenericBindingConstant& generic = *m_BindingsDataSet.m_GenericBindingConstant;
    TransformOwners& owners = Owners();
    const int self = GetInstanceID();
    std::string shared;
    {
        std::lock_guard<std::mutex> lock(owners.mutex);
        for (uint32_t i = 0; i < generic.transformBindingsCount; ++i)
        {
            Object* target = generic.transformBindings[i].targetObject;
            if (target == nullptr)
                continue;
            auto [it, added] = owners.owner.try_emplace(target->GetInstanceID(), self);
            if (added)
                m_BindingsDataSet.m_OwnedTransforms.push_back(it->first);
            else if (it->second != self)
            {
                if (shared.empty())
                    shared = static_cast<Transform*>(target)->GetGameObject().GetName();
                DropTransformBinding(generic, i);
            }
        }
    }
    if (!shared.empty())
        WarningStringObjectID("The transform " + shared + " is animated by another Animator of the hierarchy; "
                              "this Animator leaves the transforms they share to it.",
                              GetInstanceID());
}

void Animator::ReleaseBoundTransforms()
{
    if (m_BindingsDataSet.m_OwnedTransforms.empty())
        return;
    TransformOwners& owners = Owners();
    std::lock_guard<std::mutex> lock(owners.mutex);
    for (int id : m_BindingsDataSet.m_OwnedTransforms)
        owners.owner.erase(id);
    m_BindingsDataSet.m_OwnedTransforms.clear();
}

void Animator::ClearBindings()
{
    CompleteFenceInternal(m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
    ReleaseBoundTransforms();
    m_ClipsCache.clear();
    am::DestroyAnimationSetMemory(m_BindingsDataSet.m_AnimationSetMemory, m_Allocator);
    DestroyAnimatorGenericBindings(m_BindingsDataSet.m_GenericBindingConstant, m_Allocator);
    DestroyAnimationSetBindings(m_BindingsDataSet.m_OwnedSetBindings, m_Allocator);
    m_BindingsDataSet.m_AnimationSetMemory = nullptr;
    m_BindingsDataSet.m_GenericBindingConstant = nullptr;
    m_BindingsDataSet.m_OwnedSetBindings = nullptr;
    m_BindingsDataSet.m_AnimationSetBindings = nullptr;
    m_BindingsDataSet.m_ClipRecords.clear();
    m_EvaluationConstant = AnimationPlayableEvaluationConstant();
}

void Animator::ClearPlayableMemory()
{
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->DeallocateResourcesRecursive();
        m_ControllerPlayable->SetAnimatorController(nullptr);
    }
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->ClearBindings();
    m_ControllerPlayables.clear();
}

bool Animator::IsInitialized() const
{
    return m_AvatarDataSet.m_IsInitialized && m_BindingsDataSet.m_GenericBindingConstant != nullptr;
}

void Animator::WriteDefaultValuesNoDirty()
{
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr || !m_AvatarDataSet.m_IsInitialized)
        return;
    const arkimo::ValueArray* defaults = generic->controllerBindingConstant->values;
    if (defaults == nullptr)
        return;
    SetGenericFloatPropertyValues(*generic, *defaults);
    SetGenericPPtrPropertyValues(*generic, *defaults);
    const AvatarBindingConstant* avatarBinding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (am::IsHuman(*m_AvatarDataSet.m_AvatarConstant) && avatarBinding != nullptr && avatarBinding->defaultPose)
        SetHumanTransformPropertyValues(*avatarBinding, *avatarBinding->defaultPose, false);
    SetGenericTransformPropertyValues(*generic, *defaults, nullptr);
}

void Animator::PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int)
{
    if ((m_ControllerPlayable != nullptr && m_ControllerPlayable->GetLayerMixer() == nullptr) ||
        m_BoundPlayable == nullptr)
        return;
    if (m_BoundPlayable->ComputeNeedsBindingRebuilded())
    {
        WriteDefaultValuesNoDirty();
        ClearBindings();
        ClearPlayableMemory();
        CreateBindings();
        CreatePlayableMemory();
        if (m_BoundPlayable != nullptr)
            ClearRebuildFlags(*m_BoundPlayable);
    }
    else if (!IsInitialized())
    {
        WriteDefaultValuesNoDirty();
        CreateObject();
    }
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
}

// [SECTION] References

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_RuntimeController.Resolve();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Resolve();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_RuntimeController.Resolve())
        return;
    AnimatorOverrideController* override =
        controller != nullptr && controller->Is<AnimatorOverrideController>()
            ? static_cast<AnimatorOverrideController*>(controller)
            : nullptr;
    if (override != nullptr && AnimatorOverrideController::GetEffectiveController(override) == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof message,
                      "Could not set Runtime Animator Controller. The controller %s is an AnimatorOverrideController "
                      "with no AnimatorController to override.",
                      override->GetName());
        ErrorStringObjectID(message, GetInstanceID());
        return;
    }
    if (override != nullptr && m_AvatarDataSet.m_AvatarConstant != nullptr &&
        AnimatorOverrideController::GetEffectiveController(override) ==
            AnimatorOverrideController::GetEffectiveController(m_RuntimeController.Resolve()))
    {
        m_RuntimeController = PPtr<RuntimeAnimatorController>(controller);
        if (m_ControllerPlayable != nullptr)
        {
            m_ControllerPlayable->SetOverrideController(override);
            CreateBindings();
            SetLayerParametersMask();
            if (m_BoundPlayable != nullptr)
                m_BoundPlayable->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
            return;
        }
        m_BoundPlayable = nullptr;
        CreateObject();
        InitializeVisibilityCulling();
        return;
    }
    m_RuntimeController = PPtr<RuntimeAnimatorController>(controller);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (avatar == m_Avatar.Resolve())
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

const am::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarDataSet.m_IsInitialized)
        CreateObject();
    return m_AvatarDataSet.m_AvatarConstant;
}

void Animator::SetCullingMode(int mode)
{
    if (mode < kAnimateAlways || mode > kCullAllWhenInvisible || mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibilityCulling();
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    // Played again, so that the player is registered at the stages of the new mode.
    if (IsWorldPlaying() && IsAddedToManager() && m_BoundPlayable != nullptr)
    {
        Stop();
        Play(m_BoundPlayable, nullptr);
    }
}

// [SECTION] Avatar queries

bool Animator::IsHuman() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::IsOptimizable() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr && avatar->IsValid();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr && avatar->HasRootMotion();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar.Resolve();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

bool Animator::IsRootTranslationOrRotationControllerByCurves() const
{
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    return generic != nullptr && (generic->rootPositionIndex != -1 || generic->rootRotationIndex != -1);
}

std::vector<PPtr<ViroZizuvadez>> Animator::GetStateMachineBehaviours() const
{
    if (m_RuntimeController.Resolve() != nullptr && m_ControllerPlayable != nullptr)
        return m_ControllerPlayable->GetStateMachineBehaviours();
    return {};
}

ViroZizuvadez* Animator::GetBehaviour(ScriptingClass* klass)
{
    CollectControllerPlayables();
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        if (ViroZizuvadez* b = p->GetBehaviour(klass))
            return b;
    return nullptr;
}

std::vector<ViroZizuvadez*> Animator::GetBehaviours(ScriptingClass* klass)
{
    CollectControllerPlayables();
    std::vector<ViroZizuvadez*> all;
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        for (ViroZizuvadez* b : p->GetBehaviours(klass))
            all.push_back(b);
    return all;
}

void Animator::CollectControllerPlayables()
{
    if (m_BoundPlayable != nullptr && m_ControllerPlayables.empty())
        m_BoundPlayable->CollectAnimatorControllerPlayables(m_ControllerPlayables);
}

// [SECTION] Statistics

AnimationClipStats Animator::GetClipStats() const
{
    AnimationClipStats total;
    if (!IsInitialized())
        return total;
    for (AnimationClip* clip : m_ClipsCache)
    {
        if (clip == nullptr)
            continue;
        AnimationClipStats s;
        clip->GetStats(s);
        // Twelve int counters in a row.
        static_assert(sizeof(AnimationClipStats) == 12 * sizeof(int32_t), "the stats are counters only");
        int32_t* sum = &total.size;
        const int32_t* add = &s.size;
        for (int i = 0; i < 12; ++i)
            sum[i] += add[i];
    }
    return total;
}

std::string Animator::GetStats()
{
    Prepare();
    if (!IsInitialized())
        return "Not initialized";
    const AnimationClipStats s = GetClipStats();
    const float total = float(s.totalCurves);
    auto percent = [total](int count) { return total < 1.0f ? 0.0f : float(count) / total * 100.0f; };
    char line[512];
    std::string out;
    std::snprintf(line, sizeof line, "Clip Count: %d\n", int(m_ClipsCache.size()));
    out += line;
    std::snprintf(line, sizeof line, "Curves Pos: %d Quat: %d Euler: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n",
                  s.positionCurves, s.quaternionCurves, s.eulerCurves, s.scaleCurves, s.muscleCurves,
                  s.genericCurves, s.pptrCurves);
    out += line;
    std::snprintf(line, sizeof line,
                  "Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n", s.totalCurves,
                  s.constantCurves, double(percent(s.constantCurves)), s.denseCurves, double(percent(s.denseCurves)),
                  s.streamCurves, double(percent(s.streamCurves)));
    out += line;
    return out;
}
