#pragma once
// The commerce routes of the loopback game server: the store's requests, the entitlements and
// the pack choice. Scripted, not a simulation: every route answers an empty data reply until a
// scenario gives it the records it answers with, for example "the entitlements answer one granted
// voucher, and the bundle purchase is refused for want of currency":
//
//     CommerceRoutes commerce(server);
//     commerce.Entitlements({CommerceRoutes::Entitlement("voucher", "bundle_a")}, {});
//     commerce.PurchaseRefused(Path::kItemBundlePurchasePath, 300);
//
// The texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class CommerceRoutes
{
public:
    // The account whose entitlements the entitlement replies update.
    explicit CommerceRoutes(GameServerDouble& server, int accountId = 1);

    // Method and path of every fixed-path commerce request (the layout requests add a symbol).
    static std::vector<std::pair<std::string, std::string>> Routes();
    static std::string LayoutPath(const std::string& symbol);
    static std::string RefreshLayoutPath(const std::string& symbol);

    // The records, as JSON objects. A null qualifier is left out.
    static std::string Entitlement(const std::string& symbol, const char* qualifier = nullptr, const std::string& state = "",
                                   const std::string& params = "");
    static std::string Amount(const std::string& currency, int amount);
    static std::string Bundle(const std::string& symbol, const std::vector<std::string>& obtain);
    static std::string StoreFront(const std::string& name, const std::string& layout);
    // A direct grant; more members (a pack's, for the pack kind) are added as given.
    static std::string Direct(const std::string& kind, const std::string& symbol, int count, const std::string& more = "");
    static std::string Layaway(const std::string& kind, const std::string& symbol, int count);
    static std::string Pack(int id, const std::vector<std::string>& choices, const std::string& key);

    // The entitlements route answers an update of the account with these lists.
    void Entitlements(const std::vector<std::string>& granted, const std::vector<std::string>& claimed, int delayMs = 0);
    // The replies of a route as given, in order.
    void Script(const std::string& method, const std::string& path, std::vector<GameServerDouble::Reply> replies);
    // A purchase route answers success with the grants and layaways, or refuses with the code.
    void PurchaseAccepted(const std::string& path, const std::vector<std::string>& direct, const std::vector<std::string>& layaway = {});
    void PurchaseRefused(const std::string& path, int code);
    // The pack choice answers with the status.
    void PackChoice(int status);

private:
    GameServerDouble& m_Server;
    int m_AccountId;
};
}
