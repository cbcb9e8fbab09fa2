// The daily screens on the UI harness over the loopback game server: an activity entry's looks by
// category, its countdown, claims, go-to areas and feature gates, its reload and delete
// animations; the daily activities screen's order, tabs, refresh countdown, login refresh and
// monthly cards; and the login reward calendar with its featured day, scroll, VIP sections and
// claim.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/DailyScreens.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Category = DailyActivity::Category;
namespace EntryText = Protocol::DailyEntry;
namespace ActivityKey = Protocol::DailyActivityRecord;
namespace RewardText = Protocol::DailyRewards;

Ref<Reward> NamedReward(const char* name)
{
    const Ref<Reward> reward = New<Reward>();
    reward->type = Reward::Type::Currency;
    reward->name = String(name);
    reward->quantity = 1;
    return reward;
}

Ref<DailyActivity> Activity(int32_t id, int32_t goal, int32_t progress, int rewards, Category category = Category::Task)
{
    const Ref<DailyActivity> activity = New<DailyActivity>();
    activity->id = id;
    activity->goal = goal;
    activity->progress = progress;
    activity->category = category;
    activity->description = String("task " + std::to_string(id));
    activity->rewards = ScriptRuntime::NewArray<Ref<Reward>>(size_t(rewards));
    for (int i = 0; i < rewards; ++i)
        (*activity->rewards)[size_t(i)] = NamedReward(("reward " + std::to_string(id)).c_str());
    return activity;
}

GameServerDouble::Reply Ok() { return GameServerDouble::MakeReply(200, GameServerDouble::PlainReply("")); }
GameServerDouble::Reply Failed() { return GameServerDouble::MakeReply(500, "{}"); }

class DailyScreenTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        for (const char* key : {EntryText::kClaimKey, EntryText::kGoToKey, EntryText::kLoginRewardKey})
            SetLanguageText(key, key);
        SetLanguageText(EntryText::kLoginWaitKey, "next in {0}");
        SetLanguageText(EntryText::kLockedTitleKey, "Locked");
        SetLanguageText(EntryText::kGauntletLockedKey, "gauntlet from level {0}");
        SetLanguageText(Protocol::DailyScreen::kRefreshKey, "refresh in {0}");
        account = FileAccount();
        account->playerId = 42;
        account->character = New<Character>();
        account->character->Init();
        account->character->level = 10;
        account->character->dailyActivities = New<ScriptRuntime::List<Ref<DailyActivity>>>();
        account->entitlements = New<EntitlementInfo>();
        captain = account->character;
        error = MakePanel<ErrorPanel>("Error");
        rewardsPanel = MakePanel<DailyRewardsPanel>("Rewards");
        store = MakePanel<StoreFront>("Store");
        (void)Timestamp::Now(); // the application clock's origin, before it moves on
        RunFrames(1, 100.0);    // so times a little in the past are defined
        captain->dailyActivitiesRefresh = Timestamp::FromOffset(3600.0f);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        Tween::Tweens::KillAll();
        entry = nullptr;
        daily = nullptr;
        error = nullptr;
        rewardsPanel = nullptr;
        store = nullptr;
        captain = nullptr;
        account = nullptr;
        built = {};
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        NetMsg::Reset();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    // An entry with every part, under the parent (none: a new rect).
    Ref<DailyActivityPrefab> MakeEntry(const Ref<GameObject>& parent = nullptr)
    {
        const Screens::ScreenStyle style;
        const Ref<GameObject> host = MakeRect("entry", parent);
        const Ref<DailyActivityPrefab> made = host->AddComponent<DailyActivityPrefab>();
        made->entryGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        made->iconImage = Screens::Parts::NewWebSprite(built, "entry.icon", host);
        made->descriptionText = Screens::Parts::NewText(built, "entry.description", host, style);
        made->statusText = Screens::Parts::NewText(built, "entry.status", host, style);
        made->timerText = Screens::Parts::NewText(built, "entry.timer", host, style);
        made->actionButton = Screens::Parts::NewTileButton(built, "entry.action", host);
        made->buttonText = Screens::Parts::NewText(built, "entry.action.label", made->actionButton->get_gameObject(), style);
        made->videoButton = Screens::Parts::NewTileButton(built, "entry.video", host);
        made->progressBar = MakeRect("entry.bar", host)->AddComponent<ReravUveruv::UI::Slider>();
        made->rewardDisplay = Screens::BuildItemDisplay(style, Screens::TileRefs::Full, host).root->GetComponent<ItemDisplay>();
        made->claimedMark = Screens::Parts::NewGroup(built, "entry.claimed", host);
        made->claimedCheck = Screens::Parts::NewImage(built, "entry.claimed.check", made->claimedMark->get_gameObject());
        return made;
    }
    static bool Shown(const Ref<ReravUveruv::Component>& part) { return part->get_gameObject()->get_activeSelf(); }
    static std::string TextOf(const Ref<Text::LumitextUI>& label) { return label->get_text().ToUTF8(); }
    std::vector<GameServerDouble::Call> CallsTo(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> calls;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
                calls.push_back(call);
        return calls;
    }
    static std::string Form(const GameServerDouble::Call& call, const std::string& key)
    {
        for (const auto& [name, value] : call.form)
            if (name == key)
                return value;
        for (const auto& [name, value] : call.query)
            if (name == key)
                return value;
        return "(none)";
    }
    void Seconds(int seconds) { RunFrames(seconds * 10, 0.1); }
    Ref<Entitlement> Card(const char* symbol, const char* state, float secondsLeft)
    {
        if (!account->entitlements->granted)
            account->entitlements->granted = New<ScriptRuntime::List<Ref<Entitlement>>>();
        const Ref<Entitlement> card = New<Entitlement>();
        card->symbol = String(symbol);
        card->state = String(state);
        card->periodEnd = Timestamp::FromOffset(secondsLeft);
        card->params = Json::Read(std::string(R"([{")") + ActivityKey::kRewardAmountParam + R"(":"300"}])");
        account->entitlements->granted->Add(card);
        return card;
    }
    void LoginState(float dueIn, int32_t dayIndex, std::vector<int> days)
    {
        captain->dailyRewardsState = New<DailyRewardsState>();
        captain->dailyRewardsState->nextRewardTime = Timestamp(Timestamp::Now() + dueIn);
        captain->dailyRewardsState->dayIndex = dayIndex;
        captain->dailyRewardsState->days = ScriptRuntime::NewArray<Ref<RewardDay>>(days.size());
        for (size_t i = 0; i < days.size(); ++i)
        {
            const Ref<RewardDay> day = New<RewardDay>();
            day->id = int32_t(i + 1);
            day->vipLevel = days[i] > 0 ? days[i] : 0;
            if (days[i] >= 0)
            {
                day->rewards = New<ScriptRuntime::List<Ref<Reward>>>();
                day->rewards->Add(NamedReward(("day " + std::to_string(i + 1)).c_str()));
            }
            (*captain->dailyRewardsState->days)[i] = day;
        }
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Screens::BuiltScreen built;
    Ref<Account> account;
    Ref<Character> captain;
    Ref<ErrorPanel> error;
    Ref<DailyRewardsPanel> rewardsPanel;
    Ref<StoreFront> store;
    Ref<DailyActivityPrefab> entry;
    Ref<DailyActivityPanel> daily;
};

// [SECTION] The entry

TEST_F(DailyScreenTest, AnEntryFillsByItsCategory)
{
    LoginState(-5.0f, 1, {0, 0, 0});
    struct Case
    {
        const char* name;
        Ref<DailyActivity> activity;
        std::string button;
        bool buttonShown, claimedShown, rewardShown, barShown;
        float bar;
    } const cases[] = {
        {"claimable task", Activity(1, 3, 3, 1), EntryText::kClaimKey, true, false, true, true, 1.0f},
        {"task under way", Activity(2, 4, 3, 1), EntryText::kGoToKey, true, false, true, true, 0.75f},
        {"all claimed", Activity(3, 3, 3, 0), "", false, true, false, true, 1.0f},
        {"no goal: an empty bar", Activity(4, 0, 2, 1), EntryText::kGoToKey, true, false, true, true, 0.0f},
        {"claimable rank", Activity(5, 5, 3, 1, Category::ArenaRank), EntryText::kClaimKey, true, false, true, false, 1.0f},
        {"login due", Activity(6, 0, 0, 0, Category::DailyLogin), EntryText::kClaimKey, true, false, true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        entry = MakeEntry();
        entry->progressBar->get_gameObject()->SetActive(false);
        entry->Set(c.activity, true);
        EXPECT_EQ(TextOf(entry->descriptionText), c.activity->description.ToUTF8());
        EXPECT_EQ(Shown(entry->actionButton), c.buttonShown);
        if (c.buttonShown)
            EXPECT_EQ(TextOf(entry->buttonText), c.button);
        EXPECT_EQ(Shown(entry->claimedMark), c.claimedShown);
        const ReravUveruv::Color check = entry->claimedCheck->get_color();
        EXPECT_EQ(check, c.claimedShown ? ReravUveruv::Color(253 / 255.0f, 210 / 255.0f, 106 / 255.0f, 1.0f) : ReravUveruv::Color(0, 0, 0, 0));
        EXPECT_EQ(Shown(entry->rewardDisplay), c.rewardShown);
        EXPECT_EQ(Shown(entry->progressBar), c.barShown);
        EXPECT_FALSE(std::isnan(entry->progressBar->get_value()));
        if (c.activity->category != Category::DailyLogin)
            EXPECT_FLOAT_EQ(entry->progressBar->get_value(), c.bar);
    }
    EXPECT_EQ(entry->rewardDisplay->nameLabel->get_text().ToUTF8(), "day 2") << "the login entry shows today's reward";

    // Not yet due: the countdown in the reward's place.
    LoginState(300.0f, 1, {0, 0, 0});
    entry = MakeEntry();
    entry->Set(Activity(7, 0, 0, 0, Category::DailyLogin), true);
    EXPECT_EQ(TextOf(entry->buttonText), EntryText::kLoginRewardKey);
    EXPECT_FALSE(Shown(entry->rewardDisplay));
    EXPECT_TRUE(Shown(entry->timerText));
    EXPECT_EQ(TextOf(entry->timerText).rfind("next in ", 0), 0u);
    EXPECT_TRUE(entry->TimerTicking());
}

TEST_F(DailyScreenTest, TheBoostWindowEntryShowsTheOpenWindowWithItsReward)
{
    SetLanguageText(EntryText::kBoostWindowKey, "window {0}-{1}");
    captain->replayEnergy = New<Character::ReplayEnergy>();
    const Ref<Character::BoostWindow> window = New<Character::BoostWindow>();
    window->times = ScriptRuntime::NewArray<int32_t>(2);
    (*window->times)[0] = 0;
    (*window->times)[1] = 86399; // the whole day: open now
    window->reward = NamedReward("boost");
    captain->replayEnergy->boostWindows = ScriptRuntime::NewArray<Ref<Character::BoostWindow>>(1);
    (*captain->replayEnergy->boostWindows)[0] = window;
    entry = MakeEntry();
    entry->Set(Activity(21, 0, 0, 0, Category::BoostWindow), true);
    EXPECT_FALSE(Shown(entry->progressBar));
    EXPECT_TRUE(Shown(entry->timerText));
    const std::string text = TextOf(entry->timerText);
    EXPECT_EQ(text.rfind("window ", 0), 0u) << text;
    EXPECT_EQ(text.size(), std::string("window HH:mm-HH:mm").size()) << "the window's local start and end, HH:mm";
    EXPECT_TRUE(Shown(entry->rewardDisplay));
    EXPECT_EQ(entry->rewardDisplay->nameLabel->get_text().ToUTF8(), "boost");
    EXPECT_FALSE(Shown(entry->videoButton)) << "no video while the window is open";
    EXPECT_FALSE(entry->TimerTicking());
}

TEST_F(DailyScreenTest, AWatchedBoostVideoClaimsItsRewardAndOneNotWatchedOnlyUnlocks)
{
    server.Route("POST", ActivityKey::kBoostWithAdPath, {Ok()});
    const Ref<SpecialRewardPopup> special = MakePanel<SpecialRewardPopup>("Special");
    captain->replayEnergy = New<Character::ReplayEnergy>();
    captain->replayEnergy->boostReward = NamedReward("video boost");
    captain->replayEnergy->boostReward->quantity = 2;
    entry = MakeEntry();
    entry->Set(Activity(22, 0, 0, 0, Category::BoostWindow), true);

    UIMgr::get_Instance()->set_IsUILocked(true); // as the ad's start leaves it
    entry->OnWatchedKaironVideo(false);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(CallsTo(ActivityKey::kBoostWithAdPath).empty());

    UIMgr::get_Instance()->set_IsUILocked(true);
    entry->OnWatchedKaironVideo(true);
    ASSERT_TRUE(WaitUntil([&] { return special->get_Entered(); })) << "the video's reward revealed";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_EQ(CallsTo(ActivityKey::kBoostWithAdPath).size(), 1u);
    EXPECT_EQ(CallsTo(ActivityKey::kBoostWithAdPath)[0].method, "POST");
    EXPECT_EQ(special->reward.Get(), captain->replayEnergy->boostReward.Get());
}

TEST_F(DailyScreenTest, ACountdownStartedTwiceRunsOnceAndItsActionOnce)
{
    entry = MakeEntry();
    int done = 0;
    entry->EnableTimer(Timestamp::FromOffset(2.5f), String(), DailyActivityPrefab::Action::From([&] { ++done; }));
    entry->EnableTimer(Timestamp::FromOffset(2.5f), String(), DailyActivityPrefab::Action::From([&] { ++done; }));
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
    Seconds(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Notification::EverySecondCount(), 0u);

    entry->EnableTimer(Timestamp::FromOffset(100.0f), String());
    ASSERT_EQ(Notification::EverySecondCount(), 1u);
    ReravUveruv::Object::DestroyImmediate(entry->get_gameObject());
    EXPECT_EQ(Notification::EverySecondCount(), 0u) << "a destroyed entry leaves no tick behind";
}

TEST_F(DailyScreenTest, ClaimsGoByCategory)
{
    server.Route("POST", ActivityKey::kCompletePath, {Ok()});
    server.Route("GET", Protocol::CommerceRequest::kClaimMonthlyCardPath, {Ok()});
    const Ref<DailyActivity> task = Activity(31, 2, 2, 1);
    int claimed = 0;
    task->Claimed += ScriptRuntime::Delegate<void()>::From([&] { ++claimed; });
    entry = MakeEntry();
    entry->Set(task, true);
    entry->actionButton->get_onClick()->Invoke();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return claimed == 1; }));
    ASSERT_EQ(CallsTo(ActivityKey::kCompletePath).size(), 1u);
    EXPECT_EQ(Form(CallsTo(ActivityKey::kCompletePath)[0], ActivityKey::kIdKey), "31");

    // The first monthly card claims by its claim id.
    Card(Protocol::MonthlyCards::kFirst[1], Protocol::Hud::kClaimableState, 3600.0f);
    entry = MakeEntry();
    entry->SetupAsMonthlyCard(MonthlyOffer::get_First());
    ASSERT_TRUE(entry->activity);
    EXPECT_EQ(entry->activity->category, Category::MonthlyCard);
    entry->ClaimActivityReward();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(Protocol::CommerceRequest::kClaimMonthlyCardPath).empty() && !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(Form(CallsTo(Protocol::CommerceRequest::kClaimMonthlyCardPath)[0], Protocol::CommerceRequest::kMonthlyCardKey),
              Protocol::MonthlyCards::kFirst[0]);

    // The login reward goes to the calendar, the card not owned to the currency store.
    LoginState(-5.0f, 0, {0});
    entry = MakeEntry();
    entry->Set(Activity(32, 0, 0, 0, Category::DailyLogin), true);
    entry->OnActionClick();
    RunFrames(1);
    EXPECT_TRUE(rewardsPanel->get_Entered());
    account->entitlements->granted->Clear();
    entry = MakeEntry();
    entry->SetupAsMonthlyCard(MonthlyOffer::get_First());
    ASSERT_TRUE(entry->activity);
    EXPECT_EQ(entry->activity->category, Category::MonthlyCardOffer);
    const Ref<CurrencyStorePanel> store = MakePanel<CurrencyStorePanel>("CurrencyStore");
    RunFrames(1);
    entry->ClaimActivityReward();
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->layoutName.ToUTF8(), Protocol::StorePanels::kCurrencyLayout);
    EXPECT_EQ(CallsTo(ActivityKey::kCompletePath).size(), 1u);
}

TEST_F(DailyScreenTest, AFailedClaimShowsTheErrorUnlockedAndRaisesNothing)
{
    server.Route("POST", ActivityKey::kCompletePath, {Failed()});
    const Ref<DailyActivity> task = Activity(41, 1, 1, 1);
    int claimed = 0;
    task->Claimed += ScriptRuntime::Delegate<void()>::From([&] { ++claimed; });
    entry = MakeEntry();
    entry->Set(task, true);
    entry->OnActionClick();
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(claimed, 0);
    EXPECT_TRUE(Shown(entry->actionButton)) << "the button stays as it was";
}

TEST_F(DailyScreenTest, AreasLeadToTheirScreensAndLockedFeaturesExplainThemselves)
{
    daily = MakePanel<DailyActivityPanel>("Daily");
    const auto go = [&](const char* area) {
        UIMgr::get_Instance()->GotoPanel<DailyActivityPanel>();
        RunFrames(1);
        const Ref<DailyActivity> activity = Activity(51, 3, 1, 1);
        activity->area = String(area);
        entry = MakeEntry();
        entry->Set(activity, true);
        entry->actionButton->get_onClick()->Invoke();
        RunFrames(1);
        EXPECT_FALSE(daily->get_Entered()) << area << ": every area closes the panel";
    };
    go(EntryText::kDailyRewardsArea);
    EXPECT_TRUE(rewardsPanel->get_Entered());
    UIMgr::get_Instance()->ClosePanel<DailyRewardsPanel>();

    go(EntryText::kCrewStoreArea);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->layoutName.ToUTF8(), Protocol::StorePanels::kCrewStoreFront);
    UIMgr::get_Instance()->ClosePanel<StoreFront>();

    go("no_such_area");
    EXPECT_FALSE(error->get_Entered());
    EXPECT_FALSE(store->get_Entered());

    AddUnlockFeature(Protocol::AccountMember::kGauntletFeature, 20);
    go(EntryText::kGauntletArea); // the captain (level 10) is below the gauntlet's level
    ASSERT_TRUE(error->get_Entered()) << "locked: the standard error popup";
    EXPECT_EQ(error->title.ToUTF8(), "Locked");
    EXPECT_EQ(error->message.ToUTF8().rfind("gauntlet from level ", 0), 0u);
}

TEST_F(DailyScreenTest, AReloadRedrawsTheEntryAndARaisedLevelRequirementRemovesIt)
{
    const std::string type = Protocol::ObjectType::kDailyActivity;
    const auto load = [&](const std::string& members) {
        NetMsg::ApplyResponse(Json::Read(R"({"action":"update",")" + type + R"(":{"id":61,)" + members + "}}"), NetMsgResponse::New(nullptr));
        return ReravUveruv::As<DailyActivity>(NetMsg::GetObjectInstancesOfType(String(type)).Get(61).Get());
    };
    const Ref<DailyActivity> activity = load(std::string(R"(")") + ActivityKey::kGoal + R"(":4,")" + ActivityKey::kProgress + R"(":1)");
    ASSERT_TRUE(activity);
    entry = MakeEntry(MakeRect("list"));
    entry->Set(activity, true);
    EXPECT_FLOAT_EQ(entry->progressBar->get_value(), 0.25f);

    load(std::string(R"(")") + ActivityKey::kProgress + R"(":2)");
    Seconds(2);
    EXPECT_FLOAT_EQ(entry->progressBar->get_value(), 0.5f) << "the bar runs to the new value";
    EXPECT_TRUE(IsLiveObject(entry.Get()));

    load(std::string(R"(")") + ActivityKey::kRequiredLevel + R"(":50)");
    Seconds(2);
    EXPECT_FALSE(IsLiveObject(entry.Get())) << "left with the delete animation";
}

// [SECTION] The screen

class DailyPanelTest : public DailyScreenTest
{
protected:
    void SetUp() override
    {
        DailyScreenTest::SetUp();
        daily = MakePanel<DailyActivityPanel>("Daily");
        daily->listContainer = MakeRect("daily.list", daily->get_gameObject())->get_transform();
        const Ref<GameObject> frame = MakeRect("daily.timerFrame", daily->get_gameObject());
        daily->refreshTimerText = Screens::Parts::NewText(built, "daily.timer", frame, Screens::ScreenStyle());
        daily->emptyNotice = Screens::Parts::NewGroup(built, "daily.empty", daily->get_gameObject());
        daily->dailyTab = MakeRect("daily.tab1", daily->get_gameObject())->AddComponent<ReravUveruv::UI::Toggle>();
        daily->achievementTab = MakeRect("daily.tab2", daily->get_gameObject())->AddComponent<ReravUveruv::UI::Toggle>();
        const Ref<GameObject> templates = MakeRect("daily.templates");
        templates->SetActive(false);
        daily->entryTemplate = MakeEntry(templates);
    }
    void Open()
    {
        UIMgr::get_Instance()->GotoPanel<DailyActivityPanel>();
        RunFrames(1);
        ASSERT_TRUE(daily->get_Entered());
    }
    void Add(const Ref<DailyActivity>& activity) { captain->dailyActivities->Add(activity); }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> shown;
        for (const auto& made : daily->entries)
            shown.push_back(made->activity->description.IsNull() || made->activity->description.ToUTF8().empty()
                                ? "card " + std::to_string(int(made->activity->category))
                                : made->activity->description.ToUTF8());
        return shown;
    }
};

TEST_F(DailyPanelTest, TheDailyTabSortsByTheClassTable)
{
    LoginState(-5.0f, 0, {0, 0});
    Card(Protocol::MonthlyCards::kFirst[1], Protocol::Hud::kClaimableState, 3600.0f);
    Card(Protocol::MonthlyCards::kSecond[1], Protocol::Entitlements::kClaimed, 3600.0f);
    const auto named = [](Ref<DailyActivity> activity, const char* name, int32_t priority) {
        activity->description = String(name);
        activity->sortPriority = priority;
        return activity;
    };
    Add(named(Activity(8, 5, 1, 1), "unclaimable b", 3));
    Add(named(Activity(7, 5, 1, 1), "unclaimable a", 3));
    Add(named(Activity(6, 2, 2, 1), "claimable", 0));
    Add(named(Activity(5, 0, 0, 0, Category::BoostWindow), "boost", 0));
    Add(named(Activity(4, 5, 0, 1, Category::GauntletRank), "rank", 9));
    Add(named(Activity(3, 4, 1, 1, Category::DailyMeta), "meta", 0));
    Add(named(Activity(2, 0, 0, 0, Category::DailyLogin), "login", 0));
    const Ref<DailyActivity> achievement = named(Activity(1, 1, 1, 1), "achievement", 0);
    achievement->lifetime = DailyActivity::Lifetime::Achievement;
    Add(achievement);
    Open();
    EXPECT_EQ(Order(), (std::vector<std::string>{"card 100", "card 200", "meta", "login", "boost", "claimable", "rank", "unclaimable a",
                                                 "unclaimable b"}));
    EXPECT_EQ(daily->listContainer->get_childCount(), 9);

    daily->achievementTab->set_isOn(true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"achievement"}));
    EXPECT_FALSE(daily->refreshTimerText->get_transform()->get_parent()->get_gameObject()->get_activeSelf()) << "the timer on the daily tab only";

    // A login reward not yet due goes last.
    captain->dailyRewardsState->nextRewardTime = Timestamp::FromOffset(0.4f);
    daily->dailyTab->set_isOn(true);
    EXPECT_EQ(Order().back(), "login");
    EXPECT_FALSE(daily->dailyRewardRefresh) << "0.4 s has no whole second: no refresh";
}

TEST_F(DailyPanelTest, TheRefreshCountdownKeepsOneSubscriptionAndAStaleListIsRefreshed)
{
    server.Route("GET", ActivityKey::kRefreshPath, {Ok()});
    Add(Activity(1, 2, 1, 1));
    Open();
    EXPECT_EQ(TextOf(daily->refreshTimerText).rfind("refresh in ", 0), 0u);
    for (int i = 0; i < 3; ++i)
    {
        daily->achievementTab->set_isOn(true);
        daily->dailyTab->set_isOn(true);
        captain->DailyActivitiesRefreshed();
        captain->DailyRewardsStateChanged();
    }
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
    EXPECT_TRUE(daily->TimerSubscribed());

    captain->dailyActivitiesRefresh = Timestamp::FromOffset(1.5f);
    Seconds(3);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(ActivityKey::kRefreshPath).size() == 1u && !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_FALSE(daily->TimerSubscribed());

    UIMgr::get_Instance()->ClosePanel<DailyActivityPanel>();
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
}

TEST_F(DailyPanelTest, AFailedRefreshShowsTheErrorUnlocked)
{
    server.Route("GET", ActivityKey::kRefreshPath, {Failed()});
    captain->dailyActivitiesRefresh = Timestamp(Timestamp::Now() - 1.0f);
    UIMgr::get_Instance()->set_IsUILocked(true);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(CallsTo(ActivityKey::kRefreshPath).size(), 1u);
}

TEST_F(DailyPanelTest, TheLoginRewardIsRefreshedWhenItFallsDue)
{
    server.Route("POST", RewardText::kUpdateAllPath, {Ok()});
    LoginState(2.5f, 0, {0});
    Add(Activity(1, 0, 0, 0, Category::DailyLogin));
    Open();
    EXPECT_TRUE(daily->dailyRewardRefresh);
    Seconds(1);
    EXPECT_TRUE(CallsTo(RewardText::kUpdateAllPath).empty());
    Seconds(2);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(RewardText::kUpdateAllPath).size() == 1u; }));
}

TEST_F(DailyPanelTest, ALoginRewardDueWithinASecondStartsNoRefresh)
{
    server.Route("POST", RewardText::kUpdateAllPath, {Ok()});
    LoginState(0.4f, 0, {0});
    Add(Activity(1, 0, 0, 0, Category::DailyLogin));
    Open();
    EXPECT_FALSE(daily->dailyRewardRefresh) << "no whole second left";
    Seconds(2);
    EXPECT_TRUE(CallsTo(RewardText::kUpdateAllPath).empty());
}

TEST_F(DailyPanelTest, MonthlyCardsCountDownRefreshTheirEntitlementsAndRebuildWhenOwned)
{
    server.Route("GET", Protocol::Entitlements::kRefreshPath, {Ok()});
    SetLanguageText(Protocol::MonthlyCards::kFirst[6], "ends");
    SetLanguageText(Protocol::MonthlyCards::kFirst[4], "expired");
    const Ref<Entitlement> first = Card(Protocol::MonthlyCards::kFirst[1], Protocol::Hud::kClaimableState, 2.5f);
    Open();
    EXPECT_EQ(Order(), (std::vector<std::string>{"card 100"})) << "the second card, not owned, shows no entry";
    const Ref<DailyActivityPrefab> card = daily->entries[0];
    EXPECT_EQ(TextOf(card->timerText).rfind("ends ", 0), 0u);
    EXPECT_TRUE(daily->monthlyCardTicking);
    Seconds(4); // the countdown's one-second steps pass the end
    EXPECT_EQ(TextOf(card->timerText), "expired");
    EXPECT_FALSE(Shown(card->actionButton));
    EXPECT_FALSE(daily->monthlyCardTicking);
    EXPECT_TRUE(CallsTo(Protocol::Entitlements::kRefreshPath).empty()) << "after 2.0 s";
    Seconds(3);
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(Protocol::Entitlements::kRefreshPath).empty(); }));

    first->periodEnd = Timestamp::FromOffset(3600.0f);
    Card(Protocol::MonthlyCards::kSecond[1], Protocol::Hud::kClaimableState, 3600.0f);
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_EQ(Order(), (std::vector<std::string>{"card 100", "card 200"})) << "the second card, now owned, rebuilds the tab";
}

// [SECTION] The login reward calendar

class DailyRewardsPanelTest : public DailyScreenTest
{
protected:
    void SetUp() override
    {
        DailyScreenTest::SetUp();
        rewardsPanel->listContainer = ReravUveruv::As<ReravUveruv::RectTransform>(MakeRect("rewards.list", rewardsPanel->get_gameObject())->get_transform().Get());
        const Ref<GameObject> templates = MakeRect("rewards.templates");
        templates->SetActive(false);
        rewardsPanel->entryTemplate = MakeItem(templates);
        rewardsPanel->featuredItem = MakeItem(rewardsPanel->get_gameObject());
        rewardsPanel->claimButton = Screens::Parts::NewTileButton(built, "rewards.claim", rewardsPanel->get_gameObject());
        daily = MakePanel<DailyActivityPanel>("Daily");
    }
    Ref<DailyRewardItem> MakeItem(const Ref<GameObject>& parent)
    {
        const Screens::ScreenStyle style;
        const Ref<GameObject> host = MakeRect("day", parent);
        const Ref<DailyRewardItem> made = host->AddComponent<DailyRewardItem>();
        made->rewardDisplay = Screens::BuildItemDisplay(style, Screens::TileRefs::Full, host).root->GetComponent<ItemDisplay>();
        made->claimedObject = MakeRect("day.claimed", host);
        made->claimedOverlay = MakeRect("day.claimedOverlay", host);
        made->claimableObject = MakeRect("day.claimable", host);
        made->vipSection = Screens::Parts::NewGroup(built, "day.vip", host)->get_gameObject();
        made->vipLevelText = Screens::Parts::NewText(built, "day.vip.level", made->vipSection, style);
        made->vipReachedObject = MakeRect("day.vip.reached", made->vipSection);
        return made;
    }
    void Open()
    {
        UIMgr::get_Instance()->GotoPanel<DailyRewardsPanel>();
        RunFrames(1);
        ASSERT_TRUE(rewardsPanel->get_Entered());
    }
    std::vector<Ref<DailyRewardItem>> Days() const
    {
        std::vector<Ref<DailyRewardItem>> days;
        for (int32_t i = 0; i < rewardsPanel->listContainer->get_childCount(); ++i)
            days.push_back(rewardsPanel->listContainer->GetChild(i)->GetComponent<DailyRewardItem>());
        return days;
    }
    static std::string DayName(const Ref<DailyRewardItem>& item) { return item->rewardDisplay->nameLabel->get_text().ToUTF8(); }
};

TEST_F(DailyRewardsPanelTest, TheCalendarShowsClaimedClaimableAndMissingDays)
{
    struct Case
    {
        const char* name;
        float dueIn;
        int32_t dayIndex;
        std::vector<int> days; // -1: no reward list
        std::vector<std::string> shown;
        std::vector<bool> claimed, claimable;
        std::string featured;
        bool scrolled;
    } const cases[] = {
        {"the calendar's end", -5.0f, 3, {0, 0, 0}, {"day 1", "day 2", "day 3"}, {true, true, true}, {false, false, false}, "day 3", false},
        {"not yet due", 300.0f, 2, {0, 0, 0, 0}, {"day 1", "day 2", "day 3", "day 4"}, {true, true, false, false}, {false, false, false, false}, "day 2", false},
        {"due, a day without rewards", -5.0f, 1, {0, -1, 0}, {"day 1", "day 3"}, {true, false}, {false, false}, "day 1", false},
        {"due", -5.0f, 2, {0, 0, 0, 0}, {"day 1", "day 2", "day 3", "day 4"}, {true, true, false, false}, {false, false, true, false}, "day 3", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoginState(c.dueIn, c.dayIndex, c.days);
        rewardsPanel->listContainer->set_anchoredPosition(ReravUveruv::Vector2(0, 0));
        Open();
        const std::vector<Ref<DailyRewardItem>> days = Days();
        ASSERT_EQ(days.size(), c.shown.size());
        for (size_t i = 0; i < days.size(); ++i)
        {
            EXPECT_EQ(DayName(days[i]), c.shown[i]);
            EXPECT_EQ(days[i]->claimed, c.claimed[i]) << i;
            EXPECT_EQ(days[i]->claimedObject->get_activeSelf(), c.claimed[i]) << i;
            EXPECT_EQ(days[i]->claimableObject->get_activeSelf(), c.claimable[i]) << i;
        }
        EXPECT_EQ(DayName(rewardsPanel->featuredItem), c.featured);
        EXPECT_FALSE(rewardsPanel->featuredItem->claimableObject->get_activeSelf());
        EXPECT_EQ(rewardsPanel->listContainer->get_anchoredPosition() != ReravUveruv::Vector2(0, 0), c.scrolled);
        EXPECT_EQ(rewardsPanel->claimButton->get_interactable(), c.dueIn < 0) << "the claim button follows the due time";
        UIMgr::get_Instance()->ClosePanel<DailyRewardsPanel>();
        RunFrames(1);
    }
}

TEST_F(DailyRewardsPanelTest, VipDaysShowTheirLevelDimmedAboveThePlayersAndSnapToPlacesTheDayBelowTheTop)
{
    account->vipLevel = 2;
    LoginState(300.0f, 0, {0, 2, 5});
    Open();
    const std::vector<Ref<DailyRewardItem>> days = Days();
    ASSERT_EQ(days.size(), 3u);
    EXPECT_FALSE(days[0]->vipSection->get_activeSelf()) << "vipLevel 0: no VIP section";
    EXPECT_TRUE(days[1]->vipSection->get_activeSelf());
    EXPECT_TRUE(days[1]->vipReachedObject->get_activeSelf());
    EXPECT_EQ(days[1]->vipSection->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 1.0f);
    EXPECT_TRUE(days[2]->vipSection->get_activeSelf());
    EXPECT_FALSE(days[2]->vipReachedObject->get_activeSelf());
    EXPECT_EQ(TextOf(days[2]->vipLevelText), "5");
    EXPECT_EQ(days[2]->vipSection->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), RewardText::kVipDimmedAlpha);

    const Ref<ReravUveruv::RectTransform> target = ReravUveruv::As<ReravUveruv::RectTransform>(days[2]->get_transform().Get());
    target->set_anchoredPosition(ReravUveruv::Vector2(0, -340));
    rewardsPanel->SnapTo(target);
    EXPECT_NEAR(rewardsPanel->listContainer->get_anchoredPosition().y, 240.0f, 0.01f) << "100 units below the top";
    EXPECT_EQ(rewardsPanel->listContainer->get_anchoredPosition().x, 0.0f);
}

TEST_F(DailyRewardsPanelTest, ClaimingTodayPostsAndAFailureLeavesTheButtonAsItWas)
{
    server.Route("POST", RewardText::kClaimTodayPath, {Failed(), Ok()});
    LoginState(-5.0f, 0, {0, 0});
    int claimed = 0;
    captain->ClaimedDailyReward += ScriptRuntime::Delegate<void(Ref<DailyRewardsState>)>::From([&](Ref<DailyRewardsState>) { ++claimed; });
    Open();
    ASSERT_TRUE(rewardsPanel->claimButton->get_interactable());
    rewardsPanel->claimButton->get_onClick()->Invoke();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(rewardsPanel->claimButton->get_interactable());
    EXPECT_EQ(claimed, 0);

    rewardsPanel->claimButton->get_onClick()->Invoke();
    ASSERT_TRUE(WaitUntil([&] { return claimed == 1; }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FALSE(rewardsPanel->claimButton->get_interactable());
    const std::vector<GameServerDouble::Call> calls = CallsTo(RewardText::kClaimTodayPath);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "POST");

    rewardsPanel->closeButton = Screens::Parts::NewTileButton(built, "rewards.close", rewardsPanel->get_gameObject());
    UIMgr::get_Instance()->ClosePanel<DailyRewardsPanel>();
    Open();
    rewardsPanel->closeButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(rewardsPanel->get_Entered());
    EXPECT_TRUE(daily->get_Entered()) << "the close button returns to the daily activities";
}

// [SECTION] The written screens

// The panel and the calendar as the UI scene writes them, under an overlay canvas.
class WrittenDailyScreenTest : public DailyScreenTest
{
protected:
    template <class T>
    Ref<T> Written(const Screens::BuiltScreen& screen)
    {
        const Ref<GameObject> canvas = Screens::NewCanvas("Written", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        screen.root->get_transform()->SetParent(canvas->get_transform(), false);
        return screen.root->GetComponent<T>();
    }
    static void Load(const Ref<DailyActivity>& activity, const std::string& members)
    {
        ASSERT_TRUE(JsonSerializable::Deserialize(activity.Get(), Json::Read("{" + members + "}"), 0));
    }
};

// Each of the server's activities becomes an entry of the written template with its status line; a
// status that is no text leaves its entry shown without one (not with the status of an earlier load).
TEST_F(WrittenDailyScreenTest, TheActivitiesPanelShowsEachEntryWithItsStatusAndAnUnreadableStatusAsNone)
{
    daily = Written<DailyActivityPanel>(Screens::BuildDailyActivityPanel(Screens::ScreenStyle()));
    ASSERT_TRUE(daily && daily->entryTemplate && daily->entryTemplate->statusText && daily->listContainer && daily->dailyTab &&
                daily->achievementTab && daily->refreshTimerText && daily->emptyNotice && daily->closeButton);
    const Ref<DailyActivity> won = Activity(31, 3, 2, 1);
    const Ref<DailyActivity> odd = Activity(32, 3, 1, 1);
    Load(won, R"("status":"2 of 3 battles won")");
    Load(odd, R"("status":"an earlier status")");
    Load(odd, R"("status":{"unknown":1})");
    captain->dailyActivities->Add(won);
    captain->dailyActivities->Add(odd);
    UIMgr::get_Instance()->GotoPanel<DailyActivityPanel>();
    RunFrames(2);
    ASSERT_TRUE(daily->get_Entered());
    std::map<int32_t, Ref<DailyActivityPrefab>> shown;
    for (const Ref<DailyActivityPrefab>& made : daily->entries)
        if (made->activity && made->activity->id != 0)
            shown[made->activity->id] = made;
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [id, made] : shown)
    {
        EXPECT_TRUE(made->get_gameObject()->get_activeInHierarchy()) << id;
        EXPECT_TRUE(made->get_transform()->IsChildOf(daily->listContainer)) << id;
        EXPECT_EQ(TextOf(made->descriptionText), "task " + std::to_string(id));
    }
    EXPECT_EQ(TextOf(shown[31]->statusText), "2 of 3 battles won");
    EXPECT_EQ(TextOf(shown[32]->statusText), "");
    EXPECT_FALSE(daily->entryTemplate->get_gameObject()->get_activeInHierarchy()) << "the template stays hidden";
}

// The written calendar lays its days out in rows inside its view and scrolls the claimable one into it.
TEST_F(WrittenDailyScreenTest, TheCalendarLaysOutItsDaysAndKeepsTheClaimableOneInView)
{
    ReravUveruv::Object::DestroyImmediate(rewardsPanel->get_gameObject());
    const Screens::BuiltScreen screen = Screens::BuildDailyRewardsPanel(Screens::ScreenStyle());
    rewardsPanel = Written<DailyRewardsPanel>(screen);
    ASSERT_TRUE(rewardsPanel && rewardsPanel->entryTemplate && rewardsPanel->featuredItem && rewardsPanel->listContainer &&
                rewardsPanel->claimButton && rewardsPanel->closeButton && rewardsPanel->statusText && rewardsPanel->vipLevelText);
    LoginState(-5.0f, 5, {0, 0, 0, 0, 0, 0, 0});
    UIMgr::get_Instance()->GotoPanel<DailyRewardsPanel>();
    RunFrames(2);
    ASSERT_TRUE(rewardsPanel->get_Entered());
    ASSERT_EQ(rewardsPanel->listContainer->get_childCount(), 7);
    const auto at = [&](int32_t day) { return rewardsPanel->listContainer->GetChild(day)->get_position(); };
    EXPECT_LT(at(0).x, at(1).x) << "side by side";
    EXPECT_LT(at(4).y, at(0).y) << "the fifth day starts the next row";
    const Ref<DailyRewardItem> today = rewardsPanel->listContainer->GetChild(5)->GetComponent<DailyRewardItem>();
    EXPECT_TRUE(today->claimableObject->get_activeSelf());
    EXPECT_EQ(today->rewardDisplay->nameLabel->get_text().ToUTF8(), "day 6");
    const Ref<ReravUveruv::RectTransform> view = ReravUveruv::As<ReravUveruv::RectTransform>(screen.Find("view")->get_transform().Get());
    const float inView = view->InverseTransformPoint(today->get_transform()->get_position()).y;
    EXPECT_LT(std::abs(inView), view->get_rect().height() / 2) << "the claimable day inside the view";
    EXPECT_TRUE(rewardsPanel->claimButton->get_interactable());
}
}
}
