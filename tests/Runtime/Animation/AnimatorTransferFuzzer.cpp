// Mutated Animator bytes through the streamed reader in both byte orders and the tolerant reader
// with the current type tree, then the component at work on a small hierarchy: loaded, given a
// clip playable, evaluated, queried and rebound. Avatar and controller references read from the
// bytes may name anything (or nothing); culling and update modes may be out of range.
//
// The first byte: bits 0-1 the reader (0 native, 1 swapped, 2 tolerant, 3 tolerant swapped), bit 2
// whether the hierarchy is active, bits 3-7 a parameter id's low bits.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Shared/AnimatorClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <cstdio>

namespace
{
struct World
{
    Korvo::GameObject* root = nullptr;
    AnimationClip* clip = nullptr;
    Avatar* avatar = nullptr;
    arkimo::memory::ArkimoAllocator alloc{kMemAnimation};
};

World& StartUp()
{
    static World s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        Object::StaticInitialize();
        InitializeGlobalNameConversion();
        RegisterObjectModelClasses();
        RegisterClass_Transform();
        RegisterClass_Behaviour();
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Avatar();
        RegisterClass_RuntimeAnimatorController();
        RegisterClass_DirectorPlayer();
        RegisterClass_Animator();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::Animation::InitializeGenericAnimationBindingCache();
        CreateJobQueue("Fuzz Jobs", "Fuzz Worker", 1);

        World world;
        world.root = ProduceObject<Korvo::GameObject>();
        world.root->SetName("Root");
        world.root->AddComponentInternal(ProduceObject<Transform>());
        Korvo::GameObject* child = ProduceObject<Korvo::GameObject>();
        child->SetName("B0");
        child->AddComponentInternal(ProduceObject<Transform>());
        child->QueryComponent<Transform>()->SetParent(world.root->QueryComponent<Transform>());
        world.root->Activate();
        child->Activate();

        world.clip = ProduceObject<AnimationClip>();
        korvotest::AnimatorClipRecipe recipe;
        recipe.bindings = {korvotest::TransformCurveBinding("B0", Korvo::Animation::kBindTransformPosition),
                           korvotest::TransformCurveBinding("", Korvo::Animation::kBindTransformPosition)};
        recipe.dense = {1, 2, 3, 4, 5, 6};
        korvotest::FillAnimatorClip(*world.clip, recipe);
        world.avatar = ProduceObject<Avatar>();
        return world;
    }();
    return s_World;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = StartUp();
    if (size < 1)
        return 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    const int reader = data[0] & 3;
    const bool active = (data[0] & 4) != 0;
    const int id = data[0] >> 3;

    if (!active)
        world.root->Deactivate(kNormalDeactivate);
    Animator* animator = ProduceObject<Animator>();
    rendererfuzz::Read(*animator, bytes, reader);
    world.root->AddComponentInternal(animator);
    animator->AwakeFromLoad(kDefaultAwakeFromLoad);
    AnimationClipPlayable* playable = AnimationPlayable::Create<AnimationClipPlayable>(world.alloc);
    playable->SetClip(world.clip);
    animator->Play(playable, nullptr);
    for (float dt : {0.0f, 0.1f, 0.25f})
        animator->UpdateWithDelta(dt);
    float value = 0.0f;
    animator->SetFloat(id, 1.0f);
    animator->GetFloat(id, value, (id & 1) != 0);
    animator->SetTrigger(id);
    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), id % 8, MatchTargetWeightMask(), 0.1f, 0.5f);
    animator->SetTarget(id % 8, 0.5f);
    animator->GetStats();
    animator->SetAvatar(world.avatar);
    animator->UpdateWithDelta(0.1f);
    animator->SetCullingMode(id % 4);
    animator->Rebind();
    animator->UpdateWithDelta(0.1f);
    DestroyObjectHighLevel(animator);
    playable->DeallocateResourcesRecursive();
    playable->DestroyRecursive(world.alloc);
    if (!active)
        world.root->Activate();
    // The frame step that frees the director controllers the plays above let go of: no frames run
    // here, so they would pile up from input to input.
    GetDirectorManager().StopPlayableControllersScheduledForRemoval();
    return 0;
}
