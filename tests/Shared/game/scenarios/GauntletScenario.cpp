#include "tests/Shared/game/scenarios/GauntletScenario.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

namespace GameTests
{
namespace Request = Game::Protocol::GauntletRequest;
namespace Key = Game::Protocol::GauntletMember;
namespace ContestKey = Game::Protocol::ContestMember;
namespace RewardKey = Game::Protocol::RewardMember;

namespace
{
std::string KeyOf(const char* key) { return std::string("\"") + key + "\":"; }
std::string TextOf(const std::string& text) { return "\"" + text + "\""; }

// A contest crew member whose first skill (Leadership) spans minimum to minimum + 30, the second
// (Research) 10 to 20.
std::string ContestCrewJson(int id, const std::string& symbol, int minimum, bool selected)
{
    const auto skill = [](const char* name, int min, int max) {
        return "{" + KeyOf(ContestKey::kSkill) + TextOf(name) + "," + KeyOf(ContestKey::kMinProficiency) + std::to_string(min) + "," +
               KeyOf(ContestKey::kMaxProficiency) + std::to_string(max) + "}";
    };
    return "{" + KeyOf(ContestKey::kCrewId) + std::to_string(id) + "," + KeyOf(ContestKey::kSymbol) + TextOf(symbol) + "," +
           KeyOf(ContestKey::kSkills) + "[" + skill("Leadership", minimum, minimum + 30) + "," + skill("Research", 10, 20) + "]," +
           KeyOf(Key::kLevel) + "100," + KeyOf(ContestKey::kCritChance) + "25," + KeyOf(ContestKey::kSelected) + (selected ? "true" : "false") + "}";
}

std::string ContestDataJson()
{
    std::string crew, traits;
    for (int i = 0; i < GauntletScenario::kContestCrew; ++i)
        crew += (i ? "," : "") + ContestCrewJson(100 + i, "crew_" + std::to_string(i), 45 + 5 * i, false);
    for (int i = 0; i < GauntletScenario::kTraits; ++i)
        traits += (i ? "," : "") + TextOf("trait_" + std::to_string(i));
    return KeyOf(Key::kContest) + "{" + KeyOf(ContestKey::kFeaturedSkill) + TextOf("Leadership") + "," + KeyOf(ContestKey::kPrimarySkill) +
           TextOf("Leadership") + "," + KeyOf(ContestKey::kSecondarySkill) + TextOf("Research") + "," + KeyOf(ContestKey::kCrew) + "[" + crew +
           "]," + KeyOf(ContestKey::kBonusTraits) + "[" + traits + "]}";
}

std::string OpponentsJson()
{
    std::string text;
    for (size_t i = 0; i < GauntletScenario::kOpponentMinimums.size(); ++i)
        text += std::string(i ? "," : "") + "{" + KeyOf(Key::kOpponentId) + std::to_string(900 + i) + "," + KeyOf(Key::kName) +
                TextOf("Opponent " + std::to_string(i)) + "," + KeyOf(Key::kOpponentContestData) + "{" + KeyOf(ContestKey::kCrew) + "[" +
                ContestCrewJson(int(950 + i), "crew_0", GauntletScenario::kOpponentMinimums[i], true) + "]}}";
    return KeyOf(Key::kOpponents) + "[" + text + "]";
}

std::string LeaderboardJson()
{
    std::string rows;
    for (int i = 0; i < GauntletScenario::kRankRows; ++i)
        rows += std::string(i ? "," : "") + "{" + KeyOf(Game::Protocol::Players::kDbid) + std::to_string(5000 + i) + "," + KeyOf(Key::kRank) +
                std::to_string(i + 1) + "," + KeyOf(Key::kScore) + std::to_string(1000 - 10 * i) + "}";
    return KeyOf(Key::kLeaderboard) + "[" + rows + "]";
}

std::string ClaimJson()
{
    std::string loot;
    for (size_t i = 0; i < GauntletScenario::kRankRewards.size(); ++i)
    {
        const auto& [type, symbol] = GauntletScenario::kRankRewards[i];
        loot += std::string(i ? "," : "") + "{" + KeyOf(RewardKey::kType) + std::to_string(type) + "," + KeyOf(RewardKey::kSymbol) + TextOf(symbol) +
                "," + KeyOf(RewardKey::kName) + TextOf(symbol) + "," + KeyOf(RewardKey::kIcon) + "{" + KeyOf(Game::Protocol::ServerConfig::kImagePath) + TextOf(std::string("icons/") + symbol) +
                "}," + KeyOf(RewardKey::kQuantity) + "1}";
    }
    return KeyOf(RewardKey::kRewards) + "{" + KeyOf(RewardKey::kLoot) + "[" + loot + "]}," + KeyOf(Key::kRankBracket) + "{" +
           KeyOf(Game::Protocol::RankRewardMember::kLootBoxKind) + "2}";
}
}

GauntletScenario::GauntletScenario(GameServerDouble& server, const std::string& adminToken) : routes(server), admin(server), m_Server(server)
{
    admin.AddAccount(adminToken, true);
    const std::shared_ptr<std::atomic<bool>> ended = m_Ended;
    m_Server.Answer("GET", Request::kStatusPath, [ended](const GameServerDouble::Call&) {
        return GameServerDouble::Reply{200, StatusReply(ended->load()), {}};
    });
    // Only the admin's own end request ends it.
    m_Server.OnCall("GET", Game::Protocol::AdminApi::kEndPlayersGauntletPath, [ended, adminToken](const GameServerDouble::Call& call) {
        for (const auto& [key, value] : call.query)
            if (key == Game::Protocol::Request::kTokenParameter && value == adminToken)
                ended->store(true);
    });
    for (const char* path : {Request::kYourRankingsPath, Request::kTopRankingsPath})
        routes.Script(path, {{200, GameServerDouble::PlainReply(LeaderboardJson()), {}}});
    routes.Script(Request::kClaimRankRewardsPath, {{200, GameServerDouble::PlainReply(ClaimJson()), {}}});
    ScriptContests({});
}

void GauntletScenario::ScriptContests(const std::vector<bool>& won)
{
    std::vector<GameServerDouble::Reply> replies;
    for (const bool outcome : won)
        replies.push_back({200, GameServerDouble::PlainReply(ContestReply(outcome)), {}});
    // The last reply repeats once the list is used up.
    replies.push_back({200, GameServerDouble::PlainReply(ContestReply(true)), {}});
    routes.Script(Request::kExecuteCrewContestPath, std::move(replies));
}

std::string GauntletScenario::StatusReply(bool ended)
{
    const std::string more = KeyOf(Key::kRank) + "3," + KeyOf(Key::kScore) + "120," + KeyOf(Key::kWinStreak) + "0," + ContestDataJson() + "," + OpponentsJson();
    return GauntletRoutes::CaptainWithGauntlets("[" + GauntletRoutes::Gauntlet(ended ? "Ended" : "Running", ended ? 0 : 3600, 600, more) + "]");
}

std::string GauntletScenario::ContestReply(bool won)
{
    const std::vector<int> high(6, 60), low(6, 20);
    std::string results = GauntletRoutes::ContestResults(won ? high : low, won ? low : high);
    results.insert(results.size() - 1, "," + KeyOf(ContestKey::kOutcomeFlag) + (won ? "true" : "false"));
    return results;
}
}
