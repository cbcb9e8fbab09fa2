#include "tests/Shared/game/doubles/CommerceRoutes.h"

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

namespace GameTests
{
namespace CommercePath = Game::Protocol::CommerceRequest;
namespace CommerceKey = Game::Protocol::CommerceRecord;
namespace EntitlementKey = Game::Protocol::Entitlements;
namespace PackChoiceKey = Game::Protocol::Packs;

namespace
{
std::string CommerceMember(const char* key) { return std::string("\"") + key + "\":"; }
std::string CommerceQuoted(const std::string& text) { return "\"" + text + "\""; }
std::string JoinedJson(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "," : "") + items[i];
    return text + "]";
}
}

CommerceRoutes::CommerceRoutes(GameServerDouble& server, int accountId) : m_Server(server), m_AccountId(accountId)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
}

std::vector<std::pair<std::string, std::string>> CommerceRoutes::Routes()
{
    return {{"GET", CommercePath::kRefreshCurrencyPath},
            {"GET", CommercePath::kRefreshInventoryPath},
            {"GET", CommercePath::kRefreshFeaturedOffersPath},
            {"GET", CommercePath::kClaimMonthlyCardPath},
            {"POST", CommercePath::kExchangePath},
            {"POST", CommercePath::kItemBundlePurchasePath},
            {"POST", CommercePath::kGameItemPurchasePath},
            {"POST", CommercePath::kDirectOfferPurchasePath},
            {"POST", CommercePath::kEntitlementCurrencyPurchasePath},
            {"POST", CommercePath::kLayawayRedeemPath},
            {"GET", EntitlementKey::kRefreshPath},
            {"POST", PackChoiceKey::kChoosePath}};
}

std::string CommerceRoutes::LayoutPath(const std::string& symbol) { return CommercePath::kStoreLayoutPrefix + symbol; }
std::string CommerceRoutes::RefreshLayoutPath(const std::string& symbol) { return CommercePath::kRefreshStoreLayoutPrefix + symbol; }

std::string CommerceRoutes::Entitlement(const std::string& symbol, const char* qualifier, const std::string& state,
                                        const std::string& params)
{
    std::string text = "{" + CommerceMember(EntitlementKey::kSymbol) + CommerceQuoted(symbol);
    if (qualifier)
        text += "," + CommerceMember(EntitlementKey::kQualifier) + CommerceQuoted(qualifier);
    if (!state.empty())
        text += "," + CommerceMember(EntitlementKey::kState) + CommerceQuoted(state);
    if (!params.empty())
        text += "," + CommerceMember(EntitlementKey::kParams) + params;
    return text + "}";
}

std::string CommerceRoutes::Amount(const std::string& currency, int amount)
{
    return "{" + CommerceMember(CommerceKey::kCurrency) + CommerceQuoted(currency) + "," + CommerceMember(CommerceKey::kAmount) + std::to_string(amount) + "}";
}

std::string CommerceRoutes::Bundle(const std::string& symbol, const std::vector<std::string>& obtain)
{
    return "{" + CommerceMember(CommerceKey::kSymbol) + CommerceQuoted(symbol) + "," + CommerceMember(CommerceKey::kObtain) + JoinedJson(obtain) + "}";
}

std::string CommerceRoutes::StoreFront(const std::string& name, const std::string& layout)
{
    return "{" + CommerceMember(CommerceKey::kName) + CommerceQuoted(name) + "," + CommerceMember(CommerceKey::kSymbol) + CommerceQuoted(layout) + "}";
}

std::string CommerceRoutes::Direct(const std::string& kind, const std::string& symbol, int count, const std::string& more)
{
    return "{" + CommerceMember(CommerceKey::kKind) + CommerceQuoted(kind) + "," + CommerceMember(CommerceKey::kSymbol) + CommerceQuoted(symbol) + "," + CommerceMember(CommerceKey::kCount) +
           std::to_string(count) + (more.empty() ? "" : "," + more) + "}";
}

std::string CommerceRoutes::Layaway(const std::string& kind, const std::string& symbol, int count) { return Direct(kind, symbol, count); }

std::string CommerceRoutes::Pack(int id, const std::vector<std::string>& choices, const std::string& key)
{
    return CommerceMember(PackChoiceKey::kId) + std::to_string(id) + "," + CommerceMember(PackChoiceKey::kChoices) + JoinedJson(choices) + "," + CommerceMember(PackChoiceKey::kKey) +
           CommerceQuoted(key);
}

void CommerceRoutes::Entitlements(const std::vector<std::string>& granted, const std::vector<std::string>& claimed, int delayMs)
{
    const std::string members = CommerceMember(Game::Protocol::AccountMember::kEntitlements) + "{" + CommerceMember(EntitlementKey::kGranted) + JoinedJson(granted) +
                                "," + CommerceMember(EntitlementKey::kClaimed) + JoinedJson(claimed) + "}";
    m_Server.Store(Game::Protocol::ObjectType::kAccount, m_AccountId, members);
    GameServerDouble::Reply reply{200, m_Server.UpdateReply({{Game::Protocol::ObjectType::kAccount, m_AccountId}}), {}};
    reply.delayMs = delayMs;
    m_Server.Route("GET", EntitlementKey::kRefreshPath, {reply});
}

void CommerceRoutes::Script(const std::string& method, const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    m_Server.Route(method, path, std::move(replies));
}

void CommerceRoutes::PurchaseAccepted(const std::string& path, const std::vector<std::string>& direct, const std::vector<std::string>& layaway)
{
    const std::string members = CommerceMember(CommerceKey::kDirect) + JoinedJson(direct) + "," + CommerceMember(CommerceKey::kLayaway) + JoinedJson(layaway);
    m_Server.Route("POST", path, {{200, GameServerDouble::PlainReply(members), {}}});
}

void CommerceRoutes::PurchaseRefused(const std::string& path, int code)
{
    m_Server.Route("POST", path, {{400, "{" + CommerceMember(CommerceKey::kCode) + std::to_string(code) + "}", {}}});
}

void CommerceRoutes::PackChoice(int status)
{
    m_Server.Route("POST", PackChoiceKey::kChoosePath,
                   {{status, status < 400 ? GameServerDouble::PlainReply("") : std::string(R"({"error":"refused"})"), {}}});
}
}
