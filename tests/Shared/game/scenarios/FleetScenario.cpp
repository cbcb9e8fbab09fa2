#include "tests/Shared/game/scenarios/FleetScenario.h"

#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameTests::FleetScenario
{
namespace
{
namespace Key = Game::Protocol::Fleets;
namespace Request = Game::Protocol::FleetRequest;
namespace Response = Game::Protocol::Response;
using Call = GameServerDouble::Call;
using Reply = GameServerDouble::Reply;

constexpr int kPlayerId = 42; // the road's player

struct Fleet
{
    int id = 0;
    std::string name, rank, enrollment = Key::kOpen, motd;
    int members = 1;
};

struct State
{
    std::mutex mutex;
    Fleet joined; // id 0: in no fleet
    Fleet created;
};

std::string Quoted(const std::string& text) { return JsonEscaped(text); }

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const char* name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return {};
}
std::string ValueOf(const Call& call, const char* name)
{
    const std::string form = ValueOf(call.form, name);
    return form.empty() ? ValueOf(call.query, name) : form;
}

// The player's own fleet record (the account's member).
std::string Membership(const Fleet& fleet)
{
    if (fleet.id == 0)
        return std::string("{\"") + Response::kIdMember + "\":0}";
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(fleet.id) + ",\"" + Key::kName + "\":" + Quoted(fleet.name) + ",\"" +
           Key::kRank + "\":" + Quoted(fleet.rank) + ",\"" + Key::kEnrollment + "\":" + Quoted(fleet.enrollment) + "}";
}

// The account's update with its fleet.
Reply PlayerUpdate(const Fleet& fleet)
{
    return Reply{200,
                 std::string("{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\",\"" + Game::Protocol::ObjectType::kAccount +
                     "\":{\"" + Response::kIdMember + "\":1,\"" + Game::Protocol::AccountMember::kFleet + "\":" + Membership(fleet) + "}}",
                 {}};
}

std::string Details(const Fleet& fleet)
{
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(fleet.id) + ",\"" + Key::kName + "\":" + Quoted(fleet.name) + ",\"" +
           Key::kEnrollment + "\":" + Quoted(fleet.enrollment) + ",\"" + Key::kMotd + "\":" + Quoted(fleet.motd) + ",\"" + Key::kMemberCount +
           "\":" + std::to_string(fleet.members) + ",\"" + Key::kMaxMembers + "\":" + std::to_string(Key::kMaxFleetSize) + "}";
}

std::vector<Fleet> OpenFleets()
{
    std::vector<Fleet> fleets;
    int id = kFirstOpenFleetId;
    for (const char* name : kOpenFleets)
    {
        Fleet fleet;
        fleet.id = id++;
        fleet.name = name;
        fleet.rank = Key::kMemberRank;
        fleet.members = 3;
        fleets.push_back(fleet);
    }
    return fleets;
}

bool Taken(const std::string& name, const State& state)
{
    const std::vector<Fleet> open = OpenFleets();
    return (state.created.id != 0 && Lowered(state.created.name) == Lowered(name)) ||
           std::any_of(open.begin(), open.end(), [&](const Fleet& fleet) { return Lowered(fleet.name) == Lowered(name); });
}

Reply Plain() { return Reply{200, GameServerDouble::PlainReply(""), {}}; }

void Routes(GameServerDouble& game)
{
    const auto state = std::make_shared<State>();
    game.Answer("GET", Request::kCheckNamePath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return Taken(ValueOf(call, Request::kName), *state) ? Reply{400, std::string("{\"") + Key::kErrorCode + "\":1}", {}} : Plain();
    });
    game.Answer("POST", Request::kCreatePath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::string name = ValueOf(call, Request::kName);
        if (name.empty() || Taken(name, *state) || state->joined.id != 0)
            return Reply{400, std::string("{\"") + Key::kErrorCode + "\":1}", {}};
        Fleet fleet;
        fleet.id = kCreatedFleetId;
        fleet.name = name;
        fleet.rank = Key::kLeaderRank;
        const std::string type = ValueOf(call, Request::kType);
        fleet.enrollment = type.empty() ? Key::kOpen : type;
        state->created = state->joined = fleet;
        return PlayerUpdate(fleet);
    });
    game.Answer("GET", Request::kRefreshPath, [state](const Call&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return PlayerUpdate(state->joined);
    });
    game.Answer("GET", Request::kSearchPath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::string query = Lowered(ValueOf(call, Request::kQuery));
        std::vector<Fleet> fleets = OpenFleets();
        if (state->created.id != 0)
            fleets.push_back(state->created);
        std::string list;
        for (const Fleet& fleet : fleets)
            if (fleet.id != state->joined.id && Lowered(fleet.name).find(query) != std::string::npos)
                list += (list.empty() ? "" : ",") + Details(fleet);
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Key::kFleets + "\":[" + list + "]"), {}};
    });
    game.Answer("POST", Request::kJoinPath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const int id = std::atoi(ValueOf(call, Response::kIdMember).c_str());
        std::vector<Fleet> fleets = OpenFleets();
        if (state->created.id != 0)
            fleets.push_back(state->created);
        const auto found = std::find_if(fleets.begin(), fleets.end(), [&](const Fleet& fleet) { return fleet.id == id; });
        if (found == fleets.end() || state->joined.id != 0)
            return Reply{400, std::string("{\"") + Key::kErrorCode + "\":1}", {}};
        state->joined = *found;
        state->joined.rank = Key::kMemberRank;
        return PlayerUpdate(state->joined);
    });
    // Leaving is the kick of the player's own id; a leader's leave disbands.
    const auto leave = [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::string player = ValueOf(call, Request::kPlayer);
        if (!player.empty() && player != std::to_string(kPlayerId))
            return Plain();
        if (state->joined.id == state->created.id)
            state->created = Fleet();
        state->joined = Fleet();
        return PlayerUpdate(state->joined);
    };
    game.Answer("POST", Request::kKickPath, leave);
    game.Answer("POST", Request::kDisbandPath, leave);
    game.Answer("POST", Request::kSetMotdPath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->joined.motd = ValueOf(call, Request::kMotd);
        if (state->joined.id == state->created.id)
            state->created.motd = state->joined.motd;
        return Plain();
    });
    game.Answer("POST", Request::kEnrollmentPath, [state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->joined.enrollment = ValueOf(call, Request::kEnrollment);
        if (state->joined.id == state->created.id)
            state->created.enrollment = state->joined.enrollment;
        return PlayerUpdate(state->joined);
    });
    game.Answer("POST", Request::kInvitePath, [](const Call&) { return Plain(); });
    game.Answer("GET", Request::kSquadsPath, [](const Call&) {
        return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Key::kSquads + "\":[]"), {}};
    });
    // The created fleet's details and members (the joined open fleets' too).
    std::vector<int> ids = {kCreatedFleetId};
    for (const Fleet& fleet : OpenFleets())
        ids.push_back(fleet.id);
    for (const int id : ids)
    {
        game.Answer("GET", Request::kDetailsPrefix + std::to_string(id), [state, id](const Call&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            Fleet fleet = state->joined.id == id ? state->joined : state->created.id == id ? state->created : Fleet();
            if (fleet.id == 0)
                for (const Fleet& open : OpenFleets())
                    if (open.id == id)
                        fleet = open;
            return Reply{200, GameServerDouble::PlainReply(Details(fleet).substr(1, Details(fleet).size() - 2)), {}};
        });
        game.Answer("GET", Request::kMembersPrefix + std::to_string(id), [state, id](const Call&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            std::string members;
            if (state->joined.id == id)
                members = std::string("{\"") + Response::kIdMember + "\":" + std::to_string(kPlayerId) + ",\"" + Game::Protocol::Players::kDbid +
                          "\":" + std::to_string(kPlayerId) + ",\"" + Key::kRank + "\":" + Quoted(state->joined.rank) + "}";
            return Reply{200, GameServerDouble::PlainReply(std::string("\"") + Game::Protocol::AccountMember::kFleet + "\":{\"" + Key::kMembers + "\":[" + members + "]}"), {}};
        });
    }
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
