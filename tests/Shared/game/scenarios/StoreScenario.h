#pragma once
// The store scenario of the road: the server configuration names three store layouts (the time
// portal's store front, the consumables store and the honour store), the player's environment
// turns the honour store on, and the layout requests answer them:
// - the store front: the standard and the premium crew-pack rows (buy one and buy ten) and the
//   wheel of chance's tile;
// - the consumables store: the basic boosts' row, the premium and the standard boosts' rows (in
//   that order) and the supply kit's row;
// - the honour store: the fourteen offers of kHonorOffers, the crew and the behold offers as
//   primary offers, the rest as secondary ones, each priced in honour.
// A purchase of a store item (a pack, a kit or an honour offer) is answered as the game server
// does: the captain's new crew or items (an item's whole quantity), for an honour offer the
// player's honour lowered by exactly the price, then the rewards' loot the results show; a
// behold offer opens a pack of three crew, and the pack's choice grants the chosen one and closes the
// pack on the captain. The wheel (the captain's wheel, which its view answers) has kWheelSpins
// drops, one item each; each spin claims the next one, and the last spin takes the wheel's cost
// away, so no spin is offered. The account holds the admin right (the road's admin routes answer
// any token). The supply kit also gives the captain a stim pack taking kStimPackPercent off every
// energy cost. The captain meets the dispute of DisputeScenario on the map on a first visit (its
// routes answered), so a kit's discount shows on the conflict's crew selection.
//
//     RoadDoubles road("store", bundles); // road.store holds the scenario
//     road.store->Purchases();            // the symbols bought, in order

#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/DisputeScenario.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameTests
{
class StoreScenario
{
public:
    // The layout ids the configuration gives the store fronts.
    static constexpr char kTimePortalLayoutId[] = "store_time_portal";
    static constexpr char kConsumablesLayoutId[] = "store_consumables";
    static constexpr char kHonorLayoutId[] = "store_honor";
    static constexpr int kWheelSpins = 3;
    static constexpr int kWheelSpinPrice = 50; // in veltrium

    // What an honour offer grants.
    enum class Grant
    {
        Crew,       // the crew member of the reward symbol
        ChosenCrew, // one of three crew members, picked on the results
        Item,       // the reward item, count times
    };
    struct HonorOffer
    {
        const char* symbol;
        const char* title;
        int price;
        Grant grant;
        const char* reward;
        int count;
    };
    static const std::array<HonorOffer, 14> kHonorOffers;
    // The offers shown as primary offers (the first ones of the list).
    static constexpr int kPrimaryOffers = 4;

    // The pack symbols of the store front's and the consumables store's rows, buy one then ten.
    static constexpr std::array<const char*, 4> kCrewPacks = {"crew_standard_single", "crew_standard_ten", "crew_premium_single", "crew_premium_ten"};
    static constexpr std::array<const char*, 6> kBoostPacks = {"boosts_basic_single",    "boosts_basic_ten",   "boosts_premium_single",
                                                               "boosts_premium_ten",     "boosts_standard_single", "boosts_standard_ten"};
    static constexpr char kSupplyKit[] = "supply_kit";
    static constexpr int kStimPackPercent = 100;
    static constexpr int kStimPackSeconds = 86400;

    // honor: reads and changes the player's honour, one call at a time (the road's balances, which
    // the admin's grants raise); account: the id of the account the updates go to.
    StoreScenario(GameServerDouble& server, std::function<long long(long long change)> honor, int account = 1);

    // The configuration's members ("store_layouts") and the environment's (the honour store on).
    static std::string ConfigMembers();
    static std::string EnvironmentMembers();
    // The captain's members: the dispute met on a first visit.
    static std::string CaptainMembers();
    // The layouts as the layout requests answer them.
    static std::string TimePortalLayout();
    static std::string ConsumablesLayout();
    static std::string HonorLayout();
    // The reply to a purchase of the symbol: the rewards (and the honour update for an honour
    // offer); a symbol the store does not sell is refused with 400.
    GameServerDouble::Reply PurchaseReply(const std::string& symbol);

    // The symbols bought, in order.
    std::vector<std::string> Purchases() const;

private:
    // Shared with the routes, which may answer while the scenario goes.
    struct State
    {
        std::function<long long(long long)> honor;
        int account = 1;
        std::mutex mutex;
        std::vector<std::string> purchases;
        int spinsLeft = kWheelSpins;
        // The captain's holdings the purchases add to: crew ids, items (id, whole quantity) by
        // symbol, and the open packs' choices (symbol, name) by pack id.
        int nextCrewId = 5001;
        int nextItemId = 6001;
        int nextPackId = 7001;
        std::map<std::string, std::pair<int, long long>> items;
        std::map<int, std::vector<std::pair<std::string, std::string>>> openPacks;
    };
    static GameServerDouble::Reply Purchase(State& state, const std::string& symbol);
    // The captain's update for one more crew member or count of an item (state's lock held).
    static std::string GrantCrew(State& state, const std::string& symbol, const std::string& name);
    static std::string GrantItem(State& state, const std::string& symbol, int count);
    static GameServerDouble::Reply Choose(State& state, int packId, int index);
    // The wheel's drop item, and the captain's update with the whole wheel (state's lock held).
    static std::string WheelReward(int drop);
    static std::string WheelUpdate(const State& state);

    std::shared_ptr<State> m_State = std::make_shared<State>();
    DisputeScenario m_Dispute;
};
}
