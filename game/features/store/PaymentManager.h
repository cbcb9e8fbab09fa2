#pragma once
// The real-money payment queue: InAppPurchaseService, the purchase service's HTTP client, and
// PaymentManager, which sends each paid transaction to it one at a time and keeps the queue backed
// up in the player preferences, so that a restart resumes with every transaction not yet settled.
//
// A paid transaction is never dropped for a failure that may pass: a transport error, a 5xx or a
// body that does not read keeps it, raises OnPaymentDelayed once, and it is sent again after a
// back-off. Only a refusal (an object body with the error member) drops it, raising
// OnPaymentFailed. The store transaction is finished only after the service has accepted it. A
// backup that does not read is kept under a quarantine key, never written over.

#include "game/core/json/ArrayDict.h"
#include "game/core/net/NetMsg.h"
#include "game/features/store/PaymentTransaction.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class InAppPurchaseService final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InAppPurchaseService, ScriptingObject)
public:
    using PairCallback = ScriptRuntime::Delegate<void(Ref<NonceTransactionPair>)>;
    using ErrorCallback = ScriptRuntime::Delegate<void(Ref<NetMsgResponse>)>;
    using CompleteCallback = ScriptRuntime::Delegate<void(Ref<PaymentTransaction>)>;
    using FailedCallback = ScriptRuntime::Delegate<void(Ref<PaymentTransaction>, Ref<NetMsgResponse>)>;
    using OfferCallback = ScriptRuntime::Delegate<void(String)>;
    using OfferErrorCallback = ScriptRuntime::Delegate<void(String, Ref<NetMsgResponse>)>;

    String baseAddress;
    String nonceRoute, iosRoute, testRoute, androidRoute, offerRoute, facebookRoute, steamRoute;

    static Ref<InAppPurchaseService> New(String baseAddress);

    void GetNonceTransactionPair(PairCallback onSuccess, ErrorCallback onError);
    void iosPurchase(Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed);
    void androidPurchase(Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed);
    void facebookPurchase(Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed);
    void fullFillTestPurchase(Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed);
    // Keeps the arguments; the kit's next purchase complete or purchase failed event posts the
    // receipt form on the Steam route with them (one subscription to each, however often called).
    void steamPurchase(Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed);
    // The offer form names the signed-in player.
    void InitiateOfferPurchaseRequest(String productId, String offerId, OfferCallback onSuccess, OfferErrorCallback onError);

    // The fields of a receipt form and of a test form, in order; the one empty field when the
    // transaction, its player id, its receipt (the receipt form) or its pair is missing.
    static std::vector<std::pair<std::string, std::string>> ReceiptFields(const Ref<PaymentTransaction>& transaction);
    static std::vector<std::pair<std::string, std::string>> TestFields(const Ref<PaymentTransaction>& transaction);

    // How a reply reads: accepted (no error text, an object body without the error member), refused
    // (an object body with it) or neither (a transport error, a body that is no object).
    enum class Reply
    {
        Accepted,
        Refused,
        Unreadable,
    };
    static Reply ReadReply(const String& error, const String& body, Json::Value* object = nullptr);

    // A text member: the text; null for another kind; empty when absent.
    static String GetString(std::string_view key, const Json::ArrayDict& table);
    // A number member as a signed 64-bit number; 0 when absent.
    static int64_t GetInteger(std::string_view key, const Json::ArrayDict& table);
    // An object member: the object; null for another kind; a new empty object when absent.
    static Json::Value GetTable(std::string_view key, const Json::ArrayDict& table);

    Ref<PaymentTransaction> steamTransaction;
    CompleteCallback steamComplete;
    FailedCallback steamFailed;

private:
    void PostSteam();
    void Post(String route, std::vector<std::pair<std::string, std::string>> fields, Ref<PaymentTransaction> transaction,
              CompleteCallback onComplete, FailedCallback onFailed);
    friend struct SteamHookAccess;
    ScriptRuntime::IEnumeratorRef QueryNonce(PairCallback onSuccess, ErrorCallback onError);
    ScriptRuntime::IEnumeratorRef QueryPost(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                            std::function<void(Ref<NetMsgResponse>)> onSuccess, std::function<void(Ref<NetMsgResponse>)> onFailure);
};

class PaymentManager final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PaymentManager, ReravUveruv::ViroZizuvadez)
public:
    using TransactionHandler = ScriptRuntime::Delegate<void(Ref<PaymentTransaction>)>;

    // The live instance, made (and its backup restored) on first use; it survives scene loads.
    static Ref<PaymentManager> get_Instance();

    // Enqueues and backs up.
    void Add(Ref<PaymentTransaction> transaction);

    void add_OnPaymentComplete(const TransactionHandler& handler) { m_Complete += handler; }
    void remove_OnPaymentComplete(const TransactionHandler& handler) { m_Complete -= handler; }
    void add_OnPaymentFailed(const TransactionHandler& handler) { m_Failed += handler; }
    void remove_OnPaymentFailed(const TransactionHandler& handler) { m_Failed -= handler; }
    // Once per transaction, at its first failure that may pass.
    void add_OnPaymentDelayed(const TransactionHandler& handler) { m_Delayed += handler; }
    void remove_OnPaymentDelayed(const TransactionHandler& handler) { m_Delayed -= handler; }

    void Awake();
    void Update();

    // What tests read.
    const std::deque<Ref<PaymentTransaction>>& Queue() const { return m_Queue; }
    Ref<PaymentTransaction> Current() const { return m_Current; }
    // The wait before the next try after `failures` failures in a row: 1 s doubling, at most 60 s.
    static float RetryDelay(int failures);

private:
    void RestoreUnsolvedTransactions();
    void BackupUnsolvedTransactions();
    void ProcessNextTransaction();
    void FulfillTransaction(Ref<PaymentTransaction> transaction);
    void PaymentCompleted(Ref<PaymentTransaction> transaction);
    void PaymentFailed(Ref<PaymentTransaction> transaction, Ref<NetMsgResponse> response);
    void Retry(const Ref<PaymentTransaction>& transaction);
    void Remove(const Ref<PaymentTransaction>& transaction);

    std::deque<Ref<PaymentTransaction>> m_Queue;
    Ref<PaymentTransaction> m_Current;
    Ref<InAppPurchaseService> m_Service;
    TransactionHandler m_Complete, m_Failed, m_Delayed;
    std::vector<Ref<PaymentTransaction>> m_DelayedOnce;
    int m_Failures = 0;
    float m_RetryAt = 0.0f;
    bool m_BackupDirty = false;
    bool m_NoRouteWarned = false;
};

void RegisterPaymentManagerClasses(ScriptRuntime::ImageBuilder& image);
}
