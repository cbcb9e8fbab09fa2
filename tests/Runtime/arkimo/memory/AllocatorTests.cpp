#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobBuilder.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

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
