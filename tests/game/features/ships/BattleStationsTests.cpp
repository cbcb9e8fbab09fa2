// The battle stations: the captain's five-slot roster, and the stations display on the UI harness
// with the crew picker and action tiles its screen builders make, against the loopback game
// server: the slots a ship shows, the picker's filter, and optimistic seats and removals with
// their rollbacks, also when the player moved on before the refusal arrived.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/TileScreens.h"

#include "Runtime/Misc/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Path = Protocol::BattleStationsRequest;
using GameTests::GameServerDouble;
constexpr const char* kToken = "stations-token";

Ref<OwnedCrew> NewCrew(int32_t id, const char* name, int32_t core)
{
    Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
    crew->Init();
    crew->id = id;
    crew->symbol = crew->name = crew->shortName = String(name);
    crew->skills = Crew::SkillDictionary::New();
    Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
    value->core = core;
    crew->skills->set_Item(SkillUtil::ToString(Skill(1)), value);
    crew->action = ScriptRuntime::New<UnitAction>();
    crew->action->crewId = id;
    crew->action->name = String(name);
    return crew;
}

class BattleStationsTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameParticles>();
        prefs = std::make_unique<GameTests::GamePrefs>();
        resources = ProduceObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, resources);
        server.SetToken(kToken);
        namespace Key = Protocol::ConfigKey;
        configAsset = GameTests::AddTextAsset(*resources, Protocol::ConfigResource::kDefault,
                                              std::string("{\"") + Key::kGameServer + "\":\"" + server.BaseUrl() + "\",\"" +
                                                  Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile + "\":\"\"}");
        Config::Init();
        AccessToken::TokenInstance = AccessToken::New(String(kToken));

        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->id = 100;
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        for (auto [id, name, core] : {std::tuple{1, "Alda", 30}, {2, "Bren", 90}, {3, "Cato", 60}, {4, "Dena", 10}})
            captain->crew->Add(NewCrew(id, name, core));
        ship = ScriptRuntime::New<Ship>();
        ship->Init();
        ship->id = 7;
        SetStations(3);
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
        captain->ships->Add(ship);
        captain->currentShipId = 7;
    }
    void TearDown() override
    {
        if (display)
            display->Cleanup();
        display = nullptr;
        picker = nullptr;
        built.clear();
        captain = nullptr;
        ship = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        SetManagerPtrInContext(kResourceManager, nullptr);
        if (::Object* asset = ::Object::IDToPointer(configAsset))
            DestroySingleObject(asset);
        DestroySingleObject(resources);
        ScriptRuntime::SafePoint();
        particles.reset();
        prefs.reset();
        GameUITest::TearDown();
    }
    void SetStations(int count)
    {
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            (*ship->battleStations)[size_t(i)] = ScriptRuntime::New<Slot>();
            (*ship->battleStations)[size_t(i)]->skill = Skill(1);
        }
    }
    Ref<Crew> CrewById(int32_t id) const
    {
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            if ((*captain->crew)[i]->id == id)
                return Ref<Crew>((*captain->crew)[i]);
        return nullptr;
    }
    // The strip: five slots, each with its button, an action tile and the three groups, and the
    // picker beside them.
    void BuildDisplay()
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        const Ref<ReravUveruv::GameObject> root = MakeRect("BattleStations", canvas);
        display = root->AddComponent<BattleStationsDisplay>();
        built.push_back(Screens::BuildCrewPicker(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas));
        picker = built.back().root->GetComponent<SelectCrewPanel>();
        display->picker = picker;
        display->slots = ScriptRuntime::NewArray<Ref<BattleStationSlotDisplay>>(5);
        for (int i = 0; i < 5; ++i)
        {
            const std::string name = "slot." + std::to_string(i);
            const Ref<ReravUveruv::GameObject> go = MakeRect(name.c_str(), root);
            go->AddComponent<ReravUveruv::UI::Image>();
            const Ref<BattleStationSlotDisplay> slot = go->AddComponent<BattleStationSlotDisplay>();
            slot->button = go->AddComponent<ReravUveruv::UI::Button>();
            slot->actionGroup = MakeRect((name + ".action").c_str(), go);
            slot->altEmptyGroup = MakeRect((name + ".altEmpty").c_str(), go);
            slot->requirementGroup = MakeRect((name + ".requirement").c_str(), go);
            built.push_back(Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, slot->actionGroup));
            slot->actionDisplay = built.back().root->GetComponent<ShipBattleActionDisplay>();
            built.push_back(Screens::BuildSkillDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, slot->requirementGroup));
            slot->skillDisplay = built.back().root->GetComponent<SkillDisplay>();
            (*display->slots)[size_t(i)] = slot;
        }
        RunFrames(1);
        display->Init();
    }
    Ref<BattleStationSlotDisplay> SlotWidget(int i) const { return (*display->slots)[size_t(i)]; }
    // Seats the crew member as the crew loading does, from a location the server sent.
    void SeatFromServer(const Ref<Crew>& crew, int32_t index)
    {
        crew->passiveLocation = {CrewPassiveStatus::OnBattleStation, captain->id, index};
        captain->roster->AddCrew(crew, index);
    }
    void RouteStations(int status, bool hold)
    {
        const std::string body = status == 200 ? GameServerDouble::PlainReply("") : R"({"error":"refused"})";
        for (const char* path : {Path::kAddPath, Path::kRemovePath})
            server.Route("POST", path, {{status, body, {}, 0, hold}});
    }
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> panel = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return panel && panel->get_Entered();
    }
    // Takes the first error line holding the text.
    static bool LoggedError(const std::string& text)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->type == ReravUveruv::LogType::Error && it->message.find(text) != std::string::npos)
            {
                entries.erase(it);
                return true;
            }
        return false;
    }
    size_t Fired() const { return TutorialStateMachineManager::get_Instance()->firedEvents.size(); }
    static std::vector<std::pair<std::string, std::string>> Own(const GameServerDouble::Call& call)
    {
        std::vector<std::pair<std::string, std::string>> own;
        for (const auto& pair : call.form)
            if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }
    std::vector<int32_t> Seats() const
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < 5; ++i)
            ids.push_back(captain->roster->crew[i] ? captain->roster->crew[i]->id : 0);
        return ids;
    }

    GameServerDouble server;
    std::unique_ptr<GameParticles> particles;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    ResourceManager* resources = nullptr;
    int configAsset = 0;
    Ref<Character> captain;
    Ref<Ship> ship;
    Ref<BattleStationsDisplay> display;
    Ref<SelectCrewPanel> picker;
    std::vector<Screens::BuiltScreen> built;
};

TEST_F(BattleStationsTest, TheRosterHoldsFiveSlotsAndRefusesOthersWithALogLine)
{
    const Ref<Roster> roster = captain->roster;
    int changes = 0;
    roster->Changed += ScriptRuntime::Delegate<void()>::From([&changes] { ++changes; });
    EXPECT_FALSE(roster->ToArray()) << "an empty roster gives null, not an empty array";
    EXPECT_FALSE(roster->get_HasCrew());

    const Ref<Crew> alda = CrewById(1), bren = CrewById(2);
    roster->AddCrew(alda, 1);
    roster->AddCrew(alda, 1);
    EXPECT_EQ(changes, 1) << "the same crew member again is no change";
    roster->AddCrew(bren, 4);
    roster->AddCrew(bren, 0);
    EXPECT_EQ(changes, 3);
    for (int32_t index : {5, 9, -1})
    {
        roster->AddCrew(alda, index);
        roster->RemoveCrew(alda, index);
        EXPECT_TRUE(LoggedError("slot " + std::to_string(index) + " is outside")) << index;
        EXPECT_TRUE(LoggedError("slot " + std::to_string(index) + " is outside")) << index;
        EXPECT_FALSE(roster->GetCrew(index)) << index;
    }
    EXPECT_EQ(changes, 3) << "an out-of-range slot changes nothing";

    EXPECT_EQ(Seats(), (std::vector<int32_t>{2, 1, 0, 0, 2}));
    EXPECT_EQ(roster->get_CrewCount(), 3);
    const Ref<ScriptRuntime::Array<Ref<Crew>>> seated = roster->ToArray();
    ASSERT_TRUE(seated);
    ASSERT_EQ(seated->GetLength(), 3u);
    EXPECT_EQ((*seated)[0]->id, 2);
    EXPECT_EQ((*seated)[1]->id, 1);
    EXPECT_EQ((*seated)[2]->id, 2);
    EXPECT_TRUE(roster->Contains(bren));
    EXPECT_FALSE(roster->Contains(CrewById(3)));
    EXPECT_FALSE(roster->GetCrew(2)) << "an empty slot";

    alda->frozen = true;
    EXPECT_FALSE(roster->GetCrew(1)) << "a frozen crew member shows as empty";
    EXPECT_TRUE(roster->Contains(alda));
    alda->frozen = false;

    roster->RemoveCrew(alda, 0);
    EXPECT_EQ(changes, 3) << "another crew member's slot is left alone";
    roster->RemoveCrew(bren);
    EXPECT_EQ(changes, 5) << "one change per slot emptied";
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 1, 0, 0, 0}));

    const Ref<Roster> other = ScriptRuntime::New<Roster>();
    EXPECT_FALSE(roster->HasSameCrew(nullptr));
    EXPECT_FALSE(roster->HasSameCrew(other));
    other->AddCrew(alda, 1);
    EXPECT_TRUE(roster->HasSameCrew(other));
}

TEST_F(BattleStationsTest, AStationIndexFromTheServerOutsideTheFiveIsRefused)
{
    const Ref<Crew> alda = CrewById(1);
    ASSERT_TRUE(JsonSerializable::Deserialize(alda.Get(), Json::Read(R"({"passive_status": "battle_station", "passive_id": 100,
        "passive_index": 7})"), 0));
    EXPECT_TRUE(LoggedError("slot 7 is outside"));
    EXPECT_FALSE(captain->roster->get_HasCrew());
    ASSERT_TRUE(JsonSerializable::Deserialize(alda.Get(), Json::Read(R"({"passive_index": 3})"), 0));
    EXPECT_TRUE(LoggedError("slot 7 is outside")) << "leaving the refused slot is refused the same way";
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 0, 1, 0}));
}

TEST_F(BattleStationsTest, AShipShowsOneWidgetPerStationAndTheSeatedActions)
{
    SeatFromServer(CrewById(2), 1);
    BuildDisplay();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SlotWidget(i)->get_gameObject()->get_activeSelf(), i < 3) << i;
    EXPECT_FALSE(SlotWidget(0)->get_Action());
    EXPECT_TRUE(SlotWidget(0)->requirementGroup->get_activeSelf());
    EXPECT_FALSE(SlotWidget(0)->actionGroup->get_activeSelf());
    ASSERT_TRUE(SlotWidget(1)->get_Action());
    EXPECT_EQ(SlotWidget(1)->get_Action()->crewId, 2);
    EXPECT_TRUE(SlotWidget(1)->actionGroup->get_activeSelf());
    EXPECT_FALSE(SlotWidget(1)->requirementGroup->get_activeSelf());

    CrewById(2)->frozen = true;
    captain->roster->DispatchChanged();
    EXPECT_FALSE(SlotWidget(1)->get_Action()) << "a frozen crew member's slot shows empty";

    SetStations(7);
    display->Init();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SlotWidget(i)->get_gameObject()->get_activeSelf()) << "n = min(5, stations): " << i;
}

TEST_F(BattleStationsTest, ThePickerListsIdleAndSeatedCrewByTheSlotSkillAndAClickOnTheSelectedSlotDoesNothing)
{
    const Ref<Crew> cato = CrewById(3), dena = CrewById(4);
    SeatFromServer(cato, 2);
    dena->passiveLocation.status = CrewPassiveStatus(1); // busy elsewhere
    EXPECT_TRUE(BattleStationsDisplay::ValidateCrew(CrewById(1)));
    EXPECT_TRUE(BattleStationsDisplay::ValidateCrew(cato));
    EXPECT_FALSE(BattleStationsDisplay::ValidateCrew(dena));
    BuildDisplay();

    display->OnSlotClick(0);
    EXPECT_EQ(display->selectedIndex, 0);
    ASSERT_TRUE(picker->get_Entered());
    std::vector<int32_t> listed;
    for (const Ref<Crew>& crew : picker->get_AllCrew())
        listed.push_back(crew->id);
    EXPECT_EQ(listed, (std::vector<int32_t>{2, 3, 1})) << "highest skill first; the busy crew member is left out";

    picker->set_Entered(false);
    display->OnSlotClick(0);
    EXPECT_FALSE(picker->get_Entered()) << "the selected slot clicked again opens nothing";
    display->OnCrewSelectClosed();
    EXPECT_EQ(display->selectedIndex, -1);
    display->OnSlotClick(0);
    EXPECT_TRUE(picker->get_Entered());
}

TEST_F(BattleStationsTest, ASeatIsOptimisticAndItsRequestNamesTheCrewAndTheSlot)
{
    SetStations(5);
    const Ref<Crew> cato = CrewById(3);
    SeatFromServer(cato, 2);
    BuildDisplay();
    RouteStations(200, true);
    server.ClearCalls();

    display->OnSlotClick(4);
    picker->SelectCrew(cato, false);
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 0, 0, 3})) << "station 2 emptied and station 4 taken before any answer";
    ASSERT_TRUE(SlotWidget(4)->get_Action());
    EXPECT_EQ(SlotWidget(4)->get_Action()->crewId, 3);
    EXPECT_FALSE(SlotWidget(2)->get_Action());

    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    ASSERT_EQ(server.Calls().size(), 1u);
    EXPECT_EQ(server.Calls()[0].path, Path::kAddPath);
    EXPECT_EQ(Own(server.Calls()[0]), (std::vector<std::pair<std::string, std::string>>{{Path::kCrewParam, "3"}, {Path::kSlotParam, "4"}}));
    const size_t fired = Fired();
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return Fired() > fired; }));
    const auto& events = TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().at(Path::kEventKey), Path::kEventName);
    EXPECT_EQ(events.back().at(Path::kEventSlotKey), "4");
    EXPECT_EQ(events.back().at(Path::kEventIdKey), "3");
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 0, 0, 3}));
}

TEST_F(BattleStationsTest, ARefusedSeatRollsBackTheSlotItWasSentForWhateverThePlayerDidMeanwhile)
{
    enum class Meanwhile
    {
        Nothing,
        PickedAnotherSlot,
        ClosedThePicker,
    };
    for (Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::PickedAnotherSlot, Meanwhile::ClosedThePicker})
    {
        SCOPED_TRACE(int(meanwhile));
        captain->roster = ScriptRuntime::New<Roster>();
        SetStations(5);
        const Ref<Crew> cato = CrewById(3);
        SeatFromServer(cato, 2);
        BuildDisplay();
        RouteStations(403, true);
        server.ClearCalls();

        display->OnSlotClick(4);
        picker->SelectCrew(cato, false);
        ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
        if (meanwhile == Meanwhile::PickedAnotherSlot)
            display->OnSlotClick(1);
        if (meanwhile == Meanwhile::ClosedThePicker)
            picker->OnCloseClick();
        server.Release();
        ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
        EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 3, 0, 0})) << "station 4 emptied, station 2 taken again";
        ASSERT_TRUE(SlotWidget(2)->get_Action());
        EXPECT_EQ(SlotWidget(2)->get_Action()->crewId, 3);
        EXPECT_FALSE(SlotWidget(4)->get_Action());
        display->Cleanup();
        UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
        RunFrames(1);
    }
}

TEST_F(BattleStationsTest, ARemovalIsOptimisticAndARefusedOnePutsTheCrewMemberBack)
{
    const Ref<Crew> bren = CrewById(2);
    SeatFromServer(bren, 1);
    BuildDisplay();
    RouteStations(200, false);
    server.ClearCalls();

    display->OnSlotClick(1);
    const size_t fired = Fired();
    display->OnCrewSelected(nullptr); // the picker's deselect entry
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 0, 0, 0})) << "emptied before the answer";
    ASSERT_TRUE(WaitUntil([&] { return Fired() > fired; }));
    ASSERT_EQ(server.Calls().size(), 1u);
    EXPECT_EQ(server.Calls().back().path, Path::kRemovePath);
    EXPECT_EQ(Own(server.Calls().back()), (std::vector<std::pair<std::string, std::string>>{{Path::kCrewParam, "2"}}));
    const auto& events = TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().count(Path::kEventIdKey), 0u) << "a removal's event has no id";
    EXPECT_EQ(events.back().at(Path::kEventSlotKey), "1");

    SeatFromServer(bren, 1);
    RouteStations(500, false);
    display->OnRemoveClick(1);
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_EQ(Seats(), (std::vector<int32_t>{0, 2, 0, 0, 0})) << "a refused removal puts the crew member back";
}
}
}
