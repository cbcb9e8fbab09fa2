#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobBuilder.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace arkimo::memory;

namespace
{
int AnimationLiveCount()
{
    return GetMemoryManager().GetAllocator(kMemAnimation)->GetNumberOfAllocations();
}
}

TEST(ArkimoChainedAllocator, CarvesBlocksOfTheBlockSizeAndKeepsEverythingUntilReset)
{
    const int before = AnimationLiveCount();
    {
        ChainedAllocator chain;
        EXPECT_EQ(chain.GetBlockSize(), 4096u);
        EXPECT_EQ(chain.GetBlockCount(), 0u);
        std::vector<uint8_t*> parts;
        for (int i = 0; i < 100; i++)
        {
            uint8_t* p = static_cast<uint8_t*>(chain.Allocate(100, 16));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            std::memset(p, i, 100);
            parts.push_back(p);
            chain.Deallocate(p); // frees nothing
        }
        EXPECT_GT(chain.GetBlockCount(), 1u);
        EXPECT_EQ(chain.GetCurrentCapacity(), 4096u);
        for (int i = 0; i < 100; i++)
            EXPECT_EQ(parts[i][99], uint8_t(i)) << i;
        // Every block lies in one range: any two allocations reach each other with 32-bit offsets.
        EXPECT_LT(uint64_t(parts.back() - parts.front()), uint64_t(1) << 31);

        // Larger than a block: a block of exactly size + align − 1.
        void* big = chain.Allocate(10000, 16);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(chain.GetCurrentCapacity(), 10000u + 15u);
        EXPECT_GT(AnimationLiveCount(), before);

        chain.Reset();
        EXPECT_EQ(chain.GetBlockCount(), 0u);
        EXPECT_EQ(AnimationLiveCount(), before);
        // After Reset it behaves as new.
        EXPECT_NE(chain.Allocate(8, 4), nullptr);
        EXPECT_EQ(chain.GetBlockCount(), 1u);
        EXPECT_EQ(chain.GetCurrentCapacity(), 4096u);

        EXPECT_TRUE(chain.Reserve(100000));
        EXPECT_EQ(chain.GetCurrentCapacity(), 100000u);
        EXPECT_TRUE(chain.Reserve(10));
        EXPECT_EQ(chain.GetCurrentCapacity(), 4096u);
    }
    // Destruction returns every block.
    EXPECT_EQ(AnimationLiveCount(), before);
}

TEST(ArkimoChainedAllocator, FirstReservationTakesExactlyItsSizeAndAnExhaustedRangeGivesNull)
{
    ChainedAllocator chain(4096, 1 << 20);
    EXPECT_TRUE(chain.Reserve(100));
    EXPECT_EQ(chain.GetCurrentCapacity(), 100u);
    EXPECT_EQ(chain.Allocate(2 << 20, 16), nullptr);
    EXPECT_NE(chain.Allocate(64, 16), nullptr);
}

// A released range comes back to a later allocator; it must read as fresh memory.
TEST(ArkimoChainedAllocator, ALaterAllocatorGetsZeroedMemory)
{
    for (int round = 0; round < 3; round++)
    {
        ChainedAllocator chain;
        for (size_t size : {size_t(100), size_t(5000), size_t(20000)})
        {
            uint8_t* p = static_cast<uint8_t*>(chain.Allocate(size, 16));
            ASSERT_NE(p, nullptr);
            for (size_t i = 0; i < size; i++)
                ASSERT_EQ(p[i], 0u) << "round " << round << ", size " << size << ", byte " << i;
            std::memset(p, 0xA5, size);
        }
    }
}

TEST(ArkimoAllocators, LabelAndInPlaceAllocators)
{
    ArkimoAllocator label(kMemAnimation);
    const int before = AnimationLiveCount();
    void* p = label.Allocate(64, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(AnimationLiveCount(), before + 1);
    label.Deallocate(p);
    label.Deallocate(nullptr);
    EXPECT_EQ(AnimationLiveCount(), before);

    alignas(16) uint8_t buffer[64];
    InPlaceAllocator place(buffer + 1, 40);
    void* a = place.Allocate(8, 16);
    EXPECT_EQ(a, buffer + 16);
    void* b = place.Allocate(16, 4);
    EXPECT_EQ(b, buffer + 24);
    EXPECT_EQ(place.Allocate(8, 1), nullptr); // 1 + 40 = 41 is the end: 40..48 does not fit
    EXPECT_NE(place.Allocate(1, 1), nullptr);
    EXPECT_EQ(place.Allocate(1, 1), nullptr);
    place.Deallocate(a);
    place.Deallocate(nullptr);
}

TEST(ArkimoBlobBuilder, LaysOutOneBlockAndFailsCleanlyWhenTooSmall)
{
    struct Pair
    {
        uint32_t count = 0;
        OffsetPtr<float> values;
    };
    ChainedAllocator chain;
    BlobSizer size;
    size.Add<Pair>();
    size.Add<float>(3);
    BlobBuilder blob(chain, size.Size());
    Pair* pair = blob.New<Pair>();
    float* values = blob.NewArray<float>(3);
    ASSERT_NE(values, nullptr);
    values[2] = 7.0f;
    pair->count = 3;
    blob.Link(pair->values, values);
    EXPECT_FALSE(blob.Failed());
    EXPECT_EQ(pair->values[2], 7.0f);

    BlobBuilder small(chain, sizeof(Pair));
    EXPECT_NE(small.New<Pair>(), nullptr);
    EXPECT_EQ(small.NewArray<float>(3), nullptr);
    EXPECT_TRUE(small.Failed());
}

// Every create function, and the clip builder, given an in-place buffer of every size up to what it
// needs: each returns null or a whole structure, and writes nothing past the buffer.
TEST(ArkimoAllocators, AnExhaustedInPlaceAllocatorFailsEveryBuildCleanly)
{
    ConsoleCapture console;
    ChainedAllocator chain;
    arkimo::ValueArrayConstant* constant = arkimo::CreateValueArrayConstant(arkimo::kValueQuaternion, 3, chain);
    const float rows[4] = {1, 2, 3, 4};
    arkimo::animation::ClipDescription description;
    description.denseSamples = rows;
    description.denseSampleCount = 4;
    description.denseFrameCount = 2;
    description.denseCurveCount = 2;
    description.constants = rows;
    description.constantCount = 2;
    arkimo::animation::Clip* clip = arkimo::animation::BuildClip(description, chain);
    ASSERT_NE(clip, nullptr);

    bool builtAll = false;
    for (size_t size = 0; size <= 4096 && !builtAll; size += 4)
    {
        std::vector<uint8_t> buffer(size + 64, 0xEE);
        InPlaceAllocator place(buffer.data() + 16, size);
        arkimo::ValueArray* values = arkimo::CreateValueArray(constant, place);
        arkimo::ValueArrayMask* mask = arkimo::CreateValueArrayMask(constant, place);
        arkimo::skeleton::Skeleton* skeleton = arkimo::skeleton::CreateSkeleton(3, 2, place);
        arkimo::animation::ClipMemory* memory = arkimo::animation::CreateClipMemory(clip, 4, place);
        arkimo::animation::ClipOutput* output = arkimo::animation::CreateClipOutput(clip, place);
        arkimo::animation::Clip* built = arkimo::animation::BuildClip(description, place);
        if (values != nullptr)
        {
            EXPECT_EQ(values->m_QuaternionValues[2].w, 1.0f);
        }
        if (skeleton != nullptr)
        {
            EXPECT_EQ(skeleton->m_AxesArray[1].m_Type, 3);
        }
        if (built != nullptr)
        {
            EXPECT_EQ(built->m_ConstantClip.data[1], 2.0f);
        }
        for (size_t i = 0; i < 16; i++)
            EXPECT_EQ(buffer[i], 0xEE) << size;
        for (size_t i = 16 + size; i < buffer.size(); i++)
            EXPECT_EQ(buffer[i], 0xEE) << size;
        builtAll = values && mask && skeleton && memory && output && built;
    }
    EXPECT_TRUE(builtAll);
}
