// The admin API client against the loopback game server's admin routes: the admin right checked
// against the token's account on every path, the player fetch after a grant, malformed queries,
// and the two debug markers of ordinary requests.
#include "tests/Shared/game/debug/AdminRequestTable.h"
#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/debug/api/AdminMessages.h"
#include "game/features/voyages/VoyageService.h"

#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using Game::AdminMessages;
namespace Api = Game::Protocol::AdminApi;

class AdminMessagesLoopbackTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        admin = std::make_unique<AdminRoutes>(*server);
    }
    void TearDown() override
    {
        LoopbackNetMsgWorld::TearDown();
        admin.reset();
    }
    // Frames with a little wall time until the callbacks have run count times in all.
    void AwaitEvents(size_t count)
    {
        for (int i = 0; i < 5000 && events.size() < count; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(events.size(), count);
    }
    // The status of the last response.
    int LastStatus() const { return responses.back() ? Game::WebRequestUtil::GetStatusCode(responses.back()->www) : 0; }

    std::unique_ptr<AdminRoutes> admin;
};

TEST_F(AdminMessagesLoopbackTest, EveryAdminPathAsksForTheRight)
{
    std::vector<AdminRequestRow> rows = AdminRequestRows();
    std::erase_if(rows, [](const AdminRequestRow& row) { return std::string(row.name) == "EtPhoneHome"; }); // no callbacks
    std::set<std::string> covered;
    for (bool right : {false, true})
    {
        admin->AddAccount(kToken, right);
        for (const AdminRequestRow& row : rows)
        {
            const size_t before = events.size();
            row.send(Recorder("ok"), Recorder("error"));
            AwaitEvents(before + 1);
            const bool caused = std::string(row.name) == "CauseError";
            EXPECT_EQ(events.back().rfind(right && !caused ? "ok:" : "error:", 0), 0u) << row.name << (right ? " with" : " without");
            EXPECT_EQ(LastStatus(), right ? (caused ? 500 : 200) : 403) << row.name;
            covered.insert(row.path);
        }
        log->TakeAll(LogType_Warning);
        log->TakeAll(LogType_Error);
    }
    // The phone-home line has no callbacks: its call is looked for at the server.
    AdminMessages::EtPhoneHome(String("a line"));
    EXPECT_EQ(AwaitCalls("GET", Api::kEtPhoneHomePath, 1), 1u);
    covered.insert(Api::kEtPhoneHomePath);
    EXPECT_EQ(covered.size(), AdminRoutes::Paths().size());
    EXPECT_EQ(admin->Refused().size(), rows.size()) << "each refused attempt is logged";
    EXPECT_EQ(admin->Refused().front().token, kToken);
}

TEST_F(AdminMessagesLoopbackTest, TheNextPlayerFetchHoldsTheGrant)
{
    admin->AddAccount(kToken, true);
    AdminMessages::GiveItem(String("tritanium"), 5, Recorder("give"), Recorder("error"));
    AwaitEvents(1);
    AdminMessages::GiveMoney(static_cast<Game::Currency>(7), 30, Recorder("money"), Recorder("error"));
    AwaitEvents(2);
    NetMsg::Get(String(Api::kPlayerPath), Recorder("player"), Recorder("error"), nullptr);
    AwaitEvents(3);
    ASSERT_EQ(events, (std::vector<std::string>{"give:1", "money:1", "player:1"}));
    const Game::Json::Value character = responses.back()->GetObjectByKey(Game::Protocol::AccountMember::kCharacter);
    const Game::Json::Value* items = character.AsDict() ? character.AsDict()->Find(Game::Protocol::CharacterMember::kItems) : nullptr;
    ASSERT_TRUE(items && items->AsList());
    ASSERT_EQ(items->AsList()->size(), 1u);
    const Game::Json::Value* symbol = (*items->AsList())[0].AsDict()->Find("symbol");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->AsText(), "tritanium");
    EXPECT_EQ(admin->Items(kToken), (std::map<std::string, int>{{"tritanium", 5}}));
    EXPECT_EQ(admin->Balances(kToken), (std::map<std::string, long long>{{Game::Protocol::AccountMember::kHonor, 30}}));
}

TEST_F(AdminMessagesLoopbackTest, TheClockOffsetIsSetAndMovedAndTheResetMakesTheAccountFresh)
{
    admin->AddAccount(kToken, true);
    AdminMessages::SetUtcOffset(330, Recorder("set"), Recorder("error"));
    AwaitEvents(1);
    AdminMessages::AddUtcOffset(61, Recorder("add"), Recorder("error"));
    AwaitEvents(2);
    EXPECT_EQ(admin->UtcOffsetMinutes(kToken), 391);
    AdminMessages::GiveItem(String("tritanium"), 5, Recorder("give"), Recorder("error"));
    AwaitEvents(3);
    AdminMessages::Reset(Recorder("reset"), Recorder("error"));
    AwaitEvents(4);
    ASSERT_EQ(events, (std::vector<std::string>{"set:1", "add:1", "give:1", "reset:1"}));
    EXPECT_TRUE(admin->Items(kToken).empty());
    EXPECT_EQ(admin->UtcOffsetMinutes(kToken), 0);
    // The right stays: the next admin request is still allowed.
    AdminMessages::SetUtcOffset(-225, Recorder("again"), Recorder("error"));
    AwaitEvents(5);
    EXPECT_EQ(events.back(), "again:1");
    EXPECT_EQ(admin->UtcOffsetMinutes(kToken), -225);
}

TEST_F(AdminMessagesLoopbackTest, MalformedQueriesAreRefusedAndChangeNothing)
{
    admin->AddAccount(kToken, true);
    struct Case
    {
        const char* path;
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases = {
        {Api::kGiveItemPath, {Api::kSymbolKey, "x"}},                           // no count
        {Api::kGiveItemPath, {Api::kSymbolKey, "x", Api::kQuantityKey, "5x"}},  // not a number
        {Api::kGiveItemPath, {Api::kArchetypeKey, ""}},                         // empty number
        {Api::kGiveMoneyPath, {"unknown_currency", "5"}},
        {Api::kClearStarbasePath, {Api::kFleetKey, " 5"}},
        {Api::kScheduleEventPath, {Api::kIdKey, "e", Api::kNumberOptionKey, "half"}},
        {Api::kEventVotePointsPath, {Api::kEventKey, "5", Api::kPointsKey, "3"}}, // neither vote key
    };
    for (const Case& c : cases)
    {
        const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i)
            (*kvp)[i] = String(c.texts[i]);
        const size_t before = events.size();
        NetMsg::Get(String(c.path), Recorder("ok"), Recorder("error"), kvp);
        AwaitEvents(before + 1);
        EXPECT_EQ(LastStatus(), 400) << c.path;
    }
    EXPECT_TRUE(admin->Items(kToken).empty());
    EXPECT_TRUE(admin->Balances(kToken).empty());
    log->TakeAll(LogType_Warning);
    log->TakeAll(LogType_Error);
}

TEST_F(AdminMessagesLoopbackTest, DebugMarkersCountOnlyWithTheRight)
{
    namespace Captain = Game::Protocol::CaptainRequest;
    namespace Mission = Game::Protocol::MissionRequest;
    for (bool right : {false, true})
    {
        admin->AddAccount(kToken, right);
        const size_t before = events.size();
        NetMsg::Post(String(Captain::kEnterCadetPath), Recorder("cadet"), Recorder("error"),
                     Pairs({Mission::kIdParam, "4", Captain::kEnterCadetParam, Captain::kEnterCadetValue}));
        NetMsg::Get(String(Mission::kChooseChallengePath), Recorder("choose"), Recorder("error"),
                    Pairs({Mission::kIdParam, "4", Mission::kSecondOptionParam, Mission::kSecondOptionValue}));
        AwaitEvents(before + 2);
        EXPECT_EQ(admin->CadetOverrides(kToken), right ? 1 : 0);
        EXPECT_EQ(admin->ConflictGodChoices(kToken), right ? 1 : 0);
    }
    EXPECT_EQ(admin->Refused().size(), 2u) << "both marked requests without the right are logged";
}

TEST_F(AdminMessagesLoopbackTest, TheConsoleOnlyVoyageRequestsAskForTheRight)
{
    using Game::VoyageMessages;
    for (bool right : {false, true})
    {
        admin->AddAccount(kToken, right);
        const size_t before = events.size();
        VoyageMessages::Describe(String("far_star"), Recorder("ok"), Recorder("error"));
        VoyageMessages::FastForward(4, 60, Recorder("ok"), Recorder("error"));
        VoyageMessages::QueueDilemma(4, String("storm"), Recorder("ok"), Recorder("error"));
        VoyageMessages::ChangeHP(4, -5, Recorder("ok"), Recorder("error"));
        AwaitEvents(before + 4);
        for (size_t i = before; i < before + 4; ++i)
            EXPECT_EQ(events[i].rfind(right ? "ok:" : "error:", 0), 0u) << events[i] << (right ? " with" : " without");
        log->TakeAll(LogType_Warning);
        log->TakeAll(LogType_Error);
    }
    EXPECT_EQ(admin->Refused().size(), AdminRoutes::ConsoleVoyageRoutes().size());
}
}
}
