#include "tests/Shared/game/scenarios/FleetScenario.h"

#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <string>
#include <vector>

namespace GameTests::FleetScenario
{
namespace
{
namespace Key = Game::Protocol::Fleets;
namespace Request = Game::Protocol::FleetRequest;
namespace Response = Game::Protocol::Response;
namespace MailKey = Game::Protocol::Mail;
namespace MailPath = Game::Protocol::MailRequest;
namespace Member = Game::Protocol::AccountMember;
using Call = GameServerDouble::Call;
using Reply = GameServerDouble::Reply;

// Fleets are created from kCreatedFleetId on, squadrons from kFirstSquadId; each has its routes.
constexpr int kCreatedFleetRoutes = 60;
constexpr int kSquadRoutes = 60;
constexpr int kFirstMailId = 9001;
// The refusals' codes: a name taken or a request the state does not allow; an invitee already in;
// a join that became an application (the hub shows its second join popup for it).
constexpr int kRefused = 1;
constexpr int kAlreadyMember = 205;
constexpr int kApplicationSent = Game::Protocol::FleetHub::kJoinRefusedSecond;

struct Captain
{
    std::string key; // the token the captain's calls carry (empty: not signed in yet)
    int fleet = 0;   // 0: in no fleet
    std::string rank;
    int squad = 0;
    std::string squadRank;
};

struct Fleet
{
    int id = 0;
    std::string name, enrollment = Key::kOpen, motd;
    int others = 0; // members who are not road captains
};

struct Squad
{
    int id = 0, fleet = 0;
    std::string name, enrollment = Key::kOpen;
};

struct Mail
{
    int id = 0, to = 0, from = 0, guild = 0;
    std::string reason, title;
};

struct State
{
    std::mutex mutex;
    Captain captains[kCaptains];
    std::vector<Fleet> fleets; // the open fleets, then those created and not disbanded
    std::vector<Squad> squads;
    std::vector<Mail> mails;
    int nextFleet = kCreatedFleetId, nextSquad = kFirstSquadId, nextMail = kFirstMailId;

    Fleet* FleetOf(int id)
    {
        const auto found = std::find_if(fleets.begin(), fleets.end(), [id](const Fleet& fleet) { return fleet.id == id; });
        return found == fleets.end() ? nullptr : &*found;
    }
    Squad* SquadOf(int id)
    {
        const auto found = std::find_if(squads.begin(), squads.end(), [id](const Squad& squad) { return squad.id == id; });
        return found == squads.end() ? nullptr : &*found;
    }
    int CaptainById(int playerId) const
    {
        for (int i = 0; i < kCaptains; ++i)
            if (kCaptainIds[i] == playerId)
                return i;
        return -1;
    }
    int Members(const Fleet& fleet) const
    {
        int count = fleet.others;
        for (const Captain& captain : captains)
            count += captain.fleet == fleet.id ? 1 : 0;
        return count;
    }
    int SquadMembers(int squad) const
    {
        int count = 0;
        for (const Captain& captain : captains)
            count += captain.squad == squad ? 1 : 0;
        return count;
    }
    void LeaveSquad(Captain& captain)
    {
        const int squad = captain.squad;
        captain.squad = 0;
        captain.squadRank.clear();
        if (squad != 0 && SquadMembers(squad) == 0)
            DisbandSquad(squad);
    }
    void DisbandSquad(int squad)
    {
        for (Captain& captain : captains)
            if (captain.squad == squad)
            {
                captain.squad = 0;
                captain.squadRank.clear();
            }
        squads.erase(std::remove_if(squads.begin(), squads.end(), [squad](const Squad& s) { return s.id == squad; }), squads.end());
        mails.erase(std::remove_if(mails.begin(), mails.end(), [squad](const Mail& mail) { return mail.guild == squad; }), mails.end());
    }
    void LeaveFleet(Captain& captain)
    {
        LeaveSquad(captain);
        captain.fleet = 0;
        captain.rank.clear();
    }
    void DisbandFleet(int id)
    {
        std::vector<int> owned;
        for (const Squad& squad : squads)
            if (squad.fleet == id)
                owned.push_back(squad.id);
        for (const int squad : owned)
            DisbandSquad(squad);
        for (Captain& captain : captains)
            if (captain.fleet == id)
                LeaveFleet(captain);
        fleets.erase(std::remove_if(fleets.begin(), fleets.end(), [id](const Fleet& fleet) { return fleet.id == id; }), fleets.end());
        mails.erase(std::remove_if(mails.begin(), mails.end(), [id](const Mail& mail) { return mail.guild == id; }), mails.end());
    }
    void Join(Captain& captain, int fleet)
    {
        captain.fleet = fleet;
        captain.rank = Key::kMemberRank;
    }
    void Send(int to, int from, int guild, const char* reason, const char* title)
    {
        // One invitation or application of a kind per captain and guild.
        for (const Mail& mail : mails)
            if (mail.to == to && mail.guild == guild && mail.reason == reason && mail.from == from)
                return;
        mails.push_back(Mail{nextMail++, to, from, guild, reason, title});
    }
};

std::string Quoted(const std::string& text) { return JsonEscaped(text); }

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The enrollment a fleet keeps for the type a request names: a restricted fleet takes members by
// invitation or application.
std::string Enrollment(const std::string& type)
{
    if (type.empty())
        return Key::kOpen;
    return type == "restricted" ? Key::kRestricted : type;
}

std::string ValueOf(const Call& call, const char* name) { return QueryOrFormValue(call.query, call.form, name); }
int IdOf(const Call& call, const char* name) { return std::atoi(ValueOf(call, name).c_str()); }

// What a call's token reads as: a GET carries it in the query, a POST in its authorization header
// (the scheme around the token's Base64).
std::string CallerKey(const Call& call)
{
    if (call.method == "GET")
    {
        bool found = false;
        const std::string token = FindPair(call.query, Game::Protocol::Request::kTokenParameter, &found);
        return found ? DoubleBase64(token) : std::string();
    }
    std::string pattern = Game::Protocol::Request::kAuthorizationPattern;
    const std::string prefix = pattern.substr(0, pattern.find("{0}"));
    for (const auto& [name, value] : call.headers)
        if (strcasecmp(name.c_str(), Game::Protocol::Request::kAuthorizationHeader) == 0)
            return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : value;
    return {};
}

// The captain whose token the call carries: the first token the road sees is the first captain's,
// the next distinct one the second's; -1 for any further token.
int Caller(State& state, const Call& call)
{
    const std::string key = CallerKey(call);
    for (int i = 0; i < kCaptains; ++i)
        if (state.captains[i].key == key)
            return i;
    for (int i = 0; i < kCaptains; ++i)
        if (state.captains[i].key.empty() && !key.empty())
        {
            state.captains[i].key = key;
            return i;
        }
    return key.empty() ? 0 : -1;
}

Reply Refusal(int code = kRefused) { return Reply{400, std::string("{\"") + Key::kErrorCode + "\":" + std::to_string(code) + "}", {}}; }
Reply Plain() { return Reply{200, GameServerDouble::PlainReply(""), {}}; }

// A membership record of the account: its fleet or squadron with the captain's rank there.
std::string Membership(int id, const std::string& name, const std::string& rank, const std::string& enrollment)
{
    if (id == 0)
        return std::string("{\"") + Response::kIdMember + "\":0}";
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(id) + ",\"" + Key::kName + "\":" + Quoted(name) + ",\"" +
           Key::kRank + "\":" + Quoted(rank) + ",\"" + Key::kEnrollment + "\":" + Quoted(enrollment) + "}";
}

// The account's update with the captain's fleet and squadron.
Reply PlayerUpdate(State& state, int captain)
{
    const Captain& self = state.captains[captain];
    const Fleet* fleet = state.FleetOf(self.fleet);
    const Squad* squad = state.SquadOf(self.squad);
    return Reply{200,
                 std::string("{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\",\"" + Game::Protocol::ObjectType::kAccount +
                     "\":{\"" + Response::kIdMember + "\":1,\"" + Member::kFleet + "\":" +
                     (fleet ? Membership(fleet->id, fleet->name, self.rank, fleet->enrollment) : Membership(0, "", "", "")) + ",\"" +
                     Member::kSquadron + "\":" + (squad ? Membership(squad->id, squad->name, self.squadRank, squad->enrollment) : Membership(0, "", "", "")) +
                     "}}",
                 {}};
}

std::string Details(int id, const std::string& name, const std::string& enrollment, const std::string& motd, int members, int max,
                    int invitation = 0)
{
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(id) + ",\"" + Key::kName + "\":" + Quoted(name) + ",\"" +
           Key::kEnrollment + "\":" + Quoted(enrollment) + ",\"" + Key::kMotd + "\":" + Quoted(motd) + ",\"" + Key::kMemberCount +
           "\":" + std::to_string(members) + ",\"" + Key::kMaxMembers + "\":" + std::to_string(max) +
           (invitation ? ",\"" + std::string(Key::kInvitationId) + "\":" + std::to_string(invitation) : std::string()) + "}";
}
std::string Details(const State& state, const Fleet& fleet, int invitation = 0)
{
    return Details(fleet.id, fleet.name, fleet.enrollment, fleet.motd, state.Members(fleet), Key::kMaxFleetSize, invitation);
}
std::string Details(const State& state, const Squad& squad)
{
    return Details(squad.id, squad.name, squad.enrollment, "", state.SquadMembers(squad.id), Key::kMaxSquadSize);
}

// A road captain's member record.
std::string MemberRecord(int captain, const Captain& record)
{
    namespace Players = Game::Protocol::Players;
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(kCaptainIds[captain]) + ",\"" + Players::kDbid +
           "\":" + std::to_string(kCaptainIds[captain]) + ",\"" + Game::Protocol::Captain::kNameMember + "\":" + Quoted(kCaptainNames[captain]) +
           ",\"" + Game::Protocol::Captain::kLevelMember + "\":" + std::to_string(kCaptainLevel) + ",\"" + Key::kRank + "\":" +
           Quoted(record.rank) + ",\"" + Key::kSquadRank + "\":" + Quoted(record.squadRank) + ",\"" + Key::kSquadId +
           "\":" + std::to_string(record.squad) + "}";
}

std::string MembersReply(const State& state, bool (*in)(const Captain&, int), int guild)
{
    std::string members;
    for (int i = 0; i < kCaptains; ++i)
        if (in(state.captains[i], guild))
            members += (members.empty() ? "" : ",") + MemberRecord(i, state.captains[i]);
    return GameServerDouble::PlainReply(std::string("\"") + Member::kFleet + "\":{\"" + Key::kMembers + "\":[" + members + "]}");
}

bool Taken(const std::string& name, const State& state)
{
    return std::any_of(state.fleets.begin(), state.fleets.end(), [&](const Fleet& fleet) { return Lowered(fleet.name) == Lowered(name); }) ||
           std::any_of(state.squads.begin(), state.squads.end(), [&](const Squad& squad) { return Lowered(squad.name) == Lowered(name); });
}

std::string InviteCounts(const State& state, int captain)
{
    int count = 0;
    for (const Mail& mail : state.mails)
        count += mail.to == captain && mail.reason == MailKey::kReason4 ? 1 : 0;
    return std::string("{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\",\"" + Game::Protocol::ObjectType::kAccount +
           "\":{\"" + Response::kIdMember + "\":1,\"" + Member::kInviteCounts + "\":{\"" + MailKey::kReasonCounts + "\":{\"" + MailKey::kReason4 +
           "\":" + std::to_string(count) + "}}}}";
}

// The captain's mailbox counts, by reason.
std::string MailCounts(const State& state, int captain)
{
    std::map<std::string, int> counts;
    for (const Mail& mail : state.mails)
        if (mail.to == captain)
            ++counts[mail.reason];
    std::string members;
    for (const auto& [reason, count] : counts)
        members += (members.empty() ? "" : ",") + Quoted(reason) + ":" + std::to_string(count);
    return std::string("{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\",\"" + Game::Protocol::ObjectType::kAccount +
           "\":{\"" + Response::kIdMember + "\":1,\"" + Member::kMailCounts + "\":{\"" + MailKey::kReasonCounts + "\":{" + members + "}}}}";
}

std::string MailRecord(const Mail& mail)
{
    return std::string("{\"") + MailKey::kMessageId + "\":" + std::to_string(mail.id) + ",\"" + MailKey::kTitle + "\":" + Quoted(mail.title) +
           ",\"" + MailKey::kReason + "\":" + Quoted(mail.reason) + ",\"" + MailKey::kFrom + "\":" + Quoted(kCaptainNames[mail.from]) + ",\"" +
           MailKey::kCreatedAt + "\":" + std::to_string(1700000000000LL + mail.id) + "}";
}

// The account record the road stores, for the captain: its player id and captain's name its own.
std::string AccountFor(std::string body, int captain)
{
    const auto swap = [&body](const std::string& from, const std::string& to) {
        const size_t at = body.find(from);
        if (at != std::string::npos)
            body.replace(at, from.size(), to);
    };
    swap(std::string("\"") + Member::kPlayerId + "\":" + std::to_string(kCaptainIds[0]),
         std::string("\"") + Member::kPlayerId + "\":" + std::to_string(kCaptainIds[captain]));
    swap(std::string("\"") + Game::Protocol::Captain::kNameMember + "\":\"" + kCaptainNames[0] + "\"",
         std::string("\"") + Game::Protocol::Captain::kNameMember + "\":" + Quoted(kCaptainNames[captain]));
    // The environment turns the squadron feature on (an account without one gets one).
    namespace Env = Game::Protocol::Environment;
    const std::string enabled = std::string("\"") + Env::kSquadronsEnabled + "\":true";
    const size_t environment = body.find(std::string("\"") + Env::kAccountMember + "\":");
    if (const size_t open = environment == std::string::npos ? std::string::npos : body.find('{', environment); open != std::string::npos)
    {
        const size_t next = body.find_first_not_of(" \t\r\n", open + 1);
        body.insert(open + 1, enabled + (next == std::string::npos || body[next] == '}' ? "" : ","));
    }
    else if (const size_t object = body.find(std::string("\"") + Game::Protocol::ObjectType::kAccount + "\":{"); object != std::string::npos)
        body.insert(body.find('{', object) + 1, std::string("\"") + Env::kAccountMember + "\":{" + enabled + "},");
    return body;
}

void Routes(GameServerDouble& game)
{
    const auto state = std::make_shared<State>();
    int id = kFirstOpenFleetId;
    for (const char* name : kOpenFleets)
    {
        Fleet fleet;
        fleet.id = id++;
        fleet.name = name;
        fleet.others = 3;
        state->fleets.push_back(fleet);
    }
    // Each route answers under the state's lock for the captain whose token the call carries.
    const auto answer = [&game, state](const char* method, const std::string& path, auto body) {
        game.Answer(method, path, [state, body](const Call& call) {
            std::lock_guard<std::mutex> lock(state->mutex);
            const int captain = Caller(*state, call);
            return captain < 0 ? GameServerDouble::TokenRefusal() : body(*state, captain, call);
        });
    };

    const std::string account = game.UpdateReply({{Game::Protocol::ObjectType::kAccount, 1}});
    answer("GET", std::string("/") + Game::Protocol::ObjectType::kAccount,
           [account](State&, int captain, const Call&) { return Reply{200, AccountFor(account, captain), {}}; });

    answer("GET", Request::kCheckNamePath, [](State& s, int, const Call& call) { return Taken(ValueOf(call, Request::kName), s) ? Refusal() : Plain(); });
    answer("POST", Request::kCreatePath, [](State& s, int captain, const Call& call) {
        const std::string name = ValueOf(call, Request::kName);
        Captain& self = s.captains[captain];
        if (name.empty() || Taken(name, s) || self.fleet != 0 || s.nextFleet >= kCreatedFleetId + kCreatedFleetRoutes)
            return Refusal();
        Fleet fleet;
        fleet.id = s.nextFleet++;
        fleet.name = name;
        const std::string type = ValueOf(call, Request::kType);
        fleet.enrollment = Enrollment(type);
        s.fleets.push_back(fleet);
        self.fleet = fleet.id;
        self.rank = Key::kLeaderRank;
        return PlayerUpdate(s, captain);
    });
    answer("GET", Request::kRefreshPath, [](State& s, int captain, const Call&) { return PlayerUpdate(s, captain); });
    // The join view's prospective-player mark on every entry: nothing to keep.
    answer("GET", Request::kProspectivePath, [](State&, int, const Call&) { return Plain(); });
    answer("GET", Request::kSearchPath, [](State& s, int captain, const Call& call) {
        const std::string query = Lowered(ValueOf(call, Request::kQuery));
        std::string list;
        for (const Fleet& fleet : s.fleets)
            if (fleet.id != s.captains[captain].fleet && Lowered(fleet.name).find(query) != std::string::npos)
                list += (list.empty() ? "" : ",") + Details(s, fleet);
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Key::kFleets + "\":[" + list + "]"), {}};
    });
    // A fleet's join: an open fleet takes the captain in, a restricted one sends its leaders the
    // application and answers that it was sent, not joined; a squadron's join takes a member of
    // its fleet in.
    answer("POST", Request::kJoinPath, [](State& s, int captain, const Call& call) {
        const int id = IdOf(call, Response::kIdMember);
        Captain& self = s.captains[captain];
        if (const Squad* squad = s.SquadOf(id))
        {
            if (self.fleet != squad->fleet || self.squad != 0 || s.SquadMembers(id) >= Key::kMaxSquadSize)
                return Refusal();
            self.squad = id;
            self.squadRank = Key::kMemberRank;
            return PlayerUpdate(s, captain);
        }
        const Fleet* fleet = s.FleetOf(id);
        if (!fleet || self.fleet != 0 || fleet->enrollment == Key::kClosed)
            return Refusal();
        if (fleet->enrollment == Key::kRestricted)
        {
            for (int i = 0; i < kCaptains; ++i)
                if (s.captains[i].fleet == id && s.captains[i].rank == Key::kLeaderRank)
                    s.Send(i, captain, id, MailKey::kReason6, kJoinRequestTitle);
            return Refusal(kApplicationSent);
        }
        s.Join(self, id);
        return PlayerUpdate(s, captain);
    });
    // A kick of the captain's own id leaves (a leader's leave disbands); a leader kicks the others.
    answer("POST", Request::kKickPath, [](State& s, int captain, const Call& call) {
        const int guild = IdOf(call, Response::kIdMember);
        const std::string player = ValueOf(call, Request::kPlayer);
        const int target = player.empty() ? captain : s.CaptainById(std::atoi(player.c_str()));
        Captain& self = s.captains[captain];
        if (target < 0)
            return Refusal();
        Captain& other = s.captains[target];
        if (s.SquadOf(guild))
        {
            if (other.squad != guild || (target != captain && self.squadRank != Key::kLeaderRank))
                return Refusal();
            if (target == captain && self.squadRank == Key::kLeaderRank)
                s.DisbandSquad(guild);
            else
                s.LeaveSquad(other);
            return PlayerUpdate(s, captain);
        }
        if (target != captain)
        {
            if (other.fleet != guild || self.fleet != guild || self.rank != Key::kLeaderRank)
                return Refusal();
            s.LeaveFleet(other);
            return PlayerUpdate(s, captain);
        }
        if (self.fleet != 0 && self.rank == Key::kLeaderRank && self.fleet >= kCreatedFleetId)
            s.DisbandFleet(self.fleet);
        else
            s.LeaveFleet(self);
        return PlayerUpdate(s, captain);
    });
    answer("POST", Request::kDisbandPath, [](State& s, int captain, const Call& call) {
        const int guild = IdOf(call, Response::kIdMember);
        Captain& self = s.captains[captain];
        if (s.SquadOf(guild))
        {
            if (self.squad != guild || self.squadRank != Key::kLeaderRank)
                return Refusal();
            s.DisbandSquad(guild);
        }
        else if (self.fleet != 0 && self.rank == Key::kLeaderRank && self.fleet >= kCreatedFleetId)
            s.DisbandFleet(self.fleet);
        else
            s.LeaveFleet(self);
        return PlayerUpdate(s, captain);
    });
    answer("POST", Request::kSetMotdPath, [](State& s, int captain, const Call& call) {
        if (Fleet* fleet = s.FleetOf(s.captains[captain].fleet))
            fleet->motd = ValueOf(call, Request::kMotd);
        return Plain();
    });
    answer("POST", Request::kEnrollmentPath, [](State& s, int captain, const Call& call) {
        if (Fleet* fleet = s.FleetOf(s.captains[captain].fleet))
            fleet->enrollment = Enrollment(ValueOf(call, Request::kEnrollment));
        return PlayerUpdate(s, captain);
    });
    // An invitation by player id lands in that captain's mailbox: to the captain's fleet, or to
    // the captain's squadron when the id is the squadron's.
    answer("POST", Request::kInvitePath, [](State& s, int captain, const Call& call) {
        const int guild = IdOf(call, Response::kIdMember);
        const int target = s.CaptainById(IdOf(call, Request::kPlayer));
        const Captain& self = s.captains[captain];
        if (target < 0)
            return Refusal();
        const Captain& other = s.captains[target];
        // A squadron's member (its inviter too) is already in.
        if (s.SquadOf(guild))
        {
            if (self.squad != guild)
                return Refusal();
            if (other.squad == guild)
                return Refusal(kAlreadyMember);
            s.Send(target, captain, guild, MailKey::kReason5, kSquadronInviteTitle);
            return Plain();
        }
        if (target == captain)
            return Refusal();
        if (self.fleet == 0 || self.fleet != guild)
            return Refusal();
        if (other.fleet == guild)
            return Refusal(kAlreadyMember);
        s.Send(target, captain, guild, MailKey::kReason4, kFleetInviteTitle);
        return Plain();
    });

    // Squadrons: those of the captain's fleet, a new one led by its creator, the members of the
    // fleet in no squadron (whom a squadron can invite).
    answer("GET", Request::kSquadsPath, [](State& s, int, const Call& call) {
        const int fleet = IdOf(call, Request::kGuild);
        std::string list;
        for (const Squad& squad : s.squads)
            if (squad.fleet == fleet)
                list += (list.empty() ? "" : ",") + Details(s, squad);
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Key::kSquads + "\":[" + list + "]"), {}};
    });
    // Whether the player leads a squadron: its id, 0 when he leads none.
    answer("GET", Request::kSquadLeaderPath, [](State& s, int, const Call& call) {
        const int target = s.CaptainById(IdOf(call, Request::kPlayer));
        const Captain* leader = target < 0 ? nullptr : &s.captains[target];
        const int squad = leader && leader->squad != 0 && leader->squadRank == Key::kLeaderRank ? leader->squad : 0;
        return Reply{200,
                     GameServerDouble::PlainReply(std::string("\"") + Key::kLeaderboardEntry + "\":{\"" + Response::kIdMember +
                                                  "\":" + std::to_string(squad) + "}"),
                     {}};
    });
    answer("POST", Request::kCreateSquadPath, [](State& s, int captain, const Call& call) {
        const std::string name = ValueOf(call, Request::kName);
        Captain& self = s.captains[captain];
        const int fleet = IdOf(call, Request::kGuild);
        if (name.empty() || Taken(name, s) || self.fleet == 0 || self.fleet != fleet || self.squad != 0 ||
            s.nextSquad >= kFirstSquadId + kSquadRoutes)
            return Refusal();
        Squad squad;
        squad.id = s.nextSquad++;
        squad.fleet = fleet;
        squad.name = name;
        const std::string type = ValueOf(call, Request::kType);
        squad.enrollment = Enrollment(type);
        s.squads.push_back(squad);
        self.squad = squad.id;
        self.squadRank = Key::kLeaderRank;
        return PlayerUpdate(s, captain);
    });
    answer("GET", Request::kFleetAndSquadPath, [](State& s, int, const Call& call) {
        const Squad* squad = s.SquadOf(IdOf(call, Request::kGuild));
        const Fleet* fleet = s.FleetOf(IdOf(call, Request::kRoot));
        return Reply{200,
                     GameServerDouble::PlainReply(std::string("\"") + Member::kFleet + "\":" + (fleet ? Details(s, *fleet) : "null") + ",\"" +
                                                  Member::kSquadron + "\":" + (squad ? Details(s, *squad) : "null")),
                     {}};
    });

    // The mailbox: the captain's invitations and applications; accepting one carries it out.
    answer("GET", MailPath::kListPath, [](State& s, int captain, const Call&) {
        std::string list;
        for (const Mail& mail : s.mails)
            if (mail.to == captain)
                list += (list.empty() ? "" : ",") + MailRecord(mail);
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + MailKey::kMessages + "\":[" + list + "]"), {}};
    });
    answer("POST", MailPath::kAcceptPath, [](State& s, int captain, const Call& call) {
        const int id = IdOf(call, MailPath::kIdKey);
        const auto found = std::find_if(s.mails.begin(), s.mails.end(), [&](const Mail& mail) { return mail.id == id && mail.to == captain; });
        if (found == s.mails.end())
            return Refusal();
        const Mail mail = *found;
        s.mails.erase(found);
        Captain& self = s.captains[captain];
        if (mail.reason == MailKey::kReason4)
        {
            if (self.fleet != 0 || !s.FleetOf(mail.guild))
                return Refusal();
            s.Join(self, mail.guild);
        }
        else if (mail.reason == MailKey::kReason5)
        {
            const Squad* squad = s.SquadOf(mail.guild);
            // Joined meanwhile (from the squadron list): nothing left to do.
            if (squad && self.squad == squad->id)
                return PlayerUpdate(s, captain);
            if (!squad || self.fleet != squad->fleet || self.squad != 0)
                return Refusal();
            self.squad = squad->id;
            self.squadRank = Key::kMemberRank;
        }
        else if (mail.reason == MailKey::kReason6)
        {
            Captain& applicant = s.captains[mail.from];
            if (applicant.fleet != 0 || self.fleet != mail.guild)
                return Refusal();
            s.Join(applicant, mail.guild);
        }
        return PlayerUpdate(s, captain);
    });
    answer("POST", MailPath::kDenyPath, [](State& s, int captain, const Call& call) {
        const int id = IdOf(call, MailPath::kIdKey);
        s.mails.erase(std::remove_if(s.mails.begin(), s.mails.end(), [&](const Mail& mail) { return mail.id == id && mail.to == captain; }),
                      s.mails.end());
        return Plain();
    });
    answer("GET", MailPath::kCountsPath, [](State& s, int captain, const Call&) { return Reply{200, MailCounts(s, captain), {}}; });
    answer("GET", MailPath::kFleetInviteCountPath, [](State& s, int captain, const Call&) { return Reply{200, InviteCounts(s, captain), {}}; });
    answer("GET", MailPath::kFleetInvitesPath, [](State& s, int captain, const Call&) {
        std::string list;
        for (const Mail& mail : s.mails)
            if (const Fleet* fleet = mail.to == captain && mail.reason == MailKey::kReason4 ? s.FleetOf(mail.guild) : nullptr)
                list += (list.empty() ? "" : ",") + Details(s, *fleet, mail.id);
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Key::kFleets + "\":[" + list + "]"), {}};
    });

    // Each fleet's and squadron's details and members, and the fleet's members a squadron can invite.
    std::vector<int> fleetIds, squadIds;
    for (const Fleet& fleet : state->fleets)
        fleetIds.push_back(fleet.id);
    for (int i = 0; i < kCreatedFleetRoutes; ++i)
        fleetIds.push_back(kCreatedFleetId + i);
    for (int i = 0; i < kSquadRoutes; ++i)
        squadIds.push_back(kFirstSquadId + i);
    for (const int guild : fleetIds)
    {
        answer("GET", Request::kDetailsPrefix + std::to_string(guild), [guild](State& s, int, const Call&) {
            const Fleet* fleet = s.FleetOf(guild);
            const std::string details = fleet ? Details(s, *fleet) : Details(guild, "", Key::kOpen, "", 0, Key::kMaxFleetSize);
            return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Member::kFleet + "\":" + details), {}};
        });
        for (const char* prefix : {Request::kMembersPrefix, Request::kMembersWithRankPrefix})
            answer("GET", prefix + std::to_string(guild), [guild](State& s, int, const Call&) {
                return Reply{200, MembersReply(s, [](const Captain& c, int g) { return c.fleet == g; }, guild), {}};
            });
        answer("GET", Request::kEligibleMembersPrefix + std::to_string(guild), [guild](State& s, int, const Call&) {
            return Reply{200, MembersReply(s, [](const Captain& c, int g) { return c.fleet == g && c.squad == 0; }, guild), {}};
        });
    }
    for (const int guild : squadIds)
        for (const char* prefix : {Request::kMembersPrefix, Request::kMembersWithRankPrefix})
            answer("GET", prefix + std::to_string(guild), [guild](State& s, int, const Call&) {
                return Reply{200, MembersReply(s, [](const Captain& c, int g) { return c.squad == g; }, guild), {}};
            });
}
} // namespace

RoadFeature Road()
{
    RoadFeature road;
    road.captainLevel = kCaptainLevel;
    road.routes = Routes;
    return road;
}
}
