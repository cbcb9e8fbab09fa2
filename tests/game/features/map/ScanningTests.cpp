// Scanning on the UI harness, the scan buttons built by their builder and the scans answered by the
// loopback game server: the answer as read, the three requests with their dispute key (the video's
// always 0), the VIP limit during the cooldown, the cooldown's refresh to the scan label, and what
// each answer opens.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/store/PurchasePopup.h"
#include "game/core/account/AccessToken.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Scanning.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/platform/VideoAds.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/MissionScreens.h"
#include "game/ui/screens/StandardPanels.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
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
namespace Req = Protocol::ScanRequest;
namespace Texts = Protocol::ScanText;

constexpr char kToken[] = "tok";

void Load(ISerializable& record, const std::string& json)
{
    LoadStream stream(Json::Read(json), 0);
    record.Serialize(stream);
}

std::string ScanReply(const std::string& scan, const std::string& loot = "[]")
{
    return GameServerDouble::PlainReply(R"("rewards":{"loot":)" + loot + "}" + (scan.empty() ? "" : R"(,"scan":)" + scan));
}

class ScanningTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken(kToken);
        config = std::make_unique<GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        PurchasePopupPanel::PayabilityCheck() = [](const Ref<Cost>&) { return true; };
        AddUnlockFeature("scan_feature", 1);
        const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
        server->scan = New<ScanConfig>();
        server->scan->speedupSecondsPerUnit = 60;
        server->vip = New<VipConfig>();
        server->vip->values = New<VipValues>();
        SetLimit(3);
        const Ref<Account> account = FileAccount();
        account->character = New<Character>();
        account->character->Init();
        captain = account->character;
        captain->id = 5;
        SetLanguageText(Texts::kScanLabelKey, "Scan");
        SetLanguageText(Texts::kSpeedUpLabelKey, "Speed up");
        SetLanguageText(Texts::kConfirmKey, "Scan now?");
        SetLanguageText(Texts::kLimitFormatKey, "{0} of {1} today");
        SetLanguageText(Texts::kLimitReachedKey, "Limit of {0} reached");
        SetLanguageText(Texts::kNothingTitleKey, "Nothing");
        canvas = MakeCanvas("canvas")->get_gameObject();
        for (Screens::BuiltScreen part : {Screens::BuildScanButtonPanel(Screens::ScreenStyle(), canvas), Screens::BuildConfirmationPopup(Screens::ScreenStyle()),
                                          Screens::BuildErrorPanel(Screens::ScreenStyle())})
        {
            if (part.root->get_transform()->get_parent() == nullptr)
                part.root->get_transform()->SetParent(canvas->get_transform(), false);
            built.push_back(part);
        }
        panel = built[0].root->GetComponent<ScanButtonPanel>();
        scanning = MakePanel<ConfirmationScanningPopupPanel>("Scanning");
        RunFrames(2);
    }
    void TearDown() override
    {
        VideoAds::SetProvider(nullptr);
        VideoAds::SetRandomSource(nullptr);
        VideoAds::ClearAllTimers();
        AdContext::Reset();
        PurchasePopupPanel::PayabilityCheck() = nullptr;
        panel = nullptr;
        scanning = nullptr;
        built.clear();
        canvas = nullptr;
        captain = nullptr;
        AccessToken::TokenInstance = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        GameUITest::TearDown();
    }
    static void SetLimit(int32_t limit)
    {
        Ref<ScriptRuntime::Array<int32_t>> values = ScriptRuntime::NewArray<int32_t>(1);
        (*values)[0] = limit;
        ConfigFromServer::get_Instance()->vip->values->scanSpeedupLimit() = values;
    }
    // The cooldown set and the panel told so.
    void Cooldown(float seconds)
    {
        captain->scanCooldown = seconds > 0 ? Timestamp::FromOffset(seconds) : Timestamp();
        if (captain->ScanDataUpdated)
            captain->ScanDataUpdated();
        RunFrames(1);
    }
    Ref<ConfirmationPopupPanel> Confirmation() const { return UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>(); }
    bool ConfirmationShown() const { return Confirmation() && Confirmation()->get_Entered(); }
    std::string ScanLabel() const { return TextOf(built[0].Find("Scan.label")); }
    std::string ScanPrice() const { return panel->scanButton->ShownPrices().second.IsNull() ? "" : panel->scanButton->ShownPrices().second.ToUTF8(); }
    // The calls to a path with their dispute parameter.
    std::vector<std::string> Sent(const char* path) const
    {
        std::vector<std::string> disputes;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
                for (const auto& [key, value] : call.form)
                    if (key == Req::kDisputeParam)
                        disputes.push_back(value);
        return disputes;
    }
    // The nothing-found popup of an answer without a scan is up.
    bool Answered()
    {
        return WaitUntil([&] { return ConfirmationShown() && Confirmation()->shown && Confirmation()->shown->title == String("Nothing"); });
    }

    GameServerDouble server;
    std::unique_ptr<GameServerConfig> config;
    Ref<Character> captain;
    Ref<GameObject> canvas;
    std::vector<Screens::BuiltScreen> built;
    Ref<ScanButtonPanel> panel;
    Ref<ConfirmationScanningPopupPanel> scanning;
};

TEST_F(ScanningTest, TheAnswerReadsItsRewardsAndItsScan)
{
    ScanResults results;
    Load(results, R"({"rewards":{"loot":[{"type":"Crew","id":3,"name":"Ensign","quantity":1}]},"scan":{"name":"Wreck","description":"A wreck drifts",)"
                  R"("quest_id":4,"mission_id":9,"detail":"d"}})");
    ASSERT_TRUE(results.scan);
    EXPECT_EQ(results.scan->name, String("Wreck"));
    EXPECT_EQ(results.scan->description, String("A wreck drifts"));
    EXPECT_EQ(results.scan->questId, 4);
    EXPECT_EQ(results.scan->missionId, 9);
    EXPECT_EQ(results.scan->detail, String("d"));
    ASSERT_TRUE(results.rewards && results.rewards->loot);
    EXPECT_EQ(results.rewards->loot->Count(), 1);

    struct Case
    {
        const char* scan;
        ScanResults::Outcome outcome;
    } cases[] = {{nullptr, ScanResults::Outcome::NothingFound},
                 {R"({"quest_id":1,"mission_id":0})", ScanResults::Outcome::Quest},
                 {R"({"quest_id":0,"mission_id":0})", ScanResults::Outcome::RewardsOnly},
                 {R"({"quest_id":-3,"mission_id":-1})", ScanResults::Outcome::RewardsOnly},
                 {R"({"quest_id":0,"mission_id":1})", ScanResults::Outcome::Mission}};
    for (const Case& c : cases)
    {
        ScanResults read;
        Load(read, c.scan ? std::string(R"({"scan":)") + c.scan + "}" : "{}");
        EXPECT_EQ(read.GetOutcome(), c.outcome) << (c.scan ? c.scan : "none");
    }
}

TEST_F(ScanningTest, AtTheVipLimitAClickDuringTheCooldownOnlyShowsTheLimitAndAfterItScansNormally)
{
    server.Route("POST", Req::kScanPath, {{200, ScanReply(""), {}}});
    captain->scanSpeedupsToday = 3;
    panel->SetDisputeId(12);
    Cooldown(600);
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    panel->OnScanClick();
    RunFrames(2);
    EXPECT_TRUE(purchase->get_Entered());
    EXPECT_TRUE(purchase->vipLimitHit);
    EXPECT_EQ(purchase->Body().ToUTF8().rfind("Limit of 3 reached", 0), 0u) << purchase->Body().ToUTF8();
    purchase->Close();
    ReravUveruv::Object::DestroyImmediate(purchase->get_gameObject());
    EXPECT_FALSE(ConfirmationShown());
    EXPECT_TRUE(server.Calls().empty());

    Cooldown(0);
    panel->OnScanClick();
    RunFrames(1);
    ASSERT_TRUE(ConfirmationShown());
    EXPECT_EQ(Confirmation()->shown->message, String("Scan now?\n3 of 3 today"));
    Confirmation()->Confirm();
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Sent(Req::kScanPath), std::vector<std::string>{"12"});
    EXPECT_TRUE(Sent(Req::kPremiumScanPath).empty());
}

TEST_F(ScanningTest, ANegativeLimitShowsNoLimitLineAndNeverBlocksTheSpeedUp)
{
    server.Route("POST", Req::kPremiumScanPath, {{200, ScanReply(""), {}}});
    SetLimit(-1);
    captain->scanSpeedupsToday = 40;
    int sent = 0;
    panel->onScanSent = ScriptRuntime::Delegate<void()>::From([&sent] { ++sent; });
    std::vector<std::pair<int32_t, int32_t>> prices;
    PurchasePopupPanel::PayabilityCheck() = [&prices](const Ref<Cost>& cost) {
        prices.emplace_back(cost->amount, cost->currency);
        return true;
    };
    Cooldown(150);
    panel->OnScanClick();
    RunFrames(1);
    EXPECT_EQ(prices, (std::vector<std::pair<int32_t, int32_t>>{{3, int32_t(Currency::Veltrium)}})) << "150 s at 60 s a unit, in currency 1";
    ASSERT_TRUE(ConfirmationShown());
    EXPECT_EQ(Confirmation()->shown->message, String("Scan now?"));
    Confirmation()->Confirm();
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Sent(Req::kPremiumScanPath), std::vector<std::string>{"0"});
    EXPECT_EQ(sent, 1);
}

TEST_F(ScanningTest, WhenTheCooldownEndsTheButtonTurnsToTheScanLabelWithinHalfASecond)
{
    Cooldown(2.2f);
    EXPECT_EQ(ScanLabel(), "Speed up");
    EXPECT_EQ(ScanPrice(), "0:02");
    EXPECT_EQ(panel->notificationIcon->get_Count(), 0);
    EXPECT_TRUE(panel->coolingDown);
    RunFrames(10, 0.1); // 1.1 s: still cooling down, the time refreshed
    EXPECT_EQ(ScanPrice(), "0:01");
    RunFrames(11, 0.1); // the end passes at 2.2 s
    RunFrames(6, 0.1);  // within the next 0.5 s
    EXPECT_EQ(ScanLabel(), "Scan");
    EXPECT_FALSE(panel->scanButton->costGroup->get_activeSelf());
    EXPECT_EQ(panel->notificationIcon->get_Count(), 1);
    EXPECT_FALSE(panel->coolingDown);
}

TEST_F(ScanningTest, TheVideoScanSendsDisputeZeroAndAnUnwatchedVideoOnlyUnlocks)
{
    server.Route("POST", Req::kScanWithAdPath, {{200, ScanReply(""), {}}});
    panel->SetDisputeId(12);
    UIMgr::get_Instance()->set_IsUILocked(true);
    ScanButtonPanel::HandleVideoResult(false);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    RunFrames(2);
    EXPECT_TRUE(server.Calls().empty());

    UIMgr::get_Instance()->set_IsUILocked(true);
    ScanButtonPanel::HandleVideoResult(true);
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Sent(Req::kScanWithAdPath), std::vector<std::string>{"0"});
}

TEST_F(ScanningTest, AFailedScanUnlocksAndShowsTheStandardError)
{
    server.Route("POST", Req::kScanPath, {{500, R"({"error":"no"})", {}}});
    panel->OnScanClick();
    RunFrames(1);
    UIMgr::get_Instance()->set_IsUILocked(true);
    Confirmation()->Confirm();
    ASSERT_TRUE(WaitUntil([&] {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

// Every placement ready; a video shown ends at once, watched or not as set.
class FinishingProvider final : public IAdProvider
{
public:
    explicit FinishingProvider(bool& watched) : m_Watched(watched) {}
    std::string ProviderGameId() const override { return "test"; }
    bool IsInitialized() const override { return true; }
    bool IsInTestMode() const override { return true; }
    bool Initialize(const std::string&) override { return true; }
    bool PreCacheAds() override { return true; }
    bool DebugProvider() override { return true; }
    bool AdIsReady(const std::string&) override { return true; }
    void ShowAd(const std::string&, VideoCompleteCallback onFinished) override { onFinished(m_Watched); }

private:
    bool& m_Watched;
};

float NoRoll() { return 0.0f; }

TEST_F(ScanningTest, TheVideoButtonFollowsTheScanChannelAndAWatchedVideoScansWithDisputeZero)
{
    bool watched = false;
    VideoAds::SetProvider(std::make_unique<FinishingProvider>(watched));
    VideoAds::SetRandomSource(&NoRoll);
    const Ref<Account> account = FileAccount();
    account->environment = PlayerEnvironment::New();
    for (const char* key : {Protocol::VideoAd::kGlobalKey, Protocol::VideoAd::kScanKey})
    {
        const Ref<VideoAdRate> rate = New<VideoAdRate>();
        rate->chance = 1.0f;
        rate->minutes = 10;
        account->environment->videoAdRates->set_Item(String(key), rate);
    }
    server.Route("POST", Req::kScanWithAdPath, {{200, ScanReply(""), {}}});
    panel->SetDisputeId(12);
    EXPECT_FALSE(panel->videoButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->videoExtra->get_activeSelf());
    ASSERT_TRUE(AdContext::get_Default()->TryReserve(VideoAds::Scan()));
    EXPECT_TRUE(panel->videoButton->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->videoExtra->get_activeSelf());

    Click(built[0].Find("Video"));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "not watched: only unlocked";
    RunFrames(2);
    EXPECT_TRUE(server.Calls().empty());

    watched = true;
    Click(built[0].Find("Video"));
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Sent(Req::kScanWithAdPath), std::vector<std::string>{"0"}) << "from a dispute's panel too";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

class ScanResultsTest : public ScanningTest
{
protected:
    void SetUp() override
    {
        ScanningTest::SetUp();
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        for (const auto& [id, name, value] : {std::tuple{21, "Low", 5}, std::tuple{22, "High", 40}, std::tuple{23, "Other", 1}})
        {
            const Ref<OwnedCrew> crew = New<OwnedCrew>();
            Load(*crew, "{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"icon\":{\"file\":\"p" + std::to_string(id) +
                            "\"},\"skills\":{\"Negotiation\":{\"core\":" + std::to_string(value) + ",\"range_min\":0,\"range_max\":0}}}");
            captain->crew->Add(crew);
        }
        UILibraryTests::RecordingLogHandler::Entries().clear();
        // A mission with its current quest, and a quest of the captain's own.
        const Ref<Mission> mission = New<Mission>();
        mission->Init();
        mission->id = 9;
        mission->state = int32_t(MissionState::Active);
        mission->currentQuest = New<Quest>();
        mission->currentQuest->id = 91;
        mission->currentQuest->place = String("far_91");
        captain->missions->Add(mission);
        const Ref<Quest> own = New<Quest>();
        own->id = 4;
        own->place = String("far_4");
        captain->freestandingQuests = New<ScriptRuntime::List<Ref<Quest>>>();
        captain->freestandingQuests->Add(own);
        // The conversation screen shows the find; confirming travels without asking.
        Screens::BuiltScreen screen = Screens::BuildMissionResponsePanel(Screens::ScreenStyle());
        screen.root->get_transform()->SetParent(canvas->get_transform(), false);
        built.push_back(screen);
        server.Route("GET", Protocol::MissionRequest::kNavigatePath, {{200, "{}", {}}});
        RunFrames(1);
    }
    Ref<MissionResponsePanel> Response() const { return UIMgr::get_Instance()->FindPanel<MissionResponsePanel>(); }
    // The confirmation the conversation screen shows (none when it is not up).
    Ref<ConfirmContext> Shown() const
    {
        const Ref<MissionResponsePanel> response = Response();
        return response && response->get_Entered() ? response->confirmContext : nullptr;
    }
    // Confirms the shown find on its button.
    void ConfirmFind()
    {
        Click(Response()->elements->confirmButton->get_gameObject());
        RunFrames(2);
    }
    // The places the navigate requests named, in order.
    std::vector<std::string> Travelled() const
    {
        std::vector<std::string> places;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == Protocol::MissionRequest::kNavigatePath)
                for (const auto& [key, value] : call.query)
                    if (key == Protocol::MissionRequest::kPlaceParam)
                        places.push_back(value);
        return places;
    }
    // Waits for that many navigate requests, then a while for any more.
    std::vector<std::string> TravelledAfter(size_t count)
    {
        EXPECT_TRUE(WaitUntil([&] { return Travelled().size() >= count; }));
        for (int i = 0; i < 20; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Travelled();
    }
    // The answer applied as a scan's success.
    void Answer(const std::string& scan, const std::string& loot = "[]")
    {
        server.Route("POST", Req::kScanPath, {{200, ScanReply(scan, loot), {}}});
        bool done = false;
        ScanMessages::DoScan(0, ScanMessages::Callback::From([&done](Ref<NetMsgResponse> response) {
                                 ScanButtonPanel::OnScanResults(response);
                                 done = true;
                             }),
                             nullptr);
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        RunFrames(2);
    }
};

TEST_F(ScanResultsTest, EachAnswerOpensWhatItFound)
{
    // No scan: the nothing-found popup.
    Answer("");
    ASSERT_TRUE(ConfirmationShown());
    ASSERT_TRUE(Confirmation()->shown);
    EXPECT_EQ(Confirmation()->shown->title, String("Nothing"));
    EXPECT_TRUE(Confirmation()->shown->useBigConfirm);
    Confirmation()->Confirm();
    RunFrames(2);

    // The mission's current quest, told by the crew member of the highest skill 5 on the
    // conversation screen; confirming travels to its place.
    Answer(R"({"description":"A signal","quest_id":0,"mission_id":9})");
    const Ref<ConfirmContext> context = Shown();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->text, String("A signal"));
    EXPECT_EQ(context->narrator, String("High"));
    ASSERT_TRUE(context->portrait);
    EXPECT_EQ(context->portrait->path, String("p22"));
    EXPECT_TRUE(Travelled().empty());
    ConfirmFind();
    EXPECT_FALSE(Response()->get_Entered());
    EXPECT_EQ(TravelledAfter(1), std::vector<std::string>{"far_91"});

    // A quest of the captain's.
    Answer(R"({"description":"Found","quest_id":4,"mission_id":0})");
    ASSERT_TRUE(Shown());
    ConfirmFind();
    EXPECT_EQ(TravelledAfter(2), (std::vector<std::string>{"far_91", "far_4"}));
}

TEST_F(ScanResultsTest, AFindPlaysTheScanEffectOnThePlayersShipModel)
{
    const Ref<SpaceShip> ship = GameObject::New(String("Ship"))->AddComponent<SpaceShip>();
    ship->model = GameObject::New(String("Model"));
    const Ref<SpaceShipModel> model = ship->model->AddComponent<SpaceShipModel>();
    model->scanFX = GameObject::New(String("Scan"));
    RunFrames(1);
    const auto effects = [&] {
        int n = 0;
        for (int i = 0; i < model->get_transform()->get_childCount(); ++i)
            n += model->get_transform()->GetChild(i)->get_gameObject()->get_name().ToUTF8() == "Scan(Clone)" ? 1 : 0;
        return n;
    };
    Answer("");
    EXPECT_EQ(effects(), 0) << "nothing found";
    Answer(R"({"description":"A signal","quest_id":0,"mission_id":9})");
    EXPECT_EQ(effects(), 1);
}

TEST_F(ScanResultsTest, AnUnknownQuestOrMissionConfirmsWithNothingToTravelTo)
{
    for (const char* scan : {R"({"description":"Lost","quest_id":404,"mission_id":0})", R"({"description":"Lost","quest_id":0,"mission_id":77})"})
    {
        Answer(scan);
        ASSERT_TRUE(Shown()) << scan;
        ConfirmFind();
        EXPECT_FALSE(Response()->get_Entered()) << "confirming only closes";
        EXPECT_TRUE(TravelledAfter(0).empty()) << scan;
    }
}

TEST_F(ScanResultsTest, RewardsOnlyShowTheScanningPopupAndReportEachRewardOfTheFixedKind)
{
    ClearCustomEvents();
    Answer(R"({"description":"Debris","quest_id":0,"mission_id":0})",
           R"([{"type":"Crew","id":3,"name":"Ensign","quantity":1},{"type":"Equipment","id":4,"name":"Pulser","quantity":1},)"
           R"({"type":"Crew","id":5,"name":"Cadet","quantity":1}])");
    EXPECT_TRUE(scanning->get_Entered());
    EXPECT_FALSE(Shown()) << "no quest confirmation";
    std::vector<std::string> reported;
    for (const PendingCustomEvent& event : PendingCustomEvents())
        if (event.name == Texts::kEventName)
        {
            EXPECT_EQ(event.category, Texts::kEventCategory);
            reported.push_back(event.value);
        }
    EXPECT_EQ(reported, (std::vector<std::string>{"Ensign", "Cadet"}));
}
}
}
