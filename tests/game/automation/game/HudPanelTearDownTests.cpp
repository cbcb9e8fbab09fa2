// The global tear-down after each test closes, by their close buttons' name, the panels that the
// HUD and the menu lead to and a failing test may leave open, on the screens the game builds.
#include "tests/Shared/game/automation/PageRig.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/game/GameMaster.h"
#include "game/core/account/AccessToken.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/ZelboWheel.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/screens/AccountScreens.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/ui/screens/GauntletScreens.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ItemScreens.h"
#include "game/ui/screens/MailScreens.h"
#include "game/ui/screens/StoreScreens.h"
#include "game/ui/screens/ZelboWheelScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;
namespace Screens = Game::Screens;

class HudPanelTearDownTest : public PageRig
{
protected:
    // The panels' requests go to a local server that knows none of them; the account screens read
    // the platform service's address and client.
    void SetUp() override
    {
        PageRig::SetUp();
        config = std::make_unique<GameTests::GameServerConfig>(server.BaseUrl(), std::string("\"") + Protocol::OAuth::kServiceAddressKey + "\":\"" +
                                                                                      server.BaseUrl() + "\",\"" + Protocol::OAuth::kClientIdField + "\":\"game\"");
        AccessToken::TokenInstance = AccessToken::New(ScriptRuntime::String("tok"), ScriptRuntime::String("r"), 864000000);
    }
    void TearDown() override
    {
        AccessToken::TokenInstance = nullptr;
        PageRig::TearDown();
        config.reset();
    }
    static std::vector<Ref<ReravUveruv::GameObject>> ShownCloses()
    {
        std::vector<Ref<ReravUveruv::GameObject>> shown;
        if (const auto found = Driver::FindAll(By::Name, ScriptRuntime::String(Protocol::AutomationGame::kHudPanelCloseName), false))
            for (const Ref<ReravUveruv::GameObject>& close : *found)
                if (Driver::IsActiveVisibleAndInteractable(close))
                    shown.push_back(close);
        return shown;
    }
    // The panel's requests answered (the server's refusals end in the error popup, closed here as
    // the runner's error check does), the UI unlocked. A refusal can come a round later on a slow
    // machine, and an error popup left up would keep the tear-down from clicking.
    void Settle()
    {
        for (int round = 0; round < 10; ++round)
        {
            for (int i = 0; i < 1500 && UIMgr::get_Instance()->get_IsUILocked(); ++i)
            {
                RunFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            Seconds(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RunFrames(2);
            const Ref<UIPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
            if (!(error && error->get_Entered()) && !UIMgr::get_Instance()->get_IsUILocked())
                break;
            if (error && error->get_Entered())
                error->Close();
        }
        Seconds(1);
    }
    GameTests::GameServerDouble server;
    std::unique_ptr<GameTests::GameServerConfig> config;
};

// A panel of T built by its screen builder (under the canvas where it takes a parent), opened by
// the UI manager as the HUD and the menu open it.
struct Case
{
    const char* name;
    std::function<Screens::BuiltScreen(const Ref<ReravUveruv::GameObject>& canvas)> build;
    std::function<Ref<UIPanel>(const Screens::BuiltScreen&)> panel;
    std::function<void()> open;
};

template <class T>
Case Of(const char* name, std::function<Screens::BuiltScreen(const Ref<ReravUveruv::GameObject>&)> build)
{
    return {name, std::move(build), [](const Screens::BuiltScreen& screen) { return Ref<UIPanel>(screen.root->GetComponent<T>().Get()); },
            [] { UIMgr::get_Instance()->GotoPanel<T>(); }};
}

TEST_F(HudPanelTearDownTest, TheTearDownClosesEachPanelLeftOpenAndLeavesItClosed)
{
    using Canvas = Ref<ReravUveruv::GameObject>;
    const Screens::ScreenStyle style;
    const std::vector<Case> cases = {
        Of<GauntletPanel>("gauntlet",
                          [&](const Canvas& c) {
                              const Ref<ReravUveruv::GameObject> templates = Screens::NewPanel("GauntletTemplates", c);
                              templates->SetActive(false);
                              return Screens::BuildGauntletPanel(style, templates);
                          }),
        Of<GauntletOpponentsPanel>("gauntlet opponents", [&](const Canvas&) { return Screens::BuildGauntletOpponentsPanel(style, 2); }),
        Of<CadetChallengePanel>("cadet challenge", [&](const Canvas& c) { return Screens::BuildCadetChallengePanel(style, c); }),
        Of<CharacterPanel>("character", [&](const Canvas&) { return Screens::BuildCharacterScreen(style); }),
        Of<CrewDetailsPanel>("crew details", [&](const Canvas& c) { return Screens::BuildCrewDetailsPanel(style, Screens::TileRefs::Full, c); }),
        Of<ItemsInventoryPanel>("items inventory", [&](const Canvas& c) { return Screens::BuildItemsInventoryPanel(style, Screens::TileRefs::Full, c); }),
        Of<StoreFront>("store front", [&](const Canvas&) { return Screens::BuildStoreFront(style); }),
        Of<CurrencyStorePanel>("currency store", [&](const Canvas&) { return Screens::BuildCurrencyStorePanel(style); }),
        Of<ConsumableStorePanel>("consumable store", [&](const Canvas&) { return Screens::BuildConsumableStorePanel(style); }),
        Of<HonorStorePanel>("honor hall", [&](const Canvas&) { return Screens::BuildHonorStorePanel(style); }),
        Of<ZelboWheelPanel>("wheel", [&](const Canvas&) { return Screens::BuildZelboWheelPanel(style); }),
        Of<MenuPanel>("menu", [&](const Canvas&) { return Screens::BuildMenuPanel(style); }),
        Of<SettingsPanel>("settings", [&](const Canvas&) { return Screens::BuildSettingsPanel(style); }),
        Of<UpdateAccountPanel>("registration", [&](const Canvas&) { return Screens::BuildUpdateAccountScreen(style, false); }),
        Of<MailPanel>("mail", [&](const Canvas&) { return Screens::BuildMailPanel(style); }),
    };
    const Ref<GameHelperFunctions> help = host->AddComponent<GameHelperFunctions>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Screens::BuiltScreen screen = c.build(canvas);
        const Ref<UIPanel> panel = c.panel(screen);
        ASSERT_TRUE(panel);
        c.open();
        Settle();
        EXPECT_TRUE(panel->get_Entered());
        const std::vector<Ref<ReravUveruv::GameObject>> closes = ShownCloses();
        EXPECT_EQ(closes.size(), 1u) << "its close button carries the name";
        Run(help->CloseAnyOpenHUDPanels());
        Settle();
        EXPECT_FALSE(panel->get_Entered()) << "left open";
        // Another tear-down leaves it closed.
        Run(help->CloseAnyOpenHUDPanels());
        Settle();
        EXPECT_FALSE(panel->get_Entered()) << "opened again";
        ReravUveruv::Object::DestroyImmediate(screen.root);
        Seconds(1);
    }
    EXPECT_TRUE(Failures().empty());
}

} // namespace
} // namespace DriverTests
