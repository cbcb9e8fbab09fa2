// Runs the whole test program with the global memory manager active, as the engine runs after
// start-up: the main thread is recorded first, then the manager initialises its allocators.

#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
class ActiveManagerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetMainThreadForLogging();
        MemoryManager::StaticInitialize();
    }
    void TearDown() override { MemoryManager::StaticDestroy(); }
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new ActiveManagerEnvironment);
} // namespace
