#include <gtest/gtest.h>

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
}
