// The animator pipeline: 100 generic animators of 30 bones, one clip each, evaluated by one frame of
// the director's two animation stages (forward pass, IK pass with writes and change notices) with 1
// and 8 workers, against a single-threaded loop that samples the same clips and copies the values
// into the same transforms. Real time for the pipeline (its work runs on the workers); its CPU time
// is the main thread's share of the frame. items_per_second counts animators.
//
// Also SetFloat on an animator with a controller against the controller playable's own SetFloat, and
// through the script side's internal calls by name and by hash; StringToHash of 10,000 names against
// zlib's crc32; the skin matrices of a 60-bone optimized hierarchy against multiplying 60 matrices by
// their bind poses in a plain loop; and recording one frame (two blob copies) against a memcpy of
// the same byte counts.

#include "tests/Runtime/Animation/AnimatorTestSupport.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/arkimo/animation/Clip.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kAnimators = 100;
constexpr int kBones = 30;

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = &animatortest::RegisterClasses;
    return true;
}();

// The animator fixture outside GoogleTest.
struct Scene : animatortest::AnimatorTest
{
    void TestBody() override {}
    std::vector<Korvo::GameObject*> roots;
    std::vector<::Animator*> animators;
    std::vector<AnimationClip*> clips;

    Scene()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        for (int i = 0; i < kAnimators; i++)
        {
            AnimationClip* clip = animatortest::MakeClip({kBones, float(i), 1.0f + 0.1f * float(i % 5)});
            assets.push_back(clip);
            clips.push_back(clip);
            Korvo::GameObject* root = MakeHierarchy(("A" + std::to_string(i)).c_str(), kBones);
            ::Animator* animator = AddAnimator(*root);
            PlayClip(*animator, clip);
            roots.push_back(root);
            animators.push_back(animator);
        }
        Frames(1);
    }
    ~Scene() override { TearDown(); }
    void Frame()
    {
        DirectorManager& director = GetDirectorManager();
        director.OnAdvanceTime();
        director.ExecuteStage(kDirectorStageUpdateAnimationBegin);
        director.ExecuteStage(kDirectorStageUpdateAnimationEnd);
    }
};

void BM_AnimatorsForwardAndIK(benchmark::State& state)
{
    CreateJobQueue("Animator Bench Jobs", "Animator Bench Worker", int(state.range(0)));
    {
        Scene scene;
        for (auto _ : state)
            scene.Frame();
        state.SetItemsProcessed(int64_t(state.iterations()) * kAnimators);
    }
    CreateJobQueue("Animator Bench Jobs", "Animator Bench Worker", 0);
}
BENCHMARK(BM_AnimatorsForwardAndIK)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The main thread's time a frame: CPU time of the calling thread while 8 workers run the jobs.
void BM_AnimatorsMainThread(benchmark::State& state)
{
    CreateJobQueue("Animator Bench Jobs", "Animator Bench Worker", 8);
    {
        Scene scene;
        for (auto _ : state)
            scene.Frame();
    }
    CreateJobQueue("Animator Bench Jobs", "Animator Bench Worker", 0);
}
BENCHMARK(BM_AnimatorsMainThread)->Unit(benchmark::kMicrosecond);

// The same clips sampled at the same times, the positions copied into the transforms.
void BM_PlainSampleAndCopy(benchmark::State& state)
{
    using namespace arkimo::animation;
    Scene scene;
    arkimo::memory::ArkimoAllocator alloc(kMemAnimation);
    std::vector<ClipMemory*> memories;
    std::vector<ClipOutput*> outputs;
    std::vector<std::vector<Transform*>> bones;
    for (int i = 0; i < kAnimators; i++)
    {
        const Clip* clip = scene.clips[size_t(i)]->GetRuntimeAsset()->m_Clip.Get();
        memories.push_back(CreateClipMemory(clip, int32_t(GetCurveCount(*clip)), alloc));
        outputs.push_back(CreateClipOutput(clip, alloc));
        std::vector<Transform*> list;
        for (int b = 0; b < kBones; b++)
            list.push_back(&scene.roots[size_t(i)]->QueryComponent<Transform>()->GetChild(b));
        bones.push_back(list);
    }
    float time = 0.0f;
    for (auto _ : state)
    {
        time += 1.0f / 60.0f;
        for (int i = 0; i < kAnimators; i++)
        {
            const Clip& clip = *scene.clips[size_t(i)]->GetRuntimeAsset()->m_Clip.Get();
            ClipInput input;
            input.m_Time = std::fmod(time, 1.0f);
            EvaluateClip(clip, input, *memories[size_t(i)], *outputs[size_t(i)]);
            const float* v = outputs[size_t(i)]->m_Values;
            for (int b = 0; b < kBones; b++)
                bones[size_t(i)][size_t(b)]->SetLocalPositionOnCompareWithoutNotification(
                    Vector3f(v[b * 3], v[b * 3 + 1], v[b * 3 + 2]));
        }
        for (Korvo::GameObject* root : scene.roots)
            root->QueryComponent<Transform>()->SendTransformChangedToModifiedTransforms();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAnimators);
    for (int i = 0; i < kAnimators; i++)
    {
        DestroyClipMemory(memories[size_t(i)], alloc);
        DestroyClipOutput(outputs[size_t(i)], alloc);
    }
}
BENCHMARK(BM_PlainSampleAndCopy)->Unit(benchmark::kMicrosecond);

// SetFloat through the animator (its controller playables, their OR) against the playable's own.
struct ControllerScene : animatortest::AnimatorTest
{
    void TestBody() override {}
    ::Animator* animator = nullptr;
    ControllerScene()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        korvotest::StateMachineRecipe machine;
        machine.AddState("Idle", 0);
        AnimationClip* clip = animatortest::MakeClip({1});
        assets.push_back(clip);
        Korvo::GameObject* go = MakeHierarchy("Root", 1);
        animator = AddAnimator(*go);
        animator->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
    }
    ~ControllerScene() override { TearDown(); }
    // The script object of the animator, with every internal call registered.
    ScriptingObject* ScriptAnimator()
    {
        RegisterAllInternalCalls();
        return Scripting::ConnectScriptingWrapperToObject(
            scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::Animator>()), animator);
    }
    using AnimatorTest::Frames;
};

void BM_AnimatorSetFloat(benchmark::State& state)
{
    ControllerScene scene;
    const int id = ::Animator::ScriptingStringToCRC32("Speed");
    float v = 0.0f;
    for (auto _ : state)
    {
        v += 1.0f;
        benchmark::DoNotOptimize(scene.animator->SetFloat(id, v));
    }
}
BENCHMARK(BM_AnimatorSetFloat);

void BM_ControllerPlayableSetFloat(benchmark::State& state)
{
    ControllerScene scene;
    const int id = ::Animator::ScriptingStringToCRC32("Speed");
    AnimatorControllerPlayable* playable = scene.animator->GetControllerPlayable();
    float v = 0.0f;
    for (auto _ : state)
    {
        v += 1.0f;
        benchmark::DoNotOptimize(playable->SetFloat(id, v));
    }
}
BENCHMARK(BM_ControllerPlayableSetFloat);

// Animator.SetFloat(string, float) as a script calls it: the internal call resolved by name, which
// hashes the name and sets through the engine animator; against the engine's SetFloat above.
void BM_FacadeSetFloatString(benchmark::State& state)
{
    ControllerScene scene;
    ScriptingObject* wrapper = scene.ScriptAnimator();
    ScriptingString* name = scripting_string_new("Speed");
    ReravUveruv::InternalCall<void (*)(ScriptingObject*, ScriptingString*, float)> setFloat(
        "ReravUveruv.Animator::SetFloatString(System.String,System.Single)");
    float v = 0.0f;
    for (auto _ : state)
    {
        v += 1.0f;
        setFloat(wrapper, name, v);
    }
    float value = 0.0f;
    scene.animator->GetFloat(::Animator::ScriptingStringToCRC32("Speed"), value);
    if (value != v)
        state.SkipWithError("the facade did not reach the animator");
}
BENCHMARK(BM_FacadeSetFloatString);

// Animator.SetFloat by hash as a script calls it, the internal call resolved by name; against
// BM_AnimatorSetFloat, the engine's setter called directly.
void BM_FacadeSetFloatID(benchmark::State& state)
{
    ControllerScene scene;
    ScriptingObject* wrapper = scene.ScriptAnimator();
    const int id = ::Animator::ScriptingStringToCRC32("Speed");
    ReravUveruv::InternalCall<void (*)(ScriptingObject*, int32_t, float)> setFloat(
        "ReravUveruv.Animator::SetFloatID(System.Int32,System.Single)");
    float v = 0.0f;
    for (auto _ : state)
    {
        v += 1.0f;
        setFloat(wrapper, id, v);
    }
    float value = 0.0f;
    scene.animator->GetFloat(id, value);
    if (value != v)
        state.SkipWithError("the facade did not reach the animator");
}
BENCHMARK(BM_FacadeSetFloatID);

// StringToHash of 10,000 names through the resolved internal call, against zlib's crc32 of the
// same UTF-8 bytes; items_per_second counts names.
constexpr int kHashNames = 10000;

std::vector<std::string> HashNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kHashNames; ++i)
        names.push_back("Base Layer.State " + std::to_string(i) + (i % 3 == 0 ? ".Sub Machine.Run" : ""));
    return names;
}

void BM_StringToHash(benchmark::State& state)
{
    ControllerScene scene;
    RegisterAllInternalCalls();
    std::vector<ScriptRuntime::String> names;
    for (const std::string& name : HashNames())
        names.emplace_back(name);
    ReravUveruv::InternalCall<int32_t (*)(ScriptingString*)> stringToHash("ReravUveruv.Animator::StringToHash(System.String)");
    uint32_t sum = 0;
    for (auto _ : state)
        for (const ScriptRuntime::String& name : names)
            sum += uint32_t(stringToHash(name.Get()));
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kHashNames);
}
BENCHMARK(BM_StringToHash)->Unit(benchmark::kMicrosecond);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::vector<std::string> names = HashNames();
    uint32_t sum = 0;
    for (auto _ : state)
        for (const std::string& name : names)
            sum += uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kHashNames);
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMicrosecond);

// Skin matrices: a 60-bone optimized hierarchy (a chain below the root), evaluated once.
constexpr int kSkinBones = 60;

struct SkinScene : animatortest::AnimatorTest
{
    void TestBody() override {}
    ::Animator* animator = nullptr;
    Mesh* mesh = nullptr;
    std::vector<uint16_t> nodes;
    std::vector<Matrix4x4f> out;
    SkinScene() : nodes(kSkinBones), out(kSkinBones)
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        std::vector<int> parents;
        std::vector<math::trsX> locals;
        std::vector<std::string> paths;
        for (int i = 0; i < kSkinBones; ++i)
        {
            parents.push_back(i);
            math::trsX x;
            x.t = math::float4(0.0f, 0.1f, 0.0f, 0.0f);
            x.q = math::float4(0.0f, 0.0499792f, 0.0f, 0.9987503f);
            locals.push_back(x);
            paths.push_back((i == 0 ? std::string() : paths.back() + "/") + "J" + std::to_string(i));
            nodes[size_t(i)] = uint16_t(i + 1);
        }
        Avatar* avatar = MakeGenericAvatar(parents, locals, paths);
        Korvo::GameObject* go = MakeHierarchy("Rig", 0);
        animator = AddAnimator(*go, false);
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar);
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        AnimationClip* clip = animatortest::MakeClip({1});
        assets.push_back(clip);
        PlayClip(*animator, clip);
        Frames(1);
        mesh = ProduceObject<Mesh>();
        assets.push_back(mesh);
        std::vector<Matrix4x4f> bind(kSkinBones);
        for (int i = 0; i < kSkinBones; ++i)
            bind[size_t(i)].SetTranslate(Vector3f(0.0f, -0.1f * float(i), 0.0f));
        mesh->SetBindPoses(bind.data(), kSkinBones);
    }
    ~SkinScene() override { TearDown(); }
};

void BM_AnimatorSkinMatrices60(benchmark::State& state)
{
    SkinScene scene;
    if (!scene.animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady)
        state.SkipWithError("the pose was not written");
    CalculateSkinMatricesTask task;
    task.animator = scene.animator;
    task.boneIndices = scene.nodes.data();
    task.rootIndex = 0;
    task.count = kSkinBones;
    task.mesh = &scene.mesh->GetSharedMeshData();
    task.outPoses = scene.out.data();
    for (auto _ : state)
    {
        DoCalculateAnimatorSkinMatrices(task);
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnimatorSkinMatrices60);

void BM_PlainBindPoseMultiply60(benchmark::State& state)
{
    std::vector<Matrix4x4f> nodes(kSkinBones), bind(kSkinBones), out(kSkinBones);
    for (int i = 0; i < kSkinBones; ++i)
    {
        nodes[size_t(i)].SetTranslate(Vector3f(0.0f, 0.1f * float(i), 0.0f));
        bind[size_t(i)].SetTranslate(Vector3f(0.0f, -0.1f * float(i), 0.0f));
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kSkinBones; ++i)
            MultiplyMatrices4x4(&nodes[size_t(i)], &bind[size_t(i)], &out[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainBindPoseMultiply60);

// Recording one frame of an animator with a controller into a ring of 64 (each frame frees the
// oldest slot's blobs) against copying the same byte counts with memcpy.
void BM_AnimatorRecordFrame(benchmark::State& state)
{
    ControllerScene scene;
    scene.Frames(1);
    AvatarPlayback recorder(kMemAnimation);
    recorder.Init(64);
    const arkimo::animation::AvatarMemory& avatar = *scene.animator->GetAvatarDataSet().m_AvatarMemory;
    const arkimo::animation::ControllerMemory* controller =
        scene.animator->GetControllerPlayable()->GetMemory().m_ControllerMemory;
    for (auto _ : state)
        recorder.RecordFrame(0.02f, avatar, controller);
    const AvatarFrame& frame = recorder.GetFrames()[size_t(recorder.GetStopIndex())];
    state.counters["bytes"] = double(frame.m_AvatarMemorySize + frame.m_ControllerMemorySize);
}
BENCHMARK(BM_AnimatorRecordFrame);

void BM_MemcpyFrameBytes(benchmark::State& state)
{
    ControllerScene scene;
    scene.Frames(1);
    AvatarPlayback recorder(kMemAnimation);
    recorder.Init(1);
    recorder.RecordFrame(0.0f, *scene.animator->GetAvatarDataSet().m_AvatarMemory,
                         scene.animator->GetControllerPlayable()->GetMemory().m_ControllerMemory);
    const AvatarFrame& frame = recorder.GetFrames()[0];
    std::vector<unsigned char> a(frame.m_AvatarMemorySize), c(frame.m_ControllerMemorySize);
    for (auto _ : state)
    {
        std::memcpy(a.data(), frame.m_AvatarMemory, a.size());
        std::memcpy(c.data(), frame.m_ControllerMemory, c.size());
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(a.size() + c.size());
}
BENCHMARK(BM_MemcpyFrameBytes);
}
