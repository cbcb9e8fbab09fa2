#pragma once
// The tutorial's command queue and its registry of UI targets.
//
// TutorialManager runs the commands the tutorial states queue strictly one at a time, in arrival
// order, once StartProcessingCommands has run: the next command starts when the running one
// invokes its completion, in the same call when it supports immediate execution, else two
// end-of-frame waits later. When the queue runs empty it raises OnQueueEmpty and fires the
// queue-emptied tutorial event. The queue lives with the manager's object; a restart that
// destroys the object drops it.
//
// The registry (class-wide) maps tutorial ids to UI objects. An id is "panel:local" (the object
// registered under it), "panel:local:index" (child number index of that object, or the cell a
// virtual list shows for that data index) or "prefix:*" (every object whose id starts with the
// prefix). ExecuteCommandOnRegister runs a callback on the objects an id finds now, or keeps it
// under exactly that id until that id registers; the callbacks are released one end of frame
// later. The registry, the pending callbacks and the deferred-id counter have reset hooks.

#include "game/core/json/JsonValue.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class TutorialID;

class TutorialManager final : public SingletonViroZizuvadez<TutorialManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialManager, ReravUveruv::ViroZizuvadez)
public:
    using Objects = std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>>;
    using TargetCallback = std::function<void(const Objects&)>;
    using RegisteredHandler = ScriptRuntime::Delegate<void(ScriptRuntime::String, ScriptRuntime::Ref<ReravUveruv::GameObject>)>;
    using DeregisteredHandler = ScriptRuntime::Delegate<void(ScriptRuntime::String)>;
    static constexpr int32_t MinimumTutorialVersion = 17;

    TutorialManager();

    // [SECTION] The queue
    // Appends a command (null is ignored); starts it when the manager is idle.
    void QueueCommand(const ScriptRuntime::Ref<TutorialCommand>& command);
    // Builds a command from its dictionary and queues it under the tutorial and state; a warning
    // and nothing queued when no command can be built.
    void QueueCommand(const Json::Value& dictionary, const ScriptRuntime::String& tutorial, const ScriptRuntime::String& state);
    // Once the game has loaded: runs the next command.
    void StartProcessingCommands();
    // Holds back the next command (the running one finishes); un-pausing starts it.
    void Pause(bool paused);
    int32_t QueueSize() const { return int32_t(m_Queue.size()); }
    // A command queued or running.
    bool HasCommands() const;
    bool HasCommand(const ScriptRuntime::Ref<TutorialCommand>& command) const;
    // One line for the running command, then one per queued command; empty without commands.
    std::string QueueInfo();
    void ClearQueuedCommands();
    // Drops the commands of the tutorial at the head of the queue, up to the first of another.
    void ClearQueuedCommands(const ScriptRuntime::String& tutorial);
    // Empties the queue and lets the next queued command start at once.
    void PrepareSkip();
    // A batch of commands as JSON texts; label is "tutorial:order" or null.
    void ReceiveCommands(const ScriptRuntime::String& batchId, const ScriptRuntime::String& label,
                         const std::vector<ScriptRuntime::String>& commandTexts);
    bool IsValidTutorial(const ScriptRuntime::String& symbol) const;

    bool get_Paused() const { return m_Paused; }
    bool get_Idle() const { return m_Idle; }
    bool get_ProcessingStarted() const { return m_ProcessingStarted; }
    bool get_SkipReported() const { return m_SkipReported; }
    ScriptRuntime::Ref<TutorialCommand> get_Current() const { return m_Current; }
    const ScriptRuntime::String& get_LastBatchId() const { return m_LastBatchId; }
    const std::deque<ScriptRuntime::Ref<TutorialCommand>>& get_Queue() const { return m_Queue; }
    // Raised each time the queue runs empty.
    ScriptRuntime::Delegate<void()> OnQueueEmpty;

    // [SECTION] Deferred commands (class-wide)
    // The last deferred id handed out; seeded from local time in milliseconds when a manager is made.
    static int64_t get_LastDeferredId();
    static const std::vector<int64_t>& PendingDeferredIds();

    // [SECTION] The registry of targets (class-wide)
    static void RegisterTutorialID(const ScriptRuntime::String& id, const ScriptRuntime::Ref<ReravUveruv::GameObject>& target);
    static void DeregisterTutorialID(const ScriptRuntime::String& id);
    // The objects the id names now (a new list; destroyed objects left out).
    static Objects GetTutorialObjects(const ScriptRuntime::String& id);
    // The cell a virtual list on the object shows for the data index, else its child number index.
    static ScriptRuntime::Ref<ReravUveruv::GameObject> GetChildAtIndex(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object,
                                                                       int32_t index);
    static void ExecuteCommandOnRegister(const ScriptRuntime::String& id, TargetCallback callback);
    // The object registered under exactly the id, or none.
    static ScriptRuntime::Ref<ReravUveruv::GameObject> FindTutorialID(const ScriptRuntime::String& id);
    // The registered id of a panel class name and a local id.
    static std::string FormatTutorialId(std::string_view panel, std::string_view local);
    // How many callbacks wait under exactly the id.
    static int32_t PendingCallbackCount(const ScriptRuntime::String& id);
    // Forgets the registry, the waiting callbacks and the deferred ids (a restart, the tests).
    static void ResetClassState();
    static RegisteredHandler& OnTutorialIDRegistered();
    static DeregisteredHandler& OnTutorialIDDeregistered();

    // Hands the target's registered id to the running command, which completes when it waits for
    // it (the modeless tooltip); nothing without a target or a manager.
    static void ForceFire(const ScriptRuntime::Ref<TutorialID>& target);

private:
    void ExecuteNextCommand();
    void RunNextCommand();
    void OnCommandComplete();
    void HandleEmptyQueue();
    TutorialCommand::Done MakeCompletion(const ScriptRuntime::Ref<TutorialCommand>& command);
    ScriptRuntime::IEnumeratorRef ExecuteAfterTwoFrames();
    ScriptRuntime::IEnumeratorRef DeferredCommand(int64_t id, float delay, Json::Value dictionary, ScriptRuntime::String tutorial,
                                                  ScriptRuntime::String state);
    ScriptRuntime::IEnumeratorRef ReleasePendingCallbacks(ScriptRuntime::String id);
    void SendBatchEvent(const char* name, const ScriptRuntime::String& symbol, int32_t order);
    void ReportSkip();

    std::deque<ScriptRuntime::Ref<TutorialCommand>> m_Queue;
    ScriptRuntime::Ref<TutorialCommand> m_Current;
    ScriptRuntime::String m_LastBatchId;
    bool m_Paused = false;
    bool m_Idle = false;
    bool m_ProcessingStarted = false;
    bool m_SkipReported = false;
    // Completions invoked inside a command's Execute run the next command from the outer loop.
    bool m_Executing = false;
    bool m_RunAgain = false;
    std::vector<std::string> m_InfoLines;
};

// A UI object that tutorial commands can name: registers itself under its panel's class name and
// its local id on Awake (again on Start while it has no id); it never deregisters.
class TutorialID final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialID, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String id; // the local id
    ScriptRuntime::String fullyQualifiedId;

    void Awake();
    void Start();

private:
    void Register();
};

void RegisterTutorialManagerClasses(ScriptRuntime::ImageBuilder& image);
}
