// Any bytes as one request to the loopback game server's routes, handed over without a socket.
// The input is lines: a header, the path, the query, then the body (the rest).
//   header[0]  'P' POST, 'G' GET, any other byte by its low bit (odd: POST)
//   header[1]  '+' carries the client parameter (in the query of a GET, the form of a POST)
//   header[2]  'a' the admin account's token, 'u' an account without the right, 'x' an unknown
//              token, anything else none (a GET's query, a POST's authorization header)
//   header[3]  with an empty path, picks a known route (which then gives the method)
// The server knows the admin paths, the player fetch, the two marked ordinary requests and the
// event routes. Nothing crashes, the call is logged once, and a call that is not answered 200
// leaves every account as it was.
#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/EventRoutes.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using GameTests::AdminRoutes;
using GameTests::GameServerDouble;
namespace Request = Game::Protocol::Request;

constexpr char kAdminToken[] = "admin-t0k";
constexpr char kUserToken[] = "user-t0k";

std::vector<std::pair<std::string, std::string>> KnownRoutes()
{
    std::vector<std::pair<std::string, std::string>> routes;
    for (const std::string& path : AdminRoutes::Paths())
        routes.emplace_back("GET", path);
    routes.emplace_back("GET", Game::Protocol::AdminApi::kPlayerPath);
    routes.emplace_back("POST", Game::Protocol::CaptainRequest::kEnterCadetPath);
    routes.emplace_back("GET", Game::Protocol::MissionRequest::kChooseChallengePath);
    for (const auto& route : GameTests::EventRoutes::Routes())
        routes.push_back(route);
    return routes;
}

// What the admin routes keep of one account.
auto Snapshot(const AdminRoutes& admin, const std::string& token)
{
    return std::make_tuple(admin.Items(token), admin.Balances(token), admin.Entitlements(token), admin.UtcOffsetMinutes(token),
                           admin.CadetOverrides(token), admin.ConflictGodChoices(token));
}

std::string NextLine(const std::string& text, size_t* at)
{
    const size_t end = text.find('\n', *at);
    const std::string line = text.substr(*at, end == std::string::npos ? std::string::npos : end - *at);
    *at = end == std::string::npos ? text.size() : end + 1;
    return line;
}

void Fail(const char* what, int status)
{
    std::fprintf(stderr, "GameServerDoubleRequestFuzzer: %s (status %d)\n", what, status);
    std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GameServerDouble* server = [] {
        auto* made = new GameServerDouble();
        made->SetToken(kAdminToken);
        GameTests::EventRoutes events(*made);
        return made;
    }();
    static const std::vector<std::pair<std::string, std::string>> known = KnownRoutes();

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    const std::string header = NextLine(input, &at);
    std::string path = NextLine(input, &at);
    const std::string query = NextLine(input, &at);
    std::string body = input.substr(at);
    const auto flag = [&](size_t i) { return i < header.size() ? static_cast<unsigned char>(header[i]) : 0; };

    std::string method = flag(0) == 'P' || (flag(0) != 'G' && (flag(0) & 1)) ? "POST" : "GET";
    if (path.empty())
        std::tie(method, path) = known[flag(3) % known.size()];
    const char* token = flag(2) == 'a' ? kAdminToken : flag(2) == 'u' ? kUserToken : flag(2) == 'x' ? "unknown-t0k" : nullptr;

    std::string fixed;
    if (flag(1) == '+')
        fixed = std::string(Request::kClientParameter) + "=" + Request::kClientValue;
    std::map<std::string, std::string> headers;
    std::string target = path;
    if (method == "POST")
    {
        headers["Content-Type"] = "application/x-www-form-urlencoded";
        if (token)
        {
            std::string authorization = Request::kAuthorizationPattern;
            authorization.replace(authorization.find("{0}"), 3, GameTests::DoubleBase64(token));
            headers[Request::kAuthorizationHeader] = authorization;
        }
        if (!fixed.empty())
            body = fixed + (body.empty() ? "" : "&") + body;
        if (!query.empty())
            target += "?" + query;
    }
    else
    {
        if (token)
            fixed += std::string(fixed.empty() ? "" : "&") + Request::kTokenParameter + "=" + token;
        const std::string all = fixed + (fixed.empty() || query.empty() ? "" : "&") + query;
        if (!all.empty())
            target += "?" + all;
    }

    // Fresh accounts for every input.
    AdminRoutes admin(*server);
    admin.AddAccount(kAdminToken, true);
    admin.AddAccount(kUserToken, false);
    server->ClearCalls();
    const auto adminBefore = Snapshot(admin, kAdminToken);
    const auto userBefore = Snapshot(admin, kUserToken);

    const GameServerDouble::Reply reply = server->Dispatch(method, target, body, headers);

    if (server->Calls().size() != 1)
        Fail("the call was not logged once", reply.status);
    if (reply.status != 200 && (Snapshot(admin, kAdminToken) != adminBefore || Snapshot(admin, kUserToken) != userBefore))
        Fail("a refused call changed an account", reply.status);
    return 0;
}
