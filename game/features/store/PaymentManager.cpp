#include "game/features/store/PaymentManager.h"

#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Kits/Purchases/Purchases.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Game
{
namespace
{
namespace Service = Protocol::PurchaseService;
namespace Queue = Protocol::PaymentQueue;
using ReravUveruv::WWW;
using FormFields = std::vector<std::pair<std::string, std::string>>;

constexpr char kManagerObjectName[] = "PaymentManager";
constexpr int32_t kPaymentIPhonePlayer = 8;
constexpr int32_t kPaymentAndroidPlayer = 11;
constexpr int32_t kPaymentDesktopPlayer = 17;

Ref<PaymentManager>& ManagerInstance()
{
    static Ref<PaymentManager> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_PaymentManagerReset = (ScriptRuntime::RegisterResetHook("PaymentManager", [] { ManagerInstance() = nullptr; }), true);

void PaymentWarn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }
void PaymentError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

bool ManagerAlive(const PaymentManager* manager) { return manager && ReravUveruv::Object::IsNativeObjectAlive(manager); }

std::string PaymentText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

String ServiceRoute(const String& base, const char* path) { return FormatText(Service::kRouteFormat, {base, String(path)}); }

bool HasNoncePair(const Ref<PaymentTransaction>& transaction) { return transaction && transaction->nonceTxPair; }
}

// [SECTION] The service
Ref<InAppPurchaseService> InAppPurchaseService::New(String baseAddress)
{
    Ref<InAppPurchaseService> service = ScriptRuntime::New<InAppPurchaseService>();
    service->baseAddress = baseAddress;
    service->nonceRoute = ServiceRoute(baseAddress, Service::kNoncePath);
    service->iosRoute = ServiceRoute(baseAddress, Service::kIosReceiptPath);
    service->testRoute = ServiceRoute(baseAddress, Service::kTestReceiptPath);
    service->androidRoute = ServiceRoute(baseAddress, Service::kAndroidReceiptPath);
    service->offerRoute = ServiceRoute(baseAddress, Service::kOfferPurchasePath);
    service->facebookRoute = ServiceRoute(baseAddress, Service::kFacebookReceiptPath);
    service->steamRoute = ServiceRoute(baseAddress, Service::kSteamReceiptPath);
    return service;
}

FormFields InAppPurchaseService::ReceiptFields(const Ref<PaymentTransaction>& t)
{
    if (!t || t->dbid.IsNull() || t->receipt.IsNull() || !t->nonceTxPair)
        return {{Service::kEmptyFormKey, ""}};
    return {{Service::kPlayerIdKey, PaymentText(t->dbid)},
            {Service::kReceiptKey, PaymentText(t->receipt)},
            {Service::kTransactionIdKey, std::to_string(t->nonceTxPair->transactionId)},
            {Service::kNonceKey, PaymentText(t->nonceTxPair->nonce)},
            {Service::kPriceKey, PaymentText(t->priceInLocalCurrency)},
            {Service::kCurrencyKey, PaymentText(t->isoCurrencySymbol)}};
}

FormFields InAppPurchaseService::TestFields(const Ref<PaymentTransaction>& t)
{
    if (!t || !t->nonceTxPair)
        return {{Service::kEmptyFormKey, ""}};
    return {{Service::kPlayerIdKey, PaymentText(t->dbid)},
            {Service::kSymbolKey, PaymentText(t->symbol)},
            {Service::kTransactionIdKey, std::to_string(t->nonceTxPair->transactionId)},
            {Service::kNonceKey, PaymentText(t->nonceTxPair->nonce)}};
}

InAppPurchaseService::Reply InAppPurchaseService::ReadReply(const String& error, const String& body, Json::Value* object)
{
    if (!error.IsEmpty() || body.IsEmpty())
        return Reply::Unreadable;
    Json::Value reply = Json::Read(body.ToUTF8());
    const Json::ArrayDict* members = reply.AsDict();
    if (!members)
        return Reply::Unreadable;
    const Reply kind = members->Find(Service::kErrorKey) ? Reply::Refused : Reply::Accepted;
    if (object)
        *object = std::move(reply);
    return kind;
}

String InAppPurchaseService::GetString(std::string_view key, const Json::ArrayDict& table)
{
    const Json::Value* member = table.Find(key);
    if (!member)
        return String("");
    return member->IsText() ? member->ToString() : String();
}

int64_t InAppPurchaseService::GetInteger(std::string_view key, const Json::ArrayDict& table)
{
    const Json::Value* member = table.Find(key);
    if (!member || !member->IsNumber())
        return 0;
    if (member->IsInt64() || member->GetKind() == Json::Kind::Int32)
        return member->NumberAsInt64();
    const double value = std::trunc(member->NumberAsDouble());
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0 ? int64_t(value) : 0;
}

Json::Value InAppPurchaseService::GetTable(std::string_view key, const Json::ArrayDict& table)
{
    const Json::Value* member = table.Find(key);
    if (!member)
        return Json::Value::NewDict();
    return member->IsDict() ? *member : Json::Value();
}

void InAppPurchaseService::GetNonceTransactionPair(PairCallback onSuccess, ErrorCallback onError)
{
    PlatformService::GetResponseHandler()->StartCoroutine(QueryNonce(onSuccess, onError));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef InAppPurchaseService::QueryNonce(PairCallback onSuccess, ErrorCallback onError)
{
    Ref<WWW> www = WWW::New(nonceRoute);
    co_yield www;
    Json::Value reply;
    if (ReadReply(www->get_error(), www->get_text(), &reply) == Reply::Accepted)
    {
        // A missing nonce is empty and a missing id 0; both go on as they are.
        String nonce = GetString(Service::kNonceKey, *reply.AsDict());
        if (nonce.IsNull())
            nonce = String("");
        if (onSuccess)
            onSuccess(NonceTransactionPair::New(nonce, GetInteger(Service::kTransactionIdKey, *reply.AsDict())));
    }
    else if (onError)
        onError(NetMsgResponse::New(www));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef InAppPurchaseService::QueryPost(std::string url, FormFields fields,
                                                                              std::function<void(Ref<NetMsgResponse>)> onSuccess,
                                                                              std::function<void(Ref<NetMsgResponse>)> onFailure)
{
    Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
    for (const auto& [name, value] : fields)
        form->AddField(String(name), String(value));
    Ref<ReravUveruv::Headers> headers = form->get_headers();
    headers->set_Item(String(Service::kHeaderName), String(Service::kHeaderValue));
    Ref<WWW> www = WWW::New(String(url), form->get_data(), headers);
    co_yield www;
    if (ReadReply(www->get_error(), www->get_text()) == Reply::Accepted)
        onSuccess(NetMsgResponse::New(www));
    else
        onFailure(NetMsgResponse::New(www));
}

void InAppPurchaseService::Post(String route, FormFields fields, Ref<PaymentTransaction> transaction, CompleteCallback onComplete, FailedCallback onFailed)
{
    PlatformService::GetResponseHandler()->StartCoroutine(QueryPost(
        route.ToUTF8(), std::move(fields),
        [transaction, onComplete](Ref<NetMsgResponse>) {
            if (onComplete)
                onComplete(transaction);
        },
        [transaction, onFailed](Ref<NetMsgResponse> response) {
            if (onFailed)
                onFailed(transaction, response);
        }));
}

void InAppPurchaseService::iosPurchase(Ref<PaymentTransaction> t, CompleteCallback onComplete, FailedCallback onFailed)
{
    Post(iosRoute, ReceiptFields(t), t, onComplete, onFailed);
}
void InAppPurchaseService::androidPurchase(Ref<PaymentTransaction> t, CompleteCallback onComplete, FailedCallback onFailed)
{
    Post(androidRoute, ReceiptFields(t), t, onComplete, onFailed);
}
void InAppPurchaseService::facebookPurchase(Ref<PaymentTransaction> t, CompleteCallback onComplete, FailedCallback onFailed)
{
    Post(facebookRoute, ReceiptFields(t), t, onComplete, onFailed);
}
void InAppPurchaseService::fullFillTestPurchase(Ref<PaymentTransaction> t, CompleteCallback onComplete, FailedCallback onFailed)
{
    Post(testRoute, TestFields(t), t, onComplete, onFailed);
}

void InAppPurchaseService::PostSteam() { Post(steamRoute, ReceiptFields(steamTransaction), steamTransaction, steamComplete, steamFailed); }

struct SteamHookAccess
{
    static void Post(InAppPurchaseService& service) { service.PostSteam(); }
};

namespace
{
// The kit's two events, one handler each, posting for the service that asked last.
struct SteamHook
{
    Ref<InAppPurchaseService> service;
    Purchases::PurchaseHandler complete;
    Purchases::FailedHandler failed;
};
SteamHook& Steam()
{
    static SteamHook s_Hook;
    return s_Hook;
}
[[maybe_unused]] const bool s_SteamHookReset = (ScriptRuntime::RegisterResetHook("InAppPurchaseService.steam", [] { Steam() = SteamHook(); }), true);
void PostForSteam()
{
    if (const Ref<InAppPurchaseService> service = Steam().service)
        SteamHookAccess::Post(*service);
}
}

void InAppPurchaseService::steamPurchase(Ref<PaymentTransaction> t, CompleteCallback onComplete, FailedCallback onFailed)
{
    steamTransaction = t;
    steamComplete = onComplete;
    steamFailed = onFailed;
    SteamHook& hook = Steam();
    hook.service = Ref<InAppPurchaseService>(this);
    if (!hook.complete)
    {
        hook.complete = Purchases::PurchaseHandler::From([](Ref<Purchases::PurchaseEvent>) { PostForSteam(); });
        hook.failed = Purchases::FailedHandler::From([](Ref<Purchases::PurchaseFailedEvent>) { PostForSteam(); });
    }
    Purchases::remove_PurchaseComplete(hook.complete);
    Purchases::add_PurchaseComplete(hook.complete);
    Purchases::remove_PurchaseFailed(hook.failed);
    Purchases::add_PurchaseFailed(hook.failed);
}

void InAppPurchaseService::InitiateOfferPurchaseRequest(String productId, String offerId, OfferCallback onSuccess, OfferErrorCallback onError)
{
    const Ref<Account> account = Account::get_Instance();
    const FormFields fields = {{Service::kPlayerIdKey, std::to_string(account ? account->playerId : 0)}, {Service::kProductKey, PaymentText(productId)}};
    PlatformService::GetResponseHandler()->StartCoroutine(QueryPost(
        offerRoute.ToUTF8(), fields,
        [offerId, onSuccess](Ref<NetMsgResponse>) {
            if (onSuccess)
                onSuccess(offerId);
        },
        [productId, onError](Ref<NetMsgResponse> response) {
            if (onError)
                onError(productId, response);
        }));
}

// [SECTION] The queue
Ref<PaymentManager> PaymentManager::get_Instance()
{
    if (ManagerAlive(ManagerInstance().Get()))
        return ManagerInstance();
    Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(kManagerObjectName));
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(object.Get()));
    object->AddComponent<PaymentManager>(); // Awake registers it and restores
    return ManagerInstance();
}

void PaymentManager::Awake()
{
    if (ManagerAlive(ManagerInstance().Get()) && ManagerInstance().Get() != this)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
        return;
    }
    ManagerInstance() = Ref<PaymentManager>(this);
    m_Service = InAppPurchaseService::New(Config::GetString(String(Service::kBaseAddressKey)));
    RestoreUnsolvedTransactions();
}

void PaymentManager::Add(Ref<PaymentTransaction> transaction)
{
    if (!transaction)
        return;
    m_Queue.push_back(transaction);
    BackupUnsolvedTransactions();
}

void PaymentManager::Update()
{
    if (m_BackupDirty)
        BackupUnsolvedTransactions();
    if (m_Queue.empty() || m_Current || m_NoRouteWarned || ReravUveruv::Time::get_realtimeSinceStartup() < m_RetryAt)
        return;
    ProcessNextTransaction();
}

float PaymentManager::RetryDelay(int failures) { return std::min(60.0f, std::ldexp(1.0f, std::clamp(failures - 1, 0, 6))); }

void PaymentManager::RestoreUnsolvedTransactions()
{
    const std::string text = PaymentText(ReravUveruv::PlayerPrefs::GetString(String(Queue::kBackupKey)));
    if (text.empty())
        return;
    const PaymentBackup::ReadResult read = PaymentBackup::Read(text);
    if (!read.readable || read.skipped > 0)
    {
        // What did not read may still be a player's money: it is set aside, not written over.
        ReravUveruv::PlayerPrefs::SetString(String(Queue::kQuarantineKey), String(text));
        PaymentWarn(read.readable ? Queue::kEntriesSkipped + std::to_string(read.skipped) : Queue::kBackupUnreadable + std::string(Queue::kQuarantineKey));
    }
    for (const Ref<PaymentTransaction>& transaction : read.transactions)
        m_Queue.push_back(transaction);
    BackupUnsolvedTransactions();
}

void PaymentManager::BackupUnsolvedTransactions()
{
    try
    {
        ReravUveruv::PlayerPrefs::SetString(String(Queue::kBackupKey), String(PaymentBackup::Write({m_Queue.begin(), m_Queue.end()})));
        ReravUveruv::PlayerPrefs::Save();
        m_BackupDirty = false;
    }
    catch (...)
    {
        m_BackupDirty = true; // tried again next frame; the previous backup stays
    }
}

void PaymentManager::ProcessNextTransaction()
{
    const Ref<PaymentTransaction> transaction = m_Queue.front();
    m_Current = transaction;
    if (HasNoncePair(transaction))
    {
        FulfillTransaction(transaction);
        return;
    }
    const Ref<PaymentManager> self(this);
    m_Service->GetNonceTransactionPair(
        InAppPurchaseService::PairCallback::From([self, transaction](Ref<NonceTransactionPair> pair) {
            if (!ManagerAlive(self.Get()) || self->m_Current != transaction)
                return;
            transaction->set_NonceTxPair(pair);
            self->FulfillTransaction(transaction);
        }),
        InAppPurchaseService::ErrorCallback::From([self, transaction](Ref<NetMsgResponse> response) {
            if (!ManagerAlive(self.Get()) || self->m_Current != transaction)
                return;
            PaymentError(Service::kNonceFailed);
            self->PaymentFailed(transaction, response);
        }));
}

void PaymentManager::FulfillTransaction(Ref<PaymentTransaction> transaction)
{
    const Ref<PaymentManager> self(this);
    const auto complete = InAppPurchaseService::CompleteCallback::From([self](Ref<PaymentTransaction> t) {
        if (ManagerAlive(self.Get()))
            self->PaymentCompleted(t);
    });
    const auto failed = InAppPurchaseService::FailedCallback::From([self](Ref<PaymentTransaction> t, Ref<NetMsgResponse> response) {
        if (ManagerAlive(self.Get()))
            self->PaymentFailed(t, response);
    });
    switch (ReravUveruv::Application::get_platform())
    {
    case kPaymentIPhonePlayer: m_Service->iosPurchase(transaction, complete, failed); return;
    case kPaymentAndroidPlayer: m_Service->androidPurchase(transaction, complete, failed); return;
    case kPaymentDesktopPlayer: m_Service->facebookPurchase(transaction, complete, failed); return;
    default:
        // Without a route nothing can be settled here: the queue stays as it is for a build that has one.
        m_Current = nullptr;
        if (!std::exchange(m_NoRouteWarned, true))
            PaymentWarn(Service::kNoReceiptRoute);
    }
}

void PaymentManager::Remove(const Ref<PaymentTransaction>& transaction)
{
    const auto it = std::find(m_Queue.begin(), m_Queue.end(), transaction);
    if (it != m_Queue.end())
        m_Queue.erase(it);
    std::erase(m_DelayedOnce, transaction);
    m_Current = nullptr;
    BackupUnsolvedTransactions();
}

void PaymentManager::PaymentCompleted(Ref<PaymentTransaction> transaction)
{
    if (!transaction || m_Current != transaction)
        return;
    m_Failures = 0;
    m_RetryAt = 0.0f;
    Remove(transaction);
    if (!transaction->storeTransactionId.IsEmpty())
        Purchases::Finish(transaction->storeTransactionId.ToUTF8());
    const TransactionHandler handlers = m_Complete;
    if (handlers)
        handlers(transaction);
}

void PaymentManager::PaymentFailed(Ref<PaymentTransaction> transaction, Ref<NetMsgResponse> response)
{
    if (!transaction || m_Current != transaction)
        return;
    const Ref<WWW> www = response ? response->www : nullptr;
    const InAppPurchaseService::Reply reply =
        www ? InAppPurchaseService::ReadReply(www->get_error(), www->get_text()) : InAppPurchaseService::Reply::Unreadable;
    if (reply != InAppPurchaseService::Reply::Refused)
    {
        Retry(transaction);
        return;
    }
    m_Failures = 0;
    m_RetryAt = 0.0f;
    Remove(transaction);
    const TransactionHandler handlers = m_Failed;
    if (handlers)
        handlers(transaction);
}

void PaymentManager::Retry(const Ref<PaymentTransaction>& transaction)
{
    m_Current = nullptr;
    ++m_Failures;
    m_RetryAt = ReravUveruv::Time::get_realtimeSinceStartup() + RetryDelay(m_Failures);
    if (std::find(m_DelayedOnce.begin(), m_DelayedOnce.end(), transaction) != m_DelayedOnce.end())
        return;
    m_DelayedOnce.push_back(transaction);
    const TransactionHandler handlers = m_Delayed;
    if (handlers)
        handlers(transaction);
}

void RegisterPaymentManagerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<InAppPurchaseService>("", "InAppPurchaseService");
    image.Class<PaymentManager>("", "PaymentManager").Messages();
}
}
