#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Containers/ResizeTrimmed.h"
#include "Runtime/Containers/dynamic_array.h"

TEST(DynamicArray, PushBackDoublesCapacityFromOne)
{
    dynamic_array<int> a;
    std::vector<size_t> caps;
    for (int i = 0; i < 9; i++)
    {
        a.push_back(i);
        caps.push_back(a.capacity());
    }
    EXPECT_EQ(caps, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(a[i], i);
    a.push_back(a[0]); // the argument lives in the block that moves
    EXPECT_EQ(a.back(), 0);
}

TEST(DynamicArray, ExternalMemoryIsCopiedOnGrowthAndNeverFreed)
{
    int outside[4] = {1, 2, 3, 4};
    dynamic_array<int> a(kMemDefault);
    a.assign_external(outside, outside + 4);
    EXPECT_FALSE(a.owns_data());
    EXPECT_EQ(a.data(), outside);
    a.shrink_to_fit(); // not owned: untouched
    EXPECT_EQ(a.data(), outside);
    a.reserve(8);
    EXPECT_TRUE(a.owns_data());
    EXPECT_NE(a.data(), outside);
    EXPECT_EQ(a.capacity(), 8u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(a[i], i + 1);
    a[0] = 99;
    EXPECT_EQ(outside[0], 1);
    a.clear();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
}

TEST(DynamicArray, ResizeInsertEraseAndCopies)
{
    dynamic_array<int> a;
    a.resize_initialized(3, 7);
    EXPECT_EQ(a.capacity(), 3u);
    a.resize_initialized(4, 8, true); // doubling: 6
    EXPECT_EQ(a.capacity(), 6u);
    a.resize_initialized(20, 9, true); // beyond double: exactly 20
    EXPECT_EQ(a.capacity(), 20u);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[3], 8);
    EXPECT_EQ(a[19], 9);
    a.resize_uninitialized(5);
    a.shrink_to_fit();
    EXPECT_EQ(a.capacity(), 5u);

    dynamic_array<int> b = {1, 2, 3};
    b.insert(b.begin() + 1, 2, 0);
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{1, 0, 0, 2, 3}));
    b.insert(b.end(), b.begin(), b.begin() + 2); // source inside the array
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{1, 0, 0, 2, 3, 1, 0}));
    b.erase(b.begin(), b.begin() + 3);
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{2, 3, 1, 0}));
    b.erase_swap_back(b.begin());
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{0, 3, 1}));
    b.erase(b.end() - 1, b.end()); // nothing after the range
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{0, 3}));
    b.push_back(1);
    dynamic_array<int> empty; // no block: erasing its empty range touches nothing
    empty.erase(empty.begin(), empty.end());
    EXPECT_EQ(empty.size(), 0u);

    dynamic_array<int> c(b);
    EXPECT_NE(c.data(), b.data());
    EXPECT_EQ(std::vector<int>(c.begin(), c.end()), std::vector<int>(b.begin(), b.end()));
    dynamic_array<int> d(std::move(c));
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(d.size(), 3u);
}

TEST(DynamicArray, BlockIsAllocatedWithTheArraysLabel)
{
    dynamic_array<int> a(kMemTexture);
    a.resize_uninitialized(100);
    BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(a.data());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner, GetMemoryManager().GetAllocator(kMemTexture));
}

TEST(ResizeTrimmed, SizeAndCapacityEndEqual)
{
    struct Case
    {
        size_t initialSize, reserve, target;
    } cases[] = {{10, 10, 4}, {4, 8, 8}, {4, 8, 6}, {4, 4, 20}, {5, 5, 5}, {0, 0, 3}};
    for (const Case& c : cases)
    {
        std::vector<int> v;
        v.reserve(c.reserve);
        for (size_t i = 0; i < c.initialSize; i++)
            v.push_back((int)i);
        resize_trimmed(v, c.target);
        EXPECT_EQ(v.size(), c.target);
        EXPECT_EQ(v.capacity(), c.target);
        for (size_t i = 0; i < std::min(c.initialSize, c.target); i++)
            EXPECT_EQ(v[i], (int)i);
    }
}
