// The animator's data: an animation set built from 5 clips over 60 bones and the animator's rebind
// of a 60-bone hierarchy (full and optimized), each against a hash-map build of as many keys; and
// one evaluated frame (60 transforms and 20 floats) written through the binding constant, against a
// plain copy of the same values.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/AnimatorFloatProbe.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Korvo::Animation;


namespace
{
const int kBones = 60;
const int kClips = 5;
const int kFloats = 20;

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
        RegisterClass_AnimatorFloatProbe();
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
    };
    return true;
}();

// A 60-bone chain of five-bone branches under a root, 20 of the bones with a float probe, the
// avatar skeleton mirroring it (node i + 1 is bone i), and 5 clips animating every bone's position
// and rotation and the 20 floats.
struct AnimatorWorld
{
    std::vector<Korvo::GameObject*> objects;
    std::vector<std::string> paths;
    std::vector<AnimationClip*> clips;
    arkimo::memory::ChainedAllocator blobs;
    arkimo::animation::AvatarConstant* avatar = nullptr;
    Transform* root = nullptr;

    AnimatorWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        ResetDeviceSettingsForTests();
        InitializeGenericAnimationBindingCache();
        root = NewTransform("Root", nullptr);
        std::vector<Transform*> bones;
        arkimo::skeleton::Skeleton* s = arkimo::skeleton::CreateSkeleton(kBones + 1, 0, blobs);
        arkimo::skeleton::SkeletonPose* pose = arkimo::skeleton::CreateSkeletonPose<math::trsX>(s, blobs);
        s->m_ID[0] = 0;
        for (int i = 0; i < kBones; i++)
        {
            const int parent = i % 5 == 0 ? -1 : i - 1;
            const std::string name = "B" + std::to_string(i);
            paths.push_back(parent < 0 ? name : paths[parent] + "/" + name);
            bones.push_back(NewTransform(name.c_str(), parent < 0 ? root : bones[parent]));
            if (i % 3 == 0 && i / 3 < kFloats)
                bones.back()->GetGameObject().AddComponentInternal(ProduceObject<AnimatorFloatProbe>());
            s->m_Node[i + 1].m_ParentId = parent + 1;
            s->m_ID[i + 1] = HashCurvePath(paths.back().c_str());
        }
        avatar = blobs.Construct<arkimo::animation::AvatarConstant>(16);
        avatar->m_AvatarSkeleton.Reset(s);
        avatar->m_AvatarSkeletonPose.Reset(pose);
        for (int c = 0; c < kClips; c++)
        {
            korvotest::AnimatorClipRecipe r;
            for (int i = 0; i < kBones; i++)
            {
                r.bindings.push_back(korvotest::TransformCurveBinding(paths[i].c_str(), kBindTransformPosition));
                r.bindings.push_back(korvotest::TransformCurveBinding(paths[i].c_str(), kBindTransformRotation));
            }
            for (int f = 0; f < kFloats; f++)
            {
                GenericBinding b;
                GetGenericAnimationBindingCache().CreateGenericBinding(
                    paths[size_t(f) * 3].c_str(), AnimatorFloatProbe::GetClassIDStatic(), PPtr<Object>(), "m_Speed", false, b);
                r.bindings.push_back(b);
            }
            r.dense.assign(size_t(kBones) * 7 + kFloats, float(c));
            AnimationClip* clip = ProduceObject<AnimationClip>();
            korvotest::FillAnimatorClip(*clip, r);
            clips.push_back(clip);
        }
    }
    ~AnimatorWorld()
    {
        for (AnimationClip* c : clips)
            DestroySingleObject(c);
        for (Korvo::GameObject* go : objects)
            if (Object::IDToPointer(go->GetInstanceID()) != nullptr)
                DestroyObjectHighLevel(go);
        CleanupGenericAnimationBindingCache();
        ScriptRuntime::ResetForTests();
    }
    Transform* NewTransform(const char* name, Transform* parent)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName(name);
        Transform* t = ProduceObject<Transform>();
        go->AddComponentInternal(t);
        go->Activate();
        if (parent != nullptr)
            t->SetParent(parent);
        else
            objects.push_back(go);
        return t;
    }
};

// The plain side of the builds: as many keys into a hash map.
void HashMapBuild(benchmark::State& state, int keys)
{
    std::vector<uint32_t> hashes;
    for (int i = 0; i < keys; i++)
        hashes.push_back(HashCurvePath(("B" + std::to_string(i)).c_str()) ^ uint32_t(i % 2) * 0x10001u);
    for (auto _ : state)
    {
        std::unordered_map<uint32_t, int> map;
        for (int i = 0; i < keys; i++)
            map.emplace(hashes[size_t(i)], i);
        benchmark::DoNotOptimize(map.size());
    }
}

void BM_AnimationSetBuild5Clips60Bones(benchmark::State& state)
{
    AnimatorWorld world;
    arkimo::memory::ArkimoAllocator alloc(kMemAnimation);
    for (auto _ : state)
    {
        AnimationSetBindings* set = CreateAnimationSetBindings(world.clips, alloc);
        benchmark::DoNotOptimize(set->transformBindingsCount);
        DestroyAnimationSetBindings(set, alloc);
    }
}
BENCHMARK(BM_AnimationSetBuild5Clips60Bones)->Unit(benchmark::kMicrosecond);

void BM_HashMapBuildSetKeys(benchmark::State& state) { HashMapBuild(state, kClips * (kBones * 2 + kFloats)); }
BENCHMARK(BM_HashMapBuildSetKeys)->Unit(benchmark::kMicrosecond);

void Rebind(benchmark::State& state, bool optimized)
{
    AnimatorWorld world;
    arkimo::memory::ArkimoAllocator alloc(kMemAnimation);
    AnimationSetBindings* set = CreateAnimationSetBindings(world.clips, alloc);
    for (auto _ : state)
    {
        if (optimized)
        {
            AvatarBindingConstant* a = CreateAvatarBindingConstantOpt(*world.root, world.avatar, alloc);
            AnimatorGenericBindingConstant* g =
                CreateAnimatorGenericBindingsOpt(*set, *world.root, world.avatar, nullptr, a, true, alloc);
            benchmark::DoNotOptimize(g->genericBindingsCount);
            DestroyAnimatorGenericBindings(g, alloc);
            DestroyAvatarBindingConstant(a, alloc);
        }
        else
        {
            AvatarBindingConstant* a = CreateAvatarBindingConstant(*world.root, world.avatar, alloc);
            AnimatorGenericBindingConstant* g =
                CreateAnimatorGenericBindings(*set, *world.root, world.avatar, nullptr, true, alloc);
            benchmark::DoNotOptimize(g->transformBindingsCount);
            DestroyAnimatorGenericBindings(g, alloc);
            DestroyAvatarBindingConstant(a, alloc);
        }
    }
    DestroyAnimationSetBindings(set, alloc);
}

void BM_AnimatorRebindFull60(benchmark::State& state) { Rebind(state, false); }
BENCHMARK(BM_AnimatorRebindFull60)->Unit(benchmark::kMicrosecond);
void BM_AnimatorRebindOptimized60(benchmark::State& state) { Rebind(state, true); }
BENCHMARK(BM_AnimatorRebindOptimized60)->Unit(benchmark::kMicrosecond);
void BM_HashMapBuildRebindKeys(benchmark::State& state) { HashMapBuild(state, kBones * 2 + kFloats); }
BENCHMARK(BM_HashMapBuildRebindKeys)->Unit(benchmark::kMicrosecond);

// 60 rotations and 20 floats a frame.
const int kFrameValues = kBones + kFloats;

void BM_WriteFrameThroughBindings(benchmark::State& state)
{
    AnimatorWorld world;
    arkimo::memory::ArkimoAllocator alloc(kMemAnimation);
    // One clip's rotations and floats: the positions stay out of this frame.
    for (AnimationClip* clip : world.clips)
    {
        std::vector<GenericBinding>& b = clip->GetBindingConstant().genericBindings;
        std::vector<GenericBinding> kept;
        for (const GenericBinding& g : b)
            if (g.classID != 4 || g.attribute == kBindTransformRotation)
                kept.push_back(g);
        b = kept;
    }
    AnimationSetBindings* set = CreateAnimationSetBindings(world.clips, alloc);
    AnimatorGenericBindingConstant* g = CreateAnimatorGenericBindings(*set, *world.root, nullptr, nullptr, false, alloc);
    // Two frames taken in turn, so every write changes its target.
    arkimo::ValueArray* frames[2];
    for (int f = 0; f < 2; f++)
    {
        frames[f] = arkimo::CreateValueArray(g->controllerBindingConstant->valueArrayConstant, alloc);
        const float phase = 0.25f + 0.5f * float(f);
        for (uint32_t i = 0; i < frames[f]->m_QuaternionCount; i++)
            frames[f]->m_QuaternionValues[i] = math::float4(0, std::sin(phase), 0, std::cos(phase));
        for (uint32_t i = 0; i < frames[f]->m_FloatCount; i++)
            frames[f]->m_FloatValues[i] = phase;
    }
    int turn = 0;
    for (auto _ : state)
    {
        const arkimo::ValueArray& values = *frames[turn ^= 1];
        SetGenericTransformPropertyValues(*g, values, nullptr);
        SetGenericFloatPropertyValues(*g, values);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_value"] =
        benchmark::Counter(double(state.iterations()) * kFrameValues, benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
    arkimo::DestroyValueArray(frames[0], alloc);
    arkimo::DestroyValueArray(frames[1], alloc);
    DestroyAnimatorGenericBindings(g, alloc);
    DestroyAnimationSetBindings(set, alloc);
}
BENCHMARK(BM_WriteFrameThroughBindings);

// The same two frames copied in turn into plain arrays of quaternions and floats.
void BM_WriteFramePlainCopy(benchmark::State& state)
{
    std::vector<math::float4> source[2], rotations(kBones);
    std::vector<float> floats[2], targets(kFloats);
    for (int f = 0; f < 2; f++)
    {
        const float phase = 0.25f + 0.5f * float(f);
        source[f].assign(kBones, math::float4(0, std::sin(phase), 0, std::cos(phase)));
        floats[f].assign(kFloats, phase);
    }
    int turn = 0;
    for (auto _ : state)
    {
        turn ^= 1;
        std::memcpy(rotations.data(), source[turn].data(), sizeof(math::float4) * kBones);
        std::memcpy(targets.data(), floats[turn].data(), sizeof(float) * kFloats);
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_value"] =
        benchmark::Counter(double(state.iterations()) * kFrameValues, benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteFramePlainCopy);
}
