#pragma once
// The admin API of the loopback game server. Accounts are known by their access token; only an
// account holding the admin right may use an admin path (403 otherwise, the attempt logged). A
// query without a key its form needs, or with a number that does not parse, gets 400 and changes
// nothing. The item, currency and entitlement grants change the account's state, which the player
// fetch shows; the clock offset is set and moved; the reset makes the account fresh (keeping the
// right); the other paths answer an empty data reply. The two debug markers of ordinary
// requests (the conflict-god pair of the challenge choice and the cadet override of the cadet
// entry) count only for an account with the right. The voyage requests only the console sends
// (describe, fast-forward, queue a dilemma, change the HP) are admin paths too.
//
//     AdminRoutes admin(server);
//     admin.AddAccount("t0k", true);

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class AdminRoutes
{
public:
    explicit AdminRoutes(GameServerDouble& server);

    void AddAccount(const std::string& token, bool admin);
    // A caller whose token was not added becomes an account of its own with the right given (a
    // server whose accounts come from another service's tokens).
    void AdmitAnyToken(bool admin);
    // The body of the path's answers that pass (after the checks and the change of state), made
    // from the call: an update of the objects the request changed, say.
    void ReplyWith(const std::string& path, std::function<std::string(const GameServerDouble::Call&)> body);
    // Every admin path, once each (three pairs of requests share a path).
    static std::vector<std::string> Paths();
    // Method and path of the voyage requests only the console sends.
    static std::vector<std::pair<std::string, std::string>> ConsoleVoyageRoutes();

    struct Attempt
    {
        std::string token, path;
    };
    // The refused attempts (a token without the right), in order.
    std::vector<Attempt> Refused() const;
    // The account's items by symbol, archetype grants under "#<id>".
    std::map<std::string, int> Items(const std::string& token) const;
    std::map<std::string, long long> Balances(const std::string& token) const;
    std::vector<std::string> Entitlements(const std::string& token) const;
    // How many requests carried a marker that counted.
    int CadetOverrides(const std::string& token) const;
    int ConflictGodChoices(const std::string& token) const;
    // The server clock's offset that SetUtcOffset sets and AddUtcOffset moves, in minutes.
    long long UtcOffsetMinutes(const std::string& token) const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};
}
