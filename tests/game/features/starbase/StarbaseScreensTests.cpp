// The starbase screen, its room widget and the donation panel on the UI harness, against the
// loopback game server: room order and blocking, the donation counter and countdown, the poll,
// the fleet-item slots and viewed buffs; the room's state groups, colours, timer and actions;
// the two donation steps. Every path ends with the UI unlocked.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/core/protocol/StarbaseScreenProtocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UIColor.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/StarbaseScreen.h"

#include "ReravUveruv.UI/Slider.h"



#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::StarbaseRequest;
namespace Screen = Protocol::StarbaseScreen;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

bool SameRGB(const ReravUveruv::Color& color, int r, int g, int b)
{
    return std::lround(color.r * 255) == r && std::lround(color.g * 255) == g && std::lround(color.b * 255) == b;
}

struct Points
{
    int32_t current, total;
};

class StarbaseScreensTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        account->environment->starbaseRefreshSeconds = 30;
        captain->nextStarbaseDonationReset = Timestamp::FromOffset(3600);
        starbase = ScriptRuntime::New<Starbase>();
        starbase->Init();
        starbase->donationLimit = 5;
        starbase->accelerationCost = 40;
        starbase->accelerationRate = 2;
        starbase->donationResetCost = Cost::Make(25, Currency::Veltrium);
        starbase->fleetItems = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
        captain->starbases = ScriptRuntime::New<ScriptRuntime::List<Ref<Starbase>>>();
        captain->starbases->Add(starbase);
        captain->starbaseRooms = ScriptRuntime::New<ScriptRuntime::List<Ref<StarbaseRoomData>>>();
        SetRank(Protocol::Fleets::kOfficerRank);
        StarbaseMainPanel::PollSeed() = 7;
        canvas = MakeCanvas("canvas")->get_gameObject();
        ReravUveruv::PlayerPrefs::DeleteKey(String(Screen::kViewedBuffsKey));
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        main = nullptr;
        donation = nullptr;
        room = nullptr;
        mainScreen = donationScreen = errorScreen = Screens::BuiltScreen();
        listed.reset();
        starbase = nullptr;
        canvas = nullptr;
        StarbaseMainPanel::PollSeed() = 0;
        ItemScreensWorld::TearDown();
    }
    void SetRank(const char* rank)
    {
        account->fleet = ScriptRuntime::New<FleetInfo>();
        account->fleet->id = 5;
        account->fleet->rank = String(rank);
    }
    Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent); }
    Ref<UIText> Label(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<UIText> text = Child(name, parent)->AddComponent<UIText>();
        text->set_font(LabelFont());
        return text;
    }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Child(name, parent);
        object->AddComponent<ReravUveruv::UI::Image>();
        return object->AddComponent<ReravUveruv::UI::Button>();
    }
    Ref<AnimatedSlider> Bar(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Child(name, parent);
        const Ref<AnimatedSlider> bar = object->AddComponent<AnimatedSlider>();
        bar->slider = object->AddComponent<ReravUveruv::UI::Slider>();
        return bar;
    }
    Ref<StarbaseDonationItemPrefab> DonationRow(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Child(name, parent);
        const Ref<StarbaseDonationItemPrefab> row = object->AddComponent<StarbaseDonationItemPrefab>();
        row->progressText = Label("progress", object);
        row->progressBar = Bar("bar", object);
        row->completedMarker = Child("completed", object);
        row->donateButton = Button("donate", object);
        row->heldText = Label("held", object);
        return row;
    }
    Ref<BonusPrefab> Buff(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Child(name, parent);
        object->AddComponent<ReravUveruv::CanvasGroup>();
        const Ref<BonusPrefab> buff = object->AddComponent<BonusPrefab>();
        buff->nameText = Label("name", object);
        buff->iconImage = Child("icon", object)->AddComponent<ReravUveruv::UI::Image>();
        buff->levelBadge = Child("badge", object);
        buff->levelText = Label("level", buff->levelBadge);
        buff->newMarker = Child("new", object);
        object->SetActive(false);
        return buff;
    }
    // A room row with every reference.
    Ref<StarbaseRoom> MakeRoomWidget(const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Child("room", parent);
        const Ref<StarbaseRoom> widget = object->AddComponent<StarbaseRoom>();
        widget->frames = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(1);
        (*widget->frames)[0] = Child("frame", object)->AddComponent<ReravUveruv::UI::Image>();
        widget->builtColor = ReravUveruv::Color(0, 1, 0);
        widget->unbuiltColor = ReravUveruv::Color(0, 0, 1);
        widget->recommendedColor = ReravUveruv::Color(1, 0, 0);
        widget->upgradingColor = ReravUveruv::Color(1, 1, 0);
        widget->backgroundImage = Child("background", object)->AddComponent<ReravUveruv::UI::Image>();
        widget->roomNameTxt = Label("name", object);
        widget->levelText = Label("level", object);
        widget->recommendedMarker = Child("recommended", object);
        widget->recommendButton = Button("recommend", object);
        widget->recommendIcon = Child("recommendIcon", object)->AddComponent<ReravUveruv::UI::Image>();
        widget->speedUpArea = Child("speedUpArea", object);
        widget->currentBonusRoot = Child("currentBuffs", object)->get_transform();
        widget->nextBonusRoot = Child("nextBuffs", object)->get_transform();
        widget->bonusTemplate = Buff("buffTemplate", object);
        widget->donateGrp = Child("donateGrp", object);
        widget->donationItems = ScriptRuntime::NewArray<Ref<StarbaseDonationItemPrefab>>(2);
        (*widget->donationItems)[0] = DonationRow("cost0", widget->donateGrp);
        (*widget->donationItems)[1] = DonationRow("cost1", widget->donateGrp);
        widget->donateButton = Button("donateButton", widget->donateGrp);
        widget->completeGrp = Child("completeGrp", object);
        widget->messageGrp = Child("messageGrp", widget->completeGrp);
        widget->messageText = Label("message", widget->messageGrp);
        widget->upgradeButton = Button("upgrade", widget->completeGrp);
        widget->maxLevelMarker = Child("maxLevel", widget->completeGrp);
        widget->upgradingGrp = Child("upgradingGrp", object);
        widget->upgradeProgress = Bar("upgradeBar", widget->upgradingGrp);
        widget->upgradeTimerText = Label("timer", widget->upgradingGrp);
        widget->overlayImage = Child("overlay", object)->AddComponent<ReravUveruv::UI::Image>();
        return widget;
    }
    Ref<Item> FleetItem(int32_t id, const char* symbol)
    {
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->Init();
        item->id = id;
        item->symbol = String(symbol);
        item->name = String(symbol);
        starbase->fleetItems->Add(item);
        return item;
    }
    Ref<Item> HoldBuff(int32_t archetype, const char* symbol)
    {
        Ref<Item> buff = Hold(archetype, 1);
        buff->type = ItemType(Protocol::Starbase::kBuffItemType);
        buff->symbol = String(symbol);
        buff->flavor = String(std::string(symbol) + " text");
        return buff;
    }
    Ref<Item> BuffItem(const char* name)
    {
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->Init();
        item->name = String(name);
        return item;
    }
    // A room at the level whose next upgrade asks for the costs (symbols "a", "b", ... in order).
    Ref<StarbaseRoomData> AddRoom(int32_t typeId, int32_t level, std::vector<Points> costs, bool locked = false, int32_t maxLevel = 5)
    {
        Ref<StarbaseRoomData> data = ScriptRuntime::New<StarbaseRoomData>();
        data->Init();
        data->id = 100 + typeId;
        data->roomTypeId = typeId;
        data->name = String("room " + std::to_string(typeId));
        data->level = level;
        data->maxLevel = maxLevel;
        data->locked = locked;
        data->upgrades = ScriptRuntime::New<ScriptRuntime::List<Ref<StarbaseRoomUpgrade>>>();
        for (int32_t i = 0; i <= maxLevel; ++i)
        {
            Ref<StarbaseRoomUpgrade> upgrade = ScriptRuntime::New<StarbaseRoomUpgrade>();
            upgrade->Init();
            upgrade->timeToUpgrade = 360;
            if (i == level + 1)
                for (size_t c = 0; c < costs.size(); ++c)
                {
                    Ref<DonationCost> cost = ScriptRuntime::New<DonationCost>();
                    cost->itemSymbol = String(std::string(1, char('a' + c)));
                    cost->currentPoints = costs[c].current;
                    cost->totalRequired = costs[c].total;
                    upgrade->donationCosts->Add(cost);
                }
            data->upgrades->Add(upgrade);
        }
        captain->starbaseRooms->Add(data);
        return data;
    }
    Ref<StarbaseMainPanel> MakeMain()
    {
        main = MakePanel<StarbaseMainPanel>("StarbaseMain");
        const Ref<GameObject> root = main->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        main->closeButton = Button("close", root);
        main->fleetHubButton = Button("fleetHub", root);
        main->buffsViewButton = Button("buffsViewButton", root);
        main->roomsViewButton = Button("roomsViewButton", root);
        main->buyResetButton = Button("buyReset", root);
        main->roomsView = Child("roomsView", root);
        main->buffsView = Child("buffsView", root);
        main->pulseGraphic = Child("pulseGraphic", root)->AddComponent<ReravUveruv::UI::Image>();
        main->pulse = main->pulseGraphic->get_gameObject()->AddComponent<UIPulse>();
        main->countdownText = Label("countdown", root);
        main->donationCountText = Label("donations", root);
        main->itemSlots = ScriptRuntime::NewArray<Ref<StarbaseItemPrefab>>(2);
        size_t slots = 0;
        for (const char* name : {"slot0", "slot1"})
        {
            const Ref<GameObject> slot = Child(name, root);
            const Ref<StarbaseItemPrefab> prefab = slot->AddComponent<StarbaseItemPrefab>();
            prefab->countText = Label("count", slot);
            slot->SetActive(false);
            (*main->itemSlots)[slots++] = prefab;
        }
        main->buffContainer = Child("buffs", main->buffsView)->get_transform();
        main->buffTemplate = Buff("buffTemplate", root);
        main->newBuffBadge = Child("badge", root);
        main->newBuffCountText = Label("badgeCount", main->newBuffBadge);
        RunFrames(1);
        return main;
    }
    Ref<StarbaseDonationPanel> MakeDonation()
    {
        donation = MakePanel<StarbaseDonationPanel>("StarbaseDonation");
        const Ref<GameObject> root = donation->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        donation->closeButton = Button("close", root);
        donation->backButton = Button("back", root);
        donation->confirmButton = Button("confirm", root);
        donation->titleText = Label("title", root);
        donation->remainingText = Label("remaining", root);
        donation->quantityText = Label("quantity", root);
        donation->maxText = Label("max", root);
        donation->step1 = Child("step1", root);
        donation->step2 = Child("step2", root);
        donation->rowContainer = Child("rows", donation->step1)->get_transform();
        donation->rowTemplate = DonationRow("rowTemplate", root);
        donation->rowTemplate->get_gameObject()->SetActive(false);
        donation->selectedRow = DonationRow("selected", donation->step2);
        const Ref<GameObject> slider = Child("slider", donation->step2);
        donation->quantitySlider = slider->AddComponent<ReravUveruv::UI::Slider>();
        // Active itself under a hidden holder: only a copy at the scene root can be found.
        const Ref<GameObject> holder = Child("effects", root);
        holder->SetActive(false);
        donation->donationEffect = Child("donationEffect", holder);
        RunFrames(1);
        return donation;
    }
    // Both screens as their builders make them (the donation panel and the error panel with them),
    // the labels in the test's font.
    void BuildScreens()
    {
        listed.emplace(true); // the rows' texts keep their font data when copied
        Screens::ScreenStyle style;
        style.font = LabelFont(9);
        style.textFont = TextFont();
        for (Screens::BuiltScreen* screen : {&mainScreen, &donationScreen, &errorScreen})
        {
            *screen = screen == &mainScreen       ? Screens::BuildStarbaseMainPanel(style)
                      : screen == &donationScreen ? Screens::BuildStarbaseDonationPanel(style)
                                                  : Screens::BuildErrorPanel(style);
            screen->root->get_transform()->SetParent(canvas->get_transform(), false);
        }
        main = mainScreen.root->GetComponent<StarbaseMainPanel>();
        donation = donationScreen.root->GetComponent<StarbaseDonationPanel>();
        RunFrames(1);
    }
    // The rows the rooms list shows, in order.
    std::vector<Ref<StarbaseRoom>> ShownRooms() const
    {
        std::vector<Ref<StarbaseRoom>> rows;
        const auto found = main->roomsList->GetComponentsInChildren<StarbaseRoom>(false);
        for (size_t i = 0; found && i < found->GetLength(); ++i)
            rows.push_back((*found)[i]);
        std::sort(rows.begin(), rows.end(), [](const Ref<StarbaseRoom>& a, const Ref<StarbaseRoom>& b) {
            return a->get_transform()->get_position().y > b->get_transform()->get_position().y;
        });
        return rows;
    }
    // A starbase of four rooms, one of each look: upgrading, donating, at its last level, and done
    // with its donations but blocked by the upgrade (the player an ordinary member).
    void FourRooms()
    {
        SetRank(Protocol::Fleets::kMemberRank);
        // Pictures that this world has no bundles of: each shows its slot.
        FleetItem(7, "a")->image = ImageRef::New(String("items/alloy"));
        FleetItem(8, "b")->image = ImageRef::New(String("items/crystal"));
        Hold(7, 12);
        Hold(8, 3);
        starbase->donationsToday = 2;
        const Ref<StarbaseRoomData> bridge = AddRoom(1, 2, {{30, 50}, {4, 10}});
        bridge->name = String("Bridge");
        (*bridge->upgrades)[2]->buffs->Add(BuffItem("Shields +4%"));
        (*bridge->upgrades)[3]->buffs->Add(BuffItem("Shields +6%"));
        const Ref<StarbaseRoomData> bay = AddRoom(2, 1, {}, true);
        bay->name = String("Shuttle Bay");
        bay->upgradedFinishTime = Timestamp::FromOffset(90);
        const Ref<StarbaseRoomData> lab = AddRoom(3, 0, {{10, 10}});
        lab->name = String("Science Lab");
        const Ref<StarbaseRoomData> hall = AddRoom(4, 5, {}, false, 5);
        hall->name = String("Mess Hall");
        for (int32_t i = 0; i < captain->starbaseRooms->Count(); ++i)
            (*captain->starbaseRooms)[i]->background = String("starbase/room");
    }
    void Enter(const Ref<UIPanel>& panel)
    {
        UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
        RunFrames(1);
    }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }
    // Plain successes from now on (an earlier refusal lifted).
    void Succeed(const char* method, const char* path)
    {
        server.Refuse(method, path, 0);
        server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
    }
    void AnswerStatus() { Succeed("GET", Path::kStatusPath); }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    // Frames of a second of game time, a little apart in real time, until the condition holds
    // (within ten minutes of game time); whether it does.
    bool AwaitSeconds(const std::function<bool()>& done)
    {
        for (int i = 0; i < 600 && !done(); ++i)
        {
            RunFrames(1, 1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static bool ShownIn(const Ref<GameObject>& object) { return object && object->get_activeSelf(); }

    Ref<Starbase> starbase;
    Ref<GameObject> canvas;
    Ref<StarbaseMainPanel> main;
    Ref<StarbaseDonationPanel> donation;
    Ref<StarbaseRoom> room;
    Screens::BuiltScreen mainScreen, donationScreen, errorScreen;
    std::optional<GameUITests::GameAssemblyListed> listed;
};

// [SECTION] Room widget

TEST_F(StarbaseScreensTest, EachRoomStateShowsItsOwnGroupAndAnUnknownOneShowsNone)
{
    room = MakeRoomWidget(canvas);
    room->Set(AddRoom(1, 1, {{0, 4}}));
    struct Case
    {
        int32_t state;
        bool donate, complete, message, upgradeButton, upgrading, maxLevel, overlay;
    };
    const Case cases[] = {
        {0, true, false, false, false, false, false, true},  {1, false, true, false, true, false, false, true},
        {2, false, true, true, false, false, false, true},   {3, false, true, true, false, false, false, true},
        {4, false, false, false, false, true, false, true},  {5, false, true, false, false, false, true, false},
        {7, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        UILibraryTests::RecordingLogHandler::Entries().clear();
        room->TransitionRoomState(RoomState(c.state));
        SCOPED_TRACE(c.state);
        EXPECT_EQ(ShownIn(room->donateGrp), c.donate);
        EXPECT_EQ(ShownIn(room->completeGrp), c.complete);
        EXPECT_EQ(ShownIn(room->messageGrp), c.message);
        EXPECT_EQ(ShownIn(room->upgradeButton->get_gameObject()), c.upgradeButton);
        EXPECT_EQ(ShownIn(room->upgradingGrp), c.upgrading);
        EXPECT_EQ(ShownIn(room->speedUpArea), c.upgrading);
        EXPECT_EQ(ShownIn(room->maxLevelMarker), c.maxLevel);
        EXPECT_EQ(room->overlayImage->get_enabled(), c.overlay);
        EXPECT_EQ(ErrorLines(Screen::kUnknownRoomState), c.state == 7 ? 1 : 0);
    }
    room->OnDisable();
}

TEST_F(StarbaseScreensTest, OnlyOfficersMayRecommendAndMembersWaitForOne)
{
    room = MakeRoomWidget(canvas);
    const Ref<StarbaseRoomData> done = AddRoom(1, 1, {{4, 4}});
    room->Set(done);
    EXPECT_TRUE(ShownIn(room->recommendButton->get_gameObject()));
    EXPECT_TRUE(ShownIn(room->upgradeButton->get_gameObject()));

    SetRank(Protocol::Fleets::kMemberRank);
    done->state = RoomState::Donating; // read again
    room->Set(done);
    EXPECT_FALSE(ShownIn(room->recommendButton->get_gameObject()));
    EXPECT_FALSE(ShownIn(room->upgradeButton->get_gameObject()));
    EXPECT_TRUE(ShownIn(room->messageGrp));
    EXPECT_EQ(room->messageText->get_text().ToUTF8(), LanguageManager::Get(String(Screen::kOfficersOnlyKey)).ToUTF8());
    room->SetRecommended();
    room->BeginRoomUpgrade();
    EXPECT_EQ(server.Calls().size(), 0u) << "a member sends neither";

    // While another room upgrades, the finished room reads as blocked.
    AddRoom(2, 1, {}, true)->upgradedFinishTime = Timestamp::FromOffset(100);
    StarbaseMainPanel::CheckForBlockedRooms(captain->starbaseRooms);
    room->Set(done);
    EXPECT_EQ(room->messageText->get_text().ToUTF8(), LanguageManager::Get(String(Screen::kOtherRoomUpgradingKey)).ToUTF8());
}

TEST_F(StarbaseScreensTest, ADonatingRoomDisablesDonationOnceNoneRemain)
{
    room = MakeRoomWidget(canvas);
    const Ref<StarbaseRoomData> data = AddRoom(1, 0, {{1, 4}});
    for (const auto& [today, enabled] : {std::pair{4, true}, std::pair{5, false}, std::pair{7, false}})
    {
        starbase->donationsToday = today;
        room->Set(data);
        EXPECT_TRUE(ShownIn(room->donateGrp));
        EXPECT_EQ(room->donateButton->get_interactable(), enabled) << today;
    }
}

TEST_F(StarbaseScreensTest, ARowShowsItsLevelColoursProgressTextAndTheLastBuffOfEachLevel)
{
    room = MakeRoomWidget(canvas);
    FleetItem(7, "a");
    Hold(7, 3);
    const Ref<StarbaseRoomData> unbuilt = AddRoom(1, 0, {{6, 4}, {1, 0}});
    room->Set(unbuilt);
    EXPECT_TRUE(SameRGB(room->levelText->get_color(), 126, 126, 126));
    EXPECT_TRUE(SameRGB(room->backgroundImage->get_color(), 65, 72, 88));
    EXPECT_TRUE(SameRGB((*room->frames)[0]->get_color(), 0, 0, 255)) << "the unbuilt colour";
    const Ref<StarbaseDonationItemPrefab> first = (*room->donationItems)[0];
    EXPECT_EQ(first->progressText->get_text().ToUTF8(), "<color=#FDD26A>4</color><color=#7E7E7E>/4</color>") << "clamped to the total";
    EXPECT_EQ(first->DonationItem->id, 7);
    EXPECT_EQ(first->heldText->get_text().ToUTF8(), "3");
    EXPECT_FLOAT_EQ(first->progressBar->get_value(), 1.0f);
    EXPECT_EQ((*room->donationItems)[1]->DonationItem, nullptr) << "no fleet item b";
    EXPECT_FLOAT_EQ((*room->donationItems)[1]->progressBar->get_value(), 1.0f) << "a total of 0 is complete, no NaN";

    const Ref<StarbaseRoomData> built = AddRoom(2, 2, {{1, 4}});
    built->recommended = true;
    for (const char* name : {"shield", "hull", "warp"})
        (*built->upgrades)[2]->buffs->Add(BuffItem(name));
    (*built->upgrades)[3]->buffs->Add(BuffItem("next"));
    room->Set(built);
    RunFrames(1);
    EXPECT_TRUE(SameRGB(room->levelText->get_color(), 253, 210, 106));
    EXPECT_TRUE(SameRGB(room->backgroundImage->get_color(), 225, 225, 225));
    EXPECT_TRUE(SameRGB((*room->frames)[0]->get_color(), 255, 0, 0)) << "recommended";
    EXPECT_TRUE(SameRGB(room->recommendIcon->get_color(), 97, 138, 182));
    ASSERT_EQ(room->currentBonusRoot->get_childCount(), 1);
    const Ref<BonusPrefab> shown = room->currentBonusRoot->GetChild(0)->get_gameObject()->GetComponent<BonusPrefab>();
    EXPECT_EQ(shown->nameText->get_text().ToUTF8(), "warp") << "each addition empties the container first";
    EXPECT_TRUE(SameRGB(shown->nameText->get_color(), 253, 210, 106));
    ASSERT_EQ(room->nextBonusRoot->get_childCount(), 1);
    const Ref<BonusPrefab> next = room->nextBonusRoot->GetChild(0)->get_gameObject()->GetComponent<BonusPrefab>();
    EXPECT_EQ(next->levelText->get_text().ToUTF8(), "3");
    EXPECT_FLOAT_EQ(next->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 0.4f);
}

TEST_F(StarbaseScreensTest, AnUpgradeShowsItsProgressAndCompletesOnceWhenItsTimeRunsOut)
{
    server.Route("POST", Path::kCompleteUpgradePath, {{200, GameServerDouble::PlainReply(""), {}}});
    room = MakeRoomWidget(canvas);
    const Ref<StarbaseRoomData> data = AddRoom(1, 1, {}, true);
    data->upgradedFinishTime = Timestamp::FromOffset(90);
    room->Set(data);
    EXPECT_TRUE(room->get_IsTicking());
    room->UpdateUpgradeTimer();
    EXPECT_NEAR(room->upgradeProgress->get_value(), 0.75f, 1e-3f) << "90 of 360 s left";
    EXPECT_TRUE(SameRGB((*room->frames)[0]->get_color(), 255, 255, 0)) << "the upgrading colour";

    (*data->upgrades)[2]->timeToUpgrade = 0;
    room->UpdateUpgradeTimer();
    EXPECT_FLOAT_EQ(room->upgradeProgress->get_value(), 1.0f) << "a time of 0 counts as done";

    const size_t before = Notification::EverySecondCount();
    RunFrames(100, 1.0);
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kCompleteUpgradePath) == 1; }));
    RunFrames(5, 1.0);
    EXPECT_EQ(CallsTo(Path::kCompleteUpgradePath), 1);
    EXPECT_FALSE(room->get_IsTicking());
    EXPECT_LT(Notification::EverySecondCount(), before + 1);
    EXPECT_EQ(FormOf(Path::kCompleteUpgradePath), (std::vector<std::pair<std::string, std::string>>{{Path::kRoomKey, "1"}}));
}

TEST_F(StarbaseScreensTest, TheSpeedUpIsPricedInThePremiumCurrencyAndItsFailureOnlyLogs)
{
    room = MakeRoomWidget(canvas);
    room->speedUpButton = Child("speedUp", room->speedUpArea)->AddComponent<BuyButton>();
    room->speedUpButton->button = room->speedUpButton->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
    const Ref<StarbaseRoomData> data = AddRoom(1, 1, {}, true);
    data->upgradedFinishTime = Timestamp::FromOffset(200);
    room->Set(data);
    EXPECT_NE(room->speedUpButton->ShownPrices().first.ToUTF8().find("40"), std::string::npos);

    server.Refuse("POST", Path::kSpeedUpPath, 500);
    Popup();
    room->speedUpButton->button->get_onClick()->Invoke();
    ASSERT_TRUE(Popup()->get_Entered()) << "the purchase confirmation asks first";
    EXPECT_FALSE(Locked());
    Popup()->Confirm();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_EQ(ErrorLines(Screen::kSpeedUpFailed), 1);
    EXPECT_EQ(FormOf(Path::kSpeedUpPath), (std::vector<std::pair<std::string, std::string>>{{Path::kSpeedUpRoomKey, "101"}, {Path::kNameKey, "room 1"}}));

    Succeed("POST", Path::kSpeedUpPath);
    room->PopupConfirmation();
    Popup()->Confirm();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    RunFrames(5);
    EXPECT_TRUE(SameRGB(room->upgradeTimerText->get_color(), 255, 255, 255));
    room->OnDisable();
    EXPECT_FALSE(room->get_IsTicking());
}

TEST_F(StarbaseScreensTest, StartAndRecommendFailuresShowTheErrorUnlocked)
{
    room = MakeRoomWidget(canvas);
    room->Set(AddRoom(1, 1, {{4, 4}}));
    for (const char* path : {Path::kStartUpgradePath, Path::kRecommendPath})
        server.Refuse("POST", path, 500);
    room->BeginRoomUpgrade();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    room->SetRecommended();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_EQ(FormOf(Path::kRecommendPath), (std::vector<std::pair<std::string, std::string>>{{Path::kRecommendedKey, "1"}, {Path::kRoomObjectKey, "101"}}));
}

// [SECTION] Starbase screen

TEST_F(StarbaseScreensTest, TheStatusReplySortsTheRoomsAndPollsKeepTheirOrder)
{
    const Ref<StarbaseRoomData> donating = AddRoom(1, 1, {{1, 4}});
    const Ref<StarbaseRoomData> finished = AddRoom(2, 1, {{4, 4}});
    const Ref<StarbaseRoomData> upgrading = AddRoom(3, 1, {}, true);
    upgrading->upgradedFinishTime = Timestamp::FromOffset(5000);
    const Ref<StarbaseRoomData> finishedToo = AddRoom(4, 2, {});
    server.Route("GET", Path::kStatusPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    MakeMain();
    Enter(main);
    EXPECT_TRUE(Locked()) << "until the first status reply";
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(Await([&] { return main->get_DataLoaded(); }));
    EXPECT_FALSE(Locked());
    const std::vector<Ref<StarbaseRoomData>> sorted = *main->get_SortedRooms();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], upgrading);
    EXPECT_EQ(sorted[1], donating);
    EXPECT_EQ(finished->state, RoomState::Blocked);
    EXPECT_EQ(finishedToo->state, RoomState::Blocked);

    // The upgrade ends on the server: the next poll unblocks the rooms but keeps the order.
    upgrading->locked = false;
    upgrading->level = 2;
    upgrading->state = RoomState::Donating;
    server.ClearCalls();
    AnswerStatus();
    RunFrames(36, 1.0);
    ASSERT_TRUE(Await([&] { return finished->state == RoomState::ReadyToUpgrade; })) << "the poll's redraw checks the rooms again";
    EXPECT_EQ(*main->get_SortedRooms(), sorted) << "a poll does not re-sort";

    // A failed poll is ignored; the loop goes on. Each poll waits for the last one's answer, which
    // takes real time, so game time runs on in whole seconds until the next poll is sent.
    server.Refuse("GET", Path::kStatusPath, 500);
    server.ClearCalls();
    ASSERT_TRUE(AwaitSeconds([&] { return CallsTo(Path::kStatusPath) >= 1; }));
    AnswerStatus();
    ASSERT_TRUE(AwaitSeconds([&] { return CallsTo(Path::kStatusPath) >= 2; }));
    main->Close();
    RunFrames(1);
}

TEST_F(StarbaseScreensTest, PollsWaitTheIntervalWithinFiveSecondsEitherWay)
{
    MakeMain();
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 500; ++i)
    {
        const float wait = main->NextPollWait();
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    EXPECT_GE(low, 25.0f);
    EXPECT_LE(high, 35.0f);
    EXPECT_LT(low, 26.0f);
    EXPECT_GT(high, 34.0f);
}

TEST_F(StarbaseScreensTest, TheDonationCounterWarnsAndOffersAResetOnlyWhenNoneRemain)
{
    AnswerStatus();
    MakeMain();
    struct Case
    {
        int32_t today;
        bool exhausted;
        std::string text;
    };
    for (const Case& c : {Case{5, true, Screen::kNoDonationsLeft}, Case{6, true, Screen::kNoDonationsLeft}, Case{4, false, "4/5"}, Case{0, false, "0/5"}})
    {
        starbase->donationsToday = c.today;
        main->SetStarbase(starbase, true);
        SCOPED_TRACE(c.today);
        EXPECT_EQ(main->donationCountText->get_text().ToUTF8(), c.text);
        EXPECT_EQ(ShownIn(main->buyResetButton->get_gameObject()), c.exhausted);
        EXPECT_EQ(main->pulse->IsPlaying(), c.exhausted);
        if (c.exhausted)
        {
            EXPECT_TRUE(SameRGB(main->donationCountText->get_color(), 208, 68, 68));
            EXPECT_TRUE(SameRGB(main->pulseGraphic->get_color(), 208, 68, 68));
        }
        else
        {
            EXPECT_TRUE(SameRGB(main->donationCountText->get_color(), 255, 235, 192));
            EXPECT_TRUE(SameRGB(main->pulseGraphic->get_color(), 23, 46, 77));
        }
        main->pulse->StopImmediate();
    }
    main->SetStarbase(nullptr, true);
}

TEST_F(StarbaseScreensTest, TheCountdownShortensNearTheEndAndAnEndedPeriodRefreshesOnce)
{
    AnswerStatus();
    server.Route("POST", Path::kRefreshTimerPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(63.5f);
    MakeMain();
    Enter(main);
    ASSERT_TRUE(Await([&] { return main->get_DataLoaded(); }));
    EXPECT_EQ(main->countdownText->get_text().ToUTF8(), captain->nextStarbaseDonationReset.FormatSecondsFromNowShort().ToUTF8());
    RunFrames(5, 1.0);
    main->UpdateRefreshTimer();
    EXPECT_EQ(main->countdownText->get_text().ToUTF8(), captain->nextStarbaseDonationReset.FormatSecondsFromNow().ToUTF8()) << "60 s or less";
    server.ClearCalls();
    RunFrames(62, 1.0);
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    RunFrames(3, 1.0);
    EXPECT_EQ(CallsTo(Path::kRefreshTimerPath), 1);
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(3600); // as the reply would
    server.Release();
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kStatusPath) >= 1 && !Locked(); }));
    RunFrames(3, 1.0);
    EXPECT_EQ(CallsTo(Path::kRefreshTimerPath), 1) << "one refresh, then the status";
    const std::vector<GameServerDouble::Call> calls = server.Calls();
    size_t refresh = 0, status = 0;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].path == Path::kRefreshTimerPath)
            refresh = i + 1;
        if (calls[i].path == Path::kStatusPath && !status)
            status = i + 1;
    }
    EXPECT_LT(refresh, status);
    main->Close();
    RunFrames(1);
}

TEST_F(StarbaseScreensTest, APeriodOverOnEntrySendsOneRefreshAndItsLateReplySubscribesNothing)
{
    AnswerStatus();
    server.Route("POST", Path::kRefreshTimerPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(-1);
    const size_t idle = Notification::EverySecondCount();
    MakeMain();
    Enter(main);
    ASSERT_TRUE(Await([&] { return server.Held() == 1 && main->get_DataLoaded(); }));
    EXPECT_EQ(CallsTo(Path::kStatusPath), 1);
    RunFrames(5, 1.0);
    EXPECT_EQ(CallsTo(Path::kRefreshTimerPath), 1) << "the entry's own subscription sends no second one";

    // Closed while the refresh is out: its reply sends no status and leaves no tick behind.
    main->Close();
    RunFrames(1);
    EXPECT_EQ(Notification::EverySecondCount(), idle);
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(3600);
    server.Release();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    RunFrames(3);
    EXPECT_EQ(Notification::EverySecondCount(), idle);
    EXPECT_EQ(CallsTo(Path::kStatusPath), 1);
}

TEST_F(StarbaseScreensTest, AStatusReplyThatFindsThePanelClosedOnlyUnlocks)
{
    AddRoom(1, 1, {{1, 4}});
    server.Route("GET", Path::kStatusPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    MakeMain();
    Enter(main);
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    main->Close();
    RunFrames(1);
    server.Release();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    RunFrames(3);
    EXPECT_FALSE(main->get_DataLoaded());
}

TEST_F(StarbaseScreensTest, FleetItemsFillTheSlotsInOrderAndTheRestAreNotShown)
{
    for (int32_t id : {7, 8, 9})
        FleetItem(id, "x");
    Hold(8, 12);
    MakeMain();
    main->SetStarbase(starbase, true);
    EXPECT_EQ((*main->itemSlots)[0]->countText->get_text().ToUTF8(), "0");
    EXPECT_EQ((*main->itemSlots)[1]->countText->get_text().ToUTF8(), "12");
    EXPECT_TRUE((*main->itemSlots)[1]->get_gameObject()->get_activeSelf());
    main->SetStarbase(nullptr, true);
}

TEST_F(StarbaseScreensTest, ViewedBuffsAreKeptAsAJsonListAndBadOnesLeaveTheListAsItWas)
{
    HoldBuff(50, "shield");
    HoldBuff(51, "hull");
    AnswerStatus();
    MakeMain();
    Enter(main);
    ASSERT_TRUE(Await([&] { return main->get_DataLoaded(); }));
    EXPECT_EQ(main->get_NewBuffsCount(), 2) << "nothing saved: every buff is new";
    EXPECT_TRUE(ShownIn(main->newBuffBadge));
    EXPECT_EQ(main->newBuffCountText->get_text().ToUTF8(), "2");

    Click(main->buffsViewButton->get_gameObject());
    EXPECT_TRUE(ShownIn(main->buffsView));
    ASSERT_EQ(main->buffContainer->get_childCount(), 2);
    const Ref<BonusPrefab> first = main->buffContainer->GetChild(0)->get_gameObject()->GetComponent<BonusPrefab>();
    EXPECT_EQ(first->nameText->get_text().ToUTF8(), "shield text") << "the buff's second text";
    EXPECT_TRUE(first->newMarker->get_activeSelf());
    Click(main->roomsViewButton->get_gameObject());
    EXPECT_TRUE(ShownIn(main->roomsView));
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(Screen::kViewedBuffsKey)).ToUTF8(), "[\"shield\",\"hull\"]");
    EXPECT_EQ(main->get_NewBuffsCount(), 0);

    for (const char* stored : {"", "not json", "{\"a\":1}"})
    {
        ReravUveruv::PlayerPrefs::SetString(String(Screen::kViewedBuffsKey), String(stored));
        main->UpdateBuffsViewed();
        ReravUveruv::PlayerPrefs::SetString(String(Screen::kViewedBuffsKey), String(stored));
        EXPECT_EQ(main->get_NewBuffsCount(), 0) << "'" << stored << "' leaves the list as it was";
    }
    ReravUveruv::PlayerPrefs::SetString(String(Screen::kViewedBuffsKey), String("[\"hull\", 3]"));
    main->UpdateBuffsViewed();
    ReravUveruv::PlayerPrefs::SetString(String(Screen::kViewedBuffsKey), String("[\"hull\", 3]"));
    EXPECT_EQ(main->get_NewBuffsCount(), 1);
    main->Close();
    RunFrames(1);
}

TEST_F(StarbaseScreensTest, StatusTimerAndResetFailuresShowTheErrorUnlocked)
{
    // The refusal is held until the lock is seen: the frame that enters could otherwise see it arrive.
    server.Route("GET", Path::kStatusPath, {{500, GameServerDouble::PlainReply(""), {}, 0, true}});
    MakeMain();
    Enter(main);
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_FALSE(main->get_DataLoaded());

    server.Refuse("POST", Path::kDonationResetPath, 500);
    starbase->donationsToday = 5;
    main->RefreshStarbaseData(true);
    Popup();
    main->buyResetButton->get_onClick()->Invoke();
    ASSERT_TRUE(Popup()->get_Entered()) << "bought through the confirmation";
    Popup()->Confirm();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_EQ(CallsTo(Path::kDonationResetPath), 1);

    server.Refuse("POST", Path::kRefreshTimerPath, 500);
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(-1);
    main->UpdateRefreshTimer();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    captain->nextStarbaseDonationReset = Timestamp::FromOffset(3600);
    main->Close();
    RunFrames(1);
}

// [SECTION] Donation panel

TEST_F(StarbaseScreensTest, StepOneListsTheCostsWithTheirMarkersAndButtons)
{
    FleetItem(7, "a");
    FleetItem(8, "b");
    Hold(7, 3);
    room = MakeRoomWidget(canvas);
    room->Set(AddRoom(1, 1, {{2, 4}, {0, 3}, {5, 5}, {0, 2}})); // a held, b not held, c met, d unknown
    MakeDonation();
    donation->Set(room);
    Enter(donation);
    const std::vector<Ref<StarbaseDonationItemPrefab>>& rows = donation->get_Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(donation->titleText->get_text().ToUTF8(), "room 1");
    EXPECT_TRUE(rows[0]->donateButton->get_interactable());
    EXPECT_EQ(rows[0]->progressText->get_text().ToUTF8(), "2/4");
    EXPECT_EQ(rows[0]->Donated, 2);
    EXPECT_FALSE(rows[1]->donateButton->get_interactable()) << "none held";
    EXPECT_TRUE(rows[2]->completedMarker->get_activeSelf());
    EXPECT_FALSE(rows[2]->donateButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(rows[3]->DonationItem, nullptr) << "no fleet item d";
    EXPECT_TRUE(ShownIn(donation->step1));
    EXPECT_FALSE(ShownIn(donation->step2));
    donation->Close();
    RunFrames(1);
    EXPECT_TRUE(donation->get_Rows().empty());
}

TEST_F(StarbaseScreensTest, StepTwoIsBoundedByHeldRemainingAndNeededAndSendsTheWholeAmount)
{
    FleetItem(7, "a");
    Hold(7, 3);
    room = MakeRoomWidget(canvas);
    room->Set(AddRoom(1, 1, {{2, 4}}));
    MakeDonation();
    donation->Set(room);
    Enter(donation);
    const Ref<StarbaseDonationItemPrefab> row = donation->get_Rows().at(0);
    row->donateButton->get_onClick()->Invoke();
    EXPECT_FLOAT_EQ(donation->quantitySlider->get_maxValue(), 2.0f) << "3 held, 5 remaining, 2 needed";
    EXPECT_EQ(donation->maxText->get_text().ToUTF8(), "2");
    EXPECT_EQ(donation->quantityText->get_text().ToUTF8(), "1");
    EXPECT_EQ(donation->selectedRow->DonationItem->id, 7);
    EXPECT_TRUE(ShownIn(donation->step2));
    EXPECT_TRUE(ShownIn(donation->backButton->get_gameObject()));

    // A failure stays on step two, unlocked.
    server.Refuse("POST", Path::kDonatePath, 500);
    donation->quantitySlider->set_value(1.7f);
    donation->confirmButton->get_onClick()->Invoke();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_TRUE(ShownIn(donation->step2));
    EXPECT_EQ(FormOf(Path::kDonatePath),
              (std::vector<std::pair<std::string, std::string>>{{Path::kRoomKey, "1"}, {Path::kItemKey, "7"}, {Path::kAmountKey, "1"}}))
        << "truncated";

    // A success closes, plays the effect over the room's row of the item and redraws.
    Succeed("POST", Path::kDonatePath);
    donation->confirmButton->get_onClick()->Invoke();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    RunFrames(2);
    EXPECT_FALSE(donation->get_Entered());
    EXPECT_TRUE(GameObject::Find(String("donationEffect(Clone)")) || GameObject::Find(String("donationEffect")))
        << "the effect plays over the room's row of the item";
}

TEST_F(StarbaseScreensTest, TheHeldCountReadsBackFromTheRowsOwnText)
{
    for (const auto& [text, value] : {std::pair{"3", 3}, std::pair{"12", 12}, std::pair{"", 0}, std::pair{"x", 0}, std::pair{"-4", -4}})
        EXPECT_EQ(StarbaseParseCount(text), value) << text;
    EXPECT_EQ(StarbaseParseCount(StarbaseCountText(7, 9)), 7);
    EXPECT_EQ(StarbaseHexRGB(UIColor::Get(14)), "FDD26A");
    for (const auto& [current, total, ratio] : {std::tuple{0.0f, 0.0f, 1.0f}, std::tuple{3.0f, -1.0f, 1.0f}, std::tuple{1.0f, 4.0f, 0.25f}, std::tuple{9.0f, 4.0f, 1.0f}})
        EXPECT_FLOAT_EQ(StarbaseRatio(current, total), ratio);
}

// [SECTION] The screens as their builders make them

TEST_F(StarbaseScreensTest, TheBuiltScreenListsTheRoomsAndItsDonateButtonLeadsThroughTheBuiltPopupToADonation)
{
    FourRooms();
    AnswerStatus();
    BuildScreens();
    Enter(main);
    ASSERT_TRUE(Await([&] { return main->get_DataLoaded() && !Locked(); }));
    RunFrames(2);
    EXPECT_EQ(CallsTo(Path::kStatusPath), 1);
    const std::vector<Ref<StarbaseRoom>> rows = ShownRooms();
    std::vector<std::string> names;
    for (const Ref<StarbaseRoom>& row : rows)
        names.push_back(row->roomNameTxt->get_text().ToUTF8());
    EXPECT_EQ(names, (std::vector<std::string>{"Shuttle Bay", "Bridge", "Mess Hall", "Science Lab"})) << "by priority, all in view";
    EXPECT_EQ(main->donationCountText->get_text().ToUTF8(), "2/5");
    EXPECT_EQ((*main->itemSlots)[0]->countText->get_text().ToUTF8(), "12");
    EXPECT_TRUE((*main->itemSlots)[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE((*main->itemSlots)[2]->get_gameObject()->get_activeSelf()) << "two fleet items";
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0]->upgradingGrp->get_activeInHierarchy());
    EXPECT_TRUE(rows[0]->get_IsTicking());
    rows[0]->UpdateUpgradeTimer(); // the first tick
    EXPECT_NEAR(rows[0]->upgradeProgress->get_value(), 0.75f, 0.01f) << "90 of 360 s left";
    EXPECT_TRUE(rows[2]->maxLevelMarker->get_activeInHierarchy());
    EXPECT_TRUE(rows[3]->messageGrp->get_activeInHierarchy());
    EXPECT_EQ(rows[3]->messageText->get_text().ToUTF8(), LanguageManager::Get(String(Screen::kOtherRoomUpgradingKey)).ToUTF8());
    EXPECT_EQ(rows[1]->levelText->get_text().ToUTF8(), "2");
    EXPECT_EQ((*rows[1]->donationItems)[1]->heldText->get_text().ToUTF8(), "3");
    EXPECT_EQ(rows[1]->currentBonusRoot->get_childCount(), 1);
    EXPECT_EQ(rows[1]->nextBonusRoot->get_childCount(), 1);

    // The room's donate button opens the built popup on its costs; step two sends the amount.
    ASSERT_TRUE(rows[1]->donateGrp->get_activeInHierarchy());
    rows[1]->donateButton->get_onClick()->Invoke();
    RunFrames(1);
    ASSERT_TRUE(donation->get_Entered());
    ASSERT_EQ(donation->get_Rows().size(), 2u);
    EXPECT_EQ(donation->titleText->get_text().ToUTF8(), "Bridge");
    EXPECT_EQ(donation->remainingText->get_text().ToUTF8(), "3");
    EXPECT_TRUE(donation->get_Rows()[0]->get_transform()->IsChildOf(donation->rowContainer));
    donation->get_Rows()[1]->donateButton->get_onClick()->Invoke();
    EXPECT_FLOAT_EQ(donation->quantitySlider->get_maxValue(), 3.0f) << "3 held, 3 remaining, 6 needed";
    donation->quantitySlider->set_value(2.0f);
    Succeed("POST", Path::kDonatePath);
    donation->confirmButton->get_onClick()->Invoke();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    EXPECT_EQ(FormOf(Path::kDonatePath),
              (std::vector<std::pair<std::string, std::string>>{{Path::kRoomKey, "1"}, {Path::kItemKey, "8"}, {Path::kAmountKey, "2"}}));
    RunFrames(2);
    EXPECT_FALSE(donation->get_Entered());
    main->Close();
    RunFrames(1);
}

TEST_F(StarbaseScreensTest, AFailedStatusOnTheBuiltScreenShowsTheStandardErrorAndLeavesThePanelsAsTheyWere)
{
    FourRooms();
    server.Route("GET", Path::kStatusPath, {{500, GameServerDouble::PlainReply(""), {}, 0, true}});
    BuildScreens();
    Enter(main);
    std::vector<Ref<UIPanel>> layers;
    for (int32_t layer = 0; layer < 20; ++layer)
        layers.push_back(UIMgr::get_Instance()->PanelOnLayer(layer));
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(Await([&] { return !Locked(); }));
    RunFrames(2);
    const Ref<ErrorPanel> error = errorScreen.root->GetComponent<ErrorPanel>();
    EXPECT_TRUE(error->get_Entered()) << "the standard error popup";
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(ErrorPanel::kLayer).Get(), error.Get());
    for (int32_t layer = 0; layer < 20; ++layer)
        if (layer != ErrorPanel::kLayer)
            EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(layer).Get(), layers[size_t(layer)].Get()) << layer;
    EXPECT_FALSE(main->get_DataLoaded());
    error->Close();
    main->Close();
    RunFrames(1);
}

// [SECTION] The screens as drawn

class StarbasePictureTest : public StarbaseScreensTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
    // The built screen entered on the four rooms, its status answered; the upgrade's and the
    // period's clocks set half a second past whole seconds, so their texts hold while it draws.
    void EnterFourRooms()
    {
        UseEnglishTexts({"STARBASE_"});
        FourRooms();
        AnswerStatus();
        canvas = Screens::NewCanvas("Starbase", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
        BuildScreens();
        Enter(main);
        ASSERT_TRUE(Await([&] { return main->get_DataLoaded() && !Locked(); }));
        (*captain->starbaseRooms)[1]->upgradedFinishTime = Timestamp::FromOffset(90.5f);
        captain->nextStarbaseDonationReset = Timestamp::FromOffset(5400.5f);
        main->UpdateRefreshTimer();
        for (const Ref<StarbaseRoom>& row : ShownRooms())
            row->UpdateUpgradeTimer();
        RunFrames(3);
    }
};

TEST_P(StarbasePictureTest, TheStarbaseScreenWithItsFourRoomsMatchesTheGolden)
{
    if (glesMissing)
        return;
    EnterFourRooms();
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/starbase/golden", "starbase_screen"));
    main->Close();
    RunFrames(1);
}

TEST_P(StarbasePictureTest, TheDonationPopupOnTheBridgesTwoCostsMatchesTheGolden)
{
    if (glesMissing)
        return;
    EnterFourRooms();
    const std::vector<Ref<StarbaseRoom>> rows = ShownRooms();
    ASSERT_GE(rows.size(), 2u);
    rows[1]->donateButton->get_onClick()->Invoke();
    RunFrames(3);
    ASSERT_TRUE(donation->get_Entered());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/starbase/golden", "starbase_donation"));
    donation->Close();
    main->Close();
    RunFrames(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, StarbasePictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
