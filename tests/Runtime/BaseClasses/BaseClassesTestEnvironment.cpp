// Registers the object model once for the whole test binary, as engine initialisation does.

#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/ClassTable.h"

#include <gtest/gtest.h>

KORVO_IMPLEMENT_CLASS(TextAsset, false)

void RegisterTestClasses()
{
    RegisterClass_TextAsset();
}

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterTestClasses();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};

const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment());
}
