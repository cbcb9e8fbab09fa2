#include "game/features/tutorial/TutorialManager.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/Analytics.h"
#include "game/platform/CustomEvent.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/framework/Yielders.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::GameObject;
namespace Texts = Protocol::Tutorial;

namespace
{
std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

// The class-wide state: the registry (in registration order for the wildcard), the callbacks
// waiting for a target, the deferred ids and the registry's events.
struct Registry
{
    std::map<std::string, Ref<GameObject>> objects;
    std::vector<std::string> order;
    std::map<std::string, std::deque<TutorialManager::TargetCallback>> pending;
    std::vector<int64_t> pendingDeferredIds;
    int64_t lastDeferredId = 0;
    TutorialManager::RegisteredHandler onRegistered;
    TutorialManager::DeregisteredHandler onDeregistered;
};
Registry& Shared()
{
    static Registry s_Registry;
    return s_Registry;
}
[[maybe_unused]] const bool s_RegistryReset = (ScriptRuntime::RegisterResetHook("TutorialManager.registry", &TutorialManager::ResetClassState), true);

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(Texts::kIdSeparator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool ParseInt(std::string_view text, int64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

int64_t PlayerId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}
}

// [SECTION] The queue
TutorialManager::TutorialManager()
{
    m_LastBatchId = String("");
    Shared().lastDeferredId = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now()) / 10000;
}

int64_t TutorialManager::get_LastDeferredId() { return Shared().lastDeferredId; }
const std::vector<int64_t>& TutorialManager::PendingDeferredIds() { return Shared().pendingDeferredIds; }

void TutorialManager::QueueCommand(const Ref<TutorialCommand>& command)
{
    if (!command)
        return;
    m_Queue.push_back(command);
    if (m_Current)
    {
        const Ref<TutorialManager> self(this);
        m_Current->CheckInterrupt();
        if (!Alive(this))
            return;
    }
    if (m_Idle)
        ExecuteNextCommand();
}

void TutorialManager::QueueCommand(const Json::Value& dictionary, const String& tutorial, const String& state)
{
    const Ref<TutorialCommand> command = TutorialCommands::Process(dictionary);
    if (!command)
    {
        LogWarning("No tutorial command could be built from " + Json::Write(dictionary));
        return;
    }
    command->Tutorial = tutorial;
    command->State = state;
    QueueCommand(command);
}

void TutorialManager::StartProcessingCommands()
{
    m_ProcessingStarted = true;
    ExecuteNextCommand();
}

void TutorialManager::ExecuteNextCommand()
{
    // A completion inside a command's Execute comes back here: the loop below runs the next one,
    // so a chain of immediate commands does not nest.
    if (m_Executing)
    {
        m_RunAgain = true;
        return;
    }
    const Ref<TutorialManager> self(this);
    m_Executing = true;
    do
    {
        m_RunAgain = false;
        RunNextCommand();
    } while (m_RunAgain && Alive(this));
    m_Executing = false;
}

void TutorialManager::RunNextCommand()
{
    if (m_Queue.empty())
    {
        HandleEmptyQueue();
        return;
    }
    if (m_Paused)
        return;
    m_Idle = false;
    m_Current = m_Queue.front();
    m_Queue.pop_front();
    const Ref<TutorialCommand> command = m_Current;
    AnalyticsTracker::get_Instance()->TrackEvent(
        PlayerId(), TutorialCommandEvent(command->get_Name(), Utf8(command->Tutorial), Utf8(command->State), command->StateOrder), false);
    if (!Alive(this))
        return;
    command->Execute(MakeCompletion(command));
}

TutorialCommand::Done TutorialManager::MakeCompletion(const Ref<TutorialCommand>& command)
{
    auto called = std::make_shared<bool>(false);
    ScriptRuntime::WeakRef<TutorialManager> manager(this);
    ScriptRuntime::WeakRef<TutorialCommand> weakCommand(command.Get());
    return TutorialCommand::Done::From([manager, called, weakCommand] {
        if (*called)
        {
            const Ref<TutorialCommand> twice = weakCommand.Lock();
            LogError("The tutorial command " + (twice ? twice->Info() : std::string("(released)")) + " completed twice");
            return;
        }
        *called = true;
        const Ref<TutorialManager> owner = manager.Lock();
        if (!Alive(owner.Get()))
            return;
        // A command left running by a skip may finish after the next one started: it advances nothing.
        const Ref<TutorialCommand> finished = weakCommand.Lock();
        if (!finished || owner->m_Current.Get() != finished.Get())
        {
            LogWarning("The tutorial command " + (finished ? finished->Info() : std::string("(released)")) +
                       " completed after it stopped being the current one");
            return;
        }
        owner->OnCommandComplete();
    });
}

void TutorialManager::OnCommandComplete()
{
    m_Current = nullptr;
    if (m_Queue.empty())
        HandleEmptyQueue();
    else if (m_Queue.front()->SupportsImmediateExecution())
        ExecuteNextCommand();
    else
        StartCoroutine(ExecuteAfterTwoFrames());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialManager::ExecuteAfterTwoFrames()
{
    co_yield Ref<ScriptingObject>(Yielders::get_EndOfFrame().Get());
    co_yield Ref<ScriptingObject>(Yielders::get_EndOfFrame().Get());
    if (Alive(this))
        ExecuteNextCommand();
}

void TutorialManager::HandleEmptyQueue()
{
    m_Idle = true;
    const Ref<TutorialManager> self(this);
    if (const ScriptRuntime::Delegate<void()> handlers = OnQueueEmpty)
        handlers();
    if (const Ref<TutorialStateMachineManager> machines = TutorialStateMachineManager::get_Instance())
        machines->FireEvent({{Texts::kEventTypeKey, Texts::kCommandQueueEmptiedEvent}});
}

void TutorialManager::Pause(bool paused)
{
    if (m_Paused == paused)
        return;
    m_Paused = paused;
    if (!paused && !m_Current)
        ExecuteNextCommand();
}

bool TutorialManager::HasCommands() const { return !m_Queue.empty() || m_Current; }

bool TutorialManager::HasCommand(const Ref<TutorialCommand>& command) const
{
    if (!command)
        return false;
    if (m_Current.Get() == command.Get())
        return true;
    for (const Ref<TutorialCommand>& queued : m_Queue)
        if (queued.Get() == command.Get())
            return true;
    return false;
}

std::string TutorialManager::QueueInfo()
{
    if (!HasCommands())
        return std::string();
    m_InfoLines.clear();
    if (m_Current)
        m_InfoLines.push_back(std::string(Texts::kRunningInfoPrefix) + m_Current->Info());
    for (const Ref<TutorialCommand>& queued : m_Queue)
        m_InfoLines.push_back(queued->Info());
    std::string text;
    for (size_t i = 0; i < m_InfoLines.size(); ++i)
        text += (i ? std::string(Texts::kInfoLineSeparator) : std::string()) + m_InfoLines[i];
    return text;
}

void TutorialManager::ClearQueuedCommands()
{
    m_Queue.clear();
    if (!m_Current)
        HandleEmptyQueue();
}

void TutorialManager::ClearQueuedCommands(const String& tutorial)
{
    while (!m_Queue.empty() && m_Queue.front()->Tutorial == tutorial)
        m_Queue.pop_front();
    if (!HasCommands())
        HandleEmptyQueue();
}

void TutorialManager::PrepareSkip()
{
    m_Queue.clear();
    m_Idle = m_ProcessingStarted;
}

// [SECTION] Command batches
bool TutorialManager::IsValidTutorial(const String& symbol) const
{
    if (symbol.IsNull() || m_SkipReported)
        return true;
    const std::string text = symbol.ToUTF8();
    const std::string_view prefix = Texts::kVersionedPrefix;
    if (text.find(prefix) == std::string::npos)
        return true;
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->level > Texts::kVersionedCaptainLevelLimit)
        return false;
    int64_t version = 0;
    if (text.size() < prefix.size() || !ParseInt(std::string_view(text).substr(prefix.size()), version))
        return false;
    return version >= MinimumTutorialVersion;
}

void TutorialManager::SendBatchEvent(const char* name, const String& symbol, int32_t order)
{
    CustomEvent(String(name))
        .Category(String(Texts::kBatchCategory))
        .Subcategory(symbol)
        .Value(order)
        .Gameplace(String(Texts::kBatchGameplace))
        .Send();
}

void TutorialManager::ReportSkip()
{
    // Sending the skip first clears the queue.
    TutorialCommands::PrepareSkip();
    SkipTutorial(Ref<ReravUveruv::ViroZizuvadez>(this), String(CustomEvent::ServerAddress()), CustomEvent::RealmId(),
                 String(CustomEvent::RealmName()), PlayerId())
        .Send();
    m_SkipReported = true;
}

void TutorialManager::ReceiveCommands(const String& batchId, const String& label, const std::vector<String>& commandTexts)
{
    if (batchId == m_LastBatchId)
        return;
    m_LastBatchId = batchId;
    const Ref<TutorialManager> self(this);

    String symbol, orderText;
    int32_t order = 0;
    if (!label.IsNull())
    {
        const std::string text = label.ToUTF8();
        const size_t at = text.find(Texts::kIdSeparator);
        symbol = String(text.substr(0, at));
        orderText = String(at == std::string::npos ? std::string() : text.substr(at + 1));
        int64_t parsed = 0;
        if (ParseInt(Utf8(orderText), parsed))
            order = int32_t(parsed);
        SendBatchEvent(Texts::kBatchReceivedEventName, symbol, order);
    }
    else if (const Ref<Account> account = Account::get_Instance(); account && account->environment)
        symbol = account->environment->restoreTutorial;

    if (IsValidTutorial(symbol))
    {
        Shared().pendingDeferredIds.clear();
        for (const String& commandText : commandTexts)
        {
            if (!Alive(this))
                return;
            const Json::Value dictionary = Json::Read(Utf8(commandText));
            if (!dictionary.IsDict())
            {
                LogWarning("A tutorial command that is no JSON object is skipped: " + Utf8(commandText));
                continue;
            }
            const String tutorial = label.IsNull() ? String() : symbol;
            const String state = label.IsNull() ? String() : orderText;
            const Json::Value* delay = dictionary.AsDict()->Find(Texts::kDelayKey);
            if (!delay)
            {
                QueueCommand(dictionary, tutorial, state);
                continue;
            }
            const int64_t id = ++Shared().lastDeferredId;
            const double seconds = delay->IsNumber() ? std::trunc(delay->NumberAsDouble()) : 0.0;
            StartCoroutine(DeferredCommand(id, float(std::isfinite(seconds) ? seconds : 0.0), dictionary, tutorial, state));
        }
    }
    else
        ReportSkip();

    if (!label.IsNull() && Alive(this))
        SendBatchEvent(Texts::kBatchQueuedEventName, symbol, order);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialManager::DeferredCommand(int64_t id, float delay, Json::Value dictionary, String tutorial,
                                                                               String state)
{
    Shared().pendingDeferredIds.push_back(id);
    co_yield Ref<ScriptingObject>(Yielders::Seconds(delay).Get());
    if (!Alive(this))
        co_return;
    const std::vector<int64_t>& pending = Shared().pendingDeferredIds;
    if (std::find(pending.begin(), pending.end(), id) != pending.end())
        QueueCommand(dictionary, tutorial, state);
}

// [SECTION] The registry
std::string TutorialManager::FormatTutorialId(std::string_view panel, std::string_view local)
{
    return std::string(panel) + Texts::kIdSeparator + std::string(local);
}

void TutorialManager::ResetClassState() { Shared() = Registry(); }

TutorialManager::RegisteredHandler& TutorialManager::OnTutorialIDRegistered() { return Shared().onRegistered; }
TutorialManager::DeregisteredHandler& TutorialManager::OnTutorialIDDeregistered() { return Shared().onDeregistered; }

void TutorialManager::RegisterTutorialID(const String& id, const Ref<GameObject>& target)
{
    Registry& registry = Shared();
    const std::string key = Utf8(id);
    if (const auto found = registry.objects.find(key); found != registry.objects.end())
    {
        // An id whose object is gone (its scene was unloaded) goes to the new object.
        if (const Ref<GameObject>& kept = found->second)
        {
            LogError("The tutorial id " + key + " is already registered to " + Utf8(kept->get_name()) + "; " +
                     (target ? Utf8(target->get_name()) : std::string("none")) + " is not registered");
            return;
        }
        registry.objects.erase(found);
        std::erase(registry.order, key);
    }
    registry.objects.emplace(key, target);
    registry.order.push_back(key);
    if (const RegisteredHandler handlers = registry.onRegistered)
        handlers(id, target);
    const auto pending = Shared().pending.find(key);
    if (pending != Shared().pending.end() && !pending->second.empty())
        if (const Ref<TutorialManager> manager = get_instance())
            manager->StartCoroutine(manager->ReleasePendingCallbacks(String(key)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialManager::ReleasePendingCallbacks(String id)
{
    co_yield Ref<ScriptingObject>(Yielders::get_EndOfFrame().Get());
    const std::string key = Utf8(id);
    auto found = Shared().pending.find(key);
    if (found == Shared().pending.end() || found->second.empty())
        co_return;
    const Objects objects = GetTutorialObjects(id);
    if (objects.empty())
        co_return;
    std::deque<TargetCallback> callbacks = std::move(found->second);
    Shared().pending.erase(found);
    for (const TargetCallback& callback : callbacks)
        callback(objects);
}

void TutorialManager::DeregisterTutorialID(const String& id)
{
    Registry& registry = Shared();
    const std::string key = Utf8(id);
    if (registry.objects.erase(key))
        std::erase(registry.order, key);
    if (const DeregisteredHandler handlers = registry.onDeregistered)
        handlers(id);
}

Ref<GameObject> TutorialManager::FindTutorialID(const String& id)
{
    const auto found = Shared().objects.find(Utf8(id));
    return found != Shared().objects.end() && found->second ? found->second : nullptr;
}

TutorialManager::Objects TutorialManager::GetTutorialObjects(const String& id)
{
    Objects objects;
    const std::vector<std::string> parts = Split(Utf8(id));
    if (parts.size() == 3)
    {
        const Ref<GameObject> list = FindTutorialID(String(FormatTutorialId(parts[0], parts[1])));
        int64_t index = 0;
        if (!list || !ParseInt(parts[2], index) || index < INT32_MIN || index > INT32_MAX)
            return objects;
        if (const Ref<GameObject> child = GetChildAtIndex(list, int32_t(index)))
            objects.push_back(child);
    }
    else if (parts.size() == 2)
    {
        if (parts[1] == Texts::kWildcard)
        {
            const std::string prefix = Utf8(id).substr(0, Utf8(id).size() - 2);
            const Registry& registry = Shared();
            for (const std::string& key : registry.order)
                if (key.compare(0, prefix.size(), prefix) == 0)
                    if (const Ref<GameObject>& object = registry.objects.at(key))
                        objects.push_back(object);
        }
        else if (const Ref<GameObject> object = FindTutorialID(id))
            objects.push_back(object);
    }
    return objects;
}

Ref<GameObject> TutorialManager::GetChildAtIndex(const Ref<GameObject>& object, int32_t index)
{
    if (!object)
        return nullptr;
    if (const Ref<AbstractVirtualList> list = object->GetComponent<AbstractVirtualList>())
        return list->GetCell(index);
    const Ref<ReravUveruv::Transform> transform = object->get_transform();
    if (!transform || index < 0 || index >= transform->get_childCount())
        return nullptr;
    const Ref<ReravUveruv::Transform> child = transform->GetChild(index);
    return child ? child->get_gameObject() : nullptr;
}

void TutorialManager::ExecuteCommandOnRegister(const String& id, TargetCallback callback)
{
    if (!callback)
        return;
    const Objects objects = GetTutorialObjects(id);
    if (!objects.empty())
    {
        callback(objects);
        return;
    }
    Shared().pending[Utf8(id)].push_back(std::move(callback));
}

int32_t TutorialManager::PendingCallbackCount(const String& id)
{
    const auto found = Shared().pending.find(Utf8(id));
    return found == Shared().pending.end() ? 0 : int32_t(found->second.size());
}

void TutorialManager::ForceFire(const Ref<TutorialID>& target)
{
    if (!target || !get_exists())
        return;
    if (const Ref<TutorialCommand> current = get_instance()->m_Current)
        current->OnForceFire(target->fullyQualifiedId.IsNull() ? target->id : target->fullyQualifiedId);
}

// [SECTION] TutorialID
void TutorialID::Awake() { Register(); }

void TutorialID::Start()
{
    if (fullyQualifiedId.IsNull() || fullyQualifiedId.IsEmpty())
        Register();
}

void TutorialID::Register()
{
    const Ref<UIPanel> panel = get_gameObject()->GetComponentInParent<UIPanel>();
    if (!panel)
        return;
    fullyQualifiedId = String(TutorialManager::FormatTutorialId(panel->GetScriptingClass()->name, Utf8(id)));
    TutorialManager::RegisterTutorialID(fullyQualifiedId, get_gameObject());
}

void RegisterTutorialManagerClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialManager> manager = image.Class<TutorialManager>("", "TutorialManager");
    SingletonMessages(manager);
    image.Class<TutorialID>("", "TutorialID")
        .Field("id", &TutorialID::id)
        .Field("fullyQualifiedId", &TutorialID::fullyQualifiedId)
        .Method<&TutorialID::Awake>("Awake")
        .Method<&TutorialID::Start>("Start");
}
}
