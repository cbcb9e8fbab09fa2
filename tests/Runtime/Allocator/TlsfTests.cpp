#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "AllocatorTestSupport.h"
#include "Runtime/Allocator/tlsf/tlsf.h"

namespace
{
struct Pool
{
    explicit Pool(size_t bytes) : size(bytes), memory(aligned_alloc(16, bytes)), tlsf(tlsf_create_with_pool(memory, bytes)) {}
    ~Pool() { free(memory); }
    size_t size;
    void* memory;
    tlsf_t tlsf;
};

size_t CountBlocks(tlsf_t tlsf, int* used)
{
    struct Counts
    {
        size_t blocks = 0;
        int used = 0;
    } counts;
    tlsf_walk_heap(
        tlsf,
        [](void*, size_t, int isUsed, void* user) {
            Counts* c = (Counts*)user;
            c->blocks++;
            c->used += isUsed;
        },
        &counts);
    if (used)
        *used = counts.used;
    return counts.blocks;
}
} // namespace

TEST(Tlsf, PoolSizeOutsideTheBoundsIsRefusedWithTheBounds)
{
    LogCapture log;
    std::vector<char> tooSmall(tlsf_pool_size_min() + 32);
    void* aligned = (void*)(((uintptr_t)tooSmall.data() + 15) & ~(uintptr_t)15);
    EXPECT_EQ(tlsf_create_with_pool(aligned, tlsf_pool_size_min() - 1), nullptr);
    char expected[128];
    snprintf(expected, sizeof expected, "tlsf_create: Pool size must be between %u and %u bytes.\n",
             (unsigned)tlsf_pool_size_min(), (unsigned)tlsf_pool_size_max());
    EXPECT_EQ(log.Console(), expected);
    EXPECT_NE(tlsf_create_with_pool(aligned, tlsf_pool_size_min()), nullptr);
}

TEST(Tlsf, FreeingEverythingMergesBackIntoOneBlock)
{
    Pool pool(64 * 1024);
    ASSERT_NE(pool.tlsf, nullptr);
    ASSERT_EQ(CountBlocks(pool.tlsf, nullptr), 1u);
    std::vector<void*> blocks;
    for (size_t size : {1, 24, 48, 100, 255, 256, 1000, 4000})
    {
        void* p = tlsf_memalign(pool.tlsf, 16, size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 16, 0u);
        EXPECT_GE(tlsf_block_size(p), size);
        blocks.push_back(p);
    }
    int used = 0;
    EXPECT_EQ(CountBlocks(pool.tlsf, &used), 9u);
    EXPECT_EQ(used, 8);
    // Free in an order that exercises merging with both neighbours.
    for (int i : {1, 3, 2, 0, 5, 7, 6, 4})
    {
        tlsf_free(pool.tlsf, blocks[i]);
        EXPECT_EQ(tlsf_check_heap(pool.tlsf), 0);
    }
    EXPECT_EQ(CountBlocks(pool.tlsf, &used), 1u);
    EXPECT_EQ(used, 0);
    // The whole pool can be had again.
    void* all = tlsf_memalign(pool.tlsf, 16, 56 * 1024);
    EXPECT_NE(all, nullptr);
}

TEST(Tlsf, LargeAlignmentsAndExhaustion)
{
    Pool pool(32 * 1024);
    for (size_t align : {32, 64, 128, 256, 4096})
    {
        void* p = tlsf_memalign(pool.tlsf, align, 100);
        ASSERT_NE(p, nullptr) << align;
        EXPECT_EQ((uintptr_t)p % align, 0u) << align;
        EXPECT_EQ(tlsf_check_heap(pool.tlsf), 0);
    }
    EXPECT_EQ(tlsf_memalign(pool.tlsf, 16, 64 * 1024), nullptr);
    EXPECT_EQ(tlsf_memalign(pool.tlsf, 16, 0), nullptr);
}

TEST(Tlsf, ReallocGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    Pool pool(64 * 1024);
    char* a = (char*)tlsf_memalign(pool.tlsf, 16, 100);
    char* b = (char*)tlsf_memalign(pool.tlsf, 16, 100);
    memset(a, 'a', 100);
    // b's successor is the free rest of the pool: b grows in place.
    EXPECT_EQ(tlsf_realloc_align(pool.tlsf, b, 16, 5000), b);
    // a's successor is b, which is used: a moves and keeps its bytes.
    char* moved = (char*)tlsf_realloc_align(pool.tlsf, a, 16, 400);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(moved[i], 'a');
    // Shrinking stays in place.
    EXPECT_EQ(tlsf_realloc_align(pool.tlsf, moved, 16, 40), moved);
    // Too large for the pool: null and the block stays allocated.
    EXPECT_EQ(tlsf_realloc_align(pool.tlsf, moved, 16, 1 << 20), nullptr);
    EXPECT_EQ(moved[0], 'a');
    EXPECT_EQ(tlsf_realloc_align(pool.tlsf, moved, 16, ((size_t)1 << 30) + 1), nullptr);
    EXPECT_EQ(tlsf_realloc_align(pool.tlsf, moved, 16, 0), nullptr);
    EXPECT_EQ(tlsf_check_heap(pool.tlsf), 0);
}

TEST(Tlsf, RandomWorkloadKeepsTheHeapConsistentAndTheBytesIntact)
{
    Pool pool(256 * 1024);
    std::mt19937 rng(1234);
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; step++)
    {
        const int op = rng() % 3;
        if (op == 0 || live.empty())
        {
            size_t size = 1 + rng() % (rng() % 8 == 0 ? 8000 : 300);
            size_t align = (size_t)16 << (rng() % 3);
            unsigned char* p = (unsigned char*)tlsf_memalign(pool.tlsf, align, size);
            if (!p)
                continue;
            ASSERT_EQ((uintptr_t)p % align, 0u);
            unsigned char fill = (unsigned char)rng();
            memset(p, fill, size);
            live.push_back({p, size, fill});
        }
        else
        {
            size_t i = rng() % live.size();
            for (size_t k = 0; k < live[i].size; k++)
                ASSERT_EQ(live[i].p[k], live[i].fill);
            if (op == 1)
            {
                tlsf_free(pool.tlsf, live[i].p);
                live[i] = live.back();
                live.pop_back();
            }
            else
            {
                size_t size = 1 + rng() % 2000;
                unsigned char* p = (unsigned char*)tlsf_realloc_align(pool.tlsf, live[i].p, 16, size);
                if (!p)
                    continue;
                size_t kept = size < live[i].size ? size : live[i].size;
                for (size_t k = 0; k < kept; k++)
                    ASSERT_EQ(p[k], live[i].fill);
                memset(p, live[i].fill, size);
                live[i].p = p;
                live[i].size = size;
            }
        }
        if (step % 97 == 0)
        {
            ASSERT_EQ(tlsf_check_heap(pool.tlsf), 0) << step;
        }
    }
    for (Live& l : live)
        tlsf_free(pool.tlsf, l.p);
    EXPECT_EQ(tlsf_check_heap(pool.tlsf), 0);
    EXPECT_EQ(CountBlocks(pool.tlsf, nullptr), 1u);
}
