// The ad and voyage command sets over the scripted transport, registered by the admin set: the ad
// dispatcher and a recording ad provider, the voyage dispatcher, the flag raised by the eight
// commands that wait for their reply, the format errors before anything is sent, the reply
// printouts and the crew-slot filler.
#include "tests/Shared/game/debug/AdminCommandRig.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace AdVoyageCases
{
using Game::ConsoleCommandsDatabase;
namespace Ads = Game::Protocol::Admin::Ads;
namespace VoyageTexts = Game::Protocol::Admin::Voyage;
namespace Path = Game::Protocol::VoyageRequest;
namespace Api = Game::Protocol::AdminApi;

class RecordingProvider final : public Game::IAdProvider
{
public:
    std::string ProviderGameId() const override { return "recording"; }
    bool IsInitialized() const override { return true; }
    bool IsInTestMode() const override { return true; }
    bool Initialize(const std::string&) override { return true; }
    bool PreCacheAds() override { return true; }
    bool DebugProvider() override
    {
        calls.push_back("debug");
        return true;
    }
    bool AdIsReady(const std::string&) override { return true; }
    void ShowAd(const std::string& placement, Game::VideoCompleteCallback) override { calls.push_back("show:" + placement); }
    std::vector<std::string> calls;
};

class AdVoyageCommandsTest : public AdminCommandRig
{
protected:
    void SetUp() override
    {
        AdminCommandRig::SetUp();
        auto recording = std::make_unique<RecordingProvider>();
        provider = recording.get();
        Game::VideoAds::SetProvider(std::move(recording));
    }
    void TearDown() override
    {
        Game::VideoAds::SetProvider(nullptr);
        AdminCommandRig::TearDown();
    }
    // The line's first word is the command; the others are its arguments.
    static std::string Run(const std::string& line)
    {
        std::vector<std::string> words;
        for (size_t start = 0; start < line.size();)
        {
            const size_t end = std::min(line.find(' ', start), line.size());
            words.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        const Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(words.size() - 1);
        for (size_t i = 1; i < words.size(); ++i)
            (*arguments)[i - 1] = String(words[i]);
        return ConsoleCommandsDatabase::ExecuteCommand(String(words[0]), arguments).ToUTF8();
    }
    static std::string Help(const char* name) { return Game::TolvariCommands::get_Instance()->HelpFor(String(name)).ToUTF8(); }
    Ref<Game::Voyage> GiveVoyage(int32_t id, int32_t hp)
    {
        const Ref<Game::Voyage> voyage = ScriptRuntime::New<Game::Voyage>();
        voyage->id = id;
        voyage->hp = hp;
        voyage->state = Game::VoyageState::Started;
        captain->voyages = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Voyage>>>();
        captain->voyages->Add(voyage);
        return voyage;
    }
    // The pairs of the only request sent, from its body for a POST, without the client parameter.
    static TextPairs Pairs()
    {
        const ScriptedTransport::Captured sent = ScriptedTransport::Get().Capture(0);
        TextPairs pairs = sent.method == "POST" ? DecodePairs(ScriptedTransport::Get().At(0).body) : sent.pairs;
        std::erase_if(pairs, [](const auto& pair) { return pair.first == Game::Protocol::Request::kClientParameter; });
        return pairs;
    }
    bool Printed(const std::string& line) const { return std::find(printed.begin(), printed.end(), line) != printed.end(); }

    RecordingProvider* provider = nullptr;
};

TEST_F(AdVoyageCommandsTest, TheAdDispatcherRunsEachToolAndAnswersHelpOtherwise)
{
    EXPECT_EQ(Run("ads"), Help("ads"));
    EXPECT_EQ(Run("ads DEBUG"), Help("ads"));
    EXPECT_EQ(Run("ads debug"), Ads::kDebugOpened);
    EXPECT_EQ(Run("ads give"), Ads::kVideoShown);
    EXPECT_EQ(Run("vag"), Ads::kVideoShown);
    EXPECT_EQ(provider->calls, (std::vector<std::string>{"debug", "show:", "show:"}));
    EXPECT_EQ(Run("ads info"), Game::VideoAds::RunDiagnostic());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Run("ads reset"), Ads::kReset);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Api::kResetVideoAdsPath);
}

TEST_F(AdVoyageCommandsTest, TheVoyageCommandsSendTheirRequestsAndRaiseTheFlagOnlyForTheEightThatWait)
{
    GiveVoyage(41, 70);
    struct Case
    {
        std::string line;
        std::string path;
        TextPairs pairs;
        bool flag;
    };
    const std::vector<Case> cases = {
        {"vdesc far_star", Path::kDescribePath, {}, true},
        {"vstart far_star 3 9", Path::kStartPath, {}, true},
        {"voyage start far_star 3 9 10", Path::kStartPath, {}, true},
        {"vsum", Path::kSummaryPath, {}, false},
        {"vref", Path::kRefreshPath, {}, true},
        {"vrev", Path::kRevivePath, {}, true},
        {"vrec", Path::kRecallPath, {}, true},
        {"vspeed", Path::kSpeedupPath, {}, true},
        {"vcomp", Path::kCompletePath, {}, true},
        {"vhp -20", Path::kChangeHpPath, {}, true},
        {"voyage hp 5", Path::kChangeHpPath, {}, true},
        {"vff 600", Path::kFastForwardPath, {}, false},
        {"vdil storm", Path::kQueueDilemmaPath, {}, false},
        {"voyage dilemma storm", Path::kQueueDilemmaPath, {}, false},
    };
    for (const Case& c : cases)
    {
        ScriptedTransport::Get().Clear();
        Game::TolvariCommands::set_AsynchCommandInProcess(false);
        Run(c.line);
        ASSERT_EQ(Requests().size(), 1u) << c.line;
        EXPECT_EQ(Requests()[0].path, c.path) << c.line;
        EXPECT_EQ(commands->asyncCommandInProcess, c.flag) << c.line;
    }
    // The start forms send the same request; three arguments make a crew list of one.
    ScriptedTransport::Get().Clear();
    Run("vstart far_star 3 9");
    const TextPairs direct = Pairs();
    ScriptedTransport::Get().Clear();
    Run("voyage start far_star 3 9");
    EXPECT_EQ(Pairs(), direct);
    bool found = false;
    EXPECT_EQ(FindPair(direct, Path::kCrewIdsKey, &found), "9");
    EXPECT_TRUE(found);
}

TEST_F(AdVoyageCommandsTest, ShortAndMalformedFormsSendNothing)
{
    GiveVoyage(41, 70);
    const std::string startUsage = Game::Protocol::Admin::kVoyageCommands[2].usage;
    const std::vector<std::pair<std::string, std::string>> answered = {
        {"vstart far_star 3", startUsage},
        {"vhp", Game::Protocol::Admin::kVoyageCommands[9].usage},
        {"vdil", Game::Protocol::Admin::kVoyageCommands[14].usage},
        {"vff", VoyageTexts::kFastForwardUsage},
        {"vdesc", VoyageTexts::kNeedsSymbol},
        {"voyage", Help(VoyageTexts::kHelpName)},
        {"voyage Start far_star 3 9", Help(VoyageTexts::kHelpName)},
        {"voyage ff 5", Help(VoyageTexts::kHelpName)},
        {"voyage fill", VoyageTexts::kNoSelection},
    };
    for (const auto& [line, text] : answered)
    {
        ScriptedTransport::Get().Clear();
        EXPECT_EQ(Run(line), text) << line;
        EXPECT_TRUE(Requests().empty()) << line;
        EXPECT_FALSE(commands->asyncCommandInProcess) << line;
    }
    for (const char* line : {"vstart far_star x 9", "vstart far_star 3 9 nine", "vhp 1.5", "vff soon", "vstart far_star 3 2147483648"})
    {
        ScriptedTransport::Get().Clear();
        EXPECT_ANY_THROW(Run(line)) << line;
        EXPECT_TRUE(Requests().empty()) << line;
        EXPECT_FALSE(commands->asyncCommandInProcess) << line;
    }
    captain->voyages = nullptr;
    ScriptedTransport::Get().Clear();
    EXPECT_EQ(Run("vref"), VoyageTexts::kNoActiveVoyage);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(AdVoyageCommandsTest, TheCrewSlotFillerSkipsTheFirstChildAndSaysWhenCrewRunsOut)
{
    const Ref<ReravUveruv::GameObject> panelHost = ReravUveruv::GameObject::New(String("VoyageSelect"));
    panelHost->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<Game::VoyageSelectPanel> panel = panelHost->AddComponent<Game::VoyageSelectPanel>();
    panel->slotRoot = ReravUveruv::GameObject::New(String("Slots"));
    const auto addChild = [&] { ReravUveruv::GameObject::New(String("Slot"))->get_transform()->SetParent(panel->slotRoot->get_transform(), false); };
    addChild();
    EXPECT_EQ(Run("vfill"), VoyageTexts::kFilled) << "one child: nothing to fill";
    addChild();
    addChild();
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
    captain->crew->Add(ScriptRuntime::New<Game::OwnedCrew>());
    EXPECT_EQ(Run("voyage fill"), "Filled 0 of 2 crew slots: not enough crew.");
    log->TakeAll(0);
}

TEST_F(AdVoyageCommandsTest, TheReplyPrintoutsEndWithTheFlagLoweredOnSuccessAndFailure)
{
    const Ref<Game::Voyage> voyage = GiveVoyage(41, 70);
    Run("vcomp");
    AnswerAll(200, R"({"action":"data"})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(Printed(VoyageTexts::kCompletedFirst));
    EXPECT_TRUE(Printed(VoyageTexts::kCompletedSecond));
    EXPECT_TRUE(Printed(VoyageTexts::kNoRewards));

    printed.clear();
    voyage->grantedRewards = ScriptRuntime::New<Game::Rewards>();
    voyage->grantedRewards->loot = ScriptRuntime::New<Game::Reward::List>();
    const Ref<Game::Reward> reward = ScriptRuntime::New<Game::Reward>();
    reward->quantity = 3;
    reward->symbol = String("lithonite");
    voyage->grantedRewards->loot->Add(reward);
    ScriptedTransport::Get().Clear();
    Run("vspeed");
    AnswerAll(200, R"({"action":"data"})");
    EXPECT_TRUE(Printed("  3 x lithonite"));
    EXPECT_FALSE(Printed(VoyageTexts::kNoRewards));

    printed.clear();
    voyage->state = Game::VoyageState::Failed;
    ScriptedTransport::Get().Clear();
    Run("vref");
    AnswerAll(200, R"({"action":"data","narrative_events":[{"index":4,"text":"A storm","value":7}]})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(Printed("Voyage HP: 70"));
    EXPECT_TRUE(Printed("  event 4 (7): A storm"));
    EXPECT_TRUE(Printed("The voyage can be revived; HP 70."));

    ScriptedTransport::Get().Clear();
    Run("vref");
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_FALSE(commands->asyncCommandInProcess) << "a failure lowers it too";
}
}
}
