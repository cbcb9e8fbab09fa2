// The engine-wide callback registry: 42 lists by position, each at most 64 callbacks, called in
// registration order with the count re-read after each call.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}
void A() { Trace().push_back("A"); }
void B() { Trace().push_back("B"); }
void C() { Trace().push_back("C"); }

void Logged(const std::string& message, const std::string&, int type, bool)
{
    Trace().push_back(std::to_string(type) + " " + message);
}

size_t Position(const void* list)
{
    const size_t offset = size_t(static_cast<const char*>(list) - reinterpret_cast<const char*>(&GlobalCallbacks::Get()));
    return offset / sizeof(GlobalCallbacks::Plain);
}

class GlobalCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Trace().clear();
        list.Clear();
    }
    void TearDown() override { list.Clear(); }
    GlobalCallbacks::Plain& list = GlobalCallbacks::Get().unused15;
};
}

TEST(GlobalCallbacks, ListsSitAtTheirPositions)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(3u, Position(&callbacks.didDestroyWorld));
    EXPECT_EQ(8u, Position(&callbacks.cleanupAfterLoad));
    EXPECT_EQ(10u, Position(&callbacks.initializedPreloadedPlugins));
    EXPECT_EQ(12u, Position(&callbacks.initializedEngineGraphics));
    EXPECT_EQ(13u, Position(&callbacks.shutdownBeforeCleanupAllObjects));
    EXPECT_EQ(20u, Position(&callbacks.playerPauseChanged));
    EXPECT_EQ(21u, Position(&callbacks.beforePlayerCleanup));
    EXPECT_EQ(24u, Position(&callbacks.exitPlayMode));
    EXPECT_EQ(28u, Position(&callbacks.rendererCullingOutputReady[0]));
    EXPECT_EQ(35u, Position(&callbacks.rendererCullingOutputReady[7]));
    EXPECT_EQ(38u, Position(&callbacks.rendererCullingOutputReady[10]));
    EXPECT_EQ(39u, Position(&callbacks.logMessage));
    EXPECT_EQ(41u, Position(&callbacks.gfxDeviceEvent));
}

TEST_F(GlobalCallbacksTest, OrderDuplicatesAndUnregister)
{
    list.Register(&A);
    list.Register(&B);
    list.Register(&A);
    list.Register(&C);
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "C"}), Trace());

    list.Unregister(&A); // only the first A
    list.Unregister(&B); // the middle entry: the others keep their order
    list.Unregister(&B); // absent: nothing changes
    Trace().clear();
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Trace());
}

TEST_F(GlobalCallbacksTest, SixtyFifthRegistrationIsRefused)
{
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    GlobalCallbacks::Get().logMessage.Register(&Logged);
    for (int i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(list.Register(&A));
    EXPECT_FALSE(list.Register(&B));
    GlobalCallbacks::Get().logMessage.Unregister(&Logged);
    SetConsoleFile(nullptr);
    std::fclose(quiet);

    EXPECT_EQ(64u, list.Count());
    ASSERT_EQ(1u, Trace().size());
    // A failed check (0x11) is reported with the error type, which takes precedence.
    EXPECT_EQ(std::to_string(LogType_Error) + " Callback registration failed. Increase kMaxCallback.", Trace()[0]);
    Trace().clear();
    list.Invoke();
    EXPECT_EQ(64u, Trace().size());
}

TEST_F(GlobalCallbacksTest, CountIsReadAgainAfterEachCall)
{
    static GlobalCallbacks::Plain* s_List;
    s_List = &list;
    // A callback that adds C while the list runs: C is called in the same pass.
    list.Register([] {
        Trace().push_back("adds C");
        s_List->Register(&C);
    });
    list.Register(&A);
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"adds C", "A", "C"}), Trace());

    list.Clear();
    Trace().clear();
    static void (*s_Self)();
    s_Self = [] {
        Trace().push_back("leaves");
        s_List->Unregister(s_Self);
    };
    list.Register(s_Self);
    list.Register(&A);
    list.Register(&B);
    list.Invoke();
    // One that removes itself: the later entries move forward and the pass goes on from the next
    // position, so the entry that moved into its place waits for the next pass.
    EXPECT_EQ((std::vector<std::string>{"leaves", "B"}), Trace());
    EXPECT_EQ(2u, list.Count());
}

TEST_F(GlobalCallbacksTest, ListsCarryTheirArguments)
{
    static std::vector<std::string> s_Seen;
    s_Seen.clear();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    auto pause = +[](bool paused) { s_Seen.push_back(paused ? "paused" : "running"); };
    auto unload = +[](int scene) { s_Seen.push_back("unload " + std::to_string(scene)); };
    callbacks.playerPauseChanged.Register(pause);
    callbacks.didUnloadScene.Register(unload);
    callbacks.playerPauseChanged.Invoke(true);
    callbacks.didUnloadScene.Invoke(7);
    callbacks.playerPauseChanged.Invoke(false);
    callbacks.playerPauseChanged.Unregister(pause);
    callbacks.didUnloadScene.Unregister(unload);
    EXPECT_EQ((std::vector<std::string>{"paused", "unload 7", "running"}), s_Seen);
}
