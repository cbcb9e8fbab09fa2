#include "Runtime/arkimo/animation/ClipMuscleConstant.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace arkimo;
using namespace arkimo::animation;
using serializetest::LogRecorder;

namespace
{
template <class T>
void FillArray(OffsetPtr<T>& ptr, uint32_t& size, memory::Allocator& alloc, std::initializer_list<T> values)
{
    memory::BlobArrayContainer<T> array(ptr, size, &alloc);
    array.resize(values.size());
    std::copy(values.begin(), values.end(), array.begin());
}

// The constant the tests stream: every block filled, and one empty vector.
ClipMuscleConstant* MakeConstant(memory::Allocator& alloc)
{
    ClipMuscleConstant* c = alloc.Construct<ClipMuscleConstant>(16);
    c->m_DeltaPose.m_RootX.t = math::float4(1, 2, 3, 0);
    c->m_DeltaPose.m_GoalArray[3].m_WeightR = 0.75f;
    c->m_DeltaPose.m_GoalArray[1].m_HintWeightT = 0.125f;
    c->m_DeltaPose.m_LeftHandPose.m_Grab = 3.0f;
    c->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = -2.5f;
    c->m_DeltaPose.m_DoFArray[51] = 0.5f;
    c->m_DeltaPose.m_TDoFArray[6] = math::float4(7, 8, 9, 10);
    c->m_LeftFootStartX.q = math::float4(0, 1, 0, 0);
    c->m_AverageSpeed = math::float4(3, 0, 4, 0);
    c->m_StartTime = 0.25f;
    c->m_StopTime = 1.25f;
    c->m_CycleOffset = 0.5f;
    c->m_IndexArray[0] = 2;
    c->m_IndexArray[154] = 1;
    c->m_LoopTime = true;
    c->m_HeightFromFeet = true;
    c->m_KeepOriginalPositionY = false;
    FillArray(c->m_ValueArrayDelta, c->m_ValueArrayDeltaCount, alloc, {ValueDelta{0, 1}, ValueDelta{2, 3}});
    Clip* clip = alloc.Construct<Clip>(16);
    c->m_Clip.Reset(clip);
    FillArray(clip->m_StreamedClip.data, clip->m_StreamedClip.dataSize, alloc, {1u, 2u, 3u});
    clip->m_StreamedClip.curveCount = 1;
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 30;
    FillArray(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, alloc, {4.0f, 5.0f});
    FillArray(clip->m_ConstantClip.data, clip->m_ConstantClip.dataSize, alloc, {6.0f});
    ValueArrayConstant* binding = alloc.Construct<ValueArrayConstant>();
    clip->m_Binding.Reset(binding);
    FillArray(binding->m_ValueArray, binding->m_Count, alloc, {ValueConstant{11, 12, 1, 0}});
    return c;
}

void ExpectSame(const ClipMuscleConstant& a, const ClipMuscleConstant& b)
{
    // Field by field: the pose's structures carry padding.
    const human::HumanPose& p = a.m_DeltaPose;
    const human::HumanPose& q = b.m_DeltaPose;
    EXPECT_EQ(0, std::memcmp(&p.m_RootX, &q.m_RootX, sizeof(p.m_RootX) + 2 * sizeof(math::float4)));
    for (int g = 0; g < human::kLastGoal; g++)
    {
        EXPECT_EQ(0, std::memcmp(&p.m_GoalArray[g].m_X, &q.m_GoalArray[g].m_X, sizeof(math::trsX)));
        EXPECT_EQ(p.m_GoalArray[g].m_WeightR, q.m_GoalArray[g].m_WeightR);
        EXPECT_EQ(p.m_GoalArray[g].m_HintWeightT, q.m_GoalArray[g].m_HintWeightT);
    }
    EXPECT_EQ(0, std::memcmp(p.m_RightHandPose.m_DoFArray, q.m_RightHandPose.m_DoFArray, sizeof(p.m_RightHandPose.m_DoFArray)));
    EXPECT_EQ(p.m_LeftHandPose.m_Grab, q.m_LeftHandPose.m_Grab);
    EXPECT_EQ(0, std::memcmp(p.m_DoFArray, q.m_DoFArray, sizeof(p.m_DoFArray)));
    EXPECT_EQ(0, std::memcmp(p.m_TDoFArray, q.m_TDoFArray, sizeof(p.m_TDoFArray)));
    EXPECT_EQ(0, std::memcmp(&a.m_StartX, &b.m_StartX, 3 * sizeof(math::trsX) + sizeof(math::float4)));
    EXPECT_EQ(a.m_StartTime, b.m_StartTime);
    EXPECT_EQ(a.m_StopTime, b.m_StopTime);
    EXPECT_EQ(a.m_CycleOffset, b.m_CycleOffset);
    EXPECT_EQ(0, std::memcmp(a.m_IndexArray, b.m_IndexArray, sizeof(a.m_IndexArray)));
    ASSERT_EQ(a.m_ValueArrayDeltaCount, b.m_ValueArrayDeltaCount);
    for (uint32_t i = 0; i < a.m_ValueArrayDeltaCount; i++)
        EXPECT_EQ(a.m_ValueArrayDelta[i].m_Stop, b.m_ValueArrayDelta[i].m_Stop);
    EXPECT_EQ(a.m_ValueArrayReferencePoseCount, b.m_ValueArrayReferencePoseCount);
    EXPECT_EQ(a.m_ValueArrayReferencePose.IsNull(), b.m_ValueArrayReferencePose.IsNull());
    EXPECT_EQ(0, std::memcmp(&a.m_Mirror, &b.m_Mirror, 10));
    ASSERT_FALSE(b.m_Clip.IsNull());
    const Clip& x = *a.m_Clip;
    const Clip& y = *b.m_Clip;
    ASSERT_EQ(x.m_StreamedClip.dataSize, y.m_StreamedClip.dataSize);
    EXPECT_EQ(0, std::memcmp(x.m_StreamedClip.data.Get(), y.m_StreamedClip.data.Get(), 4 * x.m_StreamedClip.dataSize));
    EXPECT_EQ(x.m_StreamedClip.curveCount, y.m_StreamedClip.curveCount);
    EXPECT_EQ(x.m_DenseClip.m_FrameCount, y.m_DenseClip.m_FrameCount);
    EXPECT_EQ(x.m_DenseClip.m_SampleRate, y.m_DenseClip.m_SampleRate);
    ASSERT_EQ(x.m_DenseClip.m_SampleArraySize, y.m_DenseClip.m_SampleArraySize);
    EXPECT_EQ(x.m_DenseClip.m_SampleArray[1], y.m_DenseClip.m_SampleArray[1]);
    ASSERT_EQ(x.m_ConstantClip.dataSize, y.m_ConstantClip.dataSize);
    EXPECT_EQ(x.m_ConstantClip.data[0], y.m_ConstantClip.data[0]);
    ASSERT_FALSE(y.m_Binding.IsNull());
    ASSERT_EQ(x.m_Binding->m_Count, y.m_Binding->m_Count);
    EXPECT_EQ(x.m_Binding->m_ValueArray[0].m_TypeID, y.m_Binding->m_ValueArray[0].m_TypeID);
}

// The constant as a field of an object, as the clip writes it.
struct Holder
{
    ClipMuscleConstant* constant = nullptr;
    memory::Allocator* allocator = nullptr;
    int32_t after = 77;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (constant == nullptr)
            constant = allocator->Construct<ClipMuscleConstant>(16);
        transfer.Transfer(*constant, "m_MuscleClip");
        memory::SetTransferAllocator(transfer, nullptr);
        transfer.Transfer(after, "after");
    }
};

template <bool kSwap>
bool ReadStreamed(const dynamic_array<uint8_t>& bytes, Holder& out)
{
    return serializetest::ReadFromBytes<Holder, kSwap>(out, bytes);
}
}

TEST(ClipMuscleConstant, DefaultsAreTheIdentityAndUnlooped)
{
    ClipMuscleConstant c;
    EXPECT_EQ(1.0f, c.m_StopTime);
    EXPECT_EQ(0.0f, c.m_StartTime);
    for (int32_t index : c.m_IndexArray)
        EXPECT_EQ(-1, index);
    EXPECT_TRUE(c.m_KeepOriginalPositionY);
    EXPECT_FALSE(c.m_LoopTime);
    EXPECT_TRUE(c.m_Clip.IsNull());
    EXPECT_EQ(1.0f, c.m_DeltaPose.m_RootX.q.w);
    EXPECT_EQ(1.0f, c.m_StartX.s.x);
}

TEST(ClipMuscleConstant, StreamedAndSwappedReadsRoundTripIntoTheAllocator)
{
    memory::ChainedAllocator source;
    Holder written{MakeConstant(source), &source};
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);
    const dynamic_array<uint8_t> swapped = serializetest::WriteToBytes<Holder, true>(written);

    memory::ChainedAllocator alloc;
    Holder native{nullptr, &alloc, 0};
    ASSERT_TRUE(ReadStreamed<false>(bytes, native));
    ExpectSame(*written.constant, *native.constant);
    EXPECT_EQ(77, native.after);
    EXPECT_TRUE(native.constant->m_ValueArrayReferencePose.IsNull());

    memory::ChainedAllocator swapAlloc;
    Holder fromSwapped{nullptr, &swapAlloc, 0};
    ASSERT_TRUE(ReadStreamed<true>(swapped, fromSwapped));
    ExpectSame(*written.constant, *fromSwapped.constant);

    // A constant written without a clip writes an empty one; the reader allocates it.
    memory::ChainedAllocator plain;
    Holder empty{plain.Construct<ClipMuscleConstant>(16), &plain};
    memory::ChainedAllocator backAlloc;
    Holder back{nullptr, &backAlloc};
    ASSERT_TRUE(ReadStreamed<false>(serializetest::WriteToBytes(empty), back));
    ASSERT_FALSE(back.constant->m_Clip.IsNull());
    EXPECT_EQ(0u, GetCurveCount(*back.constant->m_Clip));
    EXPECT_TRUE(back.constant->m_Clip->m_StreamedClip.data.IsNull());
}

TEST(ClipMuscleConstant, TolerantReadFollowsTheTypeTreeAndConvertsVersionOne)
{
    memory::ChainedAllocator source;
    Holder written{MakeConstant(source), &source};
    TypeTree tree;
    serializetest::GenerateTree(written, tree);
    const TypeTreeIterator muscle = serializetest::FindNode(tree, "m_MuscleClip");
    ASSERT_TRUE(muscle);
    EXPECT_STREQ("ClipMuscleConstant", muscle.Type().c_str());
    EXPECT_EQ(2, muscle.GetNode().m_Version);
    EXPECT_STREQ("OffsetPtr", serializetest::FindNode(tree, "m_MuscleClip.m_Clip").Type().c_str());
    EXPECT_STREQ("Clip", serializetest::FindNode(tree, "m_MuscleClip.m_Clip.data").Type().c_str());
    EXPECT_STREQ("staticvector", serializetest::FindNode(tree, "m_MuscleClip.m_IndexArray").Type().c_str());
    EXPECT_STREQ("xform", serializetest::FindNode(tree, "m_MuscleClip.m_StartX").Type().c_str());
    EXPECT_STREQ("vector",
                 serializetest::FindNode(tree, "m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray").Type().c_str());

    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);
    auto read = [&](Holder& out) {
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        reader.Transfer(out, "Base");
        reader.GetCachedReader().End();
        return !reader.HasError();
    };
    memory::ChainedAllocator alloc;
    Holder back{nullptr, &alloc, 0};
    ASSERT_TRUE(read(back));
    ExpectSame(*written.constant, *back.constant);
    EXPECT_EQ(77, back.after);

    // Stored as version 1: loop time takes the loop blend's value.
    written.constant->m_LoopTime = false;
    written.constant->m_LoopBlend = true;
    const_cast<dynamic_array<uint8_t>&>(bytes) = serializetest::WriteToBytes(written);
    tree.GetNode(muscle).m_Version = 1;
    memory::ChainedAllocator oldAlloc;
    Holder old{nullptr, &oldAlloc, 0};
    ASSERT_TRUE(read(old));
    EXPECT_TRUE(old.constant->m_LoopTime);
}

namespace
{
struct Fixed
{
    int32_t values[4] = {9, 9, 9, 9};
    int32_t after = 0;
    static const char* GetTypeString() { return "Fixed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StaticArrayTransfer<int32_t, 4> array(values);
        transfer.Transfer(array, "values");
        transfer.Transfer(after, "after");
    }
};
}

TEST(ClipMuscleConstant, StaticVectorCountsAboveTheCapacityKeepTheFirstAndStayAligned)
{
    // Count 6, elements 1..6, then the next field.
    const dynamic_array<uint8_t> bytes = serializetest::Bytes({6, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                                                               5, 0, 0, 0, 6, 0, 0, 0, 42, 0, 0, 0});
    LogRecorder log;
    Fixed back;
    ASSERT_TRUE(serializetest::ReadFromBytes(back, bytes));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), std::vector<int32_t>(back.values, back.values + 4));
    EXPECT_EQ(42, back.after);
    EXPECT_EQ(1u, log.Count("A fixed array of 4 elements was stored with 6"));

    // Fewer stored elements keep the rest; a count past the bytes fails the read.
    Fixed shortRead;
    ASSERT_TRUE(serializetest::ReadFromBytes(shortRead, serializetest::Bytes({1, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0})));
    EXPECT_EQ(5, shortRead.values[0]);
    EXPECT_EQ(9, shortRead.values[1]);
    Fixed huge;
    EXPECT_FALSE(serializetest::ReadFromBytes(huge, serializetest::Bytes({0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0})));
}

TEST(ClipMuscleConstant, TruncatedStreamsAndMissingAllocatorsFailTheRead)
{
    memory::ChainedAllocator source;
    Holder written{MakeConstant(source), &source};
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);
    LogRecorder log;
    for (size_t n = 0; n < bytes.size(); n += 3)
    {
        dynamic_array<uint8_t> prefix;
        prefix.assign(bytes.begin(), bytes.begin() + n);
        memory::ChainedAllocator alloc;
        Holder back{nullptr, &alloc, 0};
        EXPECT_FALSE(ReadStreamed<false>(prefix, back)) << n;
    }

    // Without an allocator the sub-objects and arrays cannot be read.
    memory::ChainedAllocator alloc;
    ClipMuscleConstant target;
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    reader.Transfer(target, "m_MuscleClip");
    reader.GetCachedReader().End();
    EXPECT_TRUE(reader.HasError());
}
