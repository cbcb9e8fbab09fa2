#pragma once
// The purchase service on the loopback game server: the nonce GET and the receipt, test and offer
// POSTs. Every POST must carry the fixed header and its fields in their order; a receipt must be
// signed under the receipt key, name a product the service sells and come with a nonce/transaction
// pair the service issued. A receipt is credited at most once; a repeat is answered as accepted
// without a second credit. A credit raises the player's premium currency in the server's store
// (the currency and inventory refreshes answer it) and publishes the credited-purchase push on the
// player's channel, for example:
//
//     PurchaseServiceDouble service(server, key);
//     service.Player(42, 1);
//     service.Sell("bundle_a", 100);
//     service.PushVia(broker, channel, realm);
//     service.Fault(Path::kIosReceiptPath, PurchaseServiceDouble::FaultKind::ServerError);
//
// The texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Messaging
{
class Broker;
}

namespace GameTests
{
class PurchaseServiceDouble
{
public:
    enum class FaultKind
    {
        TransportError, // headers, then the connection closes mid-body
        Delay,          // the right answer, late
        ServerError,    // 500 with an object body
        PlainText,      // 200 with a body that is no JSON
        ErrorKey,       // 200 with the error member: a refusal
        NonceWithoutNonce,
        NonceWithoutId,
    };
    struct Credit
    {
        std::string route, playerId, productId, storeTransactionId, nonce;
        int64_t transactionId = 0;
    };

    PurchaseServiceDouble(GameServerDouble& server, std::string receiptKey);
    ~PurchaseServiceDouble();

    // The base address the client is configured with.
    std::string BaseAddress() const;
    // The player the forms must name, and the account the credits go to (its premium starts at 0).
    void Player(int64_t playerId, int accountId = 1);
    // A product the service sells, with the premium currency it credits.
    void Sell(const std::string& productId, int premium);
    // Credits publish the push on the channel, naming the realm.
    void PushVia(std::shared_ptr<Messaging::Broker> broker, std::string channel, std::string realm);
    // The next `count` calls of the route (a path of the vocabulary) meet the fault.
    void Fault(const std::string& path, FaultKind kind, int count = 1, int delayMs = 200);

    std::vector<Credit> Credits() const;
    // Receipt posts answered: credited, repeated (accepted without credit) and refused.
    int Repeats() const;
    int Refusals() const;
    // The reasons of the refusals, in order (the error member's text).
    std::vector<std::string> RefusalReasons() const;
    int Premium() const;

    struct State;

private:
    std::shared_ptr<State> m_State;
    GameServerDouble& m_Server;
};
}
