#include "game/features/store/PurchaseDelegate.h"

#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PaymentManager.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <exception>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Glue = Protocol::PurchaseGlue;
namespace GlueService = Protocol::PurchaseService;

constexpr int32_t kPurchaseIPhonePlayer = 8;
constexpr int32_t kPurchaseAndroidPlayer = 11;
constexpr int32_t kPurchaseDesktopPlayer = 17;
constexpr int32_t kReasonCancelled = int32_t(Purchases::FailureReason::UserCancelled);
constexpr int32_t kKitSetupFailed = 2;

struct GlueCallbacks
{
    PurchaseDelegate::Action success, fail, cancelled, delayed;
};
GlueCallbacks& GlueStored()
{
    static GlueCallbacks s_Callbacks;
    return s_Callbacks;
}
PurchaseDelegate::PurchaseHandler& Successful()
{
    static PurchaseDelegate::PurchaseHandler s_Handlers;
    return s_Handlers;
}
// Set once by the platform glue's registration, so kept across the per-run resets.
PurchaseDelegate::Reports& GlueReports()
{
    static PurchaseDelegate::Reports s_Reports;
    return s_Reports;
}
bool& GlueKitStarted()
{
    static bool s_Started = false;
    return s_Started;
}
[[maybe_unused]] const bool s_PurchaseReset = (ScriptRuntime::RegisterResetHook("PurchaseDelegate", [] {
                                                   Successful() = PurchaseDelegate::PurchaseHandler();
                                                   GlueStored() = GlueCallbacks();
                                                   GlueKitStarted() = false;
                                               }),
                                               true);

void GlueWarn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }
void GlueError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

std::string GlueText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// The configuration's text of the key, empty when it has none.
std::string GlueConfigText(const char* key)
{
    const String wanted(key);
    for (const String& name : Config::GetAllValueNames())
        if (ScriptRuntime::EqualsIgnoringAsciiCase(name.Units(), wanted.Units()))
            return GlueText(Config::GetString(wanted));
    return std::string();
}

// Runs the stored delegate of the kind, then clears it.
void FireOnce(PurchaseDelegate::Action GlueCallbacks::*kind)
{
    const PurchaseDelegate::Action action = std::exchange(GlueStored().*kind, PurchaseDelegate::Action());
    if (action)
        action();
}

bool OnPurchaseStorePlatform()
{
    const int32_t platform = ReravUveruv::Application::get_platform();
    return platform == kPurchaseIPhonePlayer || platform == kPurchaseAndroidPlayer || platform == kPurchaseDesktopPlayer;
}

// The transaction of a complete or begun event: no pair yet.
void QueueTransaction(const Ref<Purchases::PurchaseEvent>& event)
{
    if (!event)
        return;
    const Ref<Purchases::PurchasableItem> item = event->purchasedItem;
    const Ref<Account> account = Account::get_Instance();
    // The price as the kit's decimal text, which is the current culture's form here.
    const Ref<PaymentTransaction> transaction = PaymentTransaction::New(
        String(std::to_string(account ? account->playerId : 0)), item ? item->id : String(""), event->receipt,
        item ? item->localizedPriceDecimal : String(""), item ? item->isoCurrencySymbol : String(""));
    transaction->storeTransactionId = event->transactionId;
    PaymentManager::get_Instance()->Add(transaction);
}
}

void PurchaseDelegate::SetReports(Reports reports) { GlueReports() = std::move(reports); }

Purchases::Settings PurchaseDelegate::KitSettings()
{
    Purchases::Settings settings;
    settings.receiptKey = GlueConfigText(GlueService::kReceiptKeyKey);
    settings.cataloguePath = GlueConfigText(GlueService::kCatalogueKey);
    const std::string mode = GlueConfigText(GlueService::kStoreModeKey);
    int32_t code = 0;
    if (const auto [end, error] = std::from_chars(mode.data(), mode.data() + mode.size(), code);
        error == std::errc() && end == mode.data() + mode.size() && !Purchases::StoreName(code).empty())
        settings.storeMode = code;
    const std::string preferences = GlueText(ReravUveruv::PlayerPrefs::get_filePath());
    if (!preferences.empty())
        settings.ledgerPath = Purchases::LedgerPathBeside(preferences);
    return settings;
}

std::vector<Purchases::ProductDefinition> PurchaseDelegate::Catalogue(const CommerceConfig& commerce)
{
    std::vector<Purchases::ProductDefinition> definitions;
    if (!commerce.currencyBundles)
        return definitions;
    for (int32_t i = 0; i < commerce.currencyBundles->Count(); ++i)
    {
        const Ref<CurrencyBundle> bundle = (*commerce.currencyBundles)[i];
        if (!bundle)
            continue;
        Purchases::ProductDefinition definition;
        definition.id = GlueText(bundle->symbol);
        definition.platformId = GlueText(bundle->appleId);
        definition.type = Purchases::ProductType::Consumable;
        const std::pair<int32_t, std::string> stores[] = {
            {Purchases::kAppleAppStore, GlueText(bundle->appleId)}, {Purchases::kGooglePlay, GlueText(bundle->googleId)},
            {Purchases::kTestStore, GlueText(bundle->symbol)},      {Purchases::kFacebook, GlueText(bundle->facebookId)},
            {Purchases::kSteam, GlueText(bundle->steamItemId)},
        };
        auto& details = definition.details[Glue::kDetailsKey];
        for (const auto& [code, id] : stores)
        {
            const std::string name = Purchases::StoreName(code);
            details[name][GlueText(FormatText(Glue::kStoreKeyPattern, {String(name)}))] = id;
        }
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

void PurchaseDelegate::InitCurrencyBundles()
{
    const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
    if (!server || !server->gameConfig || Purchases::IsInitialised())
        return;
    const Ref<CommerceConfig> commerce = server->gameConfig->commerce;
    if (!commerce || !commerce->currencyBundles)
        return;
    if (std::exchange(GlueKitStarted(), true))
        return; // started, its ready still to come
    const std::vector<Purchases::ProductDefinition> definitions = Catalogue(*commerce);

    const Ref<PaymentManager> manager = PaymentManager::get_Instance();
    manager->add_OnPaymentComplete(PaymentManager::TransactionHandler::From([](Ref<PaymentTransaction> t) { successfulPurchase(t); }));
    manager->add_OnPaymentFailed(PaymentManager::TransactionHandler::From([](Ref<PaymentTransaction>) { failedPurchase(); }));
    manager->add_OnPaymentDelayed(PaymentManager::TransactionHandler::From([](Ref<PaymentTransaction>) { delayedPurchase(); }));

    Purchases::Configure(KitSettings());
    Purchases::add_Ready(Purchases::ReadyHandler::From([](int32_t state) { onBillerReady(state); }));
    Purchases::add_TransactionsRestored(Purchases::RestoredHandler::From([](bool success) { onTransactionsRestored(success); }));
    Purchases::add_PurchaseFailed(Purchases::FailedHandler::From([](Ref<Purchases::PurchaseFailedEvent> e) { onFailed(e); }));
    Purchases::add_PurchaseComplete(Purchases::PurchaseHandler::From([](Ref<Purchases::PurchaseEvent> e) { onPurchased(e); }));
    Purchases::add_PurchaseDeferred(Purchases::ItemHandler::From([](Ref<Purchases::PurchasableItem> item) { onDeferred(item); }));
    Purchases::add_PurchaseRefunded(Purchases::ItemHandler::From([](Ref<Purchases::PurchasableItem> item) { onRefunded(item); }));
    Purchases::add_PurchaseBegun(Purchases::PurchaseHandler::From([](Ref<Purchases::PurchaseEvent> e) { onBegun(e); }));
    Purchases::Initialise(definitions);
}

void PurchaseDelegate::startPurchase(Ref<ScriptingObject>, String productId, String payload, Action onSuccess, Action onFail, Action onCancelled,
                                     Action onDelayed)
{
    GlueCallbacks& stored = GlueStored();
    stored.success += onSuccess;
    stored.fail += onFail;
    stored.cancelled += onCancelled;
    stored.delayed += onDelayed;
    if (OnPurchaseStorePlatform())
        Purchases::StartPurchase(GlueText(productId), GlueText(payload));
    else
        FireOnce(&GlueCallbacks::fail);
}

void PurchaseDelegate::InitateOfferPurchaseRequest(String productId, String offerId, OfferSuccess onSuccess, OfferError onError)
{
    InAppPurchaseService::New(Config::GetString(String(GlueService::kBaseAddressKey)))->InitiateOfferPurchaseRequest(productId, offerId, onSuccess, onError);
}

Ref<Purchases::PurchasableItem> PurchaseDelegate::GetPurchasableItemById(String id) { return Purchases::PurchasableItemById(GlueText(id)); }

void PurchaseDelegate::FinishPendingPurchases()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || account->playerId == 0)
        return;
    try
    {
        Purchases::FinishIncompletePurchases();
    }
    catch (const std::exception& error)
    {
        GlueError(Glue::kFinishFailed + std::string(error.what()));
    }
}

void PurchaseDelegate::Reset() { GlueStored() = GlueCallbacks(); }

void PurchaseDelegate::onBillerReady(int32_t state)
{
    try
    {
        if (state != kKitSetupFailed)
        {
            std::string code;
            for (const Ref<Purchases::PurchasableItem>& item : Purchases::AllPurchasableItems())
                if (item && item->availableToPurchase && code.empty())
                    code = GlueText(item->isoCurrencySymbol);
            const Reports& reports = GlueReports();
            if (reports.attributionStarted && reports.attributionStarted())
            {
                if (code.empty())
                    GlueWarn(Glue::kNoCurrencyCode);
                else if (reports.setCurrencyCode)
                    reports.setCurrencyCode(code);
            }
        }
    }
    catch (const std::exception& error)
    {
        GlueError(Glue::kReadyFailed + std::string(error.what()));
    }
    FinishPendingPurchases();
}

void PurchaseDelegate::onPurchased(Ref<Purchases::PurchaseEvent> event) { QueueTransaction(event); }

void PurchaseDelegate::onBegun(Ref<Purchases::PurchaseEvent> event)
{
    QueueTransaction(event);
    delayedPurchase();
}

void PurchaseDelegate::onFailed(Ref<Purchases::PurchaseFailedEvent> event)
{
    const int32_t reason = event ? event->reason : int32_t(Purchases::FailureReason::Unknown);
    if (reason == kReasonCancelled)
    {
        cancelledPurchased();
        return;
    }
    failedPurchase();
    if (const Reports& reports = GlueReports(); reports.analytics)
        reports.analytics(Glue::kFailedEventPrefix + Purchases::ReasonName(reason), Glue::kFailedCategory, Glue::kFailedSubcategory,
                          event && event->purchasedItem ? GlueText(event->purchasedItem->id) : std::string());
}

// The wait panel would otherwise stay up for a push that may never come.
void PurchaseDelegate::onDeferred(Ref<Purchases::PurchasableItem>) { delayedPurchase(); }

void PurchaseDelegate::successfulPurchase(Ref<PaymentTransaction> transaction)
{
    FireOnce(&GlueCallbacks::success);
    DispatchPurchaseSuccessful(transaction);
    const Reports& reports = GlueReports();
    if (!transaction || !reports.attributionStarted || !reports.attributionStarted() || !reports.trackEvent)
        return;
    try
    {
        reports.trackEvent(Glue::kRevenueEvent, {{Glue::kRevenueCurrencyKey, GlueText(transaction->isoCurrencySymbol)},
                                                 {Glue::kRevenueKey, GlueText(transaction->priceInLocalCurrency)},
                                                 {Glue::kQuantityKey, Glue::kQuantity}});
    }
    catch (const std::exception&)
    {
        GlueError(Glue::kRevenueReportFailed);
    }
}

void PurchaseDelegate::failedPurchase() { FireOnce(&GlueCallbacks::fail); }
void PurchaseDelegate::cancelledPurchased() { FireOnce(&GlueCallbacks::cancelled); }
void PurchaseDelegate::delayedPurchase() { FireOnce(&GlueCallbacks::delayed); }

void PurchaseDelegate::add_PurchaseSuccessful(const PurchaseHandler& handler) { Successful() += handler; }
void PurchaseDelegate::remove_PurchaseSuccessful(const PurchaseHandler& handler) { Successful() -= handler; }
size_t PurchaseDelegate::PurchaseSuccessfulCount() { return Successful().Count(); }

void PurchaseDelegate::DispatchPurchaseSuccessful(const Ref<PaymentTransaction>& transaction)
{
    const PurchaseHandler handlers = Successful();
    if (handlers)
        handlers(transaction);
}

std::vector<size_t> PurchaseDelegate::StoredCallbacks()
{
    const GlueCallbacks& stored = GlueStored();
    return {stored.success.Count(), stored.fail.Count(), stored.cancelled.Count(), stored.delayed.Count()};
}

void RegisterPurchaseDelegateClasses(ScriptRuntime::ImageBuilder& image) { RegisterPaymentTransactionClasses(image); }
}
