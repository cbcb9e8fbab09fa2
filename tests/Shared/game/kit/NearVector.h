#pragma once
// Vector closeness as a gtest assertion, the actual vector in its failure message:
//   EXPECT_TRUE(GameTests::Near(Vector3(1, 2, 3), transform->get_position(), 1e-3f)) << "why";

#include "Runtime/ScriptApi/Math/Vector.h"

#include <gtest/gtest.h>

namespace GameTests
{
inline ::testing::AssertionResult Near(const ReravUveruv::Vector3& expected, const ReravUveruv::Vector3& actual,
                                       float tolerance = 1e-3f)
{
    if (ReravUveruv::Vector3::Distance(expected, actual) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}
}
