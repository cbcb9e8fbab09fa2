#pragma once
// A feature's road: what a feature scenario adds to the new guest's road (RoadScenario.h). The
// captain's level, members added to the captain's and the player's records and to the player's
// environment, the routes of the feature's requests and of its admin requests (the road's admin
// routes, AdminRoutes.h), and a ticket exchange: the player's currency
// exchange into the feature's tickets (no limit), each exchange adding a fixed count for a fixed
// premium price.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <functional>
#include <string>

namespace GameTests
{
class AdminRoutes;

struct RoadTicketExchange
{
    int currency = 0;         // the tickets' currency value
    const char* currencyName = ""; // and its name
    const char* member = "";  // the captain's member of the tickets
    int startCount = 0;       // the tickets held at sign-in
    int perExchange = 0;      // tickets each exchange adds
    int price = 0;            // premium each exchange costs
};

struct RoadFeature
{
    int captainLevel = 0;
    std::string captainMembers;     // ",\"member\":value..." inside the captain
    std::string playerMembers;      // "\"member\":value,..." inside the player
    std::string environmentMembers; // ",\"member\":value..." inside the player's environment
    std::string events;             // the captain's events (a JSON array) in place of the road's running one
    RoadTicketExchange exchange;
    std::function<void(GameServerDouble&)> routes;
    std::function<void(AdminRoutes&)> adminRoutes;
};

// The captain's tickets record: the count held and the refill amount.
std::string RoadTickets(int count, int refill);
// The player's exchange list with the one exchange from premium into the tickets.
std::string RoadExchanges(const RoadTicketExchange& exchange);
}
