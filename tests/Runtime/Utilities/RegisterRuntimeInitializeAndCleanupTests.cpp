#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Trace;

// Each test runs against an empty table; the process's own entries are set aside.
class StaticRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Trace.clear();
        RegisterRuntimeInitializeAndCleanup::SetAsideForTests();
    }
    void TearDown() override { RegisterRuntimeInitializeAndCleanup::RestoreForTests(); }
};

void Init(void* name) { s_Trace.push_back(std::string("init ") + (const char*)name); }
void Clean(void* name) { s_Trace.push_back(std::string("clean ") + (const char*)name); }

void InitRegisteringLate(void* name)
{
    Init(name);
    RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, -5, (void*)"late");
}

struct Counted
{
    static int live;
    Counted() { ++live; }
    ~Counted() { --live; }
    int value = 7;
};
int Counted::live = 0;
}

TEST_F(StaticRegistryTest, RunsInitialisersByOrderAndCleanupsInReverse)
{
    RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, 1, (void*)"one");
    RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, -1, (void*)"minus");
    RegisterRuntimeInitializeAndCleanup::Register(nullptr, Clean, 0, (void*)"cleanup-only");
    RegisterRuntimeInitializeAndCleanup::Register(Init, nullptr, 0, (void*)"init-only");

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    // Equal orders may come in either relative order; the two order-0 entries sit in the middle.
    ASSERT_EQ(s_Trace.size(), 6u);
    EXPECT_EQ(s_Trace[0], "init minus");
    EXPECT_EQ(s_Trace[1], "init init-only");
    EXPECT_EQ(s_Trace[2], "init one");
    EXPECT_EQ(s_Trace[3], "clean one");
    EXPECT_EQ(s_Trace[4], "clean cleanup-only"); // cleaned up although it had no initialiser
    EXPECT_EQ(s_Trace[5], "clean minus");
}

TEST_F(StaticRegistryTest, LaterPassesRunOnlyNewEntriesAndEntriesAddedDuringAPass)
{
    RegisterRuntimeInitializeAndCleanup::Register(InitRegisteringLate, Clean, 0, (void*)"first");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init first", "init late"}));

    s_Trace.clear();
    RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, 3, (void*)"module");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init module"}));
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRegisteredCount(), 3);

    // After the teardown the same entries initialise again on the next start.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    s_Trace.clear();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // late (-5), first (0, registering one more late entry), module (3), then the new entry.
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init late", "init first", "init module", "init late"}));
}

TEST_F(StaticRegistryTest, RuntimeStaticSchemesCreateAtTheirTimeAndAreDestroyedByTheRegistry)
{
    static RuntimeStatic<Counted> now(kMemDefault), withRegistry(kMemDefault), onFirstUse(kMemDefault);
    now.Setup("Area", "Now", kInitializeNow, 0);
    withRegistry.Setup("Area", "WithRegistry", kInitializeWithRegistry, 0);
    onFirstUse.Setup(nullptr, "an object name far longer than thirty-one characters", kInitializeOnFirstUse, 0);
    EXPECT_FALSE(now.IsNull());
    EXPECT_TRUE(withRegistry.IsNull());
    EXPECT_STREQ(onFirstUse.GetAreaName(), "");
    EXPECT_STREQ(onFirstUse.GetObjectName(), "an object name far longer than ");

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_FALSE(withRegistry.IsNull());
    EXPECT_EQ(withRegistry->value, 7);
    EXPECT_TRUE(onFirstUse.IsNull());
    onFirstUse.Initialize();
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(onFirstUse.Get()) % 16, 0u);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(now.IsNull() && withRegistry.IsNull() && onFirstUse.IsNull());
}

TEST_F(StaticRegistryTest, RegisteringBeyondTheFixedBudgetEndsTheProcess)
{
    for (int i = 0; i < RegisterRuntimeInitializeAndCleanup::kMaxCallbacks; ++i)
        RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, 0, (void*)"filler");
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRegisteredCount(), 350);
    EXPECT_DEATH(RegisterRuntimeInitializeAndCleanup::Register(Init, Clean, 0, nullptr), "increase kMaxCallbacks");
}
