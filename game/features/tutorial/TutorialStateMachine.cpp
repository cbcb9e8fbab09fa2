#include "game/features/tutorial/TutorialStateMachine.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/platform/Analytics.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <utility>

namespace Game
{
namespace
{
namespace TKey = Protocol::TutorialKey;
namespace TType = Protocol::TutorialType;
namespace TText = Protocol::TutorialText;
using ScriptRuntime::String;

std::string SymbolText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

TutorialCommandList NewCommandList() { return ScriptRuntime::New<ScriptRuntime::List<Ref<TutorialCommand>>>(); }

// A member of an enter object or an event as text: texts as they are, numbers and flags as the
// load stream writes them, anything else as its JSON.
std::string ValueText(const Json::Value& value)
{
    switch (value.GetKind())
    {
    case Json::Kind::Null: return std::string();
    case Json::Kind::Text: return std::string(value.AsText());
    case Json::Kind::Bool: return value.AsBool() ? "True" : "False";
    case Json::Kind::Int64:
    case Json::Kind::Int32: return std::to_string(value.NumberAsInt64());
    case Json::Kind::Double: return Json::FormatDouble(value.AsDouble());
    case Json::Kind::Float: return Json::FormatFloat(value.AsFloat());
    default: return Json::Write(value);
    }
}

TutorialEventMap ToEventMap(const Json::ArrayDict& dictionary)
{
    TutorialEventMap map;
    for (int32_t i = 0; i < dictionary.get_Count(); ++i)
        map[std::string(dictionary.KeyAt(i))] = ValueText(dictionary.ValueAt(i));
    return map;
}

Ref<TutorialStateMachineManager>& ManagerSlot()
{
    static Ref<TutorialStateMachineManager> s_Manager;
    return s_Manager;
}
[[maybe_unused]] const bool s_ManagerReset =
    (ScriptRuntime::RegisterResetHook("TutorialStateMachineManager", &TutorialStateMachineManager::ResetInstance), true);

bool IsEnterStateMarker(const Ref<TutorialCommand>& command)
{
    return command && command->GetScriptingClass() == ScriptRuntime::ClassOf<DoEnterStateCommand>();
}
}

// [SECTION] States
TutorialState::TutorialState() : commands(NewCommandList()), restoreCommands(NewCommandList()) {}

Ref<TutorialState> TutorialState::New(TutorialCommandList commands, TutorialCommandList restoreCommands, TutorialEventMap enterParameters,
                                      int32_t order)
{
    const Ref<TutorialState> state = ScriptRuntime::New<TutorialState>();
    state->commands = commands;
    state->restoreCommands = restoreCommands;
    state->enterParameters = std::move(enterParameters);
    state->order = order;
    return state;
}

void TutorialState::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(TKey::kId, id);
    stream.Serialize(TKey::kOrder, order);
    const Json::Value enter = stream.GetValue(TKey::kEnter);
    if (const Json::ArrayDict* dictionary = enter.AsDict())
    {
        enterParameters = ToEventMap(*dictionary);
        enterCondition = TutorialConditions::Process(enter);
    }
    stream.Serialize(TKey::kFlag, blocking);
    stream.SerializePolymorphicList<TutorialCommand>(TKey::kCommands, commands, &TutorialCommands::Create);
    stream.SerializePolymorphicList<TutorialCommand>(TKey::kRestoreCommands, restoreCommands, &TutorialCommands::Create);
}

bool TutorialState::DoesContainEnterCondition(const TutorialEventMap& event) const
{
    for (const auto& [key, value] : enterParameters)
    {
        const auto found = event.find(key);
        if (found == event.end() || found->second != value)
            return false;
    }
    return true;
}

void TutorialState::ShouldAlreadyBeEntered(ScriptRuntime::Delegate<void(bool)> answer)
{
    if (!enterCondition)
    {
        if (answer)
            answer(false);
        return;
    }
    const Ref<TutorialCondition> condition = enterCondition; // the answer may replace the state's
    condition->Poll(std::move(answer));
}

void TutorialState::EnteredState(bool fromEvent)
{
    if (fromEvent)
        ExecuteCommands(commands);
}

void TutorialState::ExecuteCommands(const TutorialCommandList& list)
{
    if (!list)
        return;
    // The list as it stands now: a command run at once may change the state's lists.
    std::vector<Ref<TutorialCommand>> run;
    for (int32_t i = 0; i < list->Count(); ++i)
        run.push_back((*list)[i]);
    const Ref<TutorialState> self(this);
    for (const Ref<TutorialCommand>& command : run)
    {
        if (!command)
            continue;
        command->Tutorial = tutorial;
        command->State = id;
        command->StateOrder = order;
        const Ref<TutorialManager> queue = TutorialManager::get_instance();
        if (!queue)
            return;
        queue->QueueCommand(command);
    }
}

void TutorialState::RestoreState()
{
    ReplaceEnterStateCommandWithRange(restoreCommands, commands);
    ExecuteCommands(restoreCommands);
}

void TutorialState::ReplaceEnterStateCommandWithRange(const TutorialCommandList& list, const TutorialCommandList& replacement)
{
    if (!list)
        return;
    std::vector<Ref<TutorialCommand>> expanded;
    bool replaced = false;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const Ref<TutorialCommand> command = (*list)[i];
        if (!IsEnterStateMarker(command))
        {
            expanded.push_back(command);
            continue;
        }
        replaced = true;
        if (replacement && replacement.Get() != list.Get())
            for (int32_t j = 0; j < replacement->Count(); ++j)
                expanded.push_back((*replacement)[j]);
    }
    if (!replaced)
        return;
    list->Clear();
    for (const Ref<TutorialCommand>& command : expanded)
        list->Add(command);
}

std::string TutorialState::SpewConditions(const TutorialEventMap& enter, const TutorialEventMap& event) const
{
    std::string text = FormatLogLine(TText::kSpewHeading, {SymbolText(id), SymbolText(tutorial)}) + "\n";
    text += std::string(TText::kSpewEnter) + "\n" + TText::kSpewEvent + "\n";
    for (const auto& [key, value] : enter)
        text += FormatLogLine(TText::kSpewPair, {key, value}) + "\n";
    text += std::string(TText::kSpewSeparator) + "\n";
    for (const auto& [key, value] : event)
        text += FormatLogLine(TText::kSpewPair, {key, value}) + "\n";
    return text;
}

// [SECTION] Events of the definitions
void EventArgs::Serialize(IStreamSerializer& stream)
{
    const Json::Value value = stream.GetValue(TKey::kEventArgs);
    if (const Json::ArrayDict* dictionary = value.AsDict())
    {
        args = ToEventMap(*dictionary);
        hasArgs = true;
    }
}

void EventArgs::Fire() const
{
    if (hasArgs)
        TutorialStateMachineManager::get_Instance()->FireEvent(args);
}

// [SECTION] Machines
TutorialStateMachine::TutorialStateMachine()
    : symbol(TText::kUnloadedSymbol), states(ScriptRuntime::New<ScriptRuntime::List<Ref<TutorialState>>>()), skipCommands(NewCommandList())
{
}

Ref<TutorialStateMachine> TutorialStateMachine::New(const std::vector<Ref<TutorialState>>& states, Ref<ScriptingObject> storageOwner,
                                                    ITutorialStateStorage* storage, IStateMachineManager* manager,
                                                    TutorialCommandList skipCommands, const String& symbol)
{
    const Ref<TutorialStateMachine> machine = ScriptRuntime::New<TutorialStateMachine>();
    if (!symbol.IsNull())
        machine->symbol = symbol;
    for (const Ref<TutorialState>& state : states)
    {
        if (state)
            state->tutorial = machine->symbol;
        machine->states->Add(state);
    }
    if (skipCommands)
        machine->skipCommands = skipCommands;
    machine->m_Manager = manager;
    machine->Initialize(std::move(storageOwner), storage);
    return machine;
}

IStateMachineManager* TutorialStateMachine::Manager() const
{
    return m_Manager ? m_Manager : TutorialStateMachineManager::get_Instance().Get();
}

int32_t TutorialStateMachine::StateCount() const { return states ? states->Count() : 0; }

Ref<TutorialState> TutorialStateMachine::StateAt(int32_t index) const
{
    return index >= 0 && index < StateCount() ? (*states)[index] : nullptr;
}

bool TutorialStateMachine::get_IsCompleted() const
{
    if (!m_Current)
        return false;
    if (m_Current->id == String(TText::kSkippedState))
        return true;
    return StateCount() > 0 && StateAt(StateCount() - 1).Get() == m_Current.Get();
}

void TutorialStateMachine::set_CurrentState(const Ref<TutorialState>& state)
{
    m_Current = state;
    if (m_Storage && state)
        m_Storage->SetTutorialState(symbol, state->id);
}

Ref<TutorialState> TutorialStateMachine::get_NextState() const
{
    const int32_t count = StateCount();
    if (!m_Current)
        return StateAt(0);
    for (int32_t i = 0; i < count; ++i)
        if (StateAt(i).Get() == m_Current.Get())
            return StateAt(i + 1);
    return nullptr;
}

void TutorialStateMachine::Initialize(Ref<ScriptingObject> storageOwner, ITutorialStateStorage* storage)
{
    m_StorageOwner = std::move(storageOwner);
    m_Storage = storage;
    ++m_Walk; // an earlier walk's answers no longer count
    if (StateCount() == 0)
        return;
    const String saved = m_Storage ? m_Storage->GetTutorialState(symbol) : String();
    if (!saved.IsEmpty())
    {
        m_Current = nullptr;
        for (int32_t i = 0; i < StateCount() && !m_Current; ++i)
            if (const Ref<TutorialState> state = StateAt(i); state && state->id == saved)
                m_Current = state;
        if (!m_Current)
            IStreamSerializer::LogWarning(FormatLogLine(TText::kUnknownSavedState, {saved.ToUTF8(), SymbolText(symbol)}));
    }
    if (get_NextState())
    {
        PollNextState();
        return;
    }
    if (m_Current)
        m_Current->RestoreState();
}

void TutorialStateMachine::PollNextState()
{
    const Ref<TutorialState> next = get_NextState();
    if (!next)
        return;
    const int32_t walk = ++m_Walk;
    const ScriptRuntime::WeakRef<TutorialStateMachine> machine(this);
    const ScriptRuntime::WeakRef<TutorialState> asked(next);
    auto answered = std::make_shared<bool>(false);
    next->ShouldAlreadyBeEntered(ScriptRuntime::Delegate<void(bool)>::From([machine, asked, walk, answered](bool holds) {
        const Ref<TutorialStateMachine> self = machine.Lock();
        if (*answered || !self || self->m_Walk != walk || self->get_NextState().Get() != asked.Lock().Get())
            return; // a second answer, or the machine moved on since the question
        *answered = true;
        self->OnOutOfSyncCheckComplete(holds);
    }));
}

void TutorialStateMachine::OnOutOfSyncCheckComplete(bool alreadyEntered)
{
    if (alreadyEntered)
    {
        set_CurrentState(get_NextState());
        if (get_NextState())
        {
            PollNextState();
            return;
        }
    }
    if (m_Current)
        m_Current->RestoreState();
}

void TutorialStateMachine::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(TKey::kSymbol, symbol);
    stream.Serialize(TKey::kNpe, isNPE);
    if (stream.SerializeList(TKey::kStates, states) && states)
        for (int32_t i = 0; i < states->Count(); ++i)
            if (const Ref<TutorialState> state = (*states)[i])
                state->tutorial = symbol;
    stream.SerializePolymorphicList<TutorialCommand>(TKey::kSkipCommands, skipCommands, &TutorialCommands::Create);
}

bool TutorialStateMachine::FireEvent(const TutorialEventMap& event)
{
    const auto type = event.find(TKey::kEventType);
    if (type == event.end())
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kEventWithoutType, {TKey::kEventType}));
        return false;
    }
    if (type->second == TType::kTutorialSkipped)
    {
        const auto named = event.find(TKey::kSymbol);
        if (named == event.end() || named->second != SymbolText(symbol))
            return false;
        Skip();
        return true;
    }
    const Ref<TutorialState> next = get_NextState();
    if (!next || !next->ShouldEnter(event))
        return false;
    ChangeState(next, true);
    return true;
}

void TutorialStateMachine::Skip()
{
    if (get_IsCompleted())
        return;
    const Ref<TutorialStateMachine> self(this);
    if (IStateMachineManager* manager = Manager())
        manager->RemoveActiveStateMachine(this); // clears it only while this machine is the active one
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    if (queue)
        queue->ClearQueuedCommands(symbol);
    if (skipCommands && queue)
    {
        std::vector<Ref<TutorialCommand>> run;
        for (int32_t i = 0; i < skipCommands->Count(); ++i)
            run.push_back((*skipCommands)[i]);
        for (const Ref<TutorialCommand>& command : run)
        {
            if (!command)
                continue;
            command->Tutorial = symbol;
            command->State = String(TText::kSkipStateLabel);
            queue->QueueCommand(command);
        }
    }
    if (StateCount() > 0)
        ChangeState(StateAt(StateCount() - 1), false);
}

void TutorialStateMachine::ChangeState(const Ref<TutorialState>& state, bool fromEvent)
{
    if (!state)
        return;
    const Ref<TutorialStateMachine> self(this); // commands run at once may drop the machine elsewhere
    ++m_Walk;                                   // a pending out-of-sync answer no longer counts
    set_CurrentState(state);
    state->EnteredState(fromEvent);
    const bool completed = get_IsCompleted();
    if (const Ref<AnalyticsTracker> tracker = AnalyticsTracker::get_Instance())
    {
        const Ref<Account> account = Account::get_Instance();
        tracker->TrackEvent(account ? account->playerId : 0,
                            TutorialEvent(SymbolText(symbol), SymbolText(symbol), completed, SymbolText(state->id), state->order), true);
    }
    if (completed)
        TutorialCompleted();
}

void TutorialStateMachine::TutorialCompleted()
{
    if (IStateMachineManager* manager = Manager())
        manager->RemoveActiveStateMachine(this);
}

// [SECTION] The manager
Ref<TutorialStateMachineManager> TutorialStateMachineManager::get_Instance()
{
    if (!ManagerSlot())
        ManagerSlot() = ScriptRuntime::New<TutorialStateMachineManager>();
    return ManagerSlot();
}

void TutorialStateMachineManager::ResetInstance() { ManagerSlot() = nullptr; }

void TutorialStateMachineManager::Register(const Ref<TutorialStateMachine>& machine)
{
    if (machine)
        m_Machines.push_back(machine);
}

bool TutorialStateMachineManager::FireEvent(const TutorialEventMap& event)
{
    firedEvents.push_back(event);
    if (firedEvents.size() > 2 * kFiredEventsKept)
        firedEvents.erase(firedEvents.begin(), firedEvents.begin() + kFiredEventsKept);
    const Ref<TutorialStateMachineManager> self(this);
    if (!event.count(TKey::kEventType))
    {
        // The machines' look-up fails: the call is abandoned.
        IStreamSerializer::LogError(FormatLogLine(TText::kEventWithoutType, {TKey::kEventType}));
        return false;
    }
    if (const Ref<TutorialStateMachine> active = m_Active)
        return active->FireEvent(event);
    // Machines registered while the event is handled do not see it.
    const std::vector<Ref<TutorialStateMachine>> machines = m_Machines;
    for (const Ref<TutorialStateMachine>& machine : machines)
    {
        if (!machine->FireEvent(event))
            continue;
        if (!machine->get_IsCompleted())
            m_Active = machine;
        return true;
    }
    return false;
}

void TutorialStateMachineManager::RemoveActiveStateMachine(const TutorialStateMachine* machine)
{
    if (!machine || machine == m_Active.Get())
        m_Active = nullptr;
}

CallbackDelegate TutorialStateMachineManager::AppendEvent(CallbackDelegate callback, TutorialEventMap event)
{
    return CallbackDelegate::From([callback, event = std::move(event)](Ref<NetMsgResponse> response) {
        if (callback)
            callback(response);
        get_Instance()->FireEvent(event);
    });
}

CallbackDelegate TutorialStateMachineManager::AppendEvents(CallbackDelegate callback, TutorialEventMap first, TutorialEventMap second)
{
    return CallbackDelegate::From([callback, first = std::move(first), second = std::move(second)](Ref<NetMsgResponse> response) {
        if (callback)
            callback(response);
        get_Instance()->FireEvent(first);
        get_Instance()->FireEvent(second);
    });
}

void RegisterTutorialStateMachineClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TutorialState>("", "TutorialState")
        .Field("tutorial", &TutorialState::tutorial)
        .Field("id", &TutorialState::id)
        .Field("order", &TutorialState::order)
        .Field("enterCondition", &TutorialState::enterCondition)
        .Field("commands", &TutorialState::commands)
        .Field("restoreCommands", &TutorialState::restoreCommands);
    image.Class<EventArgs>("", "EventArgs");
    image.Class<TutorialStateMachine>("", "TutorialStateMachine")
        .Field("symbol", &TutorialStateMachine::symbol)
        .Field("states", &TutorialStateMachine::states)
        .Field("skipCommands", &TutorialStateMachine::skipCommands);
    image.Class<TutorialStateMachineManager>("", "TutorialStateMachineManager");
}
}
