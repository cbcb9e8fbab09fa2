// The admin API client over the scripted transport: every request's path, method and ordered
// parameters, the step-by-step forms, the value texts, the shared paths and keys, the optional
// parameters, the currency keys and the callbacks.
#include "tests/Shared/game/debug/AdminRequestTable.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/debug/api/AdminMessages.h"

#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::AdminMessages;
namespace Api = Game::Protocol::AdminApi;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class AdminMessagesTest : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        ScriptedTransport::Get().Clear();
    }
    // The only request sent since the last look, decoded; the transport is cleared for the next.
    ScriptedTransport::Captured Sent()
    {
        ScriptedTransport& transport = ScriptedTransport::Get();
        EXPECT_EQ(transport.Count(), 1u);
        const ScriptedTransport::Captured captured = transport.Count() ? transport.Capture(transport.Count() - 1) : ScriptedTransport::Captured{};
        transport.Clear();
        return captured;
    }
    void Answer(size_t index, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(index, status, body);
        loop->Frame();
    }
    static Ref<ScriptRuntime::Array<String>> Texts(std::initializer_list<String> texts)
    {
        const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
        size_t i = 0;
        for (const String& text : texts)
            (*kvp)[i++] = text;
        return kvp;
    }
    // The URL the array form of the path and texts gives.
    std::string ArrayFormUrl(const char* path, std::initializer_list<String> texts)
    {
        NetMsg::Get(String(path), {}, {}, Texts(texts));
        return Sent().url;
    }
};

TEST_F(AdminMessagesTest, EveryRequestGoesOutAsItsRowSays)
{
    const std::vector<AdminRequestRow> rows = AdminRequestRows();
    ASSERT_EQ(rows.size(), 86u);
    std::set<std::string> paths;
    for (const AdminRequestRow& row : rows)
    {
        row.send(Recorder("ok"), Recorder("error"));
        const ScriptedTransport::Captured sent = Sent();
        EXPECT_EQ(sent.method, "GET") << row.name;
        EXPECT_EQ(sent.path, row.path) << row.name;
        EXPECT_EQ(sent.pairs, row.pairs) << row.name;
        EXPECT_EQ(sent.url.rfind(std::string(kHost) + row.path, 0), 0u) << row.name;
        paths.insert(row.path);
    }
    EXPECT_EQ(paths.size(), 83u) << "three pairs share a path";
}

TEST_F(AdminMessagesTest, StepByStepFormsGiveTheArrayFormsUrls)
{
    // Each step-by-step request is taken before the array form sends its own: the two sides of
    // one comparison may be evaluated in either order.
    AdminMessages::SeedPvpLeaderboards(true, true, {}, {});
    const std::string seed = Sent().url;
    EXPECT_EQ(seed, ArrayFormUrl(Api::kSeedPvpLeaderboardsPath, {String(Api::kFirstSwitchKey), String(Api::kTrueText),
                                                                  String(Api::kSecondSwitchKey), String(Api::kTrueText)}));
    AdminMessages::ExtendStimpack(-7, {}, {});
    const std::string extend = Sent().url;
    EXPECT_EQ(extend, ArrayFormUrl(Api::kExtendStimpackPath, {String(Api::kMultiPurposeKey), String("-7")}));
    AdminMessages::ResetStimpack({}, {});
    const std::string reset = Sent().url;
    EXPECT_EQ(reset, ArrayFormUrl(Api::kResetStimpackPath, {}));
}

TEST_F(AdminMessagesTest, ValueTexts)
{
    struct Case
    {
        const char* what;
        std::function<void()> send;
        KeyValues pairs;
    };
    const std::vector<Case> cases = {
        {"negative", [] { AdminMessages::SetEnergy(-5, {}, {}); }, {{Api::kValueKey, "-5"}}},
        {"64-bit fleet id", [] { AdminMessages::ClearStarbase(3000000000LL, {}, {}); }, {{Api::kFleetKey, "3000000000"}}},
        {"false", [] { AdminMessages::ResetDailyActivities(0, false, {}, {}); }, {{Api::kNumberOptionKey, "0"}, {Api::kFlagOptionKey, "False"}}},
        {"float", [] { AdminMessages::ScheduleEvent(String("e"), 0.5f, {}, {}); }, {{Api::kIdKey, "e"}, {Api::kNumberOptionKey, "0.5"}}},
        {"float with digits", [] { AdminMessages::ScheduleEvent(String("e"), 1.25f, {}, {}); }, {{Api::kIdKey, "e"}, {Api::kNumberOptionKey, "1.25"}}},
        {"text unchanged", [] { AdminMessages::GiveItem(String("a b&c=d%é"), 1, {}, {}); }, {{Api::kSymbolKey, "a b&c=d%é"}, {Api::kQuantityKey, "1"}}},
        {"empty text", [] { AdminMessages::GiveMission(String(""), {}, {}); }, {{Api::kMissionKey, ""}}},
        {"null mission", [] { AdminMessages::SkipMission(String(), {}, {}); }, {{Api::kMissionKey, ""}}},
    };
    for (const Case& c : cases)
    {
        c.send();
        EXPECT_EQ(Sent().pairs, c.pairs) << c.what;
    }
    // The text is escaped in the URL: no raw separator of its own.
    AdminMessages::GiveItem(String("a&b"), 1, {}, {});
    const std::string url = Sent().url;
    EXPECT_EQ(url.find("a&b"), std::string::npos) << url;
    AdminMessages::SkipMission(String(), {}, {});
    EXPECT_NE(Sent().url.find(std::string(Api::kMissionKey) + "=&"), std::string::npos) << "the key with an empty value";
}

TEST_F(AdminMessagesTest, SharedPathsDifferOnlyInTheirKeys)
{
    const auto sendBoth = [this](const std::function<void()>& first, const std::function<void()>& second) {
        first();
        const ScriptedTransport::Captured a = Sent();
        second();
        const ScriptedTransport::Captured b = Sent();
        EXPECT_EQ(a.path, b.path);
        EXPECT_NE(a.pairs, b.pairs);
        return std::make_pair(a, b);
    };
    auto [set, add] = sendBoth([] { AdminMessages::SetUtcOffset(10, {}, {}); }, [] { AdminMessages::AddUtcOffset(10, {}, {}); });
    EXPECT_EQ(set.pairs[0].second, add.pairs[0].second);
    EXPECT_NE(set.pairs[0].first, add.pairs[0].first);
    sendBoth([] { AdminMessages::GiveItem(String("x"), 1, {}, {}); }, [] { AdminMessages::GiveItemById(1, {}, {}); });
    auto [vote, player] = sendBoth([] { AdminMessages::GiveEventVotePoints(5, String("v"), 9, {}, {}); },
                                   [] { AdminMessages::GiveEventVotePointsForPlayer(5, 9, {}, {}); });
    ASSERT_EQ(vote.pairs.size(), 3u);
    ASSERT_EQ(player.pairs.size(), 3u);
    EXPECT_EQ(vote.pairs[0], player.pairs[0]);
    EXPECT_EQ(vote.pairs[2], player.pairs[2]);
    EXPECT_EQ(vote.pairs[1].first, Api::kIdKey);
    EXPECT_EQ(player.pairs[1], (std::pair<std::string, std::string>(Api::kPlayerVoteKey, Api::kTrueText)));
}

TEST_F(AdminMessagesTest, OptionalParameters)
{
    struct Case
    {
        const char* what;
        std::function<void()> send;
        KeyValues pairs;
    };
    const std::vector<Case> cases = {
        {"seed off off", [] { AdminMessages::SeedPvpLeaderboards(false, false, {}, {}); }, {}},
        {"seed on off", [] { AdminMessages::SeedPvpLeaderboards(true, false, {}, {}); }, {{Api::kFirstSwitchKey, Api::kTrueText}}},
        {"seed off on", [] { AdminMessages::SeedPvpLeaderboards(false, true, {}, {}); }, {{Api::kSecondSwitchKey, Api::kTrueText}}},
        {"replace null", [] { AdminMessages::ReplaceDailyGauntlet(String(), {}, {}); }, {}},
        {"replace empty", [] { AdminMessages::ReplaceDailyGauntlet(String(""), {}, {}); }, {}},
        {"replace x", [] { AdminMessages::ReplaceDailyGauntlet(String("x"), {}, {}); }, {{Api::kIdKey, "x"}}},
        {"daily 3 true", [] { AdminMessages::ResetDailyActivities(3, true, {}, {}); }, {{Api::kNumberOptionKey, "3"}, {Api::kFlagOptionKey, "True"}}},
    };
    for (const Case& c : cases)
    {
        c.send();
        EXPECT_EQ(Sent().pairs, c.pairs) << c.what;
    }
}

TEST_F(AdminMessagesTest, CurrencyKeys)
{
    const auto key = [](int currency) { return AdminMessages::StringForCurrency(static_cast<Game::Currency>(currency)); };
    EXPECT_EQ(key(0).ToUTF8(), Api::kCreditsKey);
    EXPECT_EQ(key(1).ToUTF8(), Game::Protocol::AccountMember::kPremium);
    EXPECT_EQ(key(2).ToUTF8(), Game::Protocol::AccountMember::kMerits);
    EXPECT_EQ(key(7).ToUTF8(), Game::Protocol::AccountMember::kHonor);
    for (int other : {3, 4, 5, 6, 8, -1, 100})
        EXPECT_TRUE(key(other).IsNull()) << other;
    std::set<std::string> keys;
    for (int currency : {0, 1, 2, 7})
    {
        AdminMessages::GiveMoney(static_cast<Game::Currency>(currency), 10, {}, {});
        const ScriptedTransport::Captured sent = Sent();
        EXPECT_EQ(sent.path, Api::kGiveMoneyPath);
        ASSERT_EQ(sent.pairs.size(), 1u);
        EXPECT_EQ(sent.pairs[0], (std::pair<std::string, std::string>(key(currency).ToUTF8(), "10")));
        keys.insert(sent.pairs[0].first);
    }
    EXPECT_EQ(keys.size(), 4u);
}

TEST_F(AdminMessagesTest, PhoneHomeDropsItsReplyAndFailsSilently)
{
    AdminMessages::EtPhoneHome(String("line one"));
    AdminMessages::EtPhoneHome(String("line two"));
    ASSERT_EQ(ScriptedTransport::Get().Count(), 2u);
    Answer(0, 200, R"({"action":"plain","echo":1})");
    Answer(1, 500, R"({"error":"down"})");
    EXPECT_TRUE(events.empty());
    log->TakeAll(LogType_Warning);
    log->ExpectNoUnexpectedErrors();
}

TEST_F(AdminMessagesTest, EachReplyReachesOneCallbackOfItsOwnRequest)
{
    AdminMessages::GiveItemById(1, Recorder("first ok"), Recorder("first error"));
    AdminMessages::GiveItemById(2, Recorder("second ok"), Recorder("second error"));
    AdminMessages::GiveItemById(3, {}, Recorder("third error")); // a null success callback
    AdminMessages::GiveItemById(4, Recorder("fourth ok"), {});   // a null error callback
    ASSERT_EQ(ScriptedTransport::Get().Count(), 4u);
    Answer(1, 500, R"({"error":"no"})");
    Answer(0, 200, R"({"action":"plain"})");
    Answer(2, 200, R"({"action":"plain"})");
    Answer(3, 500, R"({"error":"no"})");
    EXPECT_EQ(events, (std::vector<std::string>{"second error:0", "first ok:0"}));
    log->TakeAll(LogType_Warning);
    log->TakeAll(LogType_Error);
}
}
}
