// The platform-service test commands against the recording layers: the support ticket after the
// help desk's locales, the test analytics events with their numbers, the payment, feedback and
// crash-reporter keywords, the achievements overlay, the advertising identifier and the share
// sheet's screenshot with its three texts.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/AdvertisingIdentifier.h"
#include "game/platform/Analytics.h"
#include "game/platform/BatchManager.h"
#include "game/platform/CustomEvent.h"
#include "game/platform/NativeShare.h"
#include "game/platform/SupportTicket.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"
#include "Platform/Feedback/Feedback.h"
#include "Platform/Share/Share.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace ServiceCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Services;

class ServiceCommandsTest : public AdminCommandRig
{
protected:
    void TearDown() override
    {
        Share::Reset();
        CloudSave::Provider::Current().Reset();
        CrashBreadcrumbs::Reset();
        Feedback::Reset();
        AdminCommandRig::TearDown();
    }
    // The sample and tutorial events tracked so far: (request number, payload).
    static std::vector<std::pair<int64_t, std::string>> Tracked()
    {
        std::vector<std::pair<int64_t, std::string>> tracked;
        const auto* batch = dynamic_cast<const Game::BatchContainer<Game::AnalyticsEventRequest>*>(
            Game::AnalyticsTracker::get_Instance()->BatchManager().CurrentBatch().get());
        if (batch)
            for (int32_t i = 0; i < batch->Items()->Count(); ++i)
                tracked.emplace_back((*batch->Items())[i]->gamerTag, (*batch->Items())[i]->payload.ToUTF8());
        return tracked;
    }
    void AnswerAndRun(size_t index, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(index, status, body);
        for (int i = 0; i < 3; ++i)
            loop->Frame();
    }
};

TEST_F(ServiceCommandsTest, SupportSendsItsTicketOnceTheHelpDeskKnowsItsLocales)
{
    namespace Desk = Game::Protocol::HelpDesk;
    AddTextResource("config/desk", std::string("{\"") + Desk::kLocalesAddressKey + "\":\"https://desk.test/locales\",\"" + Desk::kTicketAddressKey +
                                       "\":\"https://desk.test/tickets\",\"" + Desk::kCredentialSuffixKey + "\":\"/token:x\",\"" +
                                       Desk::kDefaultLocaleKey + "\":\"1000\"}");
    Game::Config::Init(String("config/desk"));
    EXPECT_EQ(Run(&TolvariCommands::Support, {"ann@example.com"}), Texts::kSupportUsage);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);

    EXPECT_EQ(Run(&TolvariCommands::Support, {"ann@example.com", "stuck"}), Texts::kSupportSending);
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    EXPECT_EQ(ScriptedTransport::Get().At(0).url, "https://desk.test/locales");
    AnswerAndRun(0, 200, R"({"locales":[{"locale":"en-US","id":7}]})");
    ASSERT_EQ(ScriptedTransport::Get().Count(), 2u);
    EXPECT_EQ(ScriptedTransport::Get().At(1).url, "https://desk.test/tickets");
    EXPECT_NE(ScriptedTransport::Get().At(1).body.find(R"("body":"stuck ")"), std::string::npos) << "the message ends in one separator";
    EXPECT_NE(ScriptedTransport::Get().At(1).body.find(Texts::kSupportSubject), std::string::npos);
    AnswerAndRun(1, 201, "ticket 12");
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], Texts::kTicketSucceeded);
    EXPECT_EQ(printed.back(), "ticket 12");

    // The locales are known now: the next ticket goes at once.
    EXPECT_EQ(Run(&TolvariCommands::Support, {"ann@example.com", "still", "stuck"}), Texts::kSupportSending);
    ASSERT_EQ(ScriptedTransport::Get().Count(), 3u);
    EXPECT_EQ(ScriptedTransport::Get().At(2).url, "https://desk.test/tickets");
    EXPECT_NE(ScriptedTransport::Get().At(2).body.find(R"("body":"still stuck ")"), std::string::npos);
    AnswerAndRun(2, 500, "down");
    EXPECT_EQ(printed[printed.size() - 2], Texts::kTicketFailed);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(ServiceCommandsTest, EmitEventNumbersEachKindOfTestEventAndEmitsNothingForOtherForms)
{
    EXPECT_EQ(Run(&TolvariCommands::EmitEvent, {"sample", "2"}), "");
    std::vector<std::pair<int64_t, std::string>> tracked = Tracked();
    ASSERT_EQ(tracked.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(tracked[i].first, 123);
        EXPECT_NE(tracked[i].second.find("\"number\":" + std::to_string(123 + i)), std::string::npos) << tracked[i].second;
    }
    EXPECT_EQ(Run(&TolvariCommands::EmitEvent, {"tutorial", "3"}), "");
    tracked = Tracked();
    ASSERT_EQ(tracked.size(), 5u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tracked[2 + i].first, 0);
        EXPECT_NE(tracked[2 + i].second.find("\"state_order\":" + std::to_string(456 + i)), std::string::npos) << tracked[2 + i].second;
    }
    const size_t custom = Game::CustomEventBatchManager::Batch().size();
    EXPECT_EQ(Run(&TolvariCommands::EmitEvent, {"custom", "2"}), "");
    EXPECT_EQ(Game::CustomEventBatchManager::Batch().size(), custom + 2);
    for (const std::vector<const char*>& words : {std::vector<const char*>{"sample"}, {"sample", "2", "x"}, {"other", "2"}, {"sample", "0"},
                                                 {"sample", "-4"}, {"Sample", "2"}})
        EXPECT_EQ(Run(&TolvariCommands::EmitEvent, words), "") << words[0];
    EXPECT_EQ(Tracked().size(), 5u);
    EXPECT_EQ(Game::CustomEventBatchManager::Batch().size(), custom + 2);
    EXPECT_ANY_THROW(Run(&TolvariCommands::EmitEvent, {"sample", "two"}));
    EXPECT_EQ(Tracked().size(), 5u);
    EXPECT_EQ(Run(&TolvariCommands::EmitEvent, {"custom", "150"}), "");
    EXPECT_EQ(Game::CustomEventBatchManager::Batch().size(), custom + 2 + 150) << "as many as typed";
    log->TakeAll(2);
}

TEST_F(ServiceCommandsTest, PaymentFeedbackAndCrashKeywordsGiveTheirRepliesAndTouchNothingElse)
{
    struct Case
    {
        TolvariCommands::Handler handler;
        std::vector<const char*> args;
        std::string returned;
    };
    account->playerId = 0;
    const std::vector<Case> unknown = {
        {&TolvariCommands::PaymentDebug, {"finish"}, Texts::kCommonReply}, // no database id yet
        {&TolvariCommands::PaymentDebug, {"finish", "now"}, Texts::kCommonReply},
        {&TolvariCommands::PaymentDebug, {"Finish"}, Texts::kCommonReply},
        {&TolvariCommands::PaymentDebug, {}, Texts::kCommonReply},
        {&TolvariCommands::ApptentiveDebug, {}, Texts::kCommonReply},
        {&TolvariCommands::ApptentiveDebug, {"engage"}, Texts::kCommonReply},
        {&TolvariCommands::ApptentiveDebug, {"survey"}, Texts::kCommonReply},
        {&TolvariCommands::ApptentiveDebug, {"messages"}, std::string(Texts::kMessageCenterLabel) + Texts::kNotShown},
        {&TolvariCommands::ApptentiveDebug, {"initialized"}, std::string(Texts::kFeedbackInitializedLabel) + Texts::kNo},
        {&TolvariCommands::CrashlyticsTest, {"boom"}, ""},
        {&TolvariCommands::CrashlyticsTest, {}, ""},
        {&TolvariCommands::SetSteamDebugPurchase, {"on"}, Texts::kSteamDebugPurchase},
    };
    for (const Case& c : unknown)
    {
        printed.clear();
        EXPECT_EQ(Run(c.handler, c.args), c.returned) << (c.args.empty() ? "" : c.args[0]);
        if (c.handler == &TolvariCommands::CrashlyticsTest)
            EXPECT_EQ(printed, (std::vector<std::string>{Texts::kCrashTestLine})) << "the crash test's first line alone";
        else
            EXPECT_TRUE(printed.empty());
    }
    EXPECT_TRUE(Feedback::Current().engagements.empty());
    EXPECT_EQ(CrashBreadcrumbs::TestCrashCount(), 0);
    EXPECT_TRUE(Requests().empty());

    account->playerId = 77;
    EXPECT_EQ(Run(&TolvariCommands::PaymentDebug, {"finish"}), std::string(Texts::kFinishingPrefix) + "77");
    EXPECT_EQ(Run(&TolvariCommands::ApptentiveDebug, {"engage", "rate_us"}), Texts::kCommonReply);
    EXPECT_EQ(Feedback::Current().engagements, (std::vector<std::string>{"rate_us"}));

    printed.clear();
    EXPECT_EQ(Run(&TolvariCommands::CrashlyticsTest, {"crash"}), "");
    EXPECT_EQ(CrashBreadcrumbs::TestCrashCount(), 1) << "recorded; the process goes on";
    EXPECT_EQ(printed, (std::vector<std::string>{Texts::kCrashTestLine, Texts::kCrashLine}));
    EXPECT_EQ(Run(&TolvariCommands::CrashlyticsTest, {"initialized"}), "");
    EXPECT_EQ(printed.back(), "Crash reporter initialised: no");
    EXPECT_ANY_THROW(Run(&TolvariCommands::CrashlyticsTest, {"exception"}));
    EXPECT_EQ(printed.back(), Texts::kExceptionLine);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(ServiceCommandsTest, TheAchievementsOverlayAndTheAdvertisingIdentifierGoThroughTheirServices)
{
    EXPECT_EQ(Run(&TolvariCommands::ShowAchievementsOverlay, {"x"}), "");
    ASSERT_TRUE(CloudSave::Provider::Current().Achievements());
    EXPECT_EQ(CloudSave::Provider::Current().Achievements()->OverlaysShown(), 1);
    CloudSave::Provider::Current().OfferAchievementsForTests(false);
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShowAchievementsOverlay, {}));

    EXPECT_EQ(Run(&TolvariCommands::ShowAdvertisingIdentifier, {}), "");
    for (int i = 0; i < 2 && printed.empty(); ++i)
        loop->Frame();
    ASSERT_FALSE(printed.empty());
    const Ref<Game::AdvertisingIdentifier> kept = Game::AdvertisingIdentifierService::get_instance()->identifier;
    ASSERT_TRUE(kept);
    EXPECT_EQ(printed.back(), "Advertising identifier from " + kept->Provider.ToUTF8() + ": " +
                                  (kept->Value.IsNull() ? std::string(Texts::kNoAdvertisingId) : kept->Value.ToUTF8()));
}

TEST_F(ServiceCommandsTest, TestShareCapturesTheScreenshotAndRecordsItsThreeTexts)
{
    EXPECT_ANY_THROW(Run(&TolvariCommands::TestShare, {"a", "b", "c"})) << "no share object";
    const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(Texts::kShareObjectName));
    EXPECT_ANY_THROW(Run(&TolvariCommands::TestShare, {"a", "b"}));
    EXPECT_TRUE(Share::Requests().empty());
    EXPECT_EQ(Run(&TolvariCommands::TestShare, {"Look", "at this", "https://x.test", "more"}), Texts::kSharing);
    EXPECT_TRUE(object->GetComponent<Game::NativeShare>()) << "the component is added once";
    ASSERT_EQ(Share::Requests().size(), 1u);
    const Share::Request& request = Share::Requests()[0];
    EXPECT_EQ(request.texts, (std::array<std::string, 3>{"Look", "at this", "https://x.test"}));
    const std::string name = Share::kScreenshotName;
    ASSERT_GE(request.screenshot.size(), name.size());
    EXPECT_EQ(request.screenshot.substr(request.screenshot.size() - name.size()), name) << request.screenshot;
    Run(&TolvariCommands::TestShare, {"1", "2", "3"});
    EXPECT_EQ(Share::Requests().size(), 2u);
    log->TakeAll(0);
}
}
}
