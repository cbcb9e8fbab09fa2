// The fleet activities module inside the fleet hub, against the loopback game server: the rows'
// markers, bars and button colours, the claims with their reveal through the special reward popup,
// the contributions in reply order, the new-member wait, the end of the daily period, and every
// failure ending unlocked.
#include "tests/game/features/fleets/FleetHubRig.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/FleetActivitiesProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/ResultScreens.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Screen.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Texts = Protocol::FleetActivities;
using ReravUveruv::GameObject;

bool SameRGB(const ReravUveruv::Color& color, int r, int g, int b)
{
    return std::lround(color.r * 255) == r && std::lround(color.g * 255) == g && std::lround(color.b * 255) == b;
}

// A reward of a reply (a JSON object): an equipment item of the symbol.
std::string RewardJson(int id, const std::string& symbol, int quantity)
{
    namespace M = Protocol::RewardMember;
    return std::string("{\"") + M::kType + "\":2,\"" + Protocol::Response::kIdMember + "\":" + std::to_string(id) + ",\"" + M::kName + "\":\"" +
           symbol + "\",\"" + M::kSymbol + "\":\"" + symbol + "\",\"" + M::kQuantity + "\":" + std::to_string(quantity) + "}";
}
std::string ClaimReply(const std::vector<std::string>& rewards)
{
    std::string loot;
    for (const std::string& reward : rewards)
        loot += (loot.empty() ? "" : ",") + reward;
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::RewardMember::kRewards + "\":{\"" + Protocol::RewardMember::kLoot + "\":[" +
                                        loot + "]}");
}

constexpr float kBarX = 20, kBarWidth = 200, kMarkerWidth = 10;

// A rect of a fixed width, anchored at its parent's centre.
void FixWidth(const Ref<ReravUveruv::RectTransform>& rect, float width)
{
    rect->set_anchorMin(ReravUveruv::Vector2(0.5f, 0.5f));
    rect->set_anchorMax(ReravUveruv::Vector2(0.5f, 0.5f));
    rect->set_sizeDelta(ReravUveruv::Vector2(width, 10));
}

class FleetActivitiesTest : public FleetHubTest
{
protected:
    void SetUp() override
    {
        FleetHubTest::SetUp();
        for (const char* key : {Texts::kLockedLabelKey, Texts::kViewRewardsLabelKey, Texts::kLockConfirmKey})
            SetLanguageText(key, key);
        SetLanguageText(Texts::kLockMessageKey, "wait {0} hours");
        account->environment->fleetActivitiesEnabled = true;
        account->environment->fleetActivitiesTimeLocked = false;
        TestServerConfig()->fleetActivityUnlockHours = 24.0f;
        captain = account->character;
        captain->fleetActivities = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetActivity>>>();
        captain->fleetActivitiesRefresh = Timestamp::FromOffset(3600);
        server.Route("GET", FleetPath::kActivitiesPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("GET", FleetPath::kContributionsPath, {{200, GameServerDouble::PlainReply(""), {}}});
        Route(FleetPath::kClaimPath, 200, GameServerDouble::PlainReply(""));
        revealScreen = Screens::BuildSpecialRewardPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
        reveal = revealScreen.root->GetComponent<SpecialRewardPopup>();
        BuildModule();
        JoinAsLeader(false);
    }
    void TearDown() override
    {
        if (hub && hub->get_Entered())
        {
            hub->Close();
            RunFrames(2);
        }
        EXPECT_FALSE(module->IsRefreshTicking()) << "the hub's exit tears the module down";
        EXPECT_FALSE(module->IsWaitTicking());
        module = nullptr;
        reveal = nullptr;
        revealScreen = Screens::BuiltScreen();
        captain = nullptr;
        FleetHubTest::TearDown();
    }

    Ref<FleetHubActivityMilestone> Slot(const char* name, const Ref<GameObject>& row)
    {
        const Ref<GameObject> object = Element(name, row);
        const Ref<FleetHubActivityMilestone> slot = object->AddComponent<FleetHubActivityMilestone>();
        slot->markerGroup = Element("marker", object)->GetComponent<ReravUveruv::RectTransform>();
        FixWidth(slot->markerGroup, kMarkerWidth);
        slot->quantityText = Label("quantity", object);
        slot->thresholdText = Label("threshold", object);
        slot->claimButton = Button("claim", object);
        slot->markerGraphic = slot->markerGroup->get_gameObject()->AddComponent<ReravUveruv::UI::Image>();
        slot->checkMark = Element("check", object);
        slot->claimableHighlight = Element("highlight", object);
        slot->rewardIcon = Element("rewardIcon", object)->AddComponent<WebSprite>();
        slot->checkMark->SetActive(false);
        slot->claimableHighlight->SetActive(false);
        return slot;
    }
    Ref<FleetActivityRewardPreview> Preview(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = Element(name, parent);
        const Ref<FleetActivityRewardPreview> preview = object->AddComponent<FleetActivityRewardPreview>();
        preview->rewardIcon = Element("icon", object)->AddComponent<WebSprite>();
        preview->thresholdText = Label("threshold", object);
        preview->nameText = Label("name", object);
        preview->quantityText = Label("quantity", object);
        preview->group = object->AddComponent<ReravUveruv::CanvasGroup>();
        return preview;
    }
    void BuildModule()
    {
        const Ref<GameObject> host = hub->fleetActivitiesModule;
        module = host->AddComponent<FleetActivitiesModule>();
        module->activitiesView = Element("activitiesView", host);
        module->fleetActivityRoot = Element("activityRoot", module->activitiesView)->get_transform();
        module->contributionsView = Element("contributionsView", host);
        module->contributionRoot = Element("contributionRoot", module->contributionsView)->get_transform();
        module->claimAllBtn = Button("claimAll", host);
        module->badge = Element("badge", host)->AddComponent<NotificationIcon>();
        module->badge->countText = Label("count", module->badge->get_gameObject());
        module->activitiesTab = Element("activitiesTab", host)->AddComponent<UIL::Toggle>();
        module->contributionsTab = Element("contributionsTab", host)->AddComponent<UIL::Toggle>();
        module->dailyTimerTxt = Label("dailyTimer", host);
        module->waitOverlay = Element("waitOverlay", host);
        module->waitText = Label("waitText", module->waitOverlay);
        module->waitOverlay->SetActive(false);
        module->rewardsPopup = Element("rewardsPopup", host);
        module->rewardsCloseBtn = Button("rewardsClose", module->rewardsPopup);
        module->preview1 = Preview("preview1", module->rewardsPopup);
        module->preview2 = Preview("preview2", module->rewardsPopup);
        module->preview3 = Preview("preview3", module->rewardsPopup);
        module->rewardsPopup->SetActive(false);

        const Ref<GameObject> templates = Element("activityTemplates", host);
        templates->SetActive(false);
        const Ref<GameObject> row = Element("activityRow", templates);
        const Ref<FleetHubActivitiesPrefab> prefab = row->AddComponent<FleetHubActivitiesPrefab>();
        prefab->titleText = Label("title", row);
        const Ref<GameObject> bar = Element("bar", row);
        prefab->barRect = bar->GetComponent<ReravUveruv::RectTransform>();
        FixWidth(prefab->barRect, kBarWidth);
        prefab->barRect->set_localPosition(ReravUveruv::Vector3(kBarX, 0, 0));
        prefab->progressSlider = bar->AddComponent<UIL::Slider>();
        prefab->actionButton = Button("action", row);
        prefab->actionText = Label("actionText", prefab->actionButton->get_gameObject());
        prefab->icon = Element("icon", row)->AddComponent<WebSprite>();
        prefab->progressText = Label("progress", row);
        prefab->goalText = Label("goal", row);
        prefab->milestone1 = Slot("m1", row);
        prefab->milestone2 = Slot("m2", row);
        prefab->milestone3 = Slot("m3", row);
        module->activityPrefab = prefab;
        const Ref<GameObject> member = Element("memberRow", templates);
        module->memberListPrefab = member->AddComponent<FleetHubActivitiesMemberPrefab>();
        module->memberListPrefab->rankText = Label("rank", member);
        module->memberListPrefab->nameText = Label("name", member);
        module->memberListPrefab->pointsText = Label("points", member);
        RunFrames(1);
    }

    struct MilestoneData
    {
        int threshold;
        bool claimed = false, claimable = false;
        int rewardQuantity = 1;
    };
    Ref<FleetActivity> AddActivity(int id, int goal, int progress, const std::vector<MilestoneData>& milestones, int claimableCount = 0)
    {
        const Ref<FleetActivity> activity = ScriptRuntime::New<FleetActivity>();
        activity->id = id;
        activity->name = String("activity " + std::to_string(id));
        activity->goal = goal;
        activity->progress = progress;
        activity->claimableCount = claimableCount;
        for (const MilestoneData& data : milestones)
        {
            const Ref<FleetActivityMilestone> milestone = ScriptRuntime::New<FleetActivityMilestone>();
            milestone->threshold = data.threshold;
            milestone->claimed = data.claimed;
            milestone->claimable = data.claimable;
            const Ref<Reward> reward = ScriptRuntime::New<Reward>();
            reward->Init();
            reward->name = String("reward " + std::to_string(data.threshold));
            reward->quantity = data.rewardQuantity;
            milestone->rewards->Add(reward);
            activity->milestones->Add(milestone);
        }
        captain->fleetActivities->Add(activity);
        return activity;
    }

    // The live rows under a container, in order.
    template <class T>
    std::vector<Ref<T>> RowsOf(const Ref<ReravUveruv::Transform>& root) const
    {
        std::vector<Ref<T>> rows;
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            if (const Ref<T> row = root->GetChild(i)->GetComponent<T>())
                rows.push_back(row);
        return rows;
    }
    std::vector<Ref<FleetHubActivitiesPrefab>> ActivityRows() const { return RowsOf<FleetHubActivitiesPrefab>(module->fleetActivityRoot); }
    size_t ActivityLoads() const { return CallsTo(FleetPath::kActivitiesPath).size(); }
    // Waits for the activity list's load count and lets the reply draw.
    void AwaitLoads(size_t count)
    {
        ASSERT_TRUE(WaitUntil([&] { return ActivityLoads() >= count; }));
        Settle();
        EXPECT_EQ(ActivityLoads(), count);
    }
    double UtcSecondsNow() const
    {
        return double(ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()) - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 1e7;
    }

    Ref<Character> captain;
    Ref<FleetActivitiesModule> module;
    Ref<SpecialRewardPopup> reveal;
    Screens::BuiltScreen revealScreen;
};

TEST_F(FleetActivitiesTest, RowsPlaceTheirMarkersAlongTheBarAndFillItWithoutNaN)
{
    struct Case
    {
        int goal, progress;
        float fractions[3]; // of the bar length from its left end
        float fill;         // the slider's normalized value
    };
    const Case cases[] = {
        {500, 300, {0.2f, 0.5f, 1.0f}, 0.6f},
        {500, 700, {0.2f, 0.5f, 1.0f}, 1.0f}, // progress above the goal: a full bar
        {0, 3, {1.0f, 1.0f, 1.0f}, 1.0f},     // no goal: every marker at the full end
        {-5, 0, {1.0f, 1.0f, 1.0f}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.goal * 1000 + c.progress);
        captain->fleetActivities->Clear();
        AddActivity(7, c.goal, c.progress, {{100, false, false, 4}, {250}, {500}}, 2);
        Enter();
        const auto rows = ActivityRows();
        ASSERT_EQ(rows.size(), 1u);
        const Ref<FleetHubActivitiesPrefab> row = rows[0];
        EXPECT_EQ(Text(row->titleText), "activity 7");
        EXPECT_EQ(Text(row->goalText), std::string(Texts::kGoalPrefix) + std::to_string(c.goal));
        EXPECT_EQ(Text(row->milestone1->quantityText), "4");
        const float left = kBarX - kMarkerWidth;
        for (int k = 0; k < 3; ++k)
        {
            const float x = row->Slot(k)->markerGroup->get_localPosition().x;
            EXPECT_TRUE(std::isfinite(x));
            EXPECT_NEAR(x, left + kBarWidth * c.fractions[k], 1e-3f) << "milestone " << k;
        }
        EXPECT_TRUE(std::isfinite(row->progressSlider->get_normalizedValue()));
        EXPECT_NEAR(row->progressSlider->get_normalizedValue(), c.fill, 1e-4f);
        const UIL::ColorBlock colors = row->actionButton->get_colors();
        EXPECT_TRUE(SameRGB(colors.get_normalColor(), 97, 138, 182));
        EXPECT_TRUE(SameRGB(colors.get_pressedColor(), 255, 235, 192));
        EXPECT_TRUE(SameRGB(colors.get_highlightedColor(), 126, 177, 232));
        EXPECT_EQ(module->badge->get_Count(), 2) << "the rows' claimable counts";
        hub->Close();
        RunFrames(2);
    }
}

TEST_F(FleetActivitiesTest, OnlyTheFirstOfTwoClaimableMilestonesClaimsAndClaimAllOpens)
{
    AddActivity(31, 500, 300, {{100, true}, {200, false, true}, {300, false, true}});
    AddActivity(32, 500, 10, {{100}, {250}});
    Enter();
    const auto rows = ActivityRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(module->claimAllBtn->get_interactable());

    const Ref<FleetHubActivitiesPrefab> row = rows[0];
    EXPECT_TRUE(Active(row->milestone1->checkMark)) << "claimed";
    EXPECT_TRUE(SameRGB(Ref<UIL::Graphic>(row->milestone1->markerGraphic)->get_color(), 0, 0, 0));
    EXPECT_FALSE(row->milestone1->rewardIcon->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Active(row->milestone2->claimableHighlight));
    EXPECT_TRUE(SameRGB(row->milestone2->thresholdText->get_color(), 255, 235, 192));
    EXPECT_FALSE(Active(row->milestone3->checkMark));

    // Not reached: the marker fades out and the threshold greys.
    const Ref<FleetHubActivitiesPrefab> later = rows[1];
    EXPECT_FLOAT_EQ(Ref<UIL::Graphic>(later->milestone1->markerGraphic)->get_color().a, 0.0f);
    EXPECT_TRUE(SameRGB(later->milestone1->thresholdText->get_color(), 126, 126, 126));
    EXPECT_FALSE(Active(later->milestone3->get_gameObject())) << "two milestones show two slots";

    server.ClearCalls();
    Click(row->milestone3->claimButton->get_gameObject());
    RunFrames(3);
    EXPECT_TRUE(CallsTo(FleetPath::kClaimPath).empty()) << "the second of two claimable milestones does not claim";
    Click(row->milestone2->claimButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(FleetPath::kClaimPath).size() == 1; }));
    Settle();
    EXPECT_EQ(Own(CallsTo(FleetPath::kClaimPath)[0]), (Pairs{{Protocol::Response::kIdMember, "31"}}));
}

TEST_F(FleetActivitiesTest, ClaimedRewardsRevealOneAfterAnotherAndTheListReloadsAfterTheLast)
{
    AddActivity(41, 100, 100, {{100, false, true}}, 1);
    Enter();
    EXPECT_EQ(ActivityLoads(), 1u);
    Route(FleetPath::kClaimPath, 200, ClaimReply({RewardJson(5, "visor", 1), RewardJson(6, "boots", 2)}));
    Click(ActivityRows()[0]->milestone1->claimButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return reveal->get_Entered(); }));
    ASSERT_TRUE(reveal->reward);
    EXPECT_EQ(reveal->reward->name.ToUTF8(), "visor");
    EXPECT_FLOAT_EQ(reveal->holdSeconds, 2.0f);
    EXPECT_EQ(reveal->from, ReravUveruv::Vector3::zero());
    EXPECT_EQ(reveal->to, ReravUveruv::Vector3::zero());
    EXPECT_TRUE(reveal->subtitleKey.IsNull());
    EXPECT_FALSE(reveal->playParticles);
    EXPECT_EQ(module->RevealQueue().size(), 1u);
    EXPECT_EQ(ActivityLoads(), 1u) << "no reload while rewards are still to reveal";

    ASSERT_TRUE(WaitUntil([&] { return reveal->reward && reveal->reward->name.ToUTF8() == "boots"; }));
    EXPECT_TRUE(module->RevealQueue().empty());
    AwaitLoads(2);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(FleetActivitiesTest, ClaimAllSumsEqualStacksAndARewardlessReplyOnlyUnlocks)
{
    AddActivity(51, 100, 100, {{100, false, true}}, 3);
    Enter();
    EXPECT_EQ(module->badge->get_Count(), 3);

    // Three stacks of one item reveal once, with the summed quantity.
    Route(FleetPath::kClaimPath, 200, ClaimReply({RewardJson(9, "lithonite", 1), RewardJson(9, "lithonite", 1), RewardJson(9, "lithonite", 1)}));
    Click(module->claimAllBtn->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return reveal->get_Entered(); }));
    EXPECT_TRUE(Own(CallsTo(FleetPath::kClaimPath)[0]).empty()) << "claim-all names no activity";
    EXPECT_EQ(reveal->reward->quantity, 3);
    EXPECT_TRUE(module->RevealQueue().empty());
    EXPECT_EQ(module->badge->get_Count(), 0);
    AwaitLoads(2);

    // Without rewards: claim-all zeroes the badge, a single claim leaves it; neither reloads.
    for (const bool all : {false, true})
    {
        SCOPED_TRACE(all);
        hub->Close();
        RunFrames(2);
        Route(FleetPath::kClaimPath, 200, GameServerDouble::PlainReply(""));
        server.ClearCalls();
        Enter();
        EXPECT_EQ(module->badge->get_Count(), 3);
        Click(all ? module->claimAllBtn->get_gameObject() : ActivityRows()[0]->milestone1->claimButton->get_gameObject());
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(FleetPath::kClaimPath).size() == 1; }));
        Settle();
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(module->badge->get_Count(), all ? 0 : 3);
        EXPECT_EQ(ActivityLoads(), 1u);
    }
}

TEST_F(FleetActivitiesTest, ContributionsAreNumberedInReplyOrderAndTheActivitiesTabReloads)
{
    namespace K = Protocol::Fleets;
    const std::string Points = Protocol::Starbase::kCurrentPoints;
    server.Route("GET", FleetPath::kContributionsPath,
                 {{200,
                   GameServerDouble::PlainReply(std::string("\"") + K::kContributions + "\":[{\"" + K::kContributionPlayerName +
                                                "\":\"Zed\",\"" + Points + "\":5},{\"" + K::kContributionPlayerName + "\":\"Amy\",\"" + Points +
                                                "\":90},{\"" + K::kContributionPlayerName + "\":\"Kim\",\"" + Points + "\":40}]"),
                   {}}});
    Enter();
    EXPECT_TRUE(Active(module->activitiesView));
    EXPECT_FALSE(Active(module->contributionsView));
    module->contributionsTab->set_isOn(true);
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kContributionsPath).empty(); }));
    Settle();
    EXPECT_FALSE(Active(module->activitiesView));
    EXPECT_TRUE(Active(module->contributionsView));
    const auto rows = RowsOf<FleetHubActivitiesMemberPrefab>(module->contributionRoot);
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"Zed", "Amy", "Kim"};
    const char* points[] = {"5", "90", "40"};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(Text(rows[i]->rankText), std::to_string(i + 1));
        EXPECT_EQ(Text(rows[i]->nameText), names[i]);
        EXPECT_EQ(Text(rows[i]->pointsText), points[i]);
    }
    module->contributionsTab->set_isOn(false);
    module->activitiesTab->set_isOn(false);
    RunFrames(2);
    EXPECT_EQ(ActivityLoads(), 1u) << "a tab switched off does nothing";
    EXPECT_EQ(CallsTo(FleetPath::kContributionsPath).size(), 1u);
    module->activitiesTab->set_isOn(true);
    AwaitLoads(2);
    EXPECT_TRUE(Active(module->activitiesView));
}

TEST_F(FleetActivitiesTest, ANewMemberWaitsWithACountdownAndEachRowExplainsTheWait)
{
    account->environment->fleetActivitiesTimeLocked = true;
    // Joined 100 s short of the 24 hours.
    account->fleet->created = int64_t(UtcSecondsNow()) - 24 * 3600 + 100;
    AddActivity(61, 100, 0, {{50}});
    Enter();
    EXPECT_TRUE(Active(module->waitOverlay));
    EXPECT_TRUE(module->IsWaitTicking());
    const ScriptRuntime::DateTime unlock = module->CalculateUnlockDateTime();
    EXPECT_EQ(unlock.Ticks(), ReravUveruv::kDateTimeTicksAtUnixEpoch + (account->fleet->created + 24 * 3600) * int64_t(10000000));
    const std::string first = Text(module->waitText);
    EXPECT_FALSE(first.empty());

    const Ref<FleetHubActivitiesPrefab> row = ActivityRows()[0];
    EXPECT_EQ(Text(row->actionText), Texts::kLockedLabelKey);
    Click(row->actionButton->get_gameObject());
    RunFrames(2);
    EXPECT_EQ(PopupMessage(), "wait 24 hours");
    ConfirmPopup();
    EXPECT_FALSE(Active(module->rewardsPopup));

    RunFrames(10, 1.0);
    EXPECT_NE(Text(module->waitText), first) << "it counts down";
    RunFrames(100, 1.0);
    EXPECT_FALSE(Active(module->waitOverlay));
    EXPECT_FALSE(module->IsWaitTicking());
}

TEST_F(FleetActivitiesTest, WithoutTheWaitTheButtonPreviewsTheRewards)
{
    account->environment->fleetActivitiesTimeLocked = true;
    account->fleet->created = int64_t(UtcSecondsNow()) - 25 * 3600; // joined over the 24 hours ago
    AddActivity(71, 500, 300, {{100, true, false, 3}, {250, false, true, 6}});
    Enter();
    EXPECT_FALSE(Active(module->waitOverlay));
    const Ref<FleetHubActivitiesPrefab> row = ActivityRows()[0];
    EXPECT_EQ(Text(row->actionText), Texts::kViewRewardsLabelKey);
    Click(row->actionButton->get_gameObject());
    EXPECT_TRUE(Active(module->rewardsPopup));
    EXPECT_EQ(Text(module->preview1->thresholdText), "100");
    EXPECT_EQ(Text(module->preview1->nameText), "reward 100");
    EXPECT_EQ(Text(module->preview2->quantityText), "6");
    EXPECT_FLOAT_EQ(module->preview1->group->get_alpha(), 1.0f) << "claimed";
    EXPECT_FLOAT_EQ(module->preview2->group->get_alpha(), 0.0f);
    Click(module->rewardsCloseBtn->get_gameObject());
    EXPECT_FALSE(Active(module->rewardsPopup));
}

TEST_F(FleetActivitiesTest, TheListReloadsOnceWhenTheDailyPeriodEndsWhileShown)
{
    captain->fleetActivitiesRefresh = Timestamp::FromOffset(3);
    AddActivity(81, 100, 0, {{50}});
    Enter();
    EXPECT_EQ(ActivityLoads(), 1u);
    EXPECT_TRUE(module->IsRefreshTicking());
    EXPECT_FALSE(Text(module->dailyTimerTxt).empty());
    RunFrames(5, 1.0);
    AwaitLoads(2);
    RunFrames(10, 1.0);
    Settle();
    EXPECT_EQ(ActivityLoads(), 2u) << "a period the server has not moved on reloads no further";

    // The module holds one tick subscription however often it loads.
    captain->fleetActivitiesRefresh = Timestamp::FromOffset(3600);
    const size_t idle = Notification::EverySecondCount();
    module->RefreshActivities();
    AwaitLoads(3);
    module->RefreshActivities();
    AwaitLoads(4);
    EXPECT_EQ(Notification::EverySecondCount(), idle + 1);
}

TEST_F(FleetActivitiesTest, AnActivityWithoutMilestonesLogsAnErrorAndKeepsItsTitle)
{
    AddActivity(91, 100, 40, {});
    Enter();
    int logged = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Error && entry.message.find(Texts::kNoMilestones) != std::string::npos)
            ++logged;
    EXPECT_EQ(logged, 1);
    const auto rows = ActivityRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Text(rows[0]->titleText), "activity 91");
}

TEST_F(FleetActivitiesTest, EveryFailedRequestShowsTheStandardErrorAndUnlocks)
{
    AddActivity(95, 100, 100, {{100, false, true}}, 1);
    Enter();
    struct Case
    {
        const char* name;
        const char* method;
        const char* path;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"refresh", "GET", FleetPath::kActivitiesPath, [&] { module->RefreshActivities(); }},
        {"contributions", "GET", FleetPath::kContributionsPath, [&] { module->RefreshContributions(); }},
        {"claim", "POST", FleetPath::kClaimPath, [&] { module->ClaimReward(0); }},
        {"claim-all", "POST", FleetPath::kClaimPath, [&] { module->ClaimAllRewards(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.Route(c.method, c.path, {{500, "{}", {}}});
        server.ClearCalls();
        c.act();
        ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
        Settle();
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
        RunFrames(2);
        server.Route(c.method, c.path, {{200, GameServerDouble::PlainReply(""), {}}});
    }
    // An index outside the list sends nothing.
    server.ClearCalls();
    module->ClaimReward(5);
    module->ViewRewards(-1);
    RunFrames(3);
    EXPECT_TRUE(CallsTo(FleetPath::kClaimPath).empty());
}

TEST_F(FleetActivitiesTest, TheHubSetsTheModuleUpOnlyInAFleetWithTheSwitchOn)
{
    account->environment->fleetActivitiesEnabled = false;
    Enter();
    EXPECT_FALSE(Active(hub->fleetActivitiesModule));
    EXPECT_EQ(ActivityLoads(), 0u);
    hub->Close();
    RunFrames(2);

    account->environment->fleetActivitiesEnabled = true;
    Enter();
    EXPECT_EQ(ActivityLoads(), 1u);
    EXPECT_TRUE(module->IsRefreshTicking());
    // Leaving the fleet tears the module down.
    account->fleet->id = 0;
    hub->CheckFleetStatus();
    EXPECT_FALSE(module->IsRefreshTicking());
    Settle();
}
}
} // namespace GameTests
