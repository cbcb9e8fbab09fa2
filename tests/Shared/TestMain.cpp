#include "tests/Shared/ChildRoles.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    korvotest::RunChildRoleIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
