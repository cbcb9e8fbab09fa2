#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <cctype>
#include <strings.h>

namespace GameTests
{
namespace
{
namespace Api = Game::Protocol::AdminApi;
namespace Request = Game::Protocol::Request;

// One form of a path's query: the keys it needs, the numeric ones marked.
struct Key
{
    const char* name;
    char number = 0; // 'i' integer, 'f' floating point, 0 text
};
struct Form
{
    const char* path;
    std::vector<Key> keys;
};

const std::vector<Form>& Forms()
{
    static const std::vector<Form> forms = {
        {Api::kClearStarbasePath, {{Api::kFleetKey, 'i'}}},
        {Api::kCompleteStarbaseRoomPath, {}},
        {Api::kDonateToRoomPath, {{Api::kQuantityKey}, {Api::kDonatedItemKey}, {Api::kRoomKey}}},
        {Api::kGrantEntitlementPath, {{Api::kEntitlementKey}}},
        {Api::kRevokeEntitlementPath, {{Api::kEntitlementKey}}},
        {Api::kGiveRandomItemsPath, {{Api::kQuantityKey, 'i'}}},
        {Api::kGiveItemPath, {{Api::kSymbolKey}, {Api::kQuantityKey, 'i'}}},
        {Api::kGiveItemPath, {{Api::kArchetypeKey, 'i'}}},
        {Api::kGiveBuffPath, {{Api::kSymbolKey}}},
        {Api::kRemoveBuffPath, {{Api::kSymbolKey}}},
        {Api::kRemoveItemPath, {{Api::kSymbolKey, 'i'}, {Api::kQuantityKey, 'i'}}},
        {Api::kGiveCrewPath, {{Api::kSymbolKey}, {Api::kLevelKey, 'i'}, {Api::kCrewNumberKey, 'i'}}},
        {Api::kGiveMoneyPath, {{Api::kCurrencyKeys[0], 'i'}}},
        {Api::kGiveMoneyPath, {{Api::kCurrencyKeys[1], 'i'}}},
        {Api::kGiveMoneyPath, {{Api::kCurrencyKeys[2], 'i'}}},
        {Api::kGiveMoneyPath, {{Api::kHonorKey, 'i'}}},
        {Api::kGiveXpPath, {{Api::kCrewKey, 'i'}, {Api::kExperienceKey, 'i'}}},
        {Api::kGiveCharacterXpPath, {{Api::kExperienceKey, 'i'}}},
        {Api::kAddCadetTicketsPath, {{Api::kValueKey, 'i'}}},
        {Api::kAddTicketsPath, {{Api::kTicketKindKey}, {Api::kValueKey, 'i'}}},
        {Api::kResetTicketsPath, {{Api::kTicketKindKey}}},
        {Api::kResetCadetTicketsPath, {}},
        {Api::kZelboResetPath, {{Api::kZelboKey, 'i'}}},
        {Api::kListSystemsPath, {}},
        {Api::kListPlacesInSystemPath, {{Api::kSystemKey}}},
        {Api::kGivePlacePath, {{Api::kPlaceKey}}},
        {Api::kGiveShipLoadoutPath, {{Api::kLoadoutKey}}},
        {Api::kUtcOffsetPath, {{Api::kValueKey, 'i'}}},
        {Api::kUtcOffsetPath, {{Api::kOffsetDeltaKey, 'i'}}},
        {Api::kSetEnergyPath, {{Api::kValueKey, 'i'}}},
        {Api::kAddVipPointsPath, {{Api::kPointsKey, 'i'}}},
        {Api::kSetVipLevelPath, {{Api::kLevelKey, 'i'}}},
        {Api::kGiveMissionPath, {{Api::kMissionKey}}},
        {Api::kSkipMissionPath, {{Api::kMissionKey}}},
        {Api::kForceMasteryPath, {{Api::kIdKey}, {Api::kLevelKey, 'i'}, {Api::kMasteryNumberKey, 'i'}}},
        {Api::kResetPath, {}},
        {Api::kResetConflictsPath, {}},
        {Api::kModifyReputationPath, {{Api::kFactionKey}, {Api::kValueKey, 'i'}}},
        {Api::kShuttleMissionCountPath, {{Api::kFactionKey}, {Api::kShuttleCountKey, 'i'}}},
        {Api::kStartDisputePath, {{Api::kDisputeKey}}},
        {Api::kGiveDisputePointsPath, {{Api::kDisputeKey}, {Api::kFactionKey}, {Api::kPointsKey, 'i'}}},
        {Api::kCompleteDisputeMissionsPath, {{Api::kDisputeKey}}},
        {Api::kDisputeLeaderboardScorePath, {{Api::kDisputeKey}, {Api::kScoreKey, 'i'}}},
        {Api::kSkipDisputePath, {{Api::kDisputeKey}}},
        {Api::kStartConflictPath, {{Api::kConflictKey}}},
        {Api::kConflictsPath, {}},
        {Api::kClearQuestProgressPath, {{Api::kQuestKey}}},
        {Api::kGeneratePvpTrafficPath, {{Api::kTrafficKey}}},
        {Api::kSeedPvpLeaderboardsPath, {}}, // both switches optional
        {Api::kFlushPvpDefsPath, {}},
        {Api::kGiveDailyActivityProgressPath, {{Api::kDailyActivityKey, 'i'}}},
        {Api::kResetDailyActivitiesPath, {{Api::kNumberOptionKey, 'i'}, {Api::kFlagOptionKey}}},
        {Api::kScanPath, {{Api::kScanKey}}},
        {Api::kScanResetPath, {}},
        {Api::kResetReplicatorPath, {}},
        {Api::kGetRewardsPath, {{Api::kIdKey}, {Api::kRewardXpKey, 'i'}, {Api::kRewardCrewXpKey, 'i'}}},
        {Api::kStartFreestandingQuestPath, {{Api::kQuestKey}}},
        {Api::kDailyRewardsOverridePath, {{Api::kFirstOverrideKey}, {Api::kSecondOverrideKey}, {Api::kThirdOverrideKey}}},
        {Api::kDailyRewardsIncrementOverridePath, {}},
        {Api::kEchoApiResponsePath, {{Api::kEchoKey}}},
        {Api::kEtPhoneHomePath, {{Api::kMessageKey}}},
        {Api::kResetEnergyBoostPath, {}},
        {Api::kExtendStimpackPath, {{Api::kMultiPurposeKey, 'i'}}},
        {Api::kResetStimpackPath, {}},
        {Api::kScheduleEventPath, {{Api::kIdKey}, {Api::kNumberOptionKey, 'f'}}},
        {Api::kStartEventNowPath, {{Api::kEventKey, 'i'}}},
        {Api::kEndEventNowPath, {{Api::kEventKey, 'i'}}},
        {Api::kEventVictoryPointsPath, {{Api::kEventKey, 'i'}, {Api::kPointsKey, 'i'}}},
        {Api::kEventSquadPointsPath, {{Api::kEventKey, 'i'}, {Api::kPointsKey, 'i'}}},
        {Api::kEventCommunalGoalPointsPath, {{Api::kEventKey, 'i'}, {Api::kFactionKey}, {Api::kPointsKey, 'i'}}},
        {Api::kEventVotePointsPath, {{Api::kEventKey, 'i'}, {Api::kIdKey}, {Api::kPointsKey, 'i'}}},
        {Api::kEventVotePointsPath, {{Api::kEventKey, 'i'}, {Api::kPlayerVoteKey}, {Api::kPointsKey, 'i'}}},
        {Api::kSetCrewDebuffsPath, {{Api::kEventKey, 'i'}, {Api::kCrewKey, 'i'}, {Api::kDebuffKey, 'i'}}},
        {Api::kResetVideoAdsPath, {}},
        {Api::kExitGauntletPath, {}},
        {Api::kSeedGauntletPath, {}},
        {Api::kFillDailyGauntletPath, {{Api::kFillKey, 'i'}}},
        {Api::kReplaceDailyGauntletPath, {}}, // the id is optional
        {Api::kDestroyDailyGauntletPath, {{Api::kDestroyKey}}},
        {Api::kCauseErrorPath, {}},
        {Api::kEndPlayersGauntletPath, {}},
        {Api::kGauntletSkipCrewTimerPath, {{Api::kMultiPurposeKey}}},
        {Api::kExpirePlayersGauntletPath, {}},
        {Api::kFleetActivityContributionPath, {{Api::kIdKey}, {Api::kValueKey, 'i'}}},
        {Api::kFleetActivityClaimsPath, {{Api::kIdKey}, {Api::kClaimsKey, 'i'}}},
        {Api::kResetFleetActivityPath, {{Api::kIdKey}}},
        {Api::kExpireFactionWinnersPath, {{Api::kMultiPurposeKey, 'i'}}},
    };
    return forms;
}

bool Parses(const std::string& text, char kind)
{
    if (text.empty() || text.size() > 64)
        return false;
    char* end = nullptr;
    errno = 0;
    if (kind == 'f')
        (void)std::strtod(text.c_str(), &end);
    else
        (void)std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size() && !std::isspace(static_cast<unsigned char>(text[0]));
}

// The form of the path the query fills: the first whose keys are all present and whose numbers
// parse; null when none does.
const Form* Match(const std::string& path, const TextPairs& query)
{
    for (const Form& form : Forms())
    {
        if (path != form.path)
            continue;
        bool fits = true;
        for (const Key& key : form.keys)
        {
            bool found = false;
            const std::string value = FindPair(query, key.name, &found);
            fits = fits && found && (key.number == 0 || Parses(value, key.number));
        }
        if (fits)
            return &form;
    }
    return nullptr;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}
}

struct AdminRoutes::State
{
    struct Account
    {
        bool admin = false;
        std::map<std::string, int> items;
        std::map<std::string, long long> balances;
        std::vector<std::string> entitlements;
        int cadetOverrides = 0, conflictGodChoices = 0;
    };
    mutable std::mutex mutex;
    std::map<std::string, Account> accounts; // by token
    std::vector<Attempt> refused;

    // The account of the GET's token or the POST's authorization; null for an unknown one.
    Account* Caller(const GameServerDouble::Call& call, std::string* token)
    {
        for (auto& [known, account] : accounts)
        {
            bool found = false;
            if (call.method == "GET" && FindPair(call.query, Request::kTokenParameter, &found) == known && found)
                return *token = known, &account;
            if (call.method == "POST")
            {
                std::string expected = Request::kAuthorizationPattern;
                expected.replace(expected.find("{0}"), 3, DoubleBase64(known));
                for (const auto& [name, value] : call.headers)
                    if (strcasecmp(name.c_str(), Request::kAuthorizationHeader) == 0 && value == expected)
                        return *token = known, &account;
            }
        }
        return nullptr;
    }

    GameServerDouble::Reply Admin(const GameServerDouble::Call& call)
    {
        const auto plain = [](const std::string& members) { return GameServerDouble::Reply{200, GameServerDouble::PlainReply(members)}; };
        bool clientFound = false;
        if (FindPair(call.query, Request::kClientParameter, &clientFound) != Request::kClientValue)
            return {400, R"({"error":"client"})"};
        std::lock_guard<std::mutex> lock(mutex);
        std::string token;
        Account* account = Caller(call, &token);
        if (!account)
            return {401, R"({"error":"token"})"};
        if (!account->admin)
        {
            refused.push_back({token, call.path});
            return {403, R"({"error":"forbidden"})"};
        }
        const Form* form = Match(call.path, call.query);
        if (!form)
            return {400, R"({"error":"query"})"};
        bool found = false;
        const auto value = [&](const char* key) { return FindPair(call.query, key, &found); };
        const std::string path = call.path;
        if (path == Api::kGiveItemPath)
        {
            if (form->keys.size() == 1)
                ++account->items["#" + value(Api::kArchetypeKey)];
            else
                account->items[value(Api::kSymbolKey)] += std::atoi(value(Api::kQuantityKey).c_str());
        }
        else if (path == Api::kGiveMoneyPath)
            account->balances[form->keys[0].name] += std::atoll(value(form->keys[0].name).c_str());
        else if (path == Api::kGrantEntitlementPath)
            account->entitlements.push_back(value(Api::kEntitlementKey));
        else if (path == Api::kRevokeEntitlementPath)
            std::erase(account->entitlements, value(Api::kEntitlementKey));
        else if (path == Api::kCauseErrorPath)
            return {500, R"({"error":"caused"})"};
        else if (path == Api::kEchoApiResponsePath)
            return plain(std::string("\"") + Api::kEchoKey + "\":" + Quoted(value(Api::kEchoKey)));
        return plain("");
    }

    GameServerDouble::Reply Player(const GameServerDouble::Call& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string token;
        Account* account = Caller(call, &token);
        if (!account)
            return {401, R"({"error":"token"})"};
        std::string items;
        for (const auto& [symbol, count] : account->items)
            items += std::string(items.empty() ? "" : ",") + "{\"symbol\":" + Quoted(symbol) + ",\"quantity\":" + std::to_string(count) + "}";
        return {200, GameServerDouble::PlainReply(std::string("\"") + Game::Protocol::AccountMember::kCharacter + "\":{\"" +
                                                  Game::Protocol::CharacterMember::kItems + "\":[" + items + "]}")};
    }

    // An ordinary request that may carry a debug marker: it counts only with the right.
    GameServerDouble::Reply Marked(const GameServerDouble::Call& call, const char* key, const char* expected, bool cadet)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string token;
        Account* account = Caller(call, &token);
        if (!account)
            return {401, R"({"error":"token"})"};
        bool found = false;
        const std::string value = FindPair(call.method == "POST" ? call.form : call.query, key, &found);
        if (found && value == expected)
        {
            if (!account->admin)
                refused.push_back({token, call.path});
            else
                ++(cadet ? account->cadetOverrides : account->conflictGodChoices);
        }
        return {200, GameServerDouble::PlainReply("")};
    }
};

AdminRoutes::AdminRoutes(GameServerDouble& server) : m_State(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_State;
    for (const std::string& path : Paths())
        server.Answer("GET", path, [state](const GameServerDouble::Call& call) { return state->Admin(call); });
    server.Answer("GET", Api::kPlayerPath, [state](const GameServerDouble::Call& call) { return state->Player(call); });
    namespace Captain = Game::Protocol::CaptainRequest;
    namespace Mission = Game::Protocol::MissionRequest;
    server.Answer("POST", Captain::kEnterCadetPath, [state](const GameServerDouble::Call& call) {
        return state->Marked(call, Captain::kEnterCadetParam, Captain::kEnterCadetValue, true);
    });
    server.Answer("GET", Mission::kChooseChallengePath, [state](const GameServerDouble::Call& call) {
        return state->Marked(call, Mission::kSecondOptionParam, Mission::kSecondOptionValue, false);
    });
}

void AdminRoutes::AddAccount(const std::string& token, bool admin)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->accounts[token].admin = admin;
}

std::vector<std::string> AdminRoutes::Paths()
{
    std::vector<std::string> paths;
    for (const Form& form : Forms())
        if (std::find(paths.begin(), paths.end(), form.path) == paths.end())
            paths.push_back(form.path);
    return paths;
}

std::vector<AdminRoutes::Attempt> AdminRoutes::Refused() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->refused;
}

std::map<std::string, int> AdminRoutes::Items(const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    const auto it = m_State->accounts.find(token);
    return it == m_State->accounts.end() ? std::map<std::string, int>() : it->second.items;
}

std::map<std::string, long long> AdminRoutes::Balances(const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    const auto it = m_State->accounts.find(token);
    return it == m_State->accounts.end() ? std::map<std::string, long long>() : it->second.balances;
}

std::vector<std::string> AdminRoutes::Entitlements(const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    const auto it = m_State->accounts.find(token);
    return it == m_State->accounts.end() ? std::vector<std::string>() : it->second.entitlements;
}

int AdminRoutes::CadetOverrides(const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    const auto it = m_State->accounts.find(token);
    return it == m_State->accounts.end() ? 0 : it->second.cadetOverrides;
}

int AdminRoutes::ConflictGodChoices(const std::string& token) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    const auto it = m_State->accounts.find(token);
    return it == m_State->accounts.end() ? 0 : it->second.conflictGodChoices;
}
}
