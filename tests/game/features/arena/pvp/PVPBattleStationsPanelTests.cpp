// The arena battle stations on the UI harness, against the loopback game server: the eligible
// ships and their cycling, the working setup against the saved one, saving and leaving, the
// stations editor's seating, the picker's filter and order, the bonus colour, and a division that
// admits none of the captain's ships. Every path ends with the UI unlocked.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::ArenaRequest;
using ReravUveruv::GameObject;

class PVPBattleStationsTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        division = ScriptRuntime::New<Division>();
        division->id = 4;
        division->minShipRarity = 1;
        division->maxShipRarity = 3;
        division->maxCrewRarity = 4;
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        // Eligible: 71 (3 stations), 73 (2 stations), 74 (4 stations); 72 is of rarity 5.
        const int32_t ships[][3] = {{71, 2, 3}, {72, 5, 3}, {73, 1, 2}, {74, 3, 4}};
        for (const auto& ship : ships)
            AddShip(ship[0], ship[1], ship[2]);
        for (int i = 0; i < 5; ++i)
            AddCrew(300 + i, "crew " + std::to_string(i), 3);
        canvas = MakeCanvas("canvas")->get_gameObject();
        server.Route("POST", Request::kSetShipSetupPath, {{200, GameServerDouble::PlainReply(""), {}}});
        for (const char* method : {"GET", "POST"})
            server.Route(method, Request::kOpponentsPath, {{200, GameServerDouble::PlainReply("\"opponents\":[]"), {}}});
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        panel = nullptr;
        match = nullptr;
        division = nullptr;
        canvas = nullptr;
        ItemScreensWorld::TearDown();
    }
    Ref<Ship> AddShip(int32_t id, int32_t rarity, int32_t stations)
    {
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->id = id;
        ship->rarity = rarity;
        ship->name = String("ship " + std::to_string(id));
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(stations);
        for (int s = 0; s < stations; ++s)
        {
            const Ref<Slot> slot = ScriptRuntime::New<Slot>();
            slot->skill = Skill(s + 1);
            (*ship->battleStations)[s] = slot;
        }
        captain->ships->Add(ship);
        return ship;
    }
    Ref<OwnedCrew> AddCrew(int32_t id, const std::string& name, int32_t maxRarity)
    {
        const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = id;
        crew->name = String(name);
        crew->maxRarity = maxRarity;
        captain->crew->Add(crew);
        return crew;
    }
    static void GiveSkill(const Ref<Crew>& crew, Skill skill, int32_t core)
    {
        if (!crew->skills)
            crew->skills = ScriptRuntime::New<Crew::SkillDictionary>();
        const Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
        value->core = core;
        crew->skills->set_Item(SkillUtil::ToString(skill), value);
    }
    Ref<ShipBattleActionDisplay> Tile(const Ref<GameObject>& parent) { return MakeRect("tile", parent)->AddComponent<ShipBattleActionDisplay>(); }
    Ref<PVPBattleStationsPanel> MakeStations()
    {
        match = MakePanel<PVPMatchPanel>("PVPMatch");
        panel = MakePanel<PVPBattleStationsPanel>("PVPStations");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        panel->nextShipButton = MakeButton("next", root);
        panel->previousShipButton = MakeButton("previous", root);
        panel->closeButton = MakeButton("close", root);
        panel->content = MakeRect("content", root);
        panel->display = MakeRect("display", root)->AddComponent<PVPBattleStationsDisplay>();
        panel->display->actionTiles = ScriptRuntime::New<ScriptRuntime::List<Ref<ShipBattleActionDisplay>>>();
        panel->display->stationTiles = ScriptRuntime::New<ScriptRuntime::List<Ref<ShipBattleActionDisplay>>>();
        for (int i = 0; i < 3; ++i)
            panel->display->actionTiles->Add(Tile(panel->display->get_gameObject()));
        for (int i = 0; i < 4; ++i)
        {
            const Ref<ShipBattleActionDisplay> tile = Tile(panel->display->get_gameObject());
            tile->styledGraphic = tile->get_gameObject()->AddComponent<ReravUveruv::UI::Image>();
            panel->display->stationTiles->Add(tile);
        }
        RunFrames(1);
        return panel;
    }
    void Enter()
    {
        PVPBattleStationsPanel::Open(division);
        RunFrames(1);
    }
    void SaveSetup(int32_t shipId, std::vector<int32_t> crewIds)
    {
        division->shipSetup = ScriptRuntime::New<ShipSetup>();
        division->shipSetup->shipId = shipId;
        division->shipSetup->crewIds = ScriptRuntime::NewArray<int32_t>(crewIds.size());
        for (size_t i = 0; i < crewIds.size(); ++i)
            (*division->shipSetup->crewIds)[int32_t(i)] = crewIds[i];
    }
    int32_t ShownShip() const { return panel->editSetup && panel->editSetup->ship ? panel->editSetup->ship->id : 0; }
    Ref<Crew> CrewAt(int32_t slot) const { return panel->editSetup->roster->GetCrew(slot); }
    Ref<OwnedCrew> Member(int i) const { return (*captain->crew)[i]; }

    Ref<Division> division;
    Ref<GameObject> canvas;
    Ref<PVPBattleStationsPanel> panel;
    Ref<PVPMatchPanel> match;
};

TEST_F(PVPBattleStationsTest, OnlyEligibleShipsAreOfferedAndCyclingWraps)
{
    MakeStations();
    captain->currentShipId = 72; // not admitted: the first eligible ship instead
    Enter();
    ASSERT_TRUE(panel->get_Entered());
    ASSERT_EQ(panel->eligibleShips.size(), 3u);
    EXPECT_EQ(ShownShip(), 71);
    EXPECT_TRUE(panel->nextShipButton->get_interactable());
    EXPECT_TRUE(panel->IsDirty()) << "a new setup always counts as changed";
    const struct
    {
        int32_t direction, expected;
    } steps[] = {{-1, 74}, {1, 71}, {1, 73}, {1, 74}, {1, 71}};
    for (const auto& step : steps)
    {
        panel->OnShipChange(step.direction);
        EXPECT_EQ(ShownShip(), step.expected) << step.direction;
    }
    panel->Close();
    RunFrames(1);

    captain->currentShipId = 73;
    Enter();
    EXPECT_EQ(ShownShip(), 73) << "the current ship, when the division admits it";
    EXPECT_EQ(panel->display->stationCount, 2);
    panel->Close();
    RunFrames(1);

    division->maxShipRarity = 1;
    Enter();
    EXPECT_EQ(panel->eligibleShips.size(), 1u);
    EXPECT_FALSE(panel->nextShipButton->get_interactable());
    EXPECT_FALSE(panel->previousShipButton->get_interactable());
    panel->Close();
    RunFrames(1);

    // None admitted: the panel closes with a log line.
    division->minShipRarity = 9;
    const int errors = ErrorLines("admits none");
    Enter();
    EXPECT_EQ(ErrorLines("admits none"), errors + 1);
    EXPECT_FALSE(panel->get_Entered());

    const int opens = ErrorLines("no division");
    PVPBattleStationsPanel::Open(nullptr);
    EXPECT_EQ(ErrorLines("no division"), opens + 1);
}

TEST_F(PVPBattleStationsTest, TheEditorSeatsMovesAndEmptiesStationsAndChangingShipKeepsCrewByIndex)
{
    SaveSetup(74, {300, 301, 0, 303});
    MakeStations();
    Enter();
    EXPECT_EQ(ShownShip(), 74);
    EXPECT_FALSE(panel->IsDirty()) << "two inflations of the saved setup";
    const Ref<PVPBattleStationsDisplay> display = panel->display;
    EXPECT_EQ(display->actionCount, 0);
    EXPECT_EQ(display->stationCount, 4);
    EXPECT_EQ(display->selectedIndex, 0);

    // Seating a crew member of another station moves it.
    display->OnSlotClick(2, false);
    display->OnCrewSelected(Member(0));
    EXPECT_EQ(CrewAt(2), Member(0));
    EXPECT_EQ(CrewAt(0), nullptr);
    EXPECT_TRUE(panel->IsDirty());
    // Back where it was: clean again.
    display->OnSlotClick(0, false);
    display->OnCrewSelected(Member(0));
    EXPECT_FALSE(panel->IsDirty());

    // The picker's deselect empties the station; a pick on a ship-action tile does nothing.
    display->OnSlotClick(1, false);
    display->OnCrewSelected(nullptr);
    EXPECT_EQ(CrewAt(1), nullptr);
    display->OnSlotClick(0, true);
    display->OnCrewSelected(Member(4));
    EXPECT_FALSE(panel->editSetup->roster->Contains(Member(4)));

    // A ship with two stations keeps the crew of station 3 in the roster, unshown and unsent.
    panel->OnShipChange(1); // 74 -> 71 (3 stations)
    panel->OnShipChange(1); // -> 73 (2 stations)
    EXPECT_EQ(ShownShip(), 73);
    EXPECT_EQ(display->stationCount, 2);
    EXPECT_EQ(CrewAt(3), Member(3));
    EXPECT_FALSE((*display->stationTiles)[2]->get_gameObject()->get_activeSelf());
    panel->OnEngageClick();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kSetShipSetupPath) == 1 && !UIMgr::get_Instance()->get_IsUILocked(); }));
    const auto form = FormOf(Request::kSetShipSetupPath);
    size_t crewKeys = 0;
    for (const auto& [key, value] : form)
        crewKeys += value == "303" || value == "300";
    EXPECT_EQ(crewKeys, 1u) << "station 0 is sent, station 3 is not on this ship";
    RunFrames(1);
    EXPECT_TRUE(match->get_Entered()) << "the save returns to the match panel";
    EXPECT_TRUE(WaitUntil([&] { return !match->refreshing; })) << "its opponents arrived";
    match->Close();
    RunFrames(1);
}

TEST_F(PVPBattleStationsTest, ASavedSetupWithUnknownCrewAndTooManyIndicesShowsItsGaps)
{
    SaveSetup(71, {999, 301, 302, 303, 304, 300, 301}); // 999 unknown; indices 5 and 6 past the roster
    MakeStations();
    Enter();
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(ShownShip(), 71);
    EXPECT_EQ(CrewAt(0), nullptr) << "an unmatched id leaves its station empty";
    EXPECT_EQ(CrewAt(1), Member(1));
    EXPECT_EQ(panel->display->stationCount, 3);
    EXPECT_FALSE(panel->IsDirty());

    // An unowned saved ship: the working setup takes the first eligible ship.
    panel->Close();
    RunFrames(1);
    SaveSetup(555, {300});
    Enter();
    EXPECT_EQ(ShownShip(), 71);
    EXPECT_TRUE(panel->IsDirty());
}

TEST_F(PVPBattleStationsTest, SavingSendsOnlyChangesAndAFailedSaveKeepsTheWorkingSetup)
{
    SaveSetup(71, {300});
    MakeStations();
    Enter();
    bool ran = false;
    panel->SaveAndThen([&] { ran = true; });
    EXPECT_TRUE(ran) << "unchanged: at once";
    EXPECT_EQ(CallsTo(Request::kSetShipSetupPath), 0u);

    server.Route("POST", Request::kSetShipSetupPath, {{500, "", {}}});
    panel->display->OnSlotClick(1, false);
    panel->display->OnCrewSelected(Member(2));
    ran = false;
    panel->SaveAndThen([&] { ran = true; });
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_FALSE(ran) << "a failed save runs nothing";
    EXPECT_EQ(CrewAt(1), Member(2)) << "the working setup is kept";
    EXPECT_TRUE(panel->IsDirty());
    EXPECT_TRUE(panel->get_Entered());
}

TEST_F(PVPBattleStationsTest, ThePickerOffersIdleAndSeatedCrewWithinTheCapInStationSkillOrder)
{
    MakeStations();
    Enter();
    const Ref<PVPBattleStationsDisplay> display = panel->display;
    Member(1)->passiveLocation.status = CrewPassiveStatus::OnBattleStation;
    Member(2)->passiveLocation.status = CrewPassiveStatus(1);
    Member(3)->maxRarity = 5;
    const bool offered[] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(display->ValidateCrew(Member(i)), offered[i]) << i;

    // Station 1 takes skill 2: highest first, ties by name descending.
    display->OnSlotClick(1, false);
    EXPECT_EQ(display->SkillForCurrentSlot(), Skill(2));
    const int32_t values[] = {50, 80, 50, 10, 50};
    for (int i = 0; i < 5; ++i)
        GiveSkill(Member(i), Skill(2), values[i]);
    std::vector<Ref<Game::Crew>> sorted;
    for (int i = 0; i < 5; ++i)
        sorted.push_back(Member(i));
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Ref<Game::Crew>& a, const Ref<Game::Crew>& b) { return display->CompareCrew(a, b) < 0; });
    const int32_t order[] = {301, 304, 302, 300, 303};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sorted[size_t(i)]->id, order[i]) << i;
    display->OnSlotClick(0, true);
    EXPECT_EQ(display->SkillForCurrentSlot(), Skill(1)) << "a ship-action tile: station 0's skill";

    // The bonus colour needs the station's skill and a ship bonus.
    Member(0)->shipBonus = ScriptRuntime::New<CrewShipBonus>();
    Member(0)->shipBonus->accuracy = 5;
    Member(0)->shipBonus->evasion = Member(0)->shipBonus->critChance = Member(0)->shipBonus->critBonus = 0;
    GiveSkill(Member(0), Skill(1), 40);
    display->OnSlotClick(0, false);
    display->OnCrewSelected(Member(0));
    ASSERT_GE(display->bonusShown.size(), 2u);
    EXPECT_TRUE(display->bonusShown[0]);
    display->OnSlotClick(2, false); // skill 3, which crew 0 lacks
    display->OnCrewSelected(Member(0));
    EXPECT_FALSE(display->bonusShown[2]);
    EXPECT_FALSE(display->bonusShown[0]) << "moved away";
}
}
}
