// Registers the object model once for the whole test binary.

#include "tests/Runtime/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeObjectModelForTests(); }
    void TearDown() override { Object::CleanupAllClasses(); }
};

const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment());
}
