#include "tests/Shared/game/scenarios/GauntletScenario.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "tests/Shared/game/doubles/DoubleText.h"

#include <algorithm>
#include <cctype>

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

// The contest crew's symbols: the ones given, then crew_<i>.
std::string ContestDataJson(const std::vector<std::string>& symbols = {})
{
    std::string crew, traits;
    for (int i = 0; i < GauntletScenario::kContestCrew; ++i)
        crew += (i ? "," : "") + ContestCrewJson(GauntletScenario::kContestCrewId + i,
                                                 size_t(i) < symbols.size() ? symbols[size_t(i)] : "crew_" + std::to_string(i), 45 + 5 * i, false);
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

std::string IconOf(const std::string& symbol) { return "{" + KeyOf(Game::Protocol::ServerConfig::kImagePath) + TextOf("icons/" + symbol) + "}"; }

std::string ClaimJson()
{
    std::string loot;
    for (size_t i = 0; i < GauntletScenario::kRankRewards.size(); ++i)
    {
        const auto& [type, symbol] = GauntletScenario::kRankRewards[i];
        loot += std::string(i ? "," : "") + "{" + KeyOf(RewardKey::kType) + std::to_string(type) + "," + KeyOf(RewardKey::kSymbol) + TextOf(symbol) +
                "," + KeyOf(RewardKey::kName) + TextOf(symbol) + "," + KeyOf(RewardKey::kIcon) + IconOf(symbol) + "," +
                KeyOf(RewardKey::kPortrait) + IconOf(symbol) + "," + KeyOf(RewardKey::kQuantity) + "1}";
    }
    return KeyOf(RewardKey::kRewards) + "{" + KeyOf(RewardKey::kLoot) + "[" + loot + "]}," + KeyOf(Key::kRankBracket) + "{" +
           KeyOf(Game::Protocol::RankRewardMember::kLootBoxKind) + "2}";
}

// The road's account update: the player's members ("...," when given) and the captain's (",..." when given).
std::string RoadUpdate(int captainId, const std::string& playerMembers, const std::string& captainMembers)
{
    namespace Response = Game::Protocol::Response;
    return "{" + KeyOf(Response::kActionMember) + TextOf(Response::kUpdateAction) + "," + KeyOf(Game::Protocol::ObjectType::kAccount) + "{" +
           KeyOf(Response::kIdMember) + "1," + playerMembers + KeyOf(Game::Protocol::AccountMember::kCharacter) + "{" + KeyOf(Response::kIdMember) +
           std::to_string(captainId) + captainMembers + "}}}";
}

// A captain's crew member: the symbol's first word, capitalised, is its name.
std::string OwnedCrewJson(int id, const std::string& symbol)
{
    namespace CrewKey = Game::Protocol::Crew;
    std::string name = symbol.substr(0, symbol.find('_'));
    if (!name.empty())
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return "{" + KeyOf(Game::Protocol::Response::kIdMember) + std::to_string(id) + "," + KeyOf(CrewKey::kSymbol) + TextOf(symbol) + "," +
           KeyOf(CrewKey::kName) + TextOf(name) + "," + KeyOf(CrewKey::kRarity) + "5," + KeyOf(CrewKey::kMaxRarity) + "5," + KeyOf(CrewKey::kLevel) +
           "100," + KeyOf(CrewKey::kPortrait) + IconOf(symbol) + "," + KeyOf(CrewKey::kSecondImage) + IconOf(symbol) + "}";
}

std::string CrewListJson(const std::vector<std::string>& symbols, bool champion)
{
    std::string crew;
    for (size_t i = 0; i < symbols.size(); ++i)
        crew += std::string(i ? "," : "") + OwnedCrewJson(GauntletScenario::kContestCrewId + int(i), symbols[i]);
    if (champion)
        crew += std::string(crew.empty() ? "" : ",") + OwnedCrewJson(GauntletScenario::kRewardCrewId, GauntletScenario::kRankRewards[0].second);
    return "," + KeyOf(Game::Protocol::CharacterMember::kCrew) + "[" + crew + "]";
}
}

GauntletScenario::GauntletScenario(GameServerDouble& server, const std::string& adminToken)
    : m_OwnAdmin(std::make_unique<AdminRoutes>(server)), routes(server), admin(*m_OwnAdmin), m_Server(server)
{
    admin.AddAccount(adminToken, true);
    const std::shared_ptr<Road> road = m_Road;
    m_Server.Answer("GET", Request::kStatusPath, [road](const GameServerDouble::Call&) {
        return GameServerDouble::Reply{200, StatusReply(road->phase.load() == kEnded), {}};
    });
    // Only the admin's own end request ends it.
    m_Server.OnCall("GET", Game::Protocol::AdminApi::kEndPlayersGauntletPath, [road, adminToken](const GameServerDouble::Call& call) {
        for (const auto& [key, value] : call.query)
            if (key == Game::Protocol::Request::kTokenParameter && value == adminToken)
                road->phase.store(kEnded);
    });
    for (const char* path : {Request::kYourRankingsPath, Request::kTopRankingsPath})
        routes.Script(path, {{200, GameServerDouble::PlainReply(LeaderboardJson()), {}}});
    routes.Script(Request::kClaimRankRewardsPath, {{200, GameServerDouble::PlainReply(ClaimJson()), {}}});
    ScriptContests({});
}

GauntletScenario::GauntletScenario(GameServerDouble& server, AdminRoutes& roadAdmin, int captainId, long long credits)
    : routes(server, true), admin(roadAdmin), m_Server(server)
{
    m_Road->phase.store(kOpen);
    m_Road->captainId = captainId;
    m_Road->credits = credits;
    for (const char* path : {Request::kYourRankingsPath, Request::kTopRankingsPath})
        routes.Script(path, {{200, GameServerDouble::PlainReply(LeaderboardJson()), {}}});
    RoadRoutes();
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

std::string GauntletScenario::RoadStatus(Road& road)
{
    const int phase = road.phase.load();
    const std::string contest = ContestDataJson(road.crewSymbols);
    if (phase == kOpen)
        return GauntletRoutes::Gauntlet("Open", 7200, 600, KeyOf(Key::kOpenTime) + "3600," + contest);
    const std::string more = KeyOf(Key::kRank) + "3," + KeyOf(Key::kScore) + std::to_string(road.score) + "," + KeyOf(Key::kWinStreak) +
                             std::to_string(road.winStreak) + "," + contest + "," + OpponentsJson();
    return GauntletRoutes::Gauntlet(phase == kEnded ? "Ended" : "Running", phase == kEnded ? 0 : 3600, 600, more);
}

void GauntletScenario::RoadRoutes()
{
    namespace AdminApi = Game::Protocol::AdminApi;
    namespace Member = Game::Protocol::AccountMember;
    using Reply = GameServerDouble::Reply;
    const std::shared_ptr<Road> road = m_Road;
    const auto status = [road] {
        return GauntletRoutes::CaptainWithGauntlets("[" + RoadStatus(*road) + "]", road->captainId);
    };
    m_Server.Answer("GET", Request::kStatusPath, [road, status](const GameServerDouble::Call&) {
        std::lock_guard<std::mutex> lock(road->mutex);
        return Reply{200, status(), {}};
    });
    // The join is taken; the free refresh of the pool after it starts the gauntlet.
    m_Server.Answer("POST", Request::kEnterCrewContestPath, [](const GameServerDouble::Call&) { return Reply{200, GameServerDouble::PlainReply(""), {}}; });
    m_Server.Answer("POST", Request::kRefreshOpponentPoolPath, [road, status](const GameServerDouble::Call&) {
        std::lock_guard<std::mutex> lock(road->mutex);
        int open = kOpen;
        road->phase.compare_exchange_strong(open, kRunning);
        return Reply{200, status(), {}};
    });
    m_Server.Answer("POST", Request::kExecuteCrewContestPath, [road](const GameServerDouble::Call&) {
        std::lock_guard<std::mutex> lock(road->mutex);
        ++road->winStreak;
        road->score += 12;
        road->credits += kContestCredits;
        const std::string reply = RoadUpdate(road->captainId, KeyOf(Member::kCredits) + std::to_string(road->credits) + ",",
                                       "," + KeyOf(Game::Protocol::CharacterMember::kGauntlets) + "[" + RoadStatus(*road) + "]");
        const std::string credits = "{" + KeyOf(RewardKey::kType) + "3," + KeyOf(RewardKey::kSymbol) + TextOf("credits") + "," + KeyOf(RewardKey::kName) +
                                    TextOf("Credits") + "," + KeyOf(RewardKey::kIcon) + IconOf("credits") + "," + KeyOf(RewardKey::kQuantity) +
                                    std::to_string(kContestCredits) + "}";
        // The update and the contest's data: two entries of one answer.
        return Reply{200, "[" + reply + "," + GameServerDouble::PlainReply(ContestReply(true) + "," + KeyOf(RewardKey::kRewards) + "{" + KeyOf(RewardKey::kLoot) + "[" + credits + "]}") + "]", {}};
    });
    // The claim's crew member and item join the captain's.
    m_Server.Answer("GET", Request::kClaimRankRewardsPath, [road](const GameServerDouble::Call&) {
        namespace ItemKey = Game::Protocol::Items;
        std::lock_guard<std::mutex> lock(road->mutex);
        const std::string item = "{" + KeyOf(Game::Protocol::Response::kIdMember) + std::to_string(kRewardItemId) + "," + KeyOf(ItemKey::kSymbol) +
                                 TextOf(kRankRewards[1].second) + "," + KeyOf(ItemKey::kName) + TextOf(kRankRewards[1].second) + "," + KeyOf(ItemKey::kImage) +
                                 IconOf(kRankRewards[1].second) + "," + KeyOf(ItemKey::kQuantity) + "1," + KeyOf(ItemKey::kRarity) + "2}";
        const std::string reply = RoadUpdate(road->captainId, "", CrewListJson(road->crewSymbols, true) + "," + KeyOf(Game::Protocol::CharacterMember::kItems) + "[" + item + "]");
        return Reply{200, "[" + reply + "," + GameServerDouble::PlainReply(ClaimJson()) + "]", {}};
    });
    m_Server.OnCall("GET", AdminApi::kEndPlayersGauntletPath, [road](const GameServerDouble::Call&) { road->phase.store(kEnded); });
    // The avatars the gauntlet's screens look up before they first draw: the contest crew's, the
    // jackpot's and the champion's.
    std::string avatars;
    std::vector<std::string> symbols = {Game::Protocol::GauntletText::kDefaultJackpotSymbol, kRankRewards[0].second};
    for (int i = 0; i < kContestCrew; ++i)
        symbols.push_back("crew_" + std::to_string(i));
    for (size_t i = 0; i < symbols.size(); ++i)
        avatars += std::string(i ? "," : "") + OwnedCrewJson(700 + int(i), symbols[i]);
    const std::string avatarList = GameServerDouble::PlainReply(KeyOf(Game::Protocol::CrewAvatars::kListMember) + "[" + avatars + "]");
    m_Server.Answer("GET", Game::Protocol::Captain::kCrewAvatarsPath, [avatarList](const GameServerDouble::Call&) { return Reply{200, avatarList, {}}; });
    // A crew grant adds the member once, in grant order.
    admin.ReplyWith(AdminApi::kGiveCrewPath, [road](const GameServerDouble::Call& call) {
        std::lock_guard<std::mutex> lock(road->mutex);
        bool found = false;
        const std::string symbol = FindPair(call.query, AdminApi::kSymbolKey, &found);
        if (found && std::find(road->crewSymbols.begin(), road->crewSymbols.end(), symbol) == road->crewSymbols.end())
            road->crewSymbols.push_back(symbol);
        return RoadUpdate(road->captainId, "", CrewListJson(road->crewSymbols, false));
    });
}

std::string GauntletScenario::ContestReply(bool won)
{
    const std::vector<int> high(6, 60), low(6, 20);
    std::string results = GauntletRoutes::ContestResults(won ? high : low, won ? low : high);
    results.insert(results.size() - 1, "," + KeyOf(ContestKey::kOutcomeFlag) + (won ? "true" : "false"));
    return results;
}
}
