// The plug-in interface registry, the graphics interface and its device-event callback list.

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/PluginInterface/PluginInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Heard;
std::vector<std::string> s_Logged;

void OnLog(const std::string& message, const std::string&, int, bool) { s_Logged.push_back(message); }
void HearA(KorvoGfxDeviceEventType event) { s_Heard.push_back("a" + std::to_string(event)); }
void HearB(KorvoGfxDeviceEventType event) { s_Heard.push_back("b" + std::to_string(event)); }
void HearC(KorvoGfxDeviceEventType event) { s_Heard.push_back("c" + std::to_string(event)); }

class PluginInterface : public ::testing::Test
{
protected:
    PluginInterface()
    {
        s_Heard.clear();
        s_Logged.clear();
        ClearPluginRecordsForTests();
        GlobalCallbacks::Get().gfxDeviceEvent.Clear();
        GlobalCallbacks::Get().logMessage.Register(&OnLog);
        InitializeKorvoInterfaceRegistry();
        InitializeKorvoGraphicsInterface();
        interfaces = GetKorvoInterfaces();
        graphics = static_cast<IKorvoGraphics*>(interfaces->GetInterface(IKorvoGraphicsGUID()));
    }
    ~PluginInterface() override
    {
        CleanupKorvoInterfaceRegistry();
        GlobalCallbacks::Get().logMessage.Unregister(&OnLog);
        GlobalCallbacks::Get().gfxDeviceEvent.Clear();
        ClearPluginRecordsForTests();
    }

    IKorvoInterfaces* interfaces = nullptr;
    IKorvoGraphics* graphics = nullptr;
};
} // namespace

TEST_F(PluginInterface, IdentifiersOrderByHighThenLowHalf)
{
    struct Case
    {
        KorvoInterfaceGUID a, b;
        bool less;
    };
    const Case cases[] = {
        {{1, 9}, {2, 0}, true},
        {{2, 0}, {1, 9}, false},
        {{5, 1}, {5, 2}, true},
        {{5, 2}, {5, 1}, false},
        {{5, 2}, {5, 2}, false},
        {{0x8000000000000000ULL, 0}, {1, 0}, false}, // unsigned halves
        {{3, 1}, {3, 0xFFFFFFFFFFFFFFFFULL}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.a.high << ":" << c.a.low << " < " << c.b.high << ":" << c.b.low;
}

TEST_F(PluginInterface, ASecondRegistrationKeepsTheFirst)
{
    IKorvoInterface first, second, neighbour;
    const KorvoInterfaceGUID id(7, 7);
    interfaces->RegisterInterface(id, &first);
    interfaces->RegisterInterface(id, &second);
    interfaces->RegisterInterface(KorvoInterfaceGUID(7, 8), &neighbour);
    EXPECT_EQ(interfaces->GetInterface(id), &first);
    EXPECT_EQ(interfaces->GetInterface(KorvoInterfaceGUID(7, 8)), &neighbour);
    EXPECT_EQ(interfaces->GetInterface(KorvoInterfaceGUID(8, 7)), nullptr);
    // The graphics interface cannot be displaced either.
    interfaces->RegisterInterface(IKorvoGraphicsGUID(), &second);
    EXPECT_EQ(interfaces->GetInterface(IKorvoGraphicsGUID()), graphics);

    CleanupKorvoInterfaceRegistry();
    EXPECT_EQ(GetInterfaceImpl(id), nullptr);
}

TEST_F(PluginInterface, GraphicsInterfaceReportsTheRendererOfTheInitialiseEvent)
{
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(interfaces->GetInterface(KorvoInterfaceGUID(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL)), graphics);
    EXPECT_EQ(graphics->GetRenderer(), 0);
    graphics->RegisterDeviceEventCallback(&HearA);
    PluginsSetGraphicsDevice(nullptr, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(graphics->GetRenderer(), 11);
    PluginsSetGraphicsDevice(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"a0", "a1"}));
    graphics->UnregisterDeviceEventCallback(&HearA);
    PluginsSetGraphicsDevice(nullptr, 16, kGfxDeviceEventInitialize);
    EXPECT_EQ(s_Heard.size(), 2u);
    EXPECT_EQ(graphics->GetRenderer(), 16);
}

TEST_F(PluginInterface, CallbackListKeepsOrderHoldsSixtyFourAndRunsDuplicates)
{
    graphics->RegisterDeviceEventCallback(&HearA);
    graphics->RegisterDeviceEventCallback(&HearB);
    graphics->RegisterDeviceEventCallback(&HearC);
    graphics->UnregisterDeviceEventCallback(&HearB);
    graphics->RegisterDeviceEventCallback(&HearA);
    graphics->UnregisterDeviceEventCallback(&HearB); // no longer there: nothing happens
    PluginsSetGraphicsDevice(nullptr, 8, kGfxDeviceEventInitialize);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"a0", "c0", "a0"}));

    const CallbackArrayBase<void (*)(int)>& list = GlobalCallbacks::Get().gfxDeviceEvent;
    while (list.Count() < 64)
        graphics->RegisterDeviceEventCallback(&HearC);
    EXPECT_TRUE(s_Logged.empty());
    graphics->RegisterDeviceEventCallback(&HearB);
    EXPECT_EQ(list.Count(), 64u);
    ASSERT_EQ(s_Logged.size(), 1u);
    EXPECT_EQ(s_Logged[0], "Callback registration failed. Increase kMaxCallback.");
    s_Heard.clear();
    PluginsSetGraphicsDevice(nullptr, 8, kGfxDeviceEventShutdown);
    EXPECT_EQ(s_Heard.size(), 64u);
    EXPECT_EQ(std::count(s_Heard.begin(), s_Heard.end(), "b1"), 0);
}
