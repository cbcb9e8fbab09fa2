// The fleet, squadron and starbase commands over the scripted transport: each form's returned text
// and the requests it sends, the squadron preconditions in their order, the callbacks' log lines and
// the fleet-activity error guard.
#include "tests/Shared/game/debug/AdminCommandRig.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetsRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace FleetCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Fleet;
namespace Request = Game::Protocol::FleetRequest;
namespace Api = Game::Protocol::AdminApi;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

struct Sent
{
    std::string path;
    KeyValues pairs; // each must be among the request's
};

// The player's memberships for a case.
enum class Member
{
    none,
    fleet,        // fleet 70
    squadMember,  // fleet 70, squadron 80 as a member
    squadLeader,  // fleet 70, squadron 80 as its leader
    negativeFleet // fleet -4: not in a fleet, but a non-zero id
};

struct Case
{
    const char* what;
    TolvariCommands::Handler handler;
    std::vector<const char*> args;
    Member member;
    std::string returned; // exact; "usage" : starts with the usage prefix given below
    std::string usagePrefix;
    std::vector<Sent> sent;
};

class FleetCommandsTest : public AdminCommandRig
{
protected:
    static Ref<Game::FleetInfo> Record(int64_t id, const char* name, const char* rank)
    {
        const Ref<Game::FleetInfo> record = ScriptRuntime::New<Game::FleetInfo>();
        record->id = id;
        record->name = String(name);
        record->rank = String(rank);
        return record;
    }
    void Join(Member member)
    {
        account->playerId = 9001;
        account->fleet = nullptr;
        account->squadron = nullptr;
        if (member == Member::negativeFleet)
            account->fleet = Record(-4, "ghost", "member");
        if (member == Member::fleet || member == Member::squadMember || member == Member::squadLeader)
            account->fleet = Record(70, "armada", "member");
        if (member == Member::squadMember)
            account->squadron = Record(80, "wing", "member");
        if (member == Member::squadLeader)
            account->squadron = Record(80, "wing", Game::Protocol::Fleets::kLeaderRank);
    }
    static bool Holds(const KeyValues& all, const std::pair<std::string, std::string>& pair)
    {
        for (const auto& each : all)
            if (each == pair)
                return true;
        return false;
    }
};

TEST_F(FleetCommandsTest, EachFormReturnsItsTextAndSendsItsRequests)
{
    using T = TolvariCommands;
    const std::string usage = "usage";
    const std::string squad = Texts::kSquadronUsagePrefix;
    const std::string estate = Texts::kEStateUsagePrefix;
    const std::string activity = Texts::kActivityUsagePrefix;
    const std::vector<Case> cases = {
        {"fleet hub", &T::FleetV2Command, {"x"}, Member::none, Texts::kPanelOpened, "", {}},
        {"starbase", &T::Starbase, {}, Member::none, Texts::kPanelOpened, "", {}},
        // Enrollment: compared trimmed and upper-cased, sent as typed; any non-zero fleet id.
        {"estate any case", &T::FleetEStateCommand, {"  oPeN "}, Member::fleet, Texts::kEStateSent, "",
         {{Request::kEnrollmentPath, {{Request::kEnrollment, "  oPeN "}}}}},
        {"estate negative fleet", &T::FleetEStateCommand, {"INVITE"}, Member::negativeFleet, Texts::kEStateSent, "",
         {{Request::kEnrollmentPath, {{Request::kEnrollment, "INVITE"}}}}},
        {"estate no fleet", &T::FleetEStateCommand, {"closed"}, Member::none, Texts::kEStateNoFleet, "", {}},
        {"estate unknown word", &T::FleetEStateCommand, {"opened"}, Member::fleet, usage, estate, {}},
        {"estate two words", &T::FleetEStateCommand, {"open", "closed"}, Member::fleet, usage, estate, {}},
        {"estate none", &T::FleetEStateCommand, {}, Member::fleet, usage, estate, {}},
        // Eligibility.
        {"eligibility none", &T::FleetEligibilityCommand, {}, Member::none, Texts::kEligibilityCleared, "", {{Request::kEligiblePath, {}}}},
        {"eligibility keyword and more", &T::FleetEligibilityCommand, {Texts::kEligibleWord, "x"}, Member::none, Texts::kEligibilitySet, "",
         {{Request::kEligiblePath, {{Request::kEligibility, Request::kEligibleValue}}}}},
        // Fleet activities.
        {"activity reset", &T::FleetActivityCommand, {"act", "reset"}, Member::none, "", "", {{Api::kResetFleetActivityPath, {}}}},
        {"activity claims", &T::FleetActivityCommand, {"act", "claims", "-3"}, Member::none, "", "", {{Api::kFleetActivityClaimsPath, {}}}},
        {"activity contribution", &T::FleetActivityCommand, {"act", "contribution", "40"}, Member::none, "", "",
         {{Api::kFleetActivityContributionPath, {}}}},
        {"activity reset with a number", &T::FleetActivityCommand, {"act", "reset", "1"}, Member::none, usage, activity, {}},
        {"activity symbol alone", &T::FleetActivityCommand, {"act"}, Member::none, usage, activity, {}},
        // Squadrons: the show forms.
        {"show nothing", &T::SquadronOps, {}, Member::none, Texts::kShowNoFleet, "", {}},
        {"show negative fleet", &T::SquadronOps, {}, Member::negativeFleet, Texts::kShowNoFleet, "", {}},
        {"show fleet", &T::SquadronOps, {}, Member::fleet, std::string(Texts::kShowPrefix) + "Fleet id: 70 name: armada rank: member", "", {}},
        {"show squadron", &T::SquadronOps, {}, Member::squadMember,
         std::string(Texts::kShowPrefix) + "Fleet id: 70 name: armada rank: member" + Texts::kShowSeparator + "Fleet id: 80 name: wing rank: member",
         "", {}},
        // Create.
        {"create", &T::SquadronOps, {"create", "hawks", "open"}, Member::fleet, Texts::kSquadronSent, "",
         {{Request::kCreateSquadPath, {{Request::kName, "hawks"}, {Request::kType, "open"}, {Request::kGuild, "70"}}}}},
        {"create in a squadron", &T::SquadronOps, {"create", "hawks", "open"}, Member::squadMember, Texts::kAlreadyInSquadron, "", {}},
        {"create without fleet", &T::SquadronOps, {"create", "hawks", "open"}, Member::negativeFleet, Texts::kNotInFleet, "", {}},
        {"create enrollment in upper case", &T::SquadronOps, {"create", "hawks", "OPEN"}, Member::fleet, usage, squad, {}},
        {"three words, not create", &T::SquadronOps, {"join", "hawks", "open"}, Member::fleet, usage, squad, {}},
        // Disband and leave.
        {"disband by the leader", &T::SquadronOps, {"disband"}, Member::squadLeader, Texts::kSquadronSent, "",
         {{Request::kDisbandPath, {}}}},
        {"disband by a member", &T::SquadronOps, {"disband"}, Member::squadMember, Texts::kNotLeader, "", {}},
        {"disband without squadron", &T::SquadronOps, {"disband"}, Member::fleet, Texts::kNotInSquadron, "", {}},
        {"leave by a member", &T::SquadronOps, {"leave"}, Member::squadMember, Texts::kSquadronSent, "", {{Request::kKickPath, {}}}},
        {"leave by the leader", &T::SquadronOps, {"leave"}, Member::squadLeader, Texts::kLeaderCannotLeave, "", {}},
        {"leave without squadron", &T::SquadronOps, {"leave"}, Member::none, Texts::kNotInSquadron, "", {}},
        // The rest.
        {"refresh", &T::SquadronOps, {"refresh"}, Member::none, Texts::kSquadronSent, "", {{Request::kRefreshPath, {}}}},
        {"lead", &T::SquadronOps, {"lead"}, Member::none, Texts::kSquadronSent, "", {{Request::kSquadLeaderPath, {}}}},
        {"search", &T::SquadronOps, {"search"}, Member::fleet, Texts::kSquadronSent, "",
         {{Request::kSearchSquadPath, {{Request::kGuild, "70"}, {Request::kStart, "0"}, {Request::kCount, "50"}, {Request::kQuery, ""}}}}},
        {"search without fleet", &T::SquadronOps, {"search"}, Member::none, Texts::kNotInFleet, "", {}},
        {"list", &T::SquadronOps, {"list"}, Member::squadMember, Texts::kSquadronSent, "",
         {{Request::kSquadsPath, {{Request::kGuild, "70"}, {Request::kStart, "0"}, {Request::kCount, "50"}}}}},
        {"list without fleet", &T::SquadronOps, {"list"}, Member::none, Texts::kNotInFleet, "", {}},
        {"join", &T::SquadronOps, {"join", "9223372036854775807"}, Member::fleet, Texts::kSquadronSent, "", {{Request::kJoinPath, {}}}},
        {"join without fleet", &T::SquadronOps, {"join", "5"}, Member::none, Texts::kNotInFleet, "", {}},
        {"keyword in upper case", &T::SquadronOps, {"LIST"}, Member::fleet, usage, squad, {}},
        {"join without id", &T::SquadronOps, {"join"}, Member::fleet, usage, squad, {}},
    };
    for (const Case& c : cases)
    {
        Join(c.member);
        ScriptedTransport::Get().Clear();
        const std::string returned = Run(c.handler, c.args);
        if (c.returned == usage)
        {
            EXPECT_EQ(returned.rfind(c.usagePrefix, 0), 0u) << c.what << ": " << returned;
            EXPECT_NE(returned.find("Usage: "), std::string::npos) << c.what << ": " << returned;
        }
        else
            EXPECT_EQ(returned, c.returned) << c.what;
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        ASSERT_EQ(requests.size(), c.sent.size()) << c.what;
        for (size_t i = 0; i < requests.size(); ++i)
        {
            EXPECT_EQ(requests[i].path, c.sent[i].path) << c.what;
            // A POST carries its pairs in the body.
            const KeyValues sent = requests[i].method == "POST" ? DecodePairs(ScriptedTransport::Get().At(i).body) : requests[i].pairs;
            for (const auto& pair : c.sent[i].pairs)
                EXPECT_TRUE(Holds(sent, pair)) << c.what << ": " << pair.first << "=" << pair.second;
        }
        EXPECT_FALSE(commands->asyncCommandInProcess) << c.what;
    }
    // The panel manager's own complaints about panels that cannot be entered.
    log->TakeAll(0);
}

TEST_F(FleetCommandsTest, TheEligibilityCommandEchoesAnUnknownWordAndSendsNothing)
{
    const std::string returned = Run(&TolvariCommands::FleetEligibilityCommand, {"Eligible"});
    EXPECT_EQ(returned.rfind(std::string(Texts::kBadArgument) + "Eligible" + Texts::kSeparator, 0), 0u) << returned;
    EXPECT_NE(returned.find("FLEETELIGIBILITY"), std::string::npos) << returned;
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FleetCommandsTest, TheActivityGuardTurnsAParseErrorIntoItsMessageAndTheFixedHelp)
{
    for (const char* count : {"many", "2147483648", ""})
    {
        ScriptedTransport::Get().Clear();
        const std::string returned = Run(&TolvariCommands::FleetActivityCommand, {"act", "claims", count});
        EXPECT_NE(returned.find(std::string(Texts::kSeparator) + "FLEETACTIVITY: "), std::string::npos) << count << ": " << returned;
        EXPECT_NE(returned.rfind(Texts::kSeparator), 0u) << count << ": the message comes first";
        EXPECT_TRUE(Requests().empty()) << count;
    }
}

TEST_F(FleetCommandsTest, AMalformedSquadronIdRaisesToTheCallerBeforeAnythingIsSent)
{
    Join(Member::fleet);
    EXPECT_ANY_THROW(Run(&TolvariCommands::SquadronOps, {"join", "x7"}));
    EXPECT_ANY_THROW(Run(&TolvariCommands::SquadronOps, {"join", "9223372036854775808"}));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FleetCommandsTest, TheSquadronCallbacksLogTheirLines)
{
    Join(Member::fleet);
    Run(&TolvariCommands::SquadronOps, {"list"});
    AnswerAll(200, R"({"action":"data","squads":[{"id":5,"name":"red","enrollment":"open"},{"id":6,"name":"blue","enrollment":"invite"}]})");
    EXPECT_TRUE(log->Take(3, "The fleet has 2 squadrons:"));
    EXPECT_TRUE(log->Take(3, "squadron 0 | 5 | red | open"));
    EXPECT_TRUE(log->Take(3, "squadron 1 | 6 | blue | invite"));

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::SquadronOps, {"search"});
    AnswerAll(200, R"({"action":"data","squads":[]})");
    EXPECT_TRUE(log->Take(3, Texts::kSearchNothing));

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::SquadronOps, {"lead"});
    AnswerAll(200, R"({"action":"data","leader":{"id":-12}})");
    EXPECT_TRUE(log->Take(3, "Player 9001 leads squadron -12"));

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::SquadronOps, {"lead"});
    AnswerAll(200, R"({"action":"data","leader":{"id":0}})");
    EXPECT_TRUE(log->Take(3, std::string("Player 9001") + Texts::kLeaderNot));

    ScriptedTransport::Get().Clear();
    Run(&TolvariCommands::SquadronOps, {"join", "5"});
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_TRUE(log->Take(0, Texts::kJoinFailed));
    log->TakeAll(0);
}
}
}
