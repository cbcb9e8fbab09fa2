#include "Kits/Purchases/Purchases.h"
#include "Kits/Purchases/PurchasesProtocol.h"
#include "Kits/Purchases/Receipt.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace Purchases
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr char kHostObjectName[] = "[Purchases]";
constexpr size_t kMaxLedgerSize = size_t(64) << 20;
constexpr size_t kMaxCatalogueSize = size_t(4) << 20;
constexpr int32_t kSetupFailed = 2;

class PurchasesHost final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PurchasesHost, ReravUveruv::ViroZizuvadez)
public:
    void Update();
};

struct CatalogueEntry
{
    bool available = true;
    std::string price, currency, priceText;
    double value = 0.0;
};

struct Transaction
{
    LedgerEntry entry;
    bool finished = false;
};

struct QueuedEvent
{
    int32_t due = 0;
    std::function<void()> deliver;
};

struct KitState
{
    Settings settings;
    bool null = false;
    bool initialiseCalled = false;
    bool initialised = false;
    int32_t readyState = 0;
    std::vector<ProductDefinition> definitions;
    std::map<std::string, CatalogueEntry> catalogue;
    std::vector<Ref<PurchasableItem>> items; // made at ready
    std::vector<Transaction> ledger;
    std::vector<std::string> keptLines; // ledger lines that did not read, written back as they were
    bool ledgerWritable = true;
    int64_t nextId = 1;
    std::map<std::string, Outcome> scripts;
    std::vector<std::string> payloads;
    std::vector<QueuedEvent> queue;
    uint64_t generation = 0; // Restart's count: a delivery pass stops when it changes
    Ref<PurchasesHost> host;

    ReadyHandler ready;
    RestoredHandler restored;
    FailedHandler failed;
    PurchaseHandler complete;
    ItemHandler deferred;
    ItemHandler refunded;
    PurchaseHandler begun;
};

KitState& S()
{
    static KitState s_State;
    return s_State;
}

[[maybe_unused]] const bool s_KitReset = (ScriptRuntime::RegisterResetHook("Purchases", [] { S() = KitState(); }), true);

void Warn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

// [SECTION] The host and the queue
void EnsureHost()
{
    Ref<PurchasesHost>& host = S().host;
    if (host && ReravUveruv::Object::IsNativeObjectAlive(host.Get()))
        return;
    Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(kHostObjectName));
    object->set_hideFlags(ReravUveruv::HideFlags::HideAndDontSave);
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(object.Get()));
    host = object->AddComponent<PurchasesHost>();
}

// Delivered by the host on a frame after this one, `frames` frames on at the earliest.
void Queue(std::function<void()> deliver, int32_t frames = 1)
{
    EnsureHost();
    S().queue.push_back({ReravUveruv::Time::get_frameCount() + std::max(frames, 1), std::move(deliver)});
}

void Deliver()
{
    KitState& s = S();
    const int32_t frame = ReravUveruv::Time::get_frameCount();
    if (std::none_of(s.queue.begin(), s.queue.end(), [frame](const QueuedEvent& event) { return event.due <= frame; }))
        return;
    std::vector<QueuedEvent> due;
    std::vector<QueuedEvent> later;
    for (QueuedEvent& event : s.queue)
        (event.due <= frame ? due : later).push_back(std::move(event));
    s.queue = std::move(later);
    const uint64_t generation = s.generation;
    for (QueuedEvent& event : due)
    {
        if (S().generation != generation)
            return;
        event.deliver();
    }
}

void PurchasesHost::Update()
{
    if (S().host.Get() == this)
        Deliver();
}

// [SECTION] Items
const ProductDefinition* Definition(const std::string& id)
{
    for (const ProductDefinition& definition : S().definitions)
        if (definition.id == id)
            return &definition;
    return nullptr;
}

Ref<PurchasableItem> MakeItem(const ProductDefinition& definition, const CatalogueEntry& entry)
{
    Ref<PurchasableItem> item = ScriptRuntime::New<PurchasableItem>();
    item->id = String(definition.id);
    item->platformId = String(definition.platformId);
    item->purchaseType = int32_t(definition.type);
    item->availableToPurchase = entry.available;
    item->localizedPriceDecimal = String(entry.price);
    item->localizedPrice = entry.value;
    item->isoCurrencySymbol = String(entry.currency);
    item->localizedPriceString = String(entry.priceText);
    return item;
}

// The catalogue's item, or an unavailable one of that id.
Ref<PurchasableItem> ItemOrPlaceholder(const std::string& id)
{
    if (Ref<PurchasableItem> item = PurchasableItemById(id))
        return item;
    Ref<PurchasableItem> item = ScriptRuntime::New<PurchasableItem>();
    item->id = String(id);
    item->platformId = String("");
    item->localizedPriceDecimal = String("");
    item->isoCurrencySymbol = String("");
    item->localizedPriceString = String("");
    return item;
}

bool ReadDecimal(const std::string& text, double* value)
{
    size_t digits = 0, points = 0;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadFile(const std::string& path, size_t limit, std::string* text, bool* whole)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(limit + 1, '\0');
    in.read(text->data(), std::streamsize(limit + 1));
    if (in.bad())
        return false;
    text->resize(size_t(in.gcount()));
    *whole = text->size() <= limit;
    if (!*whole)
        text->resize(limit);
    return true;
}

void ReadCatalogue()
{
    KitState& s = S();
    s.catalogue.clear();
    std::string text;
    bool whole = false;
    if (!ReadFile(s.settings.cataloguePath, kMaxCatalogueSize, &text, &whole) || !whole)
    {
        Warn(Protocol::Log::kCatalogueUnreadable + s.settings.cataloguePath);
        return;
    }
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array())
    {
        Warn(Protocol::Log::kCatalogueUnreadable + s.settings.cataloguePath);
        return;
    }
    namespace Key = Protocol::Catalogue;
    for (const nlohmann::json& product : json)
    {
        CatalogueEntry entry;
        const auto text = [&](const char* key, std::string* out) {
            const auto it = product.find(key);
            if (it == product.end() || !it->is_string())
                return false;
            *out = it->get<std::string>();
            return true;
        };
        std::string id;
        const bool fine = product.is_object() && text(Key::kId, &id) && !id.empty() && text(Key::kPrice, &entry.price) &&
                          ReadDecimal(entry.price, &entry.value) && text(Key::kCurrency, &entry.currency);
        if (!fine)
        {
            Warn(Protocol::Log::kCatalogueEntrySkipped + product.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 200));
            continue;
        }
        if (!text(Key::kPriceText, &entry.priceText))
            entry.priceText = entry.price + " " + entry.currency;
        const auto available = product.find(Key::kAvailable);
        entry.available = available == product.end() || !available->is_boolean() || available->get<bool>();
        s.catalogue[id] = entry;
    }
}

// [SECTION] The ledger
const char* StateWord(LedgerEntry::State state)
{
    switch (state)
    {
    case LedgerEntry::State::Pending: return "pending";
    case LedgerEntry::State::Paid: return "paid";
    case LedgerEntry::State::Finished: return "finished";
    case LedgerEntry::State::Declined: return "declined";
    case LedgerEntry::State::Refunded: return "refunded";
    }
    return "pending";
}

bool StateFromWord(const std::string& word, LedgerEntry::State* state)
{
    for (LedgerEntry::State candidate : {LedgerEntry::State::Pending, LedgerEntry::State::Paid, LedgerEntry::State::Declined,
                                         LedgerEntry::State::Refunded})
        if (word == StateWord(candidate))
        {
            *state = candidate;
            return true;
        }
    return false;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            *out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i])
        {
        case '\\': *out += '\\'; break;
        case 't': *out += '\t'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1)
        fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    return fields;
}

template <class T>
bool ReadInteger(const std::string& text, T* value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// id, product, state, finished, time, payload, receipt.
bool ReadLedgerLine(const std::string& line, Transaction* transaction)
{
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 7)
        return false;
    LedgerEntry& entry = transaction->entry;
    int64_t id = 0;
    int finished = 0;
    return ReadInteger(fields[0], &id) && id > 0 && Unescape(fields[1], &entry.productId) && !entry.productId.empty() &&
           StateFromWord(fields[2], &entry.state) && ReadInteger(fields[3], &finished) && (finished == 0 || finished == 1) &&
           ReadInteger(fields[4], &entry.purchaseTime) && Unescape(fields[5], &entry.payload) && Unescape(fields[6], &entry.receipt) &&
           ((transaction->finished = finished == 1), (entry.transactionId = fields[0]), true);
}

void ReadLedger()
{
    KitState& s = S();
    s.ledger.clear();
    s.keptLines.clear();
    s.ledgerWritable = true;
    if (s.settings.ledgerPath.empty())
    {
        Warn(Protocol::Log::kNoLedger);
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(s.settings.ledgerPath, error))
        return;
    std::string text;
    bool whole = false;
    if (!ReadFile(s.settings.ledgerPath, kMaxLedgerSize, &text, &whole))
    {
        // Never written over: what it holds may be a player's money.
        s.ledgerWritable = false;
        Warn(Protocol::Log::kLedgerUnreadable + s.settings.ledgerPath);
        return;
    }
    if (!whole)
    {
        s.ledgerWritable = false;
        Warn(Protocol::Log::kLedgerUnreadable + s.settings.ledgerPath);
    }
    std::istringstream lines(text);
    std::string line;
    size_t skipped = 0;
    bool first = true;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::exchange(first, false) && line == Protocol::kLedgerHeader)
            continue;
        if (line.empty())
            continue;
        Transaction transaction;
        if (!ReadLedgerLine(line, &transaction))
        {
            ++skipped;
            s.keptLines.push_back(line);
            continue;
        }
        int64_t id = 0;
        ReadInteger(transaction.entry.transactionId, &id);
        s.nextId = std::max(s.nextId, id + 1);
        s.ledger.push_back(std::move(transaction));
    }
    if (skipped)
        Warn(Protocol::Log::kLedgerLinesSkipped + std::to_string(skipped));
}

// The whole ledger to a fresh file renamed over the old one, so a crash leaves one or the other.
void WriteLedger()
{
    const KitState& s = S();
    if (s.settings.ledgerPath.empty() || !s.ledgerWritable)
        return;
    std::ostringstream out;
    out << Protocol::kLedgerHeader << '\n';
    for (const Transaction& transaction : s.ledger)
    {
        const LedgerEntry& entry = transaction.entry;
        out << entry.transactionId << '\t' << Escape(entry.productId) << '\t' << StateWord(entry.state) << '\t' << (transaction.finished ? 1 : 0)
            << '\t' << entry.purchaseTime << '\t' << Escape(entry.payload) << '\t' << Escape(entry.receipt) << '\n';
    }
    for (const std::string& line : s.keptLines)
        out << line << '\n';
    const std::filesystem::path path(s.settings.ledgerPath);
    const std::filesystem::path temporary = path.string() + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        file.flush();
        if (!file)
        {
            Warn(Protocol::Log::kLedgerWriteFailed + path.string());
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        Warn(Protocol::Log::kLedgerWriteFailed + path.string());
}

Transaction* Find(const std::string& transactionId)
{
    for (Transaction& transaction : S().ledger)
        if (transaction.entry.transactionId == transactionId)
            return &transaction;
    return nullptr;
}

// [SECTION] Events
Ref<PurchaseEvent> EventOf(const LedgerEntry& entry)
{
    Ref<PurchaseEvent> event = ScriptRuntime::New<PurchaseEvent>();
    event->purchasedItem = ItemOrPlaceholder(entry.productId);
    event->receipt = String(entry.receipt);
    event->transactionId = String(entry.transactionId);
    return event;
}

void QueueComplete(const std::string& transactionId, int32_t frames = 1)
{
    Queue(
        [transactionId] {
            if (Transaction* transaction = Find(transactionId))
                if (S().complete)
                    S().complete(EventOf(transaction->entry));
        },
        frames);
}

void QueueFailed(const std::string& productId, int32_t reason, int32_t frames = 1)
{
    Queue(
        [productId, reason] {
            Ref<PurchaseFailedEvent> event = ScriptRuntime::New<PurchaseFailedEvent>();
            event->purchasedItem = ItemOrPlaceholder(productId);
            event->reason = reason;
            if (S().failed)
                S().failed(event);
        },
        frames);
}

void QueueItemEvent(ItemHandler KitState::*handler, const std::string& productId, int32_t frames = 1)
{
    Queue(
        [handler, productId] {
            const ItemHandler handlers = S().*handler;
            if (handlers)
                handlers(ItemOrPlaceholder(productId));
        },
        frames);
}

// A new transaction of the product, signed and written down.
Transaction& Open(const std::string& productId, const std::string& payload, LedgerEntry::State state)
{
    KitState& s = S();
    Transaction transaction;
    LedgerEntry& entry = transaction.entry;
    entry.transactionId = std::to_string(s.nextId++);
    entry.productId = productId;
    entry.payload = payload;
    entry.state = state;
    entry.purchaseTime = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    entry.receipt = SignReceipt({StoreName(s.settings.storeMode), entry.transactionId, productId, payload, entry.purchaseTime}, s.settings.receiptKey);
    s.ledger.push_back(std::move(transaction));
    WriteLedger();
    return s.ledger.back();
}

// The pending transaction is paid (complete follows) or declined (failed follows).
void Settle(const std::string& transactionId, bool paid, int32_t frames)
{
    Queue(
        [transactionId, paid] {
            Transaction* transaction = Find(transactionId);
            if (!transaction || transaction->entry.state != LedgerEntry::State::Pending)
                return;
            transaction->entry.state = paid ? LedgerEntry::State::Paid : LedgerEntry::State::Declined;
            WriteLedger();
            if (paid)
                QueueComplete(transactionId, 0);
            else
                QueueFailed(transaction->entry.productId, int32_t(FailureReason::PaymentDeclined), 0);
        },
        frames);
}

bool ScriptWord(const std::string& word, OutcomeKind* kind)
{
    namespace Word = Protocol::Scenario;
    const std::pair<const char*, OutcomeKind> words[] = {
        {Word::kComplete, OutcomeKind::Complete},
        {Word::kFail, OutcomeKind::Fail},
        {Word::kCancel, OutcomeKind::Cancel},
        {Word::kBegunThenComplete, OutcomeKind::BegunThenComplete},
        {Word::kDeferredThenApproved, OutcomeKind::DeferredThenApproved},
        {Word::kDeferredThenDeclined, OutcomeKind::DeferredThenDeclined},
        {Word::kNoAnswer, OutcomeKind::NoAnswer},
    };
    for (const auto& [text, value] : words)
        if (word == text)
        {
            *kind = value;
            return true;
        }
    return false;
}
}

std::string StoreName(int32_t code)
{
    switch (code)
    {
    case kGooglePlay: return Protocol::kGooglePlayName;
    case kAppleAppStore: return Protocol::kAppleAppStoreName;
    case kTestStore: return Protocol::kTestStoreName;
    case kFacebook: return Protocol::kFacebookName;
    case kSteam: return Protocol::kSteamName;
    default: return std::string();
    }
}

std::string ReasonName(int32_t reason)
{
    static const char* const kNames[] = {"StoreUnavailable", "PurchasePending", "ProductUnavailable", "PaymentDeclined",
                                         "ReceiptInvalid",   "UserCancelled",   "DuplicateTransaction", "Unknown"};
    return reason >= 0 && reason < int32_t(std::size(kNames)) ? kNames[reason] : kNames[int32_t(FailureReason::Unknown)];
}

void Configure(const Settings& settings) { S().settings = settings; }
const Settings& CurrentSettings() { return S().settings; }

std::string LedgerPathBeside(const std::string& preferencesFile)
{
    return (std::filesystem::path(preferencesFile).parent_path() / Protocol::kLedgerFileName).string();
}

bool IsInitialised() { return S().initialised; }

void Initialise(const std::vector<ProductDefinition>& definitions)
{
    KitState& s = S();
    if (s.initialiseCalled)
    {
        Warn(Protocol::Log::kAlreadyInitialised);
        return;
    }
    s.initialiseCalled = true;
    s.definitions = definitions;
    if (s.null)
        return;
    s.readyState = s.settings.readyState;
    if (s.settings.receiptKey.empty())
    {
        Warn(Protocol::Log::kNoReceiptKey);
        s.readyState = kSetupFailed;
    }
    if (s.readyState != kSetupFailed)
    {
        ReadCatalogue();
        for (const ProductDefinition& definition : s.definitions)
            if (const auto entry = s.catalogue.find(definition.id); entry != s.catalogue.end())
                s.items.push_back(MakeItem(definition, entry->second));
    }
    ReadLedger();
    Queue([] {
        KitState& state = S();
        state.initialised = true;
        const ReadyHandler handlers = state.ready;
        if (handlers)
            handlers(state.readyState);
    });
}

void StartPurchase(const std::string& productId, const std::string& payload)
{
    KitState& s = S();
    s.payloads.push_back(payload);
    if (s.null)
        return;
    if (!s.initialised || s.readyState == kSetupFailed)
    {
        QueueFailed(productId, int32_t(FailureReason::StoreUnavailable));
        return;
    }
    const Ref<PurchasableItem> item = PurchasableItemById(productId);
    if (!item || !item->availableToPurchase)
    {
        QueueFailed(productId, int32_t(FailureReason::ProductUnavailable));
        return;
    }
    const auto script = s.scripts.find(productId);
    const Outcome outcome = script != s.scripts.end() ? script->second : Outcome();
    const int32_t later = 1 + std::max(outcome.laterFrames, 0);
    switch (outcome.kind)
    {
    case OutcomeKind::Complete:
        QueueComplete(Open(productId, payload, LedgerEntry::State::Paid).entry.transactionId);
        break;
    case OutcomeKind::Fail:
        QueueFailed(productId, outcome.reason);
        break;
    case OutcomeKind::Cancel:
        QueueFailed(productId, int32_t(FailureReason::UserCancelled));
        break;
    case OutcomeKind::BegunThenComplete:
    {
        const std::string id = Open(productId, payload, LedgerEntry::State::Pending).entry.transactionId;
        Queue([id] {
            if (Transaction* transaction = Find(id); transaction && S().begun)
                S().begun(EventOf(transaction->entry));
        });
        Settle(id, true, later);
        break;
    }
    case OutcomeKind::DeferredThenApproved:
    case OutcomeKind::DeferredThenDeclined:
    {
        const std::string id = Open(productId, payload, LedgerEntry::State::Pending).entry.transactionId;
        QueueItemEvent(&KitState::deferred, productId);
        Settle(id, outcome.kind == OutcomeKind::DeferredThenApproved, later);
        break;
    }
    case OutcomeKind::NoAnswer:
        break;
    }
}

void FinishIncompletePurchases()
{
    const KitState& s = S();
    if (s.null || !s.initialised || s.settings.storeMode != kAppleAppStore)
        return;
    for (const Transaction& transaction : s.ledger)
        if (transaction.entry.state == LedgerEntry::State::Paid && !transaction.finished)
            QueueComplete(transaction.entry.transactionId);
}

void Finish(const std::string& transactionId)
{
    Transaction* transaction = Find(transactionId);
    if (!transaction)
    {
        Warn(Protocol::Log::kUnknownTransaction + transactionId);
        return;
    }
    if (std::exchange(transaction->finished, true))
        return;
    WriteLedger();
}

std::vector<Ref<PurchasableItem>> AllPurchasableItems() { return S().initialised ? S().items : std::vector<Ref<PurchasableItem>>(); }

Ref<PurchasableItem> PurchasableItemById(const std::string& id)
{
    if (!S().initialised)
        return nullptr;
    for (const Ref<PurchasableItem>& item : S().items)
        if (item->id.ToUTF8() == id)
            return item;
    return nullptr;
}

void add_Ready(const ReadyHandler& handler) { S().ready += handler; }
void remove_Ready(const ReadyHandler& handler) { S().ready -= handler; }
void add_TransactionsRestored(const RestoredHandler& handler) { S().restored += handler; }
void remove_TransactionsRestored(const RestoredHandler& handler) { S().restored -= handler; }
void add_PurchaseFailed(const FailedHandler& handler) { S().failed += handler; }
void remove_PurchaseFailed(const FailedHandler& handler) { S().failed -= handler; }
void add_PurchaseComplete(const PurchaseHandler& handler) { S().complete += handler; }
void remove_PurchaseComplete(const PurchaseHandler& handler) { S().complete -= handler; }
void add_PurchaseDeferred(const ItemHandler& handler) { S().deferred += handler; }
void remove_PurchaseDeferred(const ItemHandler& handler) { S().deferred -= handler; }
void add_PurchaseRefunded(const ItemHandler& handler) { S().refunded += handler; }
void remove_PurchaseRefunded(const ItemHandler& handler) { S().refunded -= handler; }
void add_PurchaseBegun(const PurchaseHandler& handler) { S().begun += handler; }
void remove_PurchaseBegun(const PurchaseHandler& handler) { S().begun -= handler; }

void Script(const std::string& productId, const Outcome& outcome) { S().scripts[productId] = outcome; }

bool ScriptLine(const std::string& line)
{
    std::istringstream words(line);
    std::string product, word, rest;
    Outcome outcome;
    bool fine = bool(words >> product >> word) && ScriptWord(word, &outcome.kind);
    if (fine && words >> rest)
    {
        int32_t number = 0;
        const bool takesNumber = outcome.kind == OutcomeKind::Fail || outcome.kind == OutcomeKind::BegunThenComplete ||
                                 outcome.kind == OutcomeKind::DeferredThenApproved || outcome.kind == OutcomeKind::DeferredThenDeclined;
        fine = takesNumber && ReadInteger(rest, &number) && number >= 0 && !(words >> rest);
        (outcome.kind == OutcomeKind::Fail ? outcome.reason : outcome.laterFrames) = number;
    }
    else if (fine && outcome.kind == OutcomeKind::Fail)
        fine = false; // a failure names its reason
    if (!fine)
    {
        Warn(Protocol::Log::kBadScenarioLine + line);
        return false;
    }
    Script(product, outcome);
    return true;
}

void UseNullStore(bool null) { S().null = null; }

std::vector<LedgerEntry> Ledger()
{
    std::vector<LedgerEntry> entries;
    for (const Transaction& transaction : S().ledger)
    {
        entries.push_back(transaction.entry);
        if (transaction.finished && entries.back().state == LedgerEntry::State::Paid)
            entries.back().state = LedgerEntry::State::Finished;
    }
    return entries;
}

std::vector<std::string> Payloads() { return S().payloads; }

bool InjectRefund(const std::string& transactionId)
{
    Transaction* transaction = Find(transactionId);
    if (!transaction || transaction->entry.state == LedgerEntry::State::Refunded)
        return false;
    transaction->entry.state = LedgerEntry::State::Refunded;
    WriteLedger();
    QueueItemEvent(&KitState::refunded, transaction->entry.productId);
    return true;
}

void InjectRestore(bool success)
{
    if (success)
        for (const Transaction& transaction : S().ledger)
            if (const ProductDefinition* definition = Definition(transaction.entry.productId);
                definition && definition->type == ProductType::NonConsumable && transaction.entry.state == LedgerEntry::State::Paid)
                QueueComplete(transaction.entry.transactionId);
    Queue([success] {
        const RestoredHandler handlers = S().restored;
        if (handlers)
            handlers(success);
    });
}

void Restart()
{
    KitState& s = S();
    KitState fresh;
    fresh.settings = s.settings;
    fresh.null = s.null;
    fresh.generation = s.generation + 1;
    if (s.host && ReravUveruv::Object::IsNativeObjectAlive(s.host.Get()))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(s.host->get_gameObject().Get()));
    s = std::move(fresh);
}

void RegisterPurchasesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PurchasesHost>("", "PurchasesHost").Messages();
    image.Class<PurchasableItem>("", "PurchasableItem");
    image.Class<PurchaseEvent>("", "PurchaseEvent");
    image.Class<PurchaseFailedEvent>("", "PurchaseFailedEvent");
}
}
