// The warp buttons built by their builder on the UI harness, the warps answered by the loopback game
// server: the maximum warp factor, the mastered and VIP states, the stim pack's animated prices,
// the video button, and the warps for energy and after a video up to the rewards screen.
#include "tests/game/features/missions/QuestScreensTestSupport.h"

#include "game/features/store/PurchasePopup.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/VideoAds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ResultScreens.h"

#include "ReravUveruv.UI/Button.h"

#include <memory>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Req = Protocol::MissionRequest;
namespace Ads = Protocol::VideoAd;

// A video that is always ready; the test finishes the one shown.
class ReadyProvider final : public IAdProvider
{
public:
    std::string ProviderGameId() const override { return "test"; }
    bool IsInitialized() const override { return true; }
    bool IsInTestMode() const override { return true; }
    bool Initialize(const std::string&) override { return true; }
    bool PreCacheAds() override { return true; }
    bool DebugProvider() override { return false; }
    bool AdIsReady(const std::string&) override { return ready; }
    void ShowAd(const std::string&, VideoCompleteCallback onFinished) override { shown = onFinished; }
    bool ready = true;
    VideoCompleteCallback shown;
};

float AlwaysRolls() { return 0.0f; }

class WarpButtonsTest : public QuestScreensTest
{
protected:
    void SetUp() override
    {
        QuestScreensTest::SetUp();
        SetLanguageText(WarpButtons::kWarpCountKey, "Warp {0}");
        SetLanguageText(WarpButtons::kVipLevelKey, "VIP {0}");
        SetLanguageText(WarpButtons::kVideoKey, "Free");
        auto owned = std::make_unique<ReadyProvider>();
        provider = owned.get();
        VideoAds::SetProvider(std::move(owned));
        VideoAds::SetRandomSource(&AlwaysRolls);
        provider->ready = false;
        const Ref<Account> account = FileAccount();
        account->environment = PlayerEnvironment::New();
        for (const char* key : {Ads::kGlobalKey, Ads::kWarpKey})
        {
            const Ref<VideoAdRate> rate = New<VideoAdRate>();
            rate->chance = 1.0f;
            rate->minutes = 5;
            account->environment->videoAdRates->set_Item(String(key), rate);
        }
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->vip = New<VipConfig>();
        config->vip->unlocks = New<ScriptRuntime::Dictionary<String, Ref<VipUnlock>>>();
        Unlock(WarpButtons::kSingleVipFeature, 0);
        Unlock(WarpButtons::kMultiVipFeature, 0);
        captain->replayEnergy = New<Character::ReplayEnergy>();
        Energy(100);
        rewards = Screens::BuildRewardsPanel(Screens::ScreenStyle(), Screens::TileRefs::Bare);
        built = Screens::BuildWarpButtons(Screens::ScreenStyle(), MakeCanvas("warpCanvas")->get_gameObject());
        buttons = built.root->GetComponent<WarpButtons>();
        quest = New<ReplayableQuest>();
        quest->id = 40;
        quest->type = int32_t(QuestType::Conflict);
        quest->mastery = New<ScriptRuntime::List<Ref<QuestMastery>>>();
        for (int i = 0; i < 3; ++i)
        {
            const Ref<QuestMastery> level = New<QuestMastery>();
            level->energyCost = 10;
            level->progress = New<Completion>();
            level->progress->done = level->progress->total = 3;
            quest->mastery->Add(level);
        }
        server.Route("GET", Req::kWarpPath, {{200, R"({"rewards":{"loot":[]}})", {}}});
        server.Route("GET", Req::kWarpWithAdPath, {{200, "{}", {}}});
        RunFrames(2);
    }
    void TearDown() override
    {
        buttons = nullptr;
        quest = nullptr;
        built = Screens::BuiltScreen();
        rewards = Screens::BuiltScreen();
        VideoAds::SetProvider(nullptr);
        VideoAds::SetRandomSource(nullptr);
        VideoAds::ClearAllTimers();
        AdContext::Reset();
        QuestScreensTest::TearDown();
    }
    static void Unlock(const char* feature, int32_t level)
    {
        const Ref<VipUnlock> unlock = New<VipUnlock>();
        unlock->level = level;
        ConfigFromServer::get_Instance()->vip->unlocks->set_Item(String(feature), unlock);
    }
    void Energy(int32_t amount) { captain->replayEnergy->regenerationCap = amount; }
    void Cost(int32_t cost) { (*quest->mastery)[1]->energyCost = cost; }
    void Show(int32_t state = 0)
    {
        buttons->Set(quest, MasteryLevel(1), state, [this] { ++completed; });
        buttons->Show();
    }
    static std::string Label(const Ref<BuyButton>& button) { return button->label->get_text().ToUTF8(); }
    static std::pair<std::string, std::string> Prices(const Ref<BuyButton>& button)
    {
        return {button->ShownPrices().first.ToUTF8(), button->ShownPrices().second.ToUTF8()};
    }
    bool Active(const char* name) const { return built.Find(name)->get_activeSelf(); }

    ReadyProvider* provider = nullptr;
    Screens::BuiltScreen rewards;
    Ref<WarpButtons> buttons;
    Ref<ReplayableQuest> quest;
    int completed = 0;
};

TEST_F(WarpButtonsTest, TheMaximumWarpFactorIsTheEnergyOverTheCostBetweenOneAndTen)
{
    struct Case
    {
        int32_t energy, cost, factor;
    };
    for (const Case& c : {Case{95, 10, 9}, Case{500, 10, 10}, Case{5, 10, 1}, Case{7, 0, 7}})
    {
        SCOPED_TRACE(std::to_string(c.energy) + " / " + std::to_string(c.cost));
        Energy(c.energy);
        Cost(c.cost);
        Show();
        EXPECT_EQ(buttons->maxWarpFactor, c.factor);
        EXPECT_FALSE(Active("video")) << "no video to reserve";
        EXPECT_EQ(Label(buttons->multiButton), "Warp " + std::to_string(c.factor));
    }
    Energy(0);
    EXPECT_EQ(buttons->maxWarpFactor, 7) << "kept from the last Show";
}

TEST_F(WarpButtonsTest, AnUnmasteredLevelShowsTheHintAndALockedVipFeatureItsLevel)
{
    provider->ready = true;
    (*quest->mastery)[1]->progress->done = 2;
    Show();
    EXPECT_TRUE(Active("hint"));
    EXPECT_FALSE(buttons->singleButton->button->get_interactable());
    EXPECT_FALSE(buttons->multiButton->button->get_interactable());
    EXPECT_FALSE(Active("video")) << "no video before the level is mastered";
    EXPECT_FALSE(Active("vipHint"));

    (*quest->mastery)[1]->progress->done = 3;
    Unlock(WarpButtons::kMultiVipFeature, 4);
    Show();
    EXPECT_FALSE(Active("hint"));
    EXPECT_TRUE(buttons->singleButton->button->get_interactable());
    EXPECT_FALSE(buttons->multiButton->button->get_interactable());
    EXPECT_EQ(Prices(buttons->multiButton).first, "VIP 4");
    EXPECT_EQ(Prices(buttons->singleButton).first, "10");
    EXPECT_FALSE(Active("vipHint")) << "the single warp is unlocked";
    EXPECT_TRUE(Active("video"));

    Unlock(WarpButtons::kSingleVipFeature, 2);
    Show();
    EXPECT_TRUE(Active("vipHint"));
    EXPECT_FALSE(buttons->singleButton->button->get_interactable());

    // A quest of another kind of mission allows no warp: labels only, no hints.
    const Ref<Mission> cadet = New<Mission>();
    cadet->missionType = int32_t(MissionType::CadetChallenge);
    quest->SetMission(cadet);
    Show();
    EXPECT_FALSE(Active("hint"));
    EXPECT_FALSE(Active("vipHint"));
    EXPECT_EQ(Prices(buttons->singleButton).first, "");
}

TEST_F(WarpButtonsTest, AStimPackAnimatesThePricesFromTheFullCost)
{
    captain->stimPack = New<StimPack>();
    captain->stimPack->percent = 20;
    captain->stimPack->expiresAt = Timestamp::FromOffset(600);
    Cost(6);
    Energy(20);
    Show();
    EXPECT_EQ(buttons->maxWarpFactor, 4);
    EXPECT_TRUE(buttons->singleButton->get_Animated());
    EXPECT_EQ(Prices(buttons->singleButton), (std::pair<std::string, std::string>{"6", "5"}));
    EXPECT_EQ(Prices(buttons->multiButton), (std::pair<std::string, std::string>{"24", "20"}));
}

TEST_F(WarpButtonsTest, AWarpForEnergyLocksSendsAndShowsTheRewardsThroughTheWrapper)
{
    int warped = 0;
    std::vector<WarpButtons::Action> wrapped;
    buttons->Set(
        quest, MasteryLevel(1), 0, [this] { ++completed; }, [&] { ++warped; }, [&](WarpButtons::Action show) { wrapped.push_back(show); });
    buttons->Show();
    Click(buttons->multiButton->button->get_gameObject());
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return !wrapped.empty(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(warped, 1);
    const std::vector<GameServerDouble::Call> calls = CallsOf(Req::kWarpPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Param(calls[0], Req::kIdParam), "40");
    EXPECT_EQ(Param(calls[0], Req::kMasteryParam), "1");
    EXPECT_EQ(Param(calls[0], Req::kCountParam), "10");
    const Ref<RewardsPanel> shown = rewards.root->GetComponent<RewardsPanel>();
    EXPECT_FALSE(shown->get_Entered()) << "the wrapper decides when";
    wrapped[0]();
    EXPECT_TRUE(shown->get_Entered());

    // Not enough energy: the purchase popup asks (for count x cost in energy) and nothing is sent.
    Energy(5);
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    buttons->Show();
    Click(buttons->singleButton->button->get_gameObject());
    Settle();
    EXPECT_EQ(CallsOf(Req::kWarpPath).size(), 1u);
    EXPECT_TRUE(purchase->get_Entered());
    ASSERT_TRUE(purchase->cost);
    EXPECT_EQ(purchase->cost->amount, 10);
    EXPECT_EQ(purchase->cost->currency, int32_t(Currency::Kairons));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(WarpButtonsTest, AVideoWatchedWarpsOnceAndOneNotWatchedOnlyUnlocks)
{
    provider->ready = true;
    Show();
    ASSERT_TRUE(Active("video"));
    EXPECT_EQ(Label(buttons->videoButton), "Warp 1");
    EXPECT_EQ(Prices(buttons->videoButton).first, "Free");

    Click(buttons->videoButton->button->get_gameObject());
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(provider->shown);
    std::exchange(provider->shown, {})(false);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    Settle();
    EXPECT_TRUE(CallsOf(Req::kWarpWithAdPath).empty());

    buttons->Show();
    Click(buttons->videoButton->button->get_gameObject());
    ASSERT_TRUE(provider->shown);
    std::exchange(provider->shown, {})(true);
    const Ref<RewardsPanel> shown = rewards.root->GetComponent<RewardsPanel>();
    ASSERT_TRUE(WaitUntil([&] { return shown->get_Entered(); })) << "no wrapper: the rewards at once";
    const std::vector<GameServerDouble::Call> calls = CallsOf(Req::kWarpWithAdPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Param(calls[0], Req::kIdParam), "40");
    EXPECT_EQ(Param(calls[0], Req::kMasteryParam), "1");
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}
}
}
