#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"
#include "tests/Shared/game/doubles/ChatRelay.h"

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include "Platform/Messaging/Messaging.h"
#include "Kits/Purchases/Receipt.h"

#include <functional>
#include <map>
#include <utility>

namespace GameTests
{
namespace Path = Game::Protocol::PurchaseService;
namespace Commerce = Game::Protocol::CommerceRequest;
using Reply = GameServerDouble::Reply;
using Call = GameServerDouble::Call;

struct PurchaseServiceDouble::State
{
    mutable std::mutex mutex;
    std::string key;
    int64_t playerId = 0;
    int accountId = 1;
    int premium = 0;
    std::map<std::string, int> products;
    struct Pending
    {
        FaultKind kind;
        int count;
        int delayMs;
    };
    std::map<std::string, std::vector<Pending>> faults; // by path
    std::map<std::pair<std::string, int64_t>, std::string> issued; // pair -> the receipt that used it
    int64_t nextId = 5000000001;                                    // above 32 bits
    int nextNonce = 1;
    std::vector<Credit> credits;
    int repeats = 0;
    std::vector<std::string> refusals;
    std::shared_ptr<Messaging::Broker> broker;
    std::string channel, realm;
};

namespace
{
Reply Json(const std::string& body) { return Reply{200, body, {}}; }
Reply Refusal(PurchaseServiceDouble::State& state, const std::string& reason)
{
    state.refusals.push_back(reason);
    return Json(std::string("{\"") + Path::kErrorKey + "\":" + Messaging::JsonQuote(reason) + "}");
}

bool FieldsAre(const Call& call, std::initializer_list<const char*> names)
{
    if (call.form.size() != names.size())
        return false;
    size_t i = 0;
    for (const char* name : names)
        if (call.form[i++].first != name)
            return false;
    return true;
}

bool HeaderFine(const Call& call)
{
    const auto header = call.headers.find(Path::kHeaderName);
    return header != call.headers.end() && header->second == Path::kHeaderValue;
}

bool ReadId(const std::string& text, int64_t* id)
{
    try
    {
        size_t used = 0;
        *id = std::stoll(text, &used);
        return used == text.size();
    }
    catch (...)
    {
        return false;
    }
}
}

PurchaseServiceDouble::PurchaseServiceDouble(GameServerDouble& server, std::string receiptKey) : m_State(std::make_shared<State>()), m_Server(server)
{
    m_State->key = std::move(receiptKey);
    const std::shared_ptr<State> state = m_State;
    GameServerDouble* host = &server;

    // The fault due on this call of the path, if any (the state's lock held).
    const auto takeFault = [state](const std::string& path, State::Pending* fault) {
        auto& list = state->faults[path];
        if (list.empty())
            return false;
        *fault = list.front();
        if (--list.front().count <= 0)
            list.erase(list.begin());
        return true;
    };
    // Wraps a route's answer with its faults.
    const auto withFaults = [state, takeFault](std::function<Reply(const Call&)> answer) {
        return [state, takeFault, answer](const Call& call) {
            State::Pending fault{};
            bool faulted = false;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                faulted = takeFault(call.path, &fault);
            }
            if (faulted)
                switch (fault.kind)
                {
                case FaultKind::TransportError: return Reply{200, "{\"status\":\"cut\"}", {}, 0, false, true};
                case FaultKind::ServerError: return Reply{500, "{\"status\":\"failure\"}", {}};
                case FaultKind::PlainText: return Reply{200, "Service temporarily unavailable", {}};
                case FaultKind::ErrorKey:
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    return Refusal(*state, "scripted");
                }
                case FaultKind::Delay:
                {
                    Reply reply = answer(call);
                    reply.delayMs = fault.delayMs;
                    return reply;
                }
                case FaultKind::NonceWithoutNonce:
                case FaultKind::NonceWithoutId: break; // the nonce route reads them itself
                }
            return answer(call);
        };
    };

    m_Server.Answer("GET", Path::kNoncePath, [state, takeFault](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        State::Pending fault{};
        const bool faulted = takeFault(call.path, &fault);
        std::string nonce = "n" + std::to_string(state->nextNonce++) + "-" + std::to_string(state->nextId * 7919 % 1000003);
        int64_t id = state->nextId++;
        std::string body = "{";
        if (faulted && fault.kind == FaultKind::NonceWithoutNonce)
            nonce.clear();
        else
            body += std::string("\"") + Path::kNonceKey + "\":" + Messaging::JsonQuote(nonce);
        if (faulted && fault.kind == FaultKind::NonceWithoutId)
            id = 0;
        else
            body += std::string(body.size() > 1 ? "," : "") + "\"" + Path::kTransactionIdKey + "\":" + std::to_string(id);
        state->issued[{nonce, id}] = std::string();
        if (faulted && fault.kind == FaultKind::TransportError)
            return Reply{200, body + "}", {}, 0, false, true};
        if (faulted && fault.kind == FaultKind::ServerError)
            return Reply{500, "{}", {}};
        if (faulted && fault.kind == FaultKind::PlainText)
            return Reply{200, "nonce", {}};
        if (faulted && fault.kind == FaultKind::ErrorKey)
            return Refusal(*state, "scripted");
        Reply reply = Json(body + "}");
        if (faulted && fault.kind == FaultKind::Delay)
            reply.delayMs = fault.delayMs;
        return reply;
    });

    const auto receipt = [state, host](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!HeaderFine(call))
            return Refusal(*state, "header");
        if (!FieldsAre(call, {Path::kPlayerIdKey, Path::kReceiptKey, Path::kTransactionIdKey, Path::kNonceKey, Path::kPriceKey, Path::kCurrencyKey}))
            return Refusal(*state, "fields");
        const std::string& playerId = call.form[0].second;
        const std::string& text = call.form[1].second;
        int64_t transactionId = 0;
        if (playerId != std::to_string(state->playerId))
            return Refusal(*state, "player");
        if (!ReadId(call.form[2].second, &transactionId))
            return Refusal(*state, "transaction id");
        const auto pair = state->issued.find({call.form[3].second, transactionId});
        if (pair == state->issued.end() || (!pair->second.empty() && pair->second != text))
            return Refusal(*state, "nonce");
        Purchases::ReceiptRecord record;
        if (!Purchases::VerifyReceipt(text, state->key, &record))
            return Refusal(*state, "signature");
        const auto product = state->products.find(record.productId);
        if (product == state->products.end())
            return Refusal(*state, "product");
        pair->second = text;
        for (const Credit& credit : state->credits)
            if (credit.storeTransactionId == record.transactionId && credit.productId == record.productId)
            {
                ++state->repeats;
                return Json("{\"status\":\"repeat\"}");
            }
        state->credits.push_back({call.path, playerId, record.productId, record.transactionId, call.form[3].second, transactionId});
        state->premium += product->second;
        const std::string account = Game::Protocol::ObjectType::kAccount;
        host->Store(account, state->accountId, std::string("\"") + Game::Protocol::AccountMember::kPremium + "\":" + std::to_string(state->premium));
        const Reply refreshed{200, host->UpdateReply({{account, state->accountId}}), {}};
        host->Route("GET", Commerce::kRefreshCurrencyPath, {refreshed});
        host->Route("GET", Commerce::kRefreshInventoryPath, {refreshed});
        if (state->broker)
        {
            namespace Push = Game::Protocol::Push;
            const std::string push = std::string("{\"") + Push::kRealmKey + "\":" + Messaging::JsonQuote(state->realm) + ",\"" + Push::kTypeKey +
                                     "\":" + Messaging::JsonQuote(Push::kRealMoneyComplete) + "}";
            state->broker->Publish(state->channel, ChatRelay::Payload(push));
        }
        return Json("{\"status\":\"credited\"}");
    };
    for (const char* path : {Path::kIosReceiptPath, Path::kAndroidReceiptPath, Path::kFacebookReceiptPath, Path::kSteamReceiptPath})
        m_Server.Answer("POST", path, withFaults(receipt));

    m_Server.Answer("POST", Path::kTestReceiptPath, withFaults([state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!HeaderFine(call))
            return Refusal(*state, "header");
        if (!FieldsAre(call, {Path::kPlayerIdKey, Path::kSymbolKey, Path::kTransactionIdKey, Path::kNonceKey}))
            return Refusal(*state, "fields");
        int64_t transactionId = 0;
        if (call.form[0].second != std::to_string(state->playerId) || !ReadId(call.form[2].second, &transactionId))
            return Refusal(*state, "player");
        const auto pair = state->issued.find({call.form[3].second, transactionId});
        const auto product = state->products.find(call.form[1].second);
        if (pair == state->issued.end() || product == state->products.end())
            return Refusal(*state, pair == state->issued.end() ? "nonce" : "product");
        if (!pair->second.empty())
        {
            ++state->repeats;
            return Json("{\"status\":\"repeat\"}");
        }
        pair->second = call.form[1].second;
        state->credits.push_back({call.path, call.form[0].second, product->first, std::string(), call.form[3].second, transactionId});
        state->premium += product->second;
        return Json("{\"status\":\"credited\"}");
    }));

    m_Server.Answer("POST", Path::kOfferPurchasePath, withFaults([state](const Call& call) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!HeaderFine(call))
            return Refusal(*state, "header");
        if (!FieldsAre(call, {Path::kPlayerIdKey, Path::kProductKey}) || call.form[0].second != std::to_string(state->playerId))
            return Refusal(*state, "fields");
        if (!state->products.count(call.form[1].second))
            return Refusal(*state, "product");
        return Json("{\"status\":\"registered\"}");
    }));
}

PurchaseServiceDouble::~PurchaseServiceDouble() = default;

std::string PurchaseServiceDouble::BaseAddress() const { return m_Server.BaseUrl(); }

void PurchaseServiceDouble::Player(int64_t playerId, int accountId)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->playerId = playerId;
    m_State->accountId = accountId;
    const std::string account = Game::Protocol::ObjectType::kAccount;
    m_Server.Store(account, accountId, std::string("\"") + Game::Protocol::AccountMember::kPremium + "\":" + std::to_string(m_State->premium));
    const Reply refreshed{200, m_Server.UpdateReply({{account, accountId}}), {}};
    m_Server.Route("GET", Commerce::kRefreshCurrencyPath, {refreshed});
    m_Server.Route("GET", Commerce::kRefreshInventoryPath, {refreshed});
}

void PurchaseServiceDouble::Sell(const std::string& productId, int premium)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->products[productId] = premium;
}

void PurchaseServiceDouble::PushVia(std::shared_ptr<Messaging::Broker> broker, std::string channel, std::string realm)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->broker = std::move(broker);
    m_State->channel = std::move(channel);
    m_State->realm = std::move(realm);
}

void PurchaseServiceDouble::Fault(const std::string& path, FaultKind kind, int count, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->faults[path].push_back({kind, count, delayMs});
}

std::vector<PurchaseServiceDouble::Credit> PurchaseServiceDouble::Credits() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->credits;
}

int PurchaseServiceDouble::Repeats() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->repeats;
}

int PurchaseServiceDouble::Refusals() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return int(m_State->refusals.size());
}

std::vector<std::string> PurchaseServiceDouble::RefusalReasons() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->refusals;
}

int PurchaseServiceDouble::Premium() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->premium;
}
}
