#include "tests/Shared/game/scenarios/StoreScenario.h"

#include "tests/Shared/game/doubles/CommerceRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include <algorithm>

namespace GameTests
{
namespace
{
namespace Layout = Game::Protocol::StoreLayoutRecord;
namespace Tiles = Game::Protocol::StoreTiles;
using Reply = GameServerDouble::Reply;


std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return "[" + text + "]";
}

// A purchasable content priced in the currency.
std::string Content(const std::string& symbol, const std::string& title, const char* currency, int price)
{
    // A reward content is bought by its reward's symbol.
    return "{" + JsonMember(Layout::kSymbol, JsonQuoted(symbol)) + "," + JsonMember(Layout::kKind, JsonQuoted(Layout::kRewardKind)) + "," +
           JsonMember(Layout::kReward, "{" + JsonMember(Game::Protocol::CommerceRecord::kSymbol, JsonQuoted(symbol)) + "}") + "," +
           JsonMember(Layout::kTitle, JsonQuoted(title)) + "," + JsonMember(Layout::kButtonLabel, JsonQuoted("Buy")) + "," +
           JsonMember(Layout::kPrice, CommerceRoutes::Amount(currency, price)) + "}";
}

std::string PurchaseAction() { return JsonMember(Layout::kClickAction, "{\"type\":" + JsonQuoted(Layout::kPurchaseAction) + ",\"argument\":\"\"}"); }

// A row of two purchases: buy one, and buy ten in the second contents.
std::string PackRow(const char* prefab, const char* one, const char* ten, const std::string& title, int price)
{
    return "{" + JsonMember(Layout::kPrefab, JsonQuoted(prefab)) + "," + PurchaseAction() + "," +
           JsonMember(Layout::kContents, "[" + Content(one, title, Game::Protocol::AccountMember::kPremium, price) + "]") + "," +
           JsonMember(Layout::kSecondContents, "[" + Content(ten, title, Game::Protocol::AccountMember::kPremium, price * 9) + "]") + "}";
}

std::string LayoutReply(const char* symbol, const std::vector<std::string>& grids)
{
    return GameServerDouble::PlainReply(JsonMember(Layout::kSymbol, JsonQuoted(symbol)) + "," + JsonMember(Layout::kGrids, Joined(grids)));
}

// The rewards of a purchase: each (kind, symbol, count).
struct Granted
{
    const char* kind;
    std::string symbol;
    int count;
};
std::string DirectReply(const std::vector<Granted>& granted)
{
    std::vector<std::string> direct;
    for (const Granted& grant : granted)
        direct.push_back(CommerceRoutes::Direct(grant.kind, grant.symbol, grant.count));
    return GameServerDouble::PlainReply(JsonMember(Game::Protocol::CommerceRecord::kDirect, Joined(direct)) + "," +
                                        JsonMember(Game::Protocol::CommerceRecord::kLayaway, "[]"));
}

constexpr char kCrewKind[] = "crew";
constexpr char kItemKind[] = "item";
}

const std::array<StoreScenario::HonorOffer, 14> StoreScenario::kHonorOffers = {{
    {"honor_legendary_crew", "Vekra", 100000, Grant::Crew, "crew_vekra", 1},
    {"honor_captain_crew", "Oduna", 3500, Grant::Crew, "crew_oduna", 1},
    {"honor_legendary_behold", "Legendary Behold", 45000, Grant::ChosenCrew, "crew_behold_legendary", 1},
    {"honor_super_rare_behold", "Super Rare Behold", 16200, Grant::ChosenCrew, "crew_behold_super_rare", 1},
    {"honor_uncommon_citation", "Uncommon Citation", 500, Grant::Item, "citation", 1},
    {"honor_rare_citation", "Rare Citation", 4500, Grant::Item, "citation", 1},
    {"honor_super_rare_citation", "Super Rare Citation", 18000, Grant::Item, "citation", 1},
    {"honor_legendary_citation", "Legendary Citation", 50000, Grant::Item, "citation", 1},
    {"honor_intermediate_ration", "Intermediate Replicator Ration", 350, Grant::Item, "replicator_ration", 5},
    {"honor_advanced_ration", "Advanced Replicator Ration", 750, Grant::Item, "replicator_ration", 5},
    {"honor_dynamic_ration", "Dynamic Replicator Ration", 1500, Grant::Item, "replicator_ration", 5},
    {"honor_advanced_training", "Advanced Training", 35, Grant::Item, "training", 5},
    {"honor_dynamic_training_5", "Dynamic Training", 150, Grant::Item, "training", 5},
    {"honor_dynamic_training_50", "Dynamic Training", 1500, Grant::Item, "training", 50},
}};

StoreScenario::StoreScenario(GameServerDouble& server, std::function<long long(long long)> honor, int account)
{
    m_State->honor = std::move(honor);
    m_State->account = account;
    const std::shared_ptr<State> state = m_State;
    const std::pair<const char*, std::string> layouts[] = {
        {kTimePortalLayoutId, TimePortalLayout()}, {kConsumablesLayoutId, ConsumablesLayout()}, {kHonorLayoutId, HonorLayout()}};
    for (const auto& [id, layout] : layouts)
        server.Route("GET", std::string(Game::Protocol::Hud::kStoreLayoutPath) + id, {Reply{200, layout, {}}}, true);
    server.Answer("POST", Game::Protocol::CommerceRequest::kGameItemPurchasePath, [state](const GameServerDouble::Call& call) {
        bool found = false;
        std::string symbol = FindPair(call.form, Game::Protocol::CommerceRequest::kProductKey, &found);
        if (!found)
            symbol = FindPair(call.query, Game::Protocol::CommerceRequest::kProductKey, &found);
        return Purchase(*state, symbol);
    });
    server.Answer("POST", Game::Protocol::Wheel::kSpinPath, [state](const GameServerDouble::Call&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->spinsLeft <= 0)
            return Reply{400, "{" + JsonMember(Game::Protocol::CommerceRecord::kCode, "400") + "}", {}};
        const int spin = kWheelSpins - state->spinsLeft--;
        state->purchases.push_back("spin_" + std::to_string(spin));
        return Reply{200, DirectReply({{kItemKind, "wheel_reward_" + std::to_string(spin), 1}}), {}};
    });
}

std::string StoreScenario::ConfigMembers()
{
    namespace Config = Game::Protocol::ServerConfig;
    namespace Panels = Game::Protocol::StorePanels;
    const std::pair<const char*, const char*> fronts[] = {
        {Game::Protocol::Hud::kTimePortalLayout, kTimePortalLayoutId}, {Panels::kConsumablesLayout, kConsumablesLayoutId}, {Panels::kHonorLayout, kHonorLayoutId}};
    std::vector<std::string> entries;
    for (const auto& [name, id] : fronts)
        entries.push_back("{" + JsonMember(Config::kStoreLayoutName, JsonQuoted(name)) + "," + JsonMember(Config::kStoreLayoutId, JsonQuoted(id)) + "}");
    return JsonMember(Config::kStoreLayouts, Joined(entries));
}

std::string StoreScenario::EnvironmentMembers() { return JsonMember(Game::Protocol::Environment::kHonorStoreEnabled, "true"); }

std::string StoreScenario::TimePortalLayout()
{
    const std::string wheel = "{" + JsonMember(Layout::kPrefab, JsonQuoted(Tiles::kWheelButton)) + "," +
                              JsonMember(Layout::kClickAction, "{\"type\":" + JsonQuoted(Layout::kLinkAction) + ",\"argument\":\"zelbo\"}") + "," +
                              JsonMember(Layout::kContents, "[{" + JsonMember(Layout::kTitle, JsonQuoted("Zelbo's Wheel")) + "}]") + "}";
    return LayoutReply(Game::Protocol::Hud::kTimePortalLayout,
                       {PackRow(Tiles::kStandardPackRow, kCrewPacks[0], kCrewPacks[1], "Standard Crew", 100),
                        PackRow(Tiles::kPremiumPackRow, kCrewPacks[2], kCrewPacks[3], "Premium Crew", 300), wheel});
}

std::string StoreScenario::ConsumablesLayout()
{
    const std::string kit = "{" + JsonMember(Layout::kPrefab, JsonQuoted(Tiles::kSupplyKitRow)) + "," + PurchaseAction() + "," +
                            JsonMember(Layout::kContents, "[" + Content(kSupplyKit, "Supply Kit", Game::Protocol::AccountMember::kPremium, 50) + "]") + "}";
    return LayoutReply(Game::Protocol::StorePanels::kConsumablesLayout,
                       {PackRow(Tiles::kStandardPackRow, kBoostPacks[0], kBoostPacks[1], "Basic Boosts", 20),
                        PackRow(Tiles::kPremiumPackRow, kBoostPacks[2], kBoostPacks[3], "Premium Boosts", 80),
                        PackRow(Tiles::kPremiumPackRow, kBoostPacks[4], kBoostPacks[5], "Standard Boosts", 40), kit});
}

std::string StoreScenario::HonorLayout()
{
    std::vector<std::string> grids;
    for (size_t i = 0; i < kHonorOffers.size(); ++i)
    {
        const HonorOffer& offer = kHonorOffers[i];
        grids.push_back("{" + JsonMember(Layout::kPrefab, JsonQuoted(int(i) < kPrimaryOffers ? Tiles::kPrimaryOffer : Tiles::kSecondaryOffer)) + "," +
                        PurchaseAction() + "," +
                        JsonMember(Layout::kContents, "[" + Content(offer.symbol, offer.title, Game::Protocol::AccountMember::kHonor, offer.price) + "]") + "}");
    }
    return LayoutReply(Game::Protocol::StorePanels::kHonorLayout, grids);
}

Reply StoreScenario::PurchaseReply(const std::string& symbol) { return Purchase(*m_State, symbol); }

Reply StoreScenario::Purchase(State& state, const std::string& symbol)
{
    const auto refused = [] { return Reply{400, "{" + JsonMember(Game::Protocol::CommerceRecord::kCode, "400") + "}", {}}; };
    const auto offer = std::find_if(kHonorOffers.begin(), kHonorOffers.end(), [&](const HonorOffer& o) { return symbol == o.symbol; });
    std::vector<Granted> granted;
    std::string update;
    if (offer != kHonorOffers.end())
    {
        if (offer->grant == Grant::Item)
            granted.push_back({kItemKind, offer->reward, offer->count});
        else if (offer->grant == Grant::Crew)
            granted.push_back({kCrewKind, offer->reward, 1});
        else
            for (int choice = 0; choice < 3; ++choice)
                granted.push_back({kCrewKind, std::string(offer->reward) + "_" + std::to_string(choice), 1});
        const long long honor = state.honor ? state.honor(-offer->price) : 0;
        update = std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" +
                 Game::Protocol::ObjectType::kAccount + "\":{\"id\":" + std::to_string(state.account) + "," +
                 JsonMember(Game::Protocol::AccountMember::kHonor, std::to_string(honor)) + "}}";
    }
    else if (std::find(kCrewPacks.begin(), kCrewPacks.end(), symbol) != kCrewPacks.end())
        granted.push_back({kCrewKind, "crew_from_" + symbol, 1});
    else if (std::find(kBoostPacks.begin(), kBoostPacks.end(), symbol) != kBoostPacks.end() || symbol == kSupplyKit)
        granted.push_back({kItemKind, symbol + "_boost", 1});
    else
        return refused();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.purchases.push_back(symbol);
    }
    const std::string rewards = DirectReply(granted);
    return Reply{200, update.empty() ? rewards : "[" + update + "," + rewards + "]", {}};
}

std::vector<std::string> StoreScenario::Purchases() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->purchases;
}
}
