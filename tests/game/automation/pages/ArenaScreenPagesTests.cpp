// The cadet and arena pages on the screens the panels scene holds: each member the suites use finds
// its control in the built screen, and the ticket counters read and tap through to the currency's
// exchange.
#include "tests/Shared/game/automation/PageRig.h"

#include "game/features/store/PurchasePopup.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/ArenaScreens.h"
#include "game/ui/screens/CadetScreens.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;
namespace Screens = Game::Screens;

class ArenaScreenPagesTest : public PageRig
{
protected:
    void TearDown() override
    {
        built.clear();
        PageRig::TearDown();
    }
    const Screens::BuiltScreen& Keep(Screens::BuiltScreen screen)
    {
        built.push_back(std::move(screen));
        return built.back();
    }
    static std::vector<std::string> NamesOf(const Pages::GameObjects& objects)
    {
        std::vector<std::string> names;
        for (const GameObjectRef& object : objects)
            names.push_back(object->get_name().ToUTF8());
        return names;
    }
    std::deque<Screens::BuiltScreen> built; // references stay valid as screens are added
};

TEST_F(ArenaScreenPagesTest, TheArenaPagesFindTheirControlsOnTheBuiltScreens)
{
    const Screens::BuiltScreen& divisionsScreen = Keep(Screens::BuildPvpDivisionsPanel(Screens::ScreenStyle(), canvas));
    const Screens::BuiltScreen& matchScreen = Keep(Screens::BuildPVPMatchPanel(Screens::ScreenStyle(), canvas));
    const Screens::BuiltScreen& stationsScreen = Keep(Screens::BuildPVPBattleStationsPanel(Screens::ScreenStyle(), canvas));
    const Ref<PvpDivisionsPanel> divisions = divisionsScreen.root->GetComponent<PvpDivisionsPanel>();
    const Ref<PVPMatchPanel> match = matchScreen.root->GetComponent<PVPMatchPanel>();
    const Ref<PVPBattleStationsPanel> stations = stationsScreen.root->GetComponent<PVPBattleStationsPanel>();
    ASSERT_TRUE(divisions && match && stations);
    ASSERT_EQ(PvpDivisionsPanelTestObject::get_primary().Get(), divisions.Get()) << "registered as it woke";

    // Divisions: the items carry their component; the first item's own button opens its match.
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_divisions().size(), size_t(Screens::kArenaDivisionItems));
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_commanderDivision().Get(), (*divisions->items)[0]->opponentsButton.Get());
    EXPECT_EQ(PvpDivisionsPanelTestObject::get_button_close().Get(), divisions->closeButton.Get());

    // Match: the top bar's match ticket counter, the fight buttons by their plain name.
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_battleStations().Get(), match->battleStationsButton.Get());
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_close().Get(), match->closeButton.Get());
    const Ref<TopHudBar> bar = ReravUveruv::As<TopHudBar>(match->topBar.Get());
    ASSERT_TRUE(bar && bar->ticketsButton);
    EXPECT_EQ(bar->ticketsButton->currency, int32_t(Currency::MatchTickets));
    EXPECT_TRUE(bar->showTickets);
    EXPECT_EQ(PVPMatchPanelTestObject::get_button_tickets().Get(), bar->ticketsButton->get_gameObject().Get());
    bar->ticketsButton->balanceText->set_text(ScriptRuntime::String("12"));
    EXPECT_EQ(PVPMatchPanelTestObject::get_number_currentTickets(), 12);
    for (int32_t i = 0; i < match->EntryCount(); ++i)
        (*match->opponentItems)[i]->get_gameObject()->SetActive(true); // as the opponents arrive
    const Pages::GameObjects fights = PVPMatchPanelTestObject::get_button_opponentChoices();
    ASSERT_EQ(int32_t(fights.size()), match->fightButtons->Count());
    for (size_t i = 0; i < fights.size(); ++i)
        EXPECT_EQ(fights[i].Get(), (*match->fightButtons)[int32_t(i)]->get_gameObject().Get()) << i;

    // Battle stations: the station tiles are the slots; the back key's button is the close button.
    EXPECT_EQ(NamesOf(PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot()),
              (std::vector<std::string>{"StationSlot.0", "StationSlot.1", "StationSlot.2", "StationSlot.3"}));
    (*stations->display->stationTiles)[3]->get_gameObject()->SetActive(false); // a ship of three stations
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot().size(), 3u);
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_button_engage().Get(), stations->engageButton.Get());
    stations->Start(); // the back key takes the close button as the panel starts
    EXPECT_EQ(PVPBattleStationsPanelTestObject::get_button_close().Get(), stations->closeButton.Get());
    EXPECT_EQ(PVPBattleStationsDisplay::SizeOf(stations->display->stationButtons), Screens::kArenaStationSlots);
    EXPECT_TRUE(stations->display->picker);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ArenaScreenPagesTest, TheTicketCountersReadTheirCountAndATapAsksForTheirCurrencysExchange)
{
    const Screens::BuiltScreen& cadetScreen = Keep(Screens::BuildCadetChallengePanel(Screens::ScreenStyle(), canvas));
    const Screens::BuiltScreen& matchScreen = Keep(Screens::BuildPVPMatchPanel(Screens::ScreenStyle(), canvas));
    const Ref<CadetChallengePanel> cadet = cadetScreen.root->GetComponent<CadetChallengePanel>();
    ASSERT_TRUE(cadet && cadet->topBar && cadet->topBar->ticketsButton);
    EXPECT_EQ(cadet->topBar->ticketsButton->currency, int32_t(Currency::CadetTickets));
    EXPECT_EQ(CadetChallengePanelTestObject::get_button_tickets().Get(), cadet->topBar->ticketsButton->get_gameObject().Get());
    cadet->topBar->ticketsButton->balanceText->set_text(ScriptRuntime::String("6"));
    EXPECT_EQ(CadetChallengePanelTestObject::get_number_currentTickets(), 6);

    // Each counter's tap opens the exchange into its own tickets.
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    const Ref<TopHudBar> matchBar = ReravUveruv::As<TopHudBar>(matchScreen.root->GetComponent<PVPMatchPanel>()->topBar.Get());
    std::vector<Currency> exchanges;
    for (const Ref<TicketBalanceButton>& counter : {cadet->topBar->ticketsButton, matchBar->ticketsButton})
    {
        counter->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->Invoke();
        EXPECT_TRUE(purchase->get_Entered());
        exchanges.push_back(purchase->exchange);
        purchase->Close();
    }
    EXPECT_EQ(exchanges, (std::vector<Currency>{Currency::CadetTickets, Currency::MatchTickets}));
}

// The global tear-down after each test closes the HUD panels left open by their close buttons'
// name; the arena's suite starts each test from the HUD's arena marker, which the divisions or the
// match panel hide while open.
TEST_F(ArenaScreenPagesTest, TheTearDownClosesTheDivisionsOrTheMatchLeftOpen)
{
    const Screens::BuiltScreen& divisionsScreen = Keep(Screens::BuildPvpDivisionsPanel(Screens::ScreenStyle(), canvas));
    const Screens::BuiltScreen& matchScreen = Keep(Screens::BuildPVPMatchPanel(Screens::ScreenStyle(), canvas));
    const Ref<PvpDivisionsPanel> divisions = divisionsScreen.root->GetComponent<PvpDivisionsPanel>();
    const Ref<PVPMatchPanel> match = matchScreen.root->GetComponent<PVPMatchPanel>();
    ASSERT_TRUE(divisions && match);
    const Ref<GameHelperFunctions> help = host->AddComponent<GameHelperFunctions>();

    UIMgr::get_Instance()->GotoPanel<PvpDivisionsPanel>();
    ASSERT_TRUE(divisions->get_Entered());
    Run(help->CloseAnyOpenHUDPanels());
    EXPECT_FALSE(divisions->get_Entered());

    PVPMatchPanel::Open(ScriptRuntime::New<Division>());
    ASSERT_TRUE(match->get_Entered());
    Run(help->CloseAnyOpenHUDPanels());
    EXPECT_FALSE(match->get_Entered());
    EXPECT_TRUE(Failures().empty());
}

} // namespace
} // namespace DriverTests
