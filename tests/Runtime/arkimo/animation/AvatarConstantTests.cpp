#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace arkimo;
using namespace arkimo::animation;
using serializetest::LogRecorder;

namespace
{
// The constant as a field of an object, as the avatar asset writes it.
struct AvatarHolder
{
    AvatarConstant* constant = nullptr;
    memory::Allocator* allocator = nullptr;
    int32_t after = 77;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (constant == nullptr)
            constant = allocator->Construct<AvatarConstant>(16);
        transfer.Transfer(*constant, "m_Avatar");
        memory::SetTransferAllocator(transfer, nullptr);
        transfer.Transfer(after, "after");
    }
};

template <class T>
std::vector<T> ArrayValues(const OffsetPtr<T>& p, uint32_t n)
{
    return n == 0 ? std::vector<T>() : std::vector<T>(p.Get(), p.Get() + n);
}

void ExpectSameSkeleton(const skeleton::Skeleton* a, const skeleton::Skeleton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->m_Count, b->m_Count);
    for (uint32_t i = 0; i < a->m_Count; i++)
    {
        EXPECT_EQ(a->m_Node[i].m_ParentId, b->m_Node[i].m_ParentId);
        EXPECT_EQ(a->m_Node[i].m_AxesId, b->m_Node[i].m_AxesId);
    }
    EXPECT_EQ(ArrayValues(a->m_ID, a->m_Count), ArrayValues(b->m_ID, b->m_Count));
    ASSERT_EQ(a->m_AxesCount, b->m_AxesCount);
    for (uint32_t i = 0; i < a->m_AxesCount; i++)
    {
        EXPECT_EQ(a->m_AxesArray[i].m_Type, b->m_AxesArray[i].m_Type);
        EXPECT_EQ(a->m_AxesArray[i].m_Length, b->m_AxesArray[i].m_Length);
        EXPECT_EQ(0, std::memcmp(&a->m_AxesArray[i].m_Limit, &b->m_AxesArray[i].m_Limit, sizeof(math::Limit)));
    }
}

void ExpectSamePose(const skeleton::SkeletonPose* a, const skeleton::SkeletonPose* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->m_Count, b->m_Count);
    EXPECT_EQ(0, std::memcmp(a->m_X.Get(), b->m_X.Get(), sizeof(math::trsX) * a->m_Count));
}

void ExpectSameAvatar(const AvatarConstant& a, const AvatarConstant& b)
{
    ExpectSameSkeleton(a.m_AvatarSkeleton.Get(), b.m_AvatarSkeleton.Get());
    ExpectSamePose(a.m_AvatarSkeletonPose.Get(), b.m_AvatarSkeletonPose.Get());
    ExpectSamePose(a.m_DefaultPose.Get(), b.m_DefaultPose.Get());
    EXPECT_EQ(ArrayValues(a.m_SkeletonNameIDArray, a.m_SkeletonNameIDCount),
              ArrayValues(b.m_SkeletonNameIDArray, b.m_SkeletonNameIDCount));
    EXPECT_EQ(ArrayValues(a.m_HumanSkeletonIndexArray, a.m_HumanSkeletonIndexCount),
              ArrayValues(b.m_HumanSkeletonIndexArray, b.m_HumanSkeletonIndexCount));
    EXPECT_EQ(ArrayValues(a.m_HumanSkeletonReverseIndexArray, a.m_HumanSkeletonReverseIndexCount),
              ArrayValues(b.m_HumanSkeletonReverseIndexArray, b.m_HumanSkeletonReverseIndexCount));
    EXPECT_EQ(a.m_RootMotionBoneIndex, b.m_RootMotionBoneIndex);
    EXPECT_EQ(0, std::memcmp(&a.m_RootMotionBoneX, &b.m_RootMotionBoneX, sizeof(math::trsX)));
    EXPECT_EQ(ArrayValues(a.m_RootMotionSkeletonIndexArray, a.m_RootMotionSkeletonIndexCount),
              ArrayValues(b.m_RootMotionSkeletonIndexArray, b.m_RootMotionSkeletonIndexCount));
    EXPECT_EQ(IsHuman(a), IsHuman(b));
    if (!IsHuman(a) || !IsHuman(b))
        return;
    const human::Human& x = *a.m_Human;
    const human::Human& y = *b.m_Human;
    ExpectSameSkeleton(x.m_Skeleton.Get(), y.m_Skeleton.Get());
    ExpectSamePose(x.m_SkeletonPose.Get(), y.m_SkeletonPose.Get());
    EXPECT_EQ(0, std::memcmp(x.m_HumanBoneIndex, y.m_HumanBoneIndex, sizeof(x.m_HumanBoneIndex)));
    EXPECT_EQ(0, std::memcmp(x.m_HumanBoneMass, y.m_HumanBoneMass, sizeof(x.m_HumanBoneMass)));
    EXPECT_EQ(x.m_HasLeftHand, y.m_HasLeftHand);
    EXPECT_EQ(x.m_HasTDoF, y.m_HasTDoF);
    EXPECT_EQ(x.m_FeetSpacing, y.m_FeetSpacing);
    EXPECT_EQ(x.m_HandlesCount, y.m_HandlesCount);
    ASSERT_FALSE(y.m_LeftHand.IsNull());
    EXPECT_EQ(0, std::memcmp(x.m_LeftHand->m_HandBoneIndex, y.m_LeftHand->m_HandBoneIndex,
                             sizeof(x.m_LeftHand->m_HandBoneIndex)));
}

AvatarConstant* MakeHumanAvatar(memory::Allocator& alloc)
{
    AvatarConstant* c = korvotest::BuildAvatar(alloc, true, 3);
    c->m_RootMotionBoneX.t = math::float4(1, 2, 3, 0);
    c->m_Human->m_FeetSpacing = 0.25f;
    c->m_Human->m_HasTDoF = true;
    c->m_Human->m_HumanBoneMass[5] = 0.125f;
    human::Handle* handle = korvotest::FillBlobArray(c->m_Human->m_Handles, c->m_Human->m_HandlesCount, 1, alloc);
    handle->m_ParentHumanIndex = 10;
    handle->m_ID = 42;
    return c;
}

bool ReadAvatarTolerant(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, AvatarHolder& out)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(out, "Base");
    reader.GetCachedReader().End();
    return !reader.HasError();
}
}

TEST(AvatarConstant, StreamedAndSwappedReadsRoundTripAndPassTheCheck)
{
    memory::ChainedAllocator source;
    AvatarHolder written{MakeHumanAvatar(source), &source};
    ASSERT_TRUE(CheckConsistency(*written.constant, memory::BlobExtent()));
    EXPECT_TRUE(IsHuman(*written.constant));

    for (bool swap : {false, true})
    {
        const dynamic_array<uint8_t> bytes =
            swap ? serializetest::WriteToBytes<AvatarHolder, true>(written) : serializetest::WriteToBytes(written);
        EXPECT_EQ(bytes.size() % 4, 0u);
        memory::ChainedAllocator alloc;
        AvatarHolder back{nullptr, &alloc, 0};
        ASSERT_TRUE((swap ? serializetest::ReadFromBytes<AvatarHolder, true>(back, bytes)
                          : serializetest::ReadFromBytes(back, bytes)))
            << swap;
        ExpectSameAvatar(*written.constant, *back.constant);
        EXPECT_EQ(77, back.after);
        EXPECT_EQ(42u, back.constant->m_Human->m_Handles[0].m_ID);
        EXPECT_TRUE(CheckConsistency(*back.constant, memory::BlobExtent()));
    }
}

TEST(AvatarConstant, ANullHumanReadsBackAsAnEmptyHumanThatIsNotHuman)
{
    memory::ChainedAllocator source;
    AvatarHolder written{korvotest::BuildAvatar(source, false), &source};
    ASSERT_TRUE(written.constant->m_Human.IsNull());
    memory::ChainedAllocator alloc;
    AvatarHolder back{nullptr, &alloc, 0};
    ASSERT_TRUE(serializetest::ReadFromBytes(back, serializetest::WriteToBytes(written)));
    ASSERT_FALSE(back.constant->m_Human.IsNull());
    EXPECT_EQ(0u, back.constant->m_Human->m_Skeleton->m_Count);
    EXPECT_FALSE(IsHuman(*back.constant));
    EXPECT_TRUE(CheckConsistency(*back.constant, memory::BlobExtent()));
    ExpectSameSkeleton(written.constant->m_AvatarSkeleton.Get(), back.constant->m_AvatarSkeleton.Get());
}

TEST(AvatarConstant, TypeTreeNamesAndTolerantReadsOfOlderVersions)
{
    memory::ChainedAllocator source;
    AvatarHolder written{MakeHumanAvatar(source), &source};
    TypeTree tree;
    serializetest::GenerateTree(written, tree);
    const TypeTreeIterator avatar = serializetest::FindNode(tree, "m_Avatar");
    ASSERT_TRUE(avatar);
    EXPECT_STREQ("AvatarConstant", avatar.Type().c_str());
    EXPECT_EQ(3, avatar.GetNode().m_Version);
    EXPECT_STREQ("OffsetPtr", serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeleton").Type().c_str());
    EXPECT_STREQ("Skeleton", serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeleton.data").Type().c_str());
    EXPECT_STREQ("vector", serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeleton.data.m_ID").Type().c_str());
    EXPECT_STREQ("xform", serializetest::FindNode(tree, "m_Avatar.m_RootMotionBoneX").Type().c_str());
    EXPECT_STREQ("staticvector",
                 serializetest::FindNode(tree, "m_Avatar.m_Human.data.m_HumanBoneIndex").Type().c_str());
    EXPECT_STREQ("staticvector",
                 serializetest::FindNode(tree, "m_Avatar.m_Human.data.m_LeftHand.data.m_HandBoneIndex").Type().c_str());
    EXPECT_STREQ("unsigned int",
                 serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeleton.data.m_AxesArray.Array.data.m_Type")
                     .Type()
                     .c_str());

    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);
    {
        memory::ChainedAllocator alloc;
        AvatarHolder back{nullptr, &alloc, 0};
        ASSERT_TRUE(ReadAvatarTolerant(tree, bytes, back));
        ExpectSameAvatar(*written.constant, *back.constant);
        EXPECT_EQ(77, back.after);
    }

    // Version 2: the reverse map is rebuilt over the avatar's nodes from the human map.
    tree.GetNode(avatar).m_Version = 2;
    {
        memory::ChainedAllocator alloc;
        AvatarHolder back{nullptr, &alloc, 0};
        ASSERT_TRUE(ReadAvatarTolerant(tree, bytes, back));
        ExpectSameAvatar(*written.constant, *back.constant);
    }

    // Version 1 with a root-motion node: the chain is the avatar skeleton, mapped by identity.
    tree.GetNode(avatar).m_Version = 1;
    {
        memory::ChainedAllocator alloc;
        AvatarHolder back{nullptr, &alloc, 0};
        ASSERT_TRUE(ReadAvatarTolerant(tree, bytes, back));
        const AvatarConstant& c = *back.constant;
        ExpectSameSkeleton(c.m_AvatarSkeleton.Get(), c.m_RootMotionSkeleton.Get());
        ExpectSamePose(c.m_AvatarSkeletonPose.Get(), c.m_RootMotionSkeletonPose.Get());
        ASSERT_EQ(c.m_RootMotionSkeletonIndexCount, c.m_AvatarSkeleton->m_Count);
        for (uint32_t i = 0; i < c.m_RootMotionSkeletonIndexCount; i++)
            EXPECT_EQ(int32_t(i), c.m_RootMotionSkeletonIndexArray[i]);
        EXPECT_TRUE(CheckConsistency(c, memory::BlobExtent()));
    }
}

TEST(AvatarConstant, OldFieldNamesFillTheAvatarSkeletonAndPose)
{
    AvatarConstant::InitializeClass();
    memory::ChainedAllocator source;
    AvatarHolder written{MakeHumanAvatar(source), &source};
    TypeTree tree;
    serializetest::GenerateTree(written, tree);
    tree.AssignNameString(serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeleton"), "m_Skeleton");
    tree.AssignNameString(serializetest::FindNode(tree, "m_Avatar.m_AvatarSkeletonPose"), "m_SkeletonPose");
    memory::ChainedAllocator alloc;
    AvatarHolder back{nullptr, &alloc, 0};
    ASSERT_TRUE(ReadAvatarTolerant(tree, serializetest::WriteToBytes(written), back));
    ExpectSameSkeleton(written.constant->m_AvatarSkeleton.Get(), back.constant->m_AvatarSkeleton.Get());
    ExpectSamePose(written.constant->m_AvatarSkeletonPose.Get(), back.constant->m_AvatarSkeletonPose.Get());
}

namespace
{
struct AvatarSkeletonHolder
{
    skeleton::Skeleton* skeleton = nullptr; // in the allocator's range, as relative pointers need
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "AvatarSkeletonHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (skeleton == nullptr)
            skeleton = allocator->Construct<skeleton::Skeleton>();
        transfer.Transfer(*skeleton, "m_Skeleton");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};
}

TEST(AvatarConstant, SkeletonNodeAndIdCountsThatDifferFailTheRead)
{
    memory::ChainedAllocator alloc;
    AvatarSkeletonHolder written;
    written.allocator = &alloc;
    written.skeleton = skeleton::CreateSkeleton(2, 0, alloc);
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(written);
    // Node count, two nodes of 8 bytes, id count, two ids, axes count.
    ASSERT_EQ(bytes.size(), 4u + 16u + 4u + 8u + 4u);
    AvatarSkeletonHolder same;
    same.allocator = &alloc;
    ASSERT_TRUE(serializetest::ReadFromBytes(same, bytes));
    EXPECT_EQ(2u, same.skeleton->m_Count);

    // Three ids under two nodes: the extra id is in the stream, but the counts disagree.
    dynamic_array<uint8_t> patched;
    patched.assign(bytes.begin(), bytes.begin() + 20);
    const uint8_t three[4] = {3, 0, 0, 0};
    patched.insert(patched.end(), three, three + 4);
    patched.insert(patched.end(), bytes.begin() + 24, bytes.begin() + 32);
    const uint8_t id[4] = {9, 9, 9, 9};
    patched.insert(patched.end(), id, id + 4);
    patched.insert(patched.end(), bytes.begin() + 32, bytes.end());
    LogRecorder log;
    AvatarSkeletonHolder back;
    back.allocator = &alloc;
    EXPECT_FALSE(serializetest::ReadFromBytes(back, patched));
    EXPECT_EQ(1u, log.Count("node and id arrays were stored with different counts"));
    EXPECT_LE(back.skeleton->m_Count, 2u);
}

TEST(AvatarConstant, ConsistencyRejectsIndicesOutsideTheirArrays)
{
    struct Case
    {
        const char* name;
        void (*breakIt)(AvatarConstant&);
    };
    const Case cases[] = {
        {"human node mapped to -1", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[4] = -1; }},
        {"human node past the avatar", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[0] = 1000; }},
        {"human map of another size", [](AvatarConstant& c) { c.m_HumanSkeletonIndexCount -= 1; }},
        {"reverse map past the human", [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray[2] = 500; }},
        {"parent after its child", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[3].m_ParentId = 5; }},
        {"parent out of range", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[3].m_ParentId = -7; }},
        {"pose of another size", [](AvatarConstant& c) { c.m_DefaultPose->m_Count -= 1; }},
        {"root-motion node past the skeleton", [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 99; }},
        {"name array of another size", [](AvatarConstant& c) { c.m_SkeletonNameIDCount = 3; }},
    };
    for (const Case& test : cases)
    {
        memory::ChainedAllocator alloc;
        AvatarConstant* c = MakeHumanAvatar(alloc);
        ASSERT_TRUE(CheckConsistency(*c, memory::BlobExtent()));
        test.breakIt(*c);
        LogRecorder log;
        EXPECT_FALSE(CheckConsistency(*c, memory::BlobExtent())) << test.name;
        EXPECT_GE(log.Count("Avatar constant: "), 1u) << test.name;
    }

    // A root-motion map reaching past the avatar skeleton, on a generic avatar.
    memory::ChainedAllocator alloc;
    AvatarConstant* generic = korvotest::BuildAvatar(alloc, false, 5);
    ASSERT_TRUE(CheckConsistency(*generic, memory::BlobExtent()));
    generic->m_RootMotionSkeletonIndexArray[1] = 400;
    LogRecorder log;
    EXPECT_FALSE(CheckConsistency(*generic, memory::BlobExtent()));
}

// [SECTION] Evaluator memory blobs

namespace
{
typedef BlobWrite::container MemoryBlob;

template <class T>
MemoryBlob WriteMemoryBlob(T& root, TransferInstructionFlags flags)
{
    MemoryBlob blob;
    BlobWrite write(blob, flags, kBuildNoTargetPlatform);
    write.Transfer(root, "Base");
    EXPECT_FALSE(write.HasError());
    return blob;
}

// The 32-bit value at a field of the plain blob sits byte-reversed at the same place in the swapped.
template <class T>
void ExpectSwappedWord(const MemoryBlob& plain, const MemoryBlob& swapped, const T* field)
{
    static_assert(sizeof(T) == 4);
    const size_t at = size_t(reinterpret_cast<const uint8_t*>(field) - plain.data());
    ASSERT_LE(at + 4, swapped.size());
    uint8_t reversed[4];
    std::reverse_copy(plain.data() + at, plain.data() + at + 4, reversed);
    EXPECT_EQ(0, std::memcmp(reversed, swapped.data() + at, 4)) << "at " << at;
}
}

TEST(EvaluatorMemoryBlobs, AvatarMemoryRoundTripsInBothByteOrders)
{
    AvatarMemory memory;
    memory.m_AvatarX.t = math::float4(1, 2, 3, 0);
    memory.m_RightFootX.q = math::float4(0, 1, 0, 0);
    memory.m_Pivot = math::float4(0.5f, 0, -0.5f, 0);
    memory.m_PivotWeight = 0.25f;
    memory.m_FirstEval = false;
    memory.m_SkeletonPoseOutputReady = true;

    const MemoryBlob plain = WriteMemoryBlob(memory, 0);
    ASSERT_EQ(plain.size(), sizeof(AvatarMemory));
    const AvatarMemory& copy = *reinterpret_cast<const AvatarMemory*>(plain.data());
    EXPECT_EQ(0, std::memcmp(&copy, &memory, offsetof(AvatarMemory, m_FirstEval)));
    EXPECT_FALSE(copy.m_FirstEval);
    EXPECT_TRUE(copy.m_SkeletonPoseOutputReady);

    const MemoryBlob swapped = WriteMemoryBlob(memory, kSwapByteOrderTransfer);
    ASSERT_EQ(swapped.size(), plain.size());
    ExpectSwappedWord(plain, swapped, &copy.m_AvatarX.t.y);
    ExpectSwappedWord(plain, swapped, &copy.m_RightFootX.q.y);
    ExpectSwappedWord(plain, swapped, &copy.m_PivotWeight);
    EXPECT_EQ(swapped[offsetof(AvatarMemory, m_SkeletonPoseOutputReady)], 1);
}

TEST(EvaluatorMemoryBlobs, ControllerMemoryCarriesItsStateMachinesAndValuesInBothByteOrders)
{
    memory::ChainedAllocator alloc;
    ControllerMemory* memory = alloc.Construct<ControllerMemory>();
    OffsetPtr<statemachine::StateMachineMemory>* machines =
        korvotest::FillBlobArray(memory->m_StateMachineMemory, memory->m_StateMachineCount, 2, alloc);
    for (uint32_t i = 0; i < 2; i++)
    {
        statemachine::StateMachineMemory* m = alloc.Construct<statemachine::StateMachineMemory>();
        float* weights = korvotest::FillBlobArray(m->m_MotionSetAutoWeightArray, m->m_MotionSetCount, 2, alloc);
        weights[1] = 0.5f + float(i);
        m->m_CurrentStateIndex = 3 + i;
        m->m_TransitionIndex = -1;
        m->m_TransitionOffset = 0.75f;
        m->m_InTransition = i == 1;
        m->m_FixedTransition = true;
        machines[i].Reset(m);
    }
    float* layers = korvotest::FillBlobArray(memory->m_LayerWeights, memory->m_LayerCount, 3, alloc);
    layers[2] = 0.125f;
    ValueArray* values = alloc.Construct<ValueArray>(16);
    int32_t* ints = korvotest::FillBlobArray(values->m_IntValues, values->m_IntCount, 1, alloc);
    ints[0] = -9;
    math::float4* positions = korvotest::FillBlobArray(values->m_PositionValues, values->m_PositionCount, 1, alloc);
    positions[0] = math::float4(1, 2, 3, 4);
    memory->m_Values.Reset(values);
    memory->m_FirstEval = 0;
    memory->m_InPlayback = true;

    const MemoryBlob plain = WriteMemoryBlob(*memory, 0);
    MemoryBlob moved(plain);
    const ControllerMemory& copy = *reinterpret_cast<const ControllerMemory*>(moved.data());
    ASSERT_EQ(copy.m_StateMachineCount, 2u);
    for (uint32_t i = 0; i < 2; i++)
    {
        const statemachine::StateMachineMemory& m = *copy.m_StateMachineMemory[i];
        EXPECT_EQ(m.m_MotionSetCount, 2u);
        EXPECT_EQ(m.m_MotionSetAutoWeightArray[1], 0.5f + float(i));
        EXPECT_EQ(m.m_CurrentStateIndex, 3 + i);
        EXPECT_EQ(m.m_TransitionIndex, -1);
        EXPECT_EQ(m.m_TransitionOffset, 0.75f);
        EXPECT_EQ(m.m_InTransition, i == 1);
        EXPECT_TRUE(m.m_FixedTransition);
    }
    ASSERT_EQ(copy.m_LayerCount, 3u);
    EXPECT_EQ(copy.m_LayerWeights[2], 0.125f);
    ASSERT_FALSE(copy.m_Values.IsNull());
    EXPECT_EQ(copy.m_Values->m_IntValues[0], -9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.m_Values->m_PositionValues.Get()) % 16, 0u);
    EXPECT_EQ(copy.m_Values->m_PositionValues[0].w, 4.0f);
    EXPECT_EQ(copy.m_FirstEval, 0);
    EXPECT_TRUE(copy.m_InPlayback);

    const MemoryBlob swapped = WriteMemoryBlob(*memory, kSwapByteOrderTransfer);
    ASSERT_EQ(swapped.size(), plain.size());
    ExpectSwappedWord(moved, swapped, &copy.m_StateMachineCount);
    ExpectSwappedWord(moved, swapped, &copy.m_LayerWeights[2]);
    ExpectSwappedWord(moved, swapped, &copy.m_StateMachineMemory[1]->m_CurrentStateIndex);
    ExpectSwappedWord(moved, swapped, &copy.m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[1]);
    ExpectSwappedWord(moved, swapped, &copy.m_Values->m_IntValues[0]);
    ExpectSwappedWord(moved, swapped, &copy.m_Values->m_PositionValues[0].z);
}
