// Feeds arbitrary bytes to the avatar constant's readers, as the first byte chooses: raw bytes
// through the streamed reader, the byte-swapping reader or the tolerant reader (with the type tree
// of the constant), or a well-formed human or generic avatar's stream with input bytes mixed in. A
// constant that reads and passes its check is evaluated once as it is and once without its human.

#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>

using namespace arkimo;

namespace
{
bool Quiet(LogType, const char*, va_list) { return false; }

constexpr size_t kRangeSize = size_t(4) << 20;

struct FuzzHolder
{
    animation::AvatarConstant* constant = nullptr;
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "FuzzHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (constant == nullptr)
            constant = allocator->Construct<animation::AvatarConstant>(16);
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Avatar");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};

const dynamic_array<uint8_t>& Template(bool human)
{
    static dynamic_array<uint8_t> s_Bytes[2];
    dynamic_array<uint8_t>& bytes = s_Bytes[human ? 1 : 0];
    if (bytes.empty())
    {
        memory::ChainedAllocator alloc;
        FuzzHolder holder{korvotest::BuildAvatar(alloc, human, human ? 2 : 3), &alloc};
        bytes = serializetest::WriteToBytes(holder);
    }
    return bytes;
}

const TypeTree& Tree()
{
    static TypeTree s_Tree;
    static bool s_Built = [] {
        memory::ChainedAllocator alloc;
        FuzzHolder holder{korvotest::BuildAvatar(alloc, true, 2), &alloc};
        serializetest::GenerateTree(holder, s_Tree);
        return true;
    }();
    (void)s_Built;
    return s_Tree;
}

void Evaluate(const animation::AvatarConstant* c, korvotest::FuzzInput& in)
{
    memory::ChainedAllocator alloc(memory::ChainedAllocator::kDefaultBlockSize, kRangeSize);
    animation::AvatarInput* input = animation::CreateAvatarInput(c, alloc);
    animation::AvatarMemory* memory = animation::CreateAvatarMemory(c, alloc);
    animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(c, alloc);
    animation::AvatarOutput* output = animation::CreateAvatarOutput(c, in.Take<uint8_t>() % 2 == 0, true, alloc);
    if (input == nullptr || memory == nullptr || workspace == nullptr || output == nullptr)
        return;
    input->m_DeltaTime = float(in.Take<uint8_t>()) / 100.0f;
    input->m_IKOnFeet = true;
    input->m_StabilizeFeet = true;
    memory->m_FirstEval = in.Take<uint8_t>() % 2 == 0;
    if (output->m_MotionOutput != nullptr)
    {
        output->m_MotionOutput->m_DeltaTime = input->m_DeltaTime;
        output->m_MotionOutput->m_MotionXZWeight = 1.0f;
        animation::MotionOutputSetDeltaTransform(
            output->m_MotionOutput, math::trsX(math::float4(0.0f, 0.0f, float(in.Take<int8_t>()) / 64.0f, 0.0f),
                                               math::quatIdentity(), math::float4(1.0f)));
    }
    animation::EvaluateAvatarDX(c, input, memory, workspace, output);
    animation::EvaluateAvatarX(c, input, output, memory, workspace);
    animation::EvaluateAvatarRetarget(c, input, output, memory, workspace, true);
    animation::EvaluateAvatarIK(c, input, output, memory, workspace, true);
    animation::EvaluateAvatarEnd(c, input, output, memory, workspace);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Setup = (SetLogEntryHandler(&Quiet), true);
    (void)s_Setup;
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>() % 5;

    dynamic_array<uint8_t> bytes;
    if (mode >= 3)
    {
        bytes = Template(mode == 3);
        const int edits = in.Take<uint8_t>() % 16;
        for (int i = 0; i < edits && !bytes.empty(); i++)
        {
            const size_t at = in.Take<uint16_t>() % bytes.size();
            bytes[at] ^= in.Take<uint8_t>();
        }
        const size_t cut = in.Take<uint16_t>();
        if (cut < bytes.size())
            bytes.resize_uninitialized(cut);
    }
    else
        bytes.assign(in.data, in.data + in.size);

    memory::ChainedAllocator alloc(memory::ChainedAllocator::kDefaultBlockSize, kRangeSize);
    FuzzHolder holder{nullptr, &alloc};
    bool ok = false;
    if (mode == 2)
    {
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(Tree().Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        reader.Transfer(holder, "Base");
        reader.GetCachedReader().End();
        ok = !reader.HasError();
    }
    else if (mode == 1)
        ok = serializetest::ReadFromBytes<FuzzHolder, true>(holder, bytes);
    else
        ok = serializetest::ReadFromBytes(holder, bytes);
    if (!ok || holder.constant == nullptr || !animation::CheckConsistency(*holder.constant, memory::BlobExtent()))
        return 0;

    Evaluate(holder.constant, in);
    holder.constant->m_Human.Reset(nullptr);
    Evaluate(holder.constant, in);
    return 0;
}
