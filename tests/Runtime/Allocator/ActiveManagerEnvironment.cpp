// Runs the whole test program with the global memory manager active, as the engine runs after
// start-up: the main thread is recorded first, then the manager initialises its allocators. These
// tests are of the allocators themselves, so the address-sanitizer build's heap stays out of them.

#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SanitizerHeap.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const bool s_RealPools = (SetSanitizerHeapRouting(false), true);

class ActiveManagerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(s_RealPools);
        SetMainThreadForLogging();
        MemoryManager::StaticInitialize();
    }
    void TearDown() override { MemoryManager::StaticDestroy(); }
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new ActiveManagerEnvironment);
} // namespace
