#include "BlobTestStructures.h"

#include "Runtime/Serialize/Blobification/BlobCopyPlan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace blobtest;

namespace
{
// Nested pointers, an array of padded structures, a record stored as its bytes, a null pointer and
// a trailing flag: every kind of range the writer copies and every kind it fills itself.
struct PlanRoot
{
    uint32_t id = 0;
    OffsetPtr<ChainMiddle> middle;
    FloatList list;
    uint32_t holderCount = 0;
    OffsetPtr<VecHolder> holders;
    PackedVecHolder packed;
    OffsetPtr<FloatList> other;
    bool on = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(middle, "middle");
        transfer.Transfer(list, "list");
        OffsetPtrArrayTransfer<VecHolder> array(holders, holderCount);
        transfer.Transfer(array, "holders");
        transfer.Transfer(packed, "packed");
        transfer.Transfer(other, "other");
        transfer.Transfer(on, "on");
    }
};

struct PlanSource
{
    std::unique_ptr<SourceArena> arena = std::make_unique<SourceArena>();
    PlanRoot* root = arena->New<PlanRoot>();
    ChainMiddle* middle = arena->New<ChainMiddle>();
    VecHolder* holders = arena->New<VecHolder>(3);

    PlanSource()
    {
        root->id = 7;
        root->middle.Reset(middle);
        arena->SetArray<uint16_t>(middle->values, middle->count, {1, 2, 3});
        arena->SetArray(root->list.values, root->list.count, {0.5f, 1.5f});
        root->holders.Reset(holders);
        root->holderCount = 3;
        for (int i = 0; i < 3; i++)
        {
            holders[i].id = uint32_t(10 + i);
            holders[i].v.x = float(i);
            // Bytes the writer never reads: the blob keeps zeros there.
            unsigned char* bytes = reinterpret_cast<unsigned char*>(&holders[i]);
            memset(bytes + offsetof(VecHolder, id) + 4, 0xEE, offsetof(VecHolder, v) - 4);
            memset(bytes + offsetof(VecHolder, flag) + 1, 0xEE, sizeof(VecHolder) - offsetof(VecHolder, flag) - 1);
        }
        root->packed.v.w = 2.0f;
    }
    void ChangeValues(float k)
    {
        root->id += 1;
        root->on = !root->on;
        middle->values[1] = uint16_t(k);
        root->list.values[0] = k;
        holders[2].v.z = k;
        holders[1].flag = uint8_t(k);
        root->packed.v.y = k;
    }
};

std::vector<unsigned char> Bytes(const Blob& blob)
{
    return std::vector<unsigned char>(blob.begin(), blob.end());
}
std::vector<unsigned char> PlanBytes(const BlobCopyPlan& plan)
{
    std::vector<unsigned char> out(plan.Size(), 0xCD);
    plan.CopyInto(out.data());
    return out;
}
}

TEST(BlobCopyPlanTest, WritesTheWritersBytesWhileOnlyValuesChange)
{
    for (BuildTargetPlatform target : {kBuildNoTargetPlatform, BuildTargetPlatform(19)})
    {
        PlanSource source;
        BlobCopyPlan plan;
        ASSERT_TRUE(plan.Build(*source.root, target));
        EXPECT_EQ(Bytes(plan.Image()), Bytes(WriteBlob(*source.root, target)));
        for (int frame = 1; frame <= 3; frame++)
        {
            source.ChangeValues(float(frame * 100));
            ASSERT_TRUE(plan.Matches(source.root)) << frame;
            EXPECT_EQ(PlanBytes(plan), Bytes(WriteBlob(*source.root, target))) << frame;
        }
        EXPECT_LT(plan.CopyCount(), 16u) << "members that lie together are copied together";
    }
}

TEST(BlobCopyPlanTest, AChangedPointerOrCountOrRootNeedsANewPlan)
{
    PlanSource source;
    BlobCopyPlan plan;
    ASSERT_TRUE(plan.Build(*source.root));
    auto rebuilt = [&](const char* what) {
        EXPECT_FALSE(plan.Matches(source.root)) << what;
        ASSERT_TRUE(plan.Build(*source.root)) << what;
        EXPECT_TRUE(plan.Matches(source.root)) << what;
        EXPECT_EQ(PlanBytes(plan), Bytes(WriteBlob(*source.root))) << what;
    };
    source.root->holderCount = 2;
    rebuilt("a shorter array");
    source.middle->count = 2;
    rebuilt("a shorter nested array");
    source.root->other.Reset(&source.root->list);
    rebuilt("a null pointer set");
    ChainMiddle* moved = source.arena->New<ChainMiddle>();
    source.arena->SetArray<uint16_t>(moved->values, moved->count, {4, 5, 6});
    source.root->middle.Reset(moved);
    rebuilt("a pointer aimed elsewhere");
    source.root->middle.Reset(nullptr);
    rebuilt("a pointer cleared");

    PlanRoot copy;
    EXPECT_FALSE(plan.Matches(&copy)) << "another root";
    EXPECT_FALSE(plan.Matches(nullptr));
    plan.Clear();
    EXPECT_FALSE(plan.Matches(source.root));
    EXPECT_EQ(0u, plan.Size());
}
