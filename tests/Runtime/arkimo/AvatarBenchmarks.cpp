// The avatar's evaluation steps and its load, each against a plain operation on the same data.

#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace arkimo;

namespace
{
// 24 bones, the human root and 34 finger nodes under the humanoid, plus the avatar root: 60 nodes.
constexpr int kExtraNodes = 34;

struct AvatarBenchHolder
{
    animation::AvatarConstant* constant = nullptr;
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "AvatarBenchHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (constant == nullptr)
            constant = allocator->Construct<animation::AvatarConstant>(16);
        transfer.Transfer(*constant, "m_Avatar");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};

struct HumanAvatar60
{
    HumanAvatar60()
    {
        constant = korvotest::BuildAvatar(alloc, true, -1, kExtraNodes);
        constant->m_Human->m_FeetSpacing = 0.05f;
        input = animation::CreateAvatarInput(constant, alloc);
        memory = animation::CreateAvatarMemory(constant, alloc);
        workspace = animation::CreateAvatarWorkspace(constant, alloc);
        output = animation::CreateAvatarOutput(constant, true, true, alloc);
        input->m_DeltaTime = 1.0f / 60.0f;
        input->m_IKOnFeet = true;
        input->m_StabilizeFeet = true;
        memory->m_FirstEval = false;
        output->m_MotionOutput->m_DeltaTime = input->m_DeltaTime;
        output->m_MotionOutput->m_MotionXZWeight = 1.0f;
        output->m_MotionOutput->m_LeftFootLinearSpeed = 0.5f;
        animation::MotionOutputSetDeltaTransform(
            output->m_MotionOutput, math::trsX(math::float4(0, 0, 0.02f, 0), math::quatIdentity(), math::float4(1.0f)));
        output->m_HumanPose->m_DoFArray[20] = 0.3f;
    }
    memory::ChainedAllocator alloc;
    animation::AvatarConstant* constant;
    animation::AvatarInput* input;
    animation::AvatarMemory* memory;
    animation::AvatarWorkspace* workspace;
    animation::AvatarOutput* output;
};
}

static void BM_AvatarEvaluateHuman60(benchmark::State& state)
{
    HumanAvatar60 a;
    for (auto _ : state)
    {
        animation::EvaluateAvatarDX(a.constant, a.input, a.memory, a.workspace, a.output);
        animation::EvaluateAvatarX(a.constant, a.input, a.output, a.memory, a.workspace);
        animation::EvaluateAvatarRetarget(a.constant, a.input, a.output, a.memory, a.workspace, true);
        animation::EvaluateAvatarIK(a.constant, a.input, a.output, a.memory, a.workspace, false);
        animation::EvaluateAvatarEnd(a.constant, a.input, a.output, a.memory, a.workspace);
        benchmark::DoNotOptimize(a.output->m_LocalPose->m_X[5]);
    }
}
BENCHMARK(BM_AvatarEvaluateHuman60)->Unit(benchmark::kMicrosecond);

static void BM_AvatarSkeletonComputeGlobal60(benchmark::State& state)
{
    HumanAvatar60 a;
    const skeleton::Skeleton* s = a.constant->m_AvatarSkeleton.Get();
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(s, a.alloc);
    for (auto _ : state)
    {
        skeleton::SkeletonPoseComputeGlobal(s, a.constant->m_AvatarSkeletonPose.Get(), global);
        benchmark::DoNotOptimize(global->m_X[5]);
    }
}
BENCHMARK(BM_AvatarSkeletonComputeGlobal60)->Unit(benchmark::kMicrosecond);

namespace
{
const dynamic_array<uint8_t>& AvatarBytes()
{
    static dynamic_array<uint8_t> s_Bytes = [] {
        memory::ChainedAllocator alloc;
        AvatarBenchHolder holder{korvotest::BuildAvatar(alloc, true, -1, kExtraNodes), &alloc};
        return serializetest::WriteToBytes(holder);
    }();
    return s_Bytes;
}
}

static void BM_AvatarConstantLoad(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = AvatarBytes();
    for (auto _ : state)
    {
        memory::ChainedAllocator alloc;
        AvatarBenchHolder holder{nullptr, &alloc};
        const bool ok = serializetest::ReadFromBytes(holder, bytes) &&
                        animation::CheckConsistency(*holder.constant, memory::BlobExtent());
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AvatarConstantLoad);

static void BM_AvatarBytesMemcpy(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = AvatarBytes();
    dynamic_array<uint8_t> copy;
    copy.resize_uninitialized(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AvatarBytesMemcpy);
