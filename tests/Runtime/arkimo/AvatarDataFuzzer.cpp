// Feeds arbitrary bytes to the avatar constant's readers, as the first byte chooses: raw bytes
// through the streamed reader, the byte-swapping reader or the tolerant reader (with the type tree
// of the constant), or a well-formed human or generic avatar's stream with input bytes mixed in. A
// constant that reads and passes its check is evaluated once as it is and once without its human.
// The last mode builds an animation set from clips with fuzzed binding lists, curve counts, object
// lists and muscle indices, and turns every clip's fuzzed samples into the set's values.

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/animation/ClipValues.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoAvatar.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

namespace
{
// [SECTION] Animation sets

float TakeSample(korvotest::FuzzInput& in)
{
    // Mostly small whole numbers (object indices, degrees), sometimes any bit pattern.
    const uint8_t kind = in.Take<uint8_t>();
    if (kind < 200)
        return float(int(kind % 16) - 2);
    return in.Take<float>();
}

Korvo::Animation::GenericBinding TakeBinding(korvotest::FuzzInput& in)
{
    static const char* const kPaths[] = {"", "A", "A/B", "C"};
    static const uint16_t kClasses[] = {4, 4, 4, 95, 23, 212, 114};
    Korvo::Animation::GenericBinding b;
    const uint8_t shape = in.Take<uint8_t>();
    b.path = Korvo::Animation::HashCurvePath(kPaths[shape % 4]);
    b.classID = kClasses[(shape >> 2) % 7];
    b.attribute = (shape & 0x80) != 0 ? in.Take<uint32_t>() : uint32_t(in.Take<uint8_t>() % 6);
    b.customType = in.Take<uint8_t>() % 4 == 0 ? in.Take<uint8_t>() : uint8_t(b.attribute == 4 ? 14 : 0);
    b.isPPtrCurve = (shape & 0x40) != 0 && b.classID != 4;
    return b;
}

void FuzzAnimationSet(korvotest::FuzzInput& in)
{
    static bool s_Started = (cliptest::StartUp(), true);
    (void)s_Started;
    std::vector<AnimationClip*> clips;
    const int clipCount = in.Take<uint8_t>() % 4;
    for (int c = 0; c < clipCount; c++)
    {
        if (in.Take<uint8_t>() % 5 == 0)
        {
            clips.push_back(nullptr);
            continue;
        }
        korvotest::AnimatorClipRecipe r;
        for (int i = in.Take<uint8_t>() % 12; i > 0; i--)
            r.bindings.push_back(TakeBinding(in));
        r.dense.resize(in.Take<uint8_t>() % 16);
        for (float& v : r.dense)
            v = TakeSample(in);
        r.constants.resize(in.Take<uint8_t>() % 16);
        for (float& v : r.constants)
            v = TakeSample(in);
        r.objects.resize(in.Take<uint8_t>() % 4);
        for (int& o : r.objects)
            o = in.Take<int8_t>();
        for (int i = in.Take<uint8_t>() % 3; i > 0; i--)
            r.muscleCurves.push_back({in.Take<uint8_t>() % arkimo::animation::s_ClipMuscleCount, in.Take<int16_t>()});
        AnimationClip* clip = ProduceObject<AnimationClip>();
        if (!korvotest::FillAnimatorClip(*clip, r))
            clip->SetMuscleClip(nullptr, 0);
        clips.push_back(clip);
    }

    memory::ArkimoAllocator alloc(kMemAnimation);
    Korvo::Animation::AnimationSetBindings* set = Korvo::Animation::CreateAnimationSetBindings(clips, alloc);
    if (set != nullptr)
    {
        const animation::AnimationSet& s = *set->animationSet;
        ValueArray* defaults = CreateValueArray(s.valueArrayConstant, alloc);
        ValueArray* values = CreateValueArray(s.valueArrayConstant, alloc);
        ValueArrayMask* mask = CreateValueArrayMask(s.valueArrayConstant, alloc);
        for (uint32_t c = 0; c < s.clipCount && defaults != nullptr && values != nullptr && mask != nullptr; c++)
        {
            const animation::ClipMuscleConstant* muscle = s.GetClipConstant(int32_t(c));
            if (muscle == nullptr)
                continue;
            std::vector<float> samples(animation::GetClipCurveCount(*muscle) + 1);
            for (float& v : samples)
                v = TakeSample(in);
            animation::ClipOutput output;
            output.m_Values = samples.data();
            animation::ValuesFromClip(*defaults, *muscle, output, s.clips[c], s.objectListStride, *values, *mask,
                                      in.Take<uint8_t>() % 2 == 0);
            animation::DeltasFromClip(*muscle, s.clips[c], *mask, *values, *defaults, *values);
        }
        DestroyValueArrayMask(mask, alloc);
        DestroyValueArray(values, alloc);
        DestroyValueArray(defaults, alloc);
        Korvo::Animation::DestroyAnimationSetBindings(set, alloc);
    }
    for (AnimationClip* clip : clips)
        if (clip != nullptr)
            DestroySingleObject(clip);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Setup = (SetLogEntryHandler(&Quiet), true);
    (void)s_Setup;
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>() % 6;
    if (mode == 5)
    {
        FuzzAnimationSet(in);
        return 0;
    }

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
