#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <cctype>
#include <strings.h>

namespace GameTests
{
namespace
{
namespace AdminApi = Game::Protocol::AdminApi;
namespace FixedParams = Game::Protocol::Request;

// One form of a path's query: the keys it needs, the numeric ones marked.
struct AdminKey
{
    const char* name;
    char number = 0; // 'i' integer, 'f' floating point, 0 text
};
struct AdminForm
{
    const char* path;
    std::vector<AdminKey> keys;
};

const std::vector<AdminForm>& AdminForms()
{
    static const std::vector<AdminForm> forms = {
        {AdminApi::kClearStarbasePath, {{AdminApi::kFleetKey, 'i'}}},
        {AdminApi::kCompleteStarbaseRoomPath, {}},
        {AdminApi::kDonateToRoomPath, {{AdminApi::kQuantityKey}, {AdminApi::kDonatedItemKey}, {AdminApi::kRoomKey}}},
        {AdminApi::kGrantEntitlementPath, {{AdminApi::kEntitlementKey}}},
        {AdminApi::kRevokeEntitlementPath, {{AdminApi::kEntitlementKey}}},
        {AdminApi::kGiveRandomItemsPath, {{AdminApi::kQuantityKey, 'i'}}},
        {AdminApi::kGiveItemPath, {{AdminApi::kSymbolKey}, {AdminApi::kQuantityKey, 'i'}}},
        {AdminApi::kGiveItemPath, {{AdminApi::kArchetypeKey, 'i'}}},
        {AdminApi::kGiveBuffPath, {{AdminApi::kSymbolKey}}},
        {AdminApi::kRemoveBuffPath, {{AdminApi::kSymbolKey}}},
        {AdminApi::kRemoveItemPath, {{AdminApi::kSymbolKey, 'i'}, {AdminApi::kQuantityKey, 'i'}}},
        {AdminApi::kGiveCrewPath, {{AdminApi::kSymbolKey}, {AdminApi::kLevelKey, 'i'}, {AdminApi::kCrewNumberKey, 'i'}}},
        {AdminApi::kGiveMoneyPath, {{AdminApi::kCurrencyKeys[0], 'i'}}},
        {AdminApi::kGiveMoneyPath, {{AdminApi::kCurrencyKeys[1], 'i'}}},
        {AdminApi::kGiveMoneyPath, {{AdminApi::kCurrencyKeys[2], 'i'}}},
        {AdminApi::kGiveMoneyPath, {{AdminApi::kHonorKey, 'i'}}},
        {AdminApi::kGiveXpPath, {{AdminApi::kCrewKey, 'i'}, {AdminApi::kExperienceKey, 'i'}}},
        {AdminApi::kGiveCharacterXpPath, {{AdminApi::kExperienceKey, 'i'}}},
        {AdminApi::kAddCadetTicketsPath, {{AdminApi::kValueKey, 'i'}}},
        {AdminApi::kAddTicketsPath, {{AdminApi::kTicketKindKey}, {AdminApi::kValueKey, 'i'}}},
        {AdminApi::kResetTicketsPath, {{AdminApi::kTicketKindKey}}},
        {AdminApi::kResetCadetTicketsPath, {}},
        {AdminApi::kZelboResetPath, {{AdminApi::kZelboKey, 'i'}}},
        {AdminApi::kListSystemsPath, {}},
        {AdminApi::kListPlacesInSystemPath, {{AdminApi::kSystemKey}}},
        {AdminApi::kGivePlacePath, {{AdminApi::kPlaceKey}}},
        {AdminApi::kGiveShipLoadoutPath, {{AdminApi::kLoadoutKey}}},
        {AdminApi::kUtcOffsetPath, {{AdminApi::kValueKey, 'i'}}},
        {AdminApi::kUtcOffsetPath, {{AdminApi::kOffsetDeltaKey, 'i'}}},
        {AdminApi::kSetEnergyPath, {{AdminApi::kValueKey, 'i'}}},
        {AdminApi::kAddVipPointsPath, {{AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kSetVipLevelPath, {{AdminApi::kLevelKey, 'i'}}},
        {AdminApi::kGiveMissionPath, {{AdminApi::kMissionKey}}},
        {AdminApi::kSkipMissionPath, {{AdminApi::kMissionKey}}},
        {AdminApi::kForceMasteryPath, {{AdminApi::kIdKey}, {AdminApi::kLevelKey, 'i'}, {AdminApi::kMasteryNumberKey, 'i'}}},
        {AdminApi::kResetPath, {}},
        {AdminApi::kResetConflictsPath, {}},
        {AdminApi::kModifyReputationPath, {{AdminApi::kFactionKey}, {AdminApi::kValueKey, 'i'}}},
        {AdminApi::kShuttleMissionCountPath, {{AdminApi::kFactionKey}, {AdminApi::kShuttleCountKey, 'i'}}},
        {AdminApi::kStartDisputePath, {{AdminApi::kDisputeKey}}},
        {AdminApi::kGiveDisputePointsPath, {{AdminApi::kDisputeKey}, {AdminApi::kFactionKey}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kCompleteDisputeMissionsPath, {{AdminApi::kDisputeKey}}},
        {AdminApi::kDisputeLeaderboardScorePath, {{AdminApi::kDisputeKey}, {AdminApi::kScoreKey, 'i'}}},
        {AdminApi::kSkipDisputePath, {{AdminApi::kDisputeKey}}},
        {AdminApi::kStartConflictPath, {{AdminApi::kConflictKey}}},
        {AdminApi::kConflictsPath, {}},
        {AdminApi::kClearQuestProgressPath, {{AdminApi::kQuestKey}}},
        {AdminApi::kGeneratePvpTrafficPath, {{AdminApi::kTrafficKey}}},
        {AdminApi::kSeedPvpLeaderboardsPath, {}}, // both switches optional
        {AdminApi::kFlushPvpDefsPath, {}},
        {AdminApi::kGiveDailyActivityProgressPath, {{AdminApi::kDailyActivityKey, 'i'}}},
        {AdminApi::kResetDailyActivitiesPath, {{AdminApi::kNumberOptionKey, 'i'}, {AdminApi::kFlagOptionKey}}},
        {AdminApi::kScanPath, {{AdminApi::kScanKey}}},
        {AdminApi::kScanResetPath, {}},
        {AdminApi::kResetReplicatorPath, {}},
        {AdminApi::kGetRewardsPath, {{AdminApi::kIdKey}, {AdminApi::kRewardXpKey, 'i'}, {AdminApi::kRewardCrewXpKey, 'i'}}},
        {AdminApi::kStartFreestandingQuestPath, {{AdminApi::kQuestKey}}},
        {AdminApi::kDailyRewardsOverridePath, {{AdminApi::kFirstOverrideKey}, {AdminApi::kSecondOverrideKey}, {AdminApi::kThirdOverrideKey}}},
        {AdminApi::kDailyRewardsIncrementOverridePath, {}},
        {AdminApi::kEchoApiResponsePath, {{AdminApi::kEchoKey}}},
        {AdminApi::kEtPhoneHomePath, {{AdminApi::kMessageKey}}},
        {AdminApi::kResetEnergyBoostPath, {}},
        {AdminApi::kExtendStimpackPath, {{AdminApi::kMultiPurposeKey, 'i'}}},
        {AdminApi::kResetStimpackPath, {}},
        {AdminApi::kScheduleEventPath, {{AdminApi::kIdKey}, {AdminApi::kNumberOptionKey, 'f'}}},
        {AdminApi::kStartEventNowPath, {{AdminApi::kEventKey, 'i'}}},
        {AdminApi::kEndEventNowPath, {{AdminApi::kEventKey, 'i'}}},
        {AdminApi::kEventVictoryPointsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kEventSquadPointsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kEventCommunalGoalPointsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kFactionKey}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kEventVotePointsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kIdKey}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kEventVotePointsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kPlayerVoteKey}, {AdminApi::kPointsKey, 'i'}}},
        {AdminApi::kSetCrewDebuffsPath, {{AdminApi::kEventKey, 'i'}, {AdminApi::kCrewKey, 'i'}, {AdminApi::kDebuffKey, 'i'}}},
        {AdminApi::kResetVideoAdsPath, {}},
        {AdminApi::kExitGauntletPath, {}},
        {AdminApi::kSeedGauntletPath, {}},
        {AdminApi::kFillDailyGauntletPath, {{AdminApi::kFillKey, 'i'}}},
        {AdminApi::kReplaceDailyGauntletPath, {}}, // the id is optional
        {AdminApi::kDestroyDailyGauntletPath, {{AdminApi::kDestroyKey}}},
        {AdminApi::kCauseErrorPath, {}},
        {AdminApi::kEndPlayersGauntletPath, {}},
        {AdminApi::kGauntletSkipCrewTimerPath, {{AdminApi::kMultiPurposeKey}}},
        {AdminApi::kExpirePlayersGauntletPath, {}},
        {AdminApi::kFleetActivityContributionPath, {{AdminApi::kIdKey}, {AdminApi::kValueKey, 'i'}}},
        {AdminApi::kFleetActivityClaimsPath, {{AdminApi::kIdKey}, {AdminApi::kClaimsKey, 'i'}}},
        {AdminApi::kResetFleetActivityPath, {{AdminApi::kIdKey}}},
        {AdminApi::kExpireFactionWinnersPath, {{AdminApi::kMultiPurposeKey, 'i'}}},
        {AdminApi::kUpdateBossFightPath, {{AdminApi::kIdKey, 'i'}, {AdminApi::kBossFightStateKey}, {AdminApi::kValueKey, 'i'}}},
        {AdminApi::kCreateBossFightPath, {{AdminApi::kSymbolKey}, {AdminApi::kValueKey, 'i'}, {AdminApi::kBossFightNameKey}}},
    };
    return forms;
}

bool ParsesAsNumber(const std::string& text, char kind)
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
const AdminForm* MatchForm(const std::string& path, const TextPairs& query)
{
    for (const AdminForm& form : AdminForms())
    {
        if (path != form.path)
            continue;
        bool fits = true;
        for (const AdminKey& key : form.keys)
        {
            bool found = false;
            const std::string value = FindPair(query, key.name, &found);
            fits = fits && found && (key.number == 0 || ParsesAsNumber(value, key.number));
        }
        if (fits)
            return &form;
    }
    return nullptr;
}

std::string QuotedText(const std::string& text) { return JsonEscaped(text); }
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
        long long utcOffsetMinutes = 0;
    };
    // The member of the token's account, read under the lock; the default for an unknown one.
    template <class Member>
    Member Read(const std::string& token, Member Account::*member) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = accounts.find(token);
        return it == accounts.end() ? Member() : it->second.*member;
    }
    mutable std::mutex mutex;
    std::map<std::string, Account> accounts; // by token
    std::optional<bool> anyToken;            // the right of a token not added
    std::map<std::string, std::function<std::string(const GameServerDouble::Call&)>> bodies; // by path
    std::vector<Attempt> refused;

    // The account of the GET's token or the POST's authorization; null for an unknown one (a new
    // one for a GET's token not added while any token is admitted).
    Account* Caller(const GameServerDouble::Call& call, std::string* token)
    {
        bool given = false;
        const std::string sent = call.method == "GET" ? FindPair(call.query, FixedParams::kTokenParameter, &given) : std::string();
        if (anyToken && given && !sent.empty() && !accounts.count(sent))
            accounts[sent].admin = *anyToken;
        for (auto& [known, account] : accounts)
        {
            bool found = false;
            if (call.method == "GET" && FindPair(call.query, FixedParams::kTokenParameter, &found) == known && found)
                return *token = known, &account;
            if (call.method == "POST")
            {
                std::string expected = FixedParams::kAuthorizationPattern;
                expected.replace(expected.find("{0}"), 3, DoubleBase64(known));
                for (const auto& [name, value] : call.headers)
                    if (strcasecmp(name.c_str(), FixedParams::kAuthorizationHeader) == 0 && value == expected)
                        return *token = known, &account;
            }
        }
        return nullptr;
    }

    // The caller's account when it holds the admin right (the mutex held); else none, with the
    // refusal to answer (an attempt without the right is logged).
    Account* Admitted(const GameServerDouble::Call& call, GameServerDouble::Reply* refusal)
    {
        std::string token;
        Account* account = Caller(call, &token);
        if (!account)
        {
            *refusal = {401, R"({"error":"token"})"};
            return nullptr;
        }
        if (!account->admin)
        {
            refused.push_back({token, call.path});
            *refusal = {403, R"({"error":"forbidden"})"};
            return nullptr;
        }
        return account;
    }

    GameServerDouble::Reply Admin(const GameServerDouble::Call& call)
    {
        const auto plain = [](const std::string& members) { return GameServerDouble::Reply{200, GameServerDouble::PlainReply(members)}; };
        bool clientFound = false;
        if (FindPair(call.query, FixedParams::kClientParameter, &clientFound) != FixedParams::kClientValue)
            return {400, R"({"error":"client"})"};
        std::lock_guard<std::mutex> lock(mutex);
        GameServerDouble::Reply refusal;
        Account* account = Admitted(call, &refusal);
        if (!account)
            return refusal;
        const AdminForm* form = MatchForm(call.path, call.query);
        if (!form)
            return {400, R"({"error":"query"})"};
        bool found = false;
        const auto value = [&](const char* key) { return FindPair(call.query, key, &found); };
        const std::string path = call.path;
        if (path == AdminApi::kGiveItemPath)
        {
            if (form->keys.size() == 1)
                ++account->items["#" + value(AdminApi::kArchetypeKey)];
            else
                account->items[value(AdminApi::kSymbolKey)] += std::atoi(value(AdminApi::kQuantityKey).c_str());
        }
        else if (path == AdminApi::kGiveMoneyPath)
            account->balances[form->keys[0].name] += std::atoll(value(form->keys[0].name).c_str());
        else if (path == AdminApi::kGrantEntitlementPath)
            account->entitlements.push_back(value(AdminApi::kEntitlementKey));
        else if (path == AdminApi::kRevokeEntitlementPath)
            std::erase(account->entitlements, value(AdminApi::kEntitlementKey));
        else if (path == AdminApi::kUtcOffsetPath)
        {
            if (form->keys[0].name == std::string(AdminApi::kValueKey))
                account->utcOffsetMinutes = std::atoll(value(AdminApi::kValueKey).c_str());
            else
                account->utcOffsetMinutes += std::atoll(value(AdminApi::kOffsetDeltaKey).c_str());
        }
        else if (path == AdminApi::kResetPath)
        {
            // A fresh account: the admin right stays, as it is no grant of the game's.
            const bool right = account->admin;
            *account = Account();
            account->admin = right;
        }
        else if (path == AdminApi::kCauseErrorPath)
            return {500, R"({"error":"caused"})"};
        else if (path == AdminApi::kEchoApiResponsePath)
            return plain(std::string("\"") + AdminApi::kEchoKey + "\":" + QuotedText(value(AdminApi::kEchoKey)));
        if (const auto body = bodies.find(path); body != bodies.end())
            return {200, body->second(call), {}};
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
            items += std::string(items.empty() ? "" : ",") + "{\"symbol\":" + QuotedText(symbol) + ",\"quantity\":" + std::to_string(count) + "}";
        return {200, GameServerDouble::PlainReply(std::string("\"") + Game::Protocol::AccountMember::kCharacter + "\":{\"" +
                                                  Game::Protocol::CharacterMember::kItems + "\":[" + items + "]}")};
    }

    // A request of an ordinary route that only the console sends: refused without the right.
    GameServerDouble::Reply ConsoleOnly(const GameServerDouble::Call& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        GameServerDouble::Reply refusal;
        return Admitted(call, &refusal) ? GameServerDouble::Reply{200, GameServerDouble::PlainReply("")} : refusal;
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
    server.Answer("GET", AdminApi::kPlayerPath, [state](const GameServerDouble::Call& call) { return state->Player(call); });
    namespace Captain = Game::Protocol::CaptainRequest;
    namespace Mission = Game::Protocol::MissionRequest;
    server.Answer("POST", Captain::kEnterCadetPath, [state](const GameServerDouble::Call& call) {
        return state->Marked(call, Captain::kEnterCadetParam, Captain::kEnterCadetValue, true);
    });
    server.Answer("GET", Mission::kChooseChallengePath, [state](const GameServerDouble::Call& call) {
        return state->Marked(call, Mission::kSecondOptionParam, Mission::kSecondOptionValue, false);
    });
    for (const auto& [method, path] : ConsoleVoyageRoutes())
        server.Answer(method, path, [state](const GameServerDouble::Call& call) { return state->ConsoleOnly(call); });
}

void AdminRoutes::AddAccount(const std::string& token, bool admin)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->accounts[token].admin = admin;
}

void AdminRoutes::AdmitAnyToken(bool admin)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->anyToken = admin;
}

void AdminRoutes::ReplyWith(const std::string& path, std::function<std::string(const GameServerDouble::Call&)> body)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->bodies[path] = std::move(body);
}

std::vector<std::pair<std::string, std::string>> AdminRoutes::ConsoleVoyageRoutes()
{
    namespace Voyage = Game::Protocol::VoyageRequest;
    return {{"GET", Voyage::kDescribePath}, {"POST", Voyage::kFastForwardPath}, {"POST", Voyage::kQueueDilemmaPath}, {"POST", Voyage::kChangeHpPath}};
}

std::vector<std::string> AdminRoutes::Paths()
{
    std::vector<std::string> paths;
    for (const AdminForm& form : AdminForms())
        if (std::find(paths.begin(), paths.end(), form.path) == paths.end())
            paths.push_back(form.path);
    return paths;
}

std::vector<AdminRoutes::Attempt> AdminRoutes::Refused() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->refused;
}

std::map<std::string, int> AdminRoutes::Items(const std::string& token) const { return m_State->Read(token, &State::Account::items); }

std::map<std::string, long long> AdminRoutes::Balances(const std::string& token) const
{
    return m_State->Read(token, &State::Account::balances);
}

std::vector<std::string> AdminRoutes::Entitlements(const std::string& token) const
{
    return m_State->Read(token, &State::Account::entitlements);
}

int AdminRoutes::CadetOverrides(const std::string& token) const { return m_State->Read(token, &State::Account::cadetOverrides); }

int AdminRoutes::ConflictGodChoices(const std::string& token) const { return m_State->Read(token, &State::Account::conflictGodChoices); }

long long AdminRoutes::UtcOffsetMinutes(const std::string& token) const { return m_State->Read(token, &State::Account::utcOffsetMinutes); }
}
