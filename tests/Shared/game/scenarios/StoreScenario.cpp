#include "tests/Shared/game/scenarios/StoreScenario.h"

#include "tests/Shared/game/doubles/CommerceRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include "tools/content/StartupPictures.h"

#include <algorithm>
#include <cstdlib>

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

namespace RewardKey = Game::Protocol::RewardMember;
namespace CrewKey = Game::Protocol::Crew;
namespace ItemKey = Game::Protocol::Items;

// The reward types a purchase answers with.
constexpr char kCrewRewardType[] = "1";
constexpr char kItemRewardType[] = "2";
constexpr char kPackRewardType[] = "6";
constexpr int kCharacterId = 2;
constexpr int kChoices = 3;

std::string Picture(const std::string& path) { return "{" + JsonMember(Game::Protocol::ServerConfig::kImagePath, JsonQuoted(path)) + "}"; }
// The pictures the bundled content holds for the store's crew and items.
using StartupPictures::CrewIcon;
using StartupPictures::CrewPortrait;
using StartupPictures::ItemImage;

// A crew member as the captain's crew list holds it.
std::string CrewRecord(int id, const std::string& symbol, const std::string& name)
{
    return "{\"id\":" + std::to_string(id) + "," + JsonMember(CrewKey::kSymbol, JsonQuoted(symbol)) + "," + JsonMember(CrewKey::kName, JsonQuoted(name)) + "," +
           JsonMember(CrewKey::kPortrait, Picture(CrewIcon(symbol))) + "," + JsonMember(CrewKey::kSecondImage, Picture(CrewPortrait(symbol))) + "," +
           JsonMember(CrewKey::kRarity, "4") + "," + JsonMember(CrewKey::kMaxRarity, "4") + "," + JsonMember(CrewKey::kLevel, "1") + "}";
}

// An item as the captain's inventory holds it, with its whole quantity.
std::string ItemRecord(int id, const std::string& symbol, long long quantity)
{
    return "{\"id\":" + std::to_string(id) + "," + JsonMember(ItemKey::kSymbol, JsonQuoted(symbol)) + "," + JsonMember(ItemKey::kName, JsonQuoted(symbol)) + "," +
           JsonMember(ItemKey::kImage, Picture(ItemImage(symbol))) + "," + JsonMember(ItemKey::kRarity, "2") + "," +
           JsonMember(ItemKey::kQuantity, std::to_string(quantity)) + "}";
}

// A reward of the purchase's results.
std::string CrewReward(const std::string& symbol, const std::string& name)
{
    return "{" + JsonMember(RewardKey::kType, kCrewRewardType) + "," + JsonMember(RewardKey::kSymbol, JsonQuoted(symbol)) + "," +
           JsonMember(RewardKey::kName, JsonQuoted(name)) + "," + JsonMember(RewardKey::kIcon, Picture(CrewIcon(symbol))) + "," +
           JsonMember(RewardKey::kPortrait, Picture(CrewPortrait(symbol))) + "," + JsonMember(RewardKey::kRarity, "4") + "," +
           JsonMember(RewardKey::kQuantity, "1") + "}";
}
std::string ItemReward(const std::string& symbol, int count)
{
    return "{" + JsonMember(RewardKey::kType, kItemRewardType) + "," + JsonMember(RewardKey::kSymbol, JsonQuoted(symbol)) + "," +
           JsonMember(RewardKey::kName, JsonQuoted(symbol)) + "," + JsonMember(RewardKey::kIcon, Picture(ItemImage(symbol))) + "," +
           JsonMember(RewardKey::kRarity, "2") + "," + JsonMember(RewardKey::kQuantity, std::to_string(count)) + "}";
}
std::string PackReward(int packId)
{
    return "{" + JsonMember(RewardKey::kType, kPackRewardType) + "," + JsonMember(RewardKey::kQuantity, "1") + "," +
           JsonMember(RewardKey::kInstance, "{" + JsonMember(RewardKey::kInstanceKind, JsonQuoted(Game::Protocol::Packs::kRewardInstanceKind)) + "," +
                                                JsonMember("id", std::to_string(packId)) + "}") + "}";
}

// The captain's lists merged with the records (a create merges list entries by id).
std::string CaptainCreate(const char* list, const std::vector<std::string>& records)
{
    return "{" + JsonMember(Game::Protocol::Response::kActionMember, JsonQuoted(Game::Protocol::Response::kCreateAction)) + "," +
           JsonMember(Game::Protocol::ObjectType::kCharacter, "{\"id\":" + std::to_string(kCharacterId) + "," + JsonMember(list, Joined(records)) + "}") + "}";
}
std::string RewardsReply(const std::vector<std::string>& loot)
{
    return GameServerDouble::PlainReply(JsonMember(RewardKey::kRewards, "{" + JsonMember(RewardKey::kLoot, Joined(loot)) + "}"));
}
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

StoreScenario::StoreScenario(GameServerDouble& server, std::function<long long(long long)> honor, int account) : m_Dispute(server, true)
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
        const std::string reward = WheelReward(spin);
        return Reply{200, "[" + WheelUpdate(*state) + "," + GrantItem(*state, reward, 1) + "," + RewardsReply({ItemReward(reward, 1)}) + "]", {}};
    });
    // The captain's wheel as it stands: its drops, the spins' marked claimed.
    server.Answer("GET", Game::Protocol::Wheel::kViewPath, [state](const GameServerDouble::Call&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return Reply{200, "[" + WheelUpdate(*state) + "," + GameServerDouble::PlainReply("") + "]", {}};
    });
    server.Answer("POST", Game::Protocol::Packs::kChoosePath, [state](const GameServerDouble::Call& call) {
        namespace Packs = Game::Protocol::Packs;
        // The form's parameter, else the query's; -1 for neither.
        const auto number = [&call](const char* key) {
            bool found = false;
            std::string text = FindPair(call.form, key, &found);
            if (!found)
                text = FindPair(call.query, key, &found);
            return found ? std::atoi(text.c_str()) : -1;
        };
        return Choose(*state, number(Packs::kIdParameter), number(Packs::kIndexParameter));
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

std::string StoreScenario::CaptainMembers() { return DisputeScenario::MapMembers(true); }

std::string StoreScenario::EnvironmentMembers() { return JsonMember(Game::Protocol::Environment::kHonorStoreEnabled, "true"); }

std::string StoreScenario::TimePortalLayout()
{
    // The wheel's tile: its button (the content's label, no price) opens the wheel.
    const std::string wheel = "{" + JsonMember(Layout::kPrefab, JsonQuoted(Tiles::kWheelButton)) + "," + PurchaseAction() + "," +
                              JsonMember(Layout::kContents, "[{" + JsonMember(Layout::kTitle, JsonQuoted("Zelbo's Wheel")) + "," +
                                                                 JsonMember(Layout::kButtonLabel, JsonQuoted("Spin")) + "}]") + "}";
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
    const bool crewPack = std::find(kCrewPacks.begin(), kCrewPacks.end(), symbol) != kCrewPacks.end();
    const bool boostPack = std::find(kBoostPacks.begin(), kBoostPacks.end(), symbol) != kBoostPacks.end() || symbol == kSupplyKit;
    if (offer == kHonorOffers.end() && !crewPack && !boostPack)
        return refused();
    std::vector<std::string> updates;
    std::vector<std::string> loot;
    if (offer != kHonorOffers.end())
    {
        const long long honor = state.honor ? state.honor(-offer->price) : 0;
        updates.push_back(std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" +
                          Game::Protocol::ObjectType::kAccount + "\":{\"id\":" + std::to_string(state.account) + "," +
                          JsonMember(Game::Protocol::AccountMember::kHonor, std::to_string(honor)) + "}}");
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.purchases.push_back(symbol);
    if (offer != kHonorOffers.end() && offer->grant == Grant::Item)
    {
        updates.push_back(GrantItem(state, offer->reward, offer->count));
        loot.push_back(ItemReward(offer->reward, offer->count));
    }
    else if (offer != kHonorOffers.end() && offer->grant == Grant::Crew)
    {
        updates.push_back(GrantCrew(state, offer->reward, offer->title));
        loot.push_back(CrewReward(offer->reward, offer->title));
    }
    else if (offer != kHonorOffers.end())
    {
        // A choice of crew: the captain's open pack, revealed by the pack reward; the choice grants one.
        const int packId = state.nextPackId++;
        std::vector<std::pair<std::string, std::string>>& choices = state.openPacks[packId];
        std::vector<std::string> offered;
        for (int choice = 0; choice < kChoices; ++choice)
        {
            choices.emplace_back(std::string(offer->reward) + "_" + std::to_string(choice), std::string(offer->title) + " " + std::to_string(choice + 1));
            offered.push_back(CrewReward(choices.back().first, choices.back().second));
        }
        namespace Packs = Game::Protocol::Packs;
        updates.push_back(CaptainCreate(Game::Protocol::CharacterMember::kOpenPacks,
                                        {"{" + JsonMember(Packs::kId, std::to_string(packId)) + "," + JsonMember(Packs::kKey, JsonQuoted(symbol)) + "," +
                                         JsonMember(Packs::kChoices, Joined(offered)) + "}"}));
        loot.push_back(PackReward(packId));
    }
    else if (crewPack)
    {
        const std::string crew = "crew_from_" + symbol;
        updates.push_back(GrantCrew(state, crew, crew));
        loot.push_back(CrewReward(crew, crew));
    }
    else
    {
        updates.push_back(GrantItem(state, symbol + "_boost", 1));
        loot.push_back(ItemReward(symbol + "_boost", 1));
        if (symbol == kSupplyKit)
        {
            namespace Boost = Game::Protocol::Boost;
            const std::string pack = "{" + JsonMember(Boost::kExpiresIn, std::to_string(kStimPackSeconds)) + "," +
                                     JsonMember(Boost::kPercent, std::to_string(kStimPackPercent)) + "}";
            updates.push_back("{" + JsonMember(Game::Protocol::Response::kActionMember, JsonQuoted(Game::Protocol::Response::kUpdateAction)) + "," +
                              JsonMember(Game::Protocol::ObjectType::kCharacter, "{\"id\":" + std::to_string(kCharacterId) + "," +
                                                                                    JsonMember(Game::Protocol::CharacterMember::kStimPack, pack) + "}") + "}");
        }
    }
    updates.push_back(RewardsReply(loot));
    return Reply{200, Joined(updates), {}};
}

std::string StoreScenario::WheelReward(int drop) { return "wheel_reward_" + std::to_string(drop); }

std::string StoreScenario::WheelUpdate(const State& state)
{
    namespace Wheel = Game::Protocol::Wheel;
    // The spins taken claim the drops in order; the cost goes with the last spin.
    std::vector<std::string> drops;
    for (int drop = 0; drop < kWheelSpins; ++drop)
        drops.push_back("{\"id\":" + std::to_string(drop + 1) + "," + JsonMember(Wheel::kDropReward, ItemReward(WheelReward(drop), 1)) + "," +
                        JsonMember(Wheel::kDropClaimed, drop < kWheelSpins - state.spinsLeft ? "true" : "false") + "}");
    const std::string cost = state.spinsLeft > 0 ? "{" + JsonMember(Game::Protocol::Store::kCurrency, "\"Veltrium\"") + "," +
                                                       JsonMember(Game::Protocol::Store::kAmount, std::to_string(kWheelSpinPrice)) + "}"
                                                 : "null";
    const std::string wheel = "{\"id\":1," + JsonMember(Wheel::kCost, cost) + "," + JsonMember(Wheel::kRefreshIn, "86400") + "," +
                              JsonMember(Wheel::kDrops, Joined(drops)) + "}";
    return "{" + JsonMember(Game::Protocol::Response::kActionMember, JsonQuoted(Game::Protocol::Response::kUpdateAction)) + "," +
           JsonMember(Game::Protocol::ObjectType::kCharacter,
                      "{\"id\":" + std::to_string(kCharacterId) + "," + JsonMember(Game::Protocol::CharacterMember::kZelboWheel, wheel) + "}") + "}";
}

std::string StoreScenario::GrantCrew(State& state, const std::string& symbol, const std::string& name)
{
    return CaptainCreate(Game::Protocol::CharacterMember::kCrew, {CrewRecord(state.nextCrewId++, symbol, name)});
}

std::string StoreScenario::GrantItem(State& state, const std::string& symbol, int count)
{
    auto held = state.items.find(symbol);
    if (held == state.items.end())
        held = state.items.emplace(symbol, std::make_pair(state.nextItemId++, 0LL)).first;
    held->second.second += count;
    return CaptainCreate(Game::Protocol::CharacterMember::kItems, {ItemRecord(held->second.first, symbol, held->second.second)});
}

Reply StoreScenario::Choose(State& state, int packId, int index)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto pack = state.openPacks.find(packId);
    if (pack == state.openPacks.end() || index < 0 || index >= int(pack->second.size()))
        return Reply{400, "{" + JsonMember(Game::Protocol::CommerceRecord::kCode, "400") + "}", {}};
    const std::pair<std::string, std::string> chosen = pack->second[size_t(index)];
    state.openPacks.erase(pack);
    state.purchases.push_back("choose_" + chosen.first);
    // The chosen pack is closed: it leaves the captain's open packs.
    const std::string closed = "{" + JsonMember(Game::Protocol::Response::kActionMember, JsonQuoted(Game::Protocol::Response::kDeleteAction)) + "," +
                               JsonMember(Game::Protocol::ObjectType::kCharacter,
                                          "{\"id\":" + std::to_string(kCharacterId) + "," +
                                              JsonMember(Game::Protocol::CharacterMember::kOpenPacks,
                                                         "[{" + JsonMember(Game::Protocol::Packs::kId, std::to_string(packId)) + "}]") + "}") + "}";
    return Reply{200, "[" + GrantCrew(state, chosen.first, chosen.second) + "," + closed + "," + GameServerDouble::PlainReply("") + "]", {}};
}

std::vector<std::string> StoreScenario::Purchases() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->purchases;
}
}
