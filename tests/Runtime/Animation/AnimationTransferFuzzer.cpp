// Mutated Animation component bytes through the streamed reader in both byte orders and the
// tolerant reader with the current type tree, then the component at work on a small hierarchy:
// loaded, given a clip, played in a fuzzed mode, updated and sampled. Out-of-range wrap modes,
// culling types and play modes read from the bytes must not index anything.
//
// The first byte: bits 0-1 the reader (0 native, 1 swapped, 2 tolerant, 3 tolerant swapped),
// bits 2-4 the play mode (0-7), bits 5-7 the load mode's low bits.

#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Runtime/Graphics/RendererFuzzSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace
{
struct World
{
    Korvo::GameObject* root = nullptr;
    AnimationClip* clip = nullptr;
};

World& StartUp()
{
    static World s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        Object::StaticInitialize();
        InitializeGlobalNameConversion();
        RegisterObjectModelClasses();
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Transform();
        RegisterClass_Animation();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();

        World world;
        world.root = ProduceObject<Korvo::GameObject>();
        world.root->SetName("Root");
        world.root->AddComponentInternal(ProduceObject<Transform>());
        Korvo::GameObject* child = ProduceObject<Korvo::GameObject>();
        child->SetName("Child");
        child->AddComponentInternal(ProduceObject<Transform>());
        child->QueryComponent<Transform>()->SetParent(world.root->QueryComponent<Transform>());
        world.root->Activate();
        child->Activate();

        world.clip = ProduceObject<AnimationClip>();
        world.clip->SetName("Fuzz");
        world.clip->SetLegacy(true);
        Vector3Curve position;
        position.path = "Child";
        position.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        position.curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(1, 2, 3)));
        world.clip->GetPositionCurves().push_back(position);
        AnimationEvent e;
        e.time = 0.5f;
        e.functionName = "Nothing";
        world.clip->GetEvents().push_back(e);
        world.clip->ClipWasModified();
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
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    const int reader = data[0] & 3;
    const int playMode = (data[0] >> 2) & 7;
    const int loadMode = (data[0] >> 5) & 7;

    Animation* animation = ProduceObject<Animation>();
    rendererfuzz::Read(*animation, bytes, reader);
    world.root->AddComponentInternal(animation);
    animation->AwakeFromLoad(AwakeFromLoadMode(loadMode << 1));
    animation->SetClip(world.clip);
    animation->AddClip(*world.clip, "Fuzz");
    animation->Play(playMode);
    animation->Play("Fuzz", playMode);
    animation->QueueCrossFade("Fuzz", 0.1f, playMode & 2, playMode);
    for (int i = 0; i < animation->GetStateCount(); ++i)
        animation->GetStateAtIndex(i)->SetWrapMode(animation->GetWrapMode());
    for (double t = 0.0; t < 2.0; t += 0.3)
        animation->UpdateAnimation(t);
    animation->Sample();
    animation->Stop();
    DestroyObjectHighLevel(animation);
    return 0;
}
