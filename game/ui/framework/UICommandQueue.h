#pragma once
// Timed UI steps one after another: a UICommandQueueProcessor runs its commands' coroutines on its
// host, never two in one frame and with a frame between one's end and the next one's start; a
// CompositeUICommand runs its commands at the same time as one step.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <deque>
#include <memory>
#include <vector>

namespace Game
{
class UICommand
{
public:
    virtual ~UICommand() = default;
    // The command's coroutine; the command is complete when it ends.
    virtual ScriptRuntime::IEnumeratorRef Execute() = 0;
};

class UICommandQueueProcessor
{
public:
    explicit UICommandQueueProcessor(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
    ~UICommandQueueProcessor();
    UICommandQueueProcessor(const UICommandQueueProcessor&) = delete;
    UICommandQueueProcessor& operator=(const UICommandQueueProcessor&) = delete;

    void Enqueue(std::shared_ptr<UICommand> command);
    // Drops every pending command; a running one finishes.
    void Clear();
    // Starts processing on the host (nothing when it is gone or already running).
    void Start();
    // Stops processing; the running command stops with it.
    void Stop();
    size_t get_PendingCount() const;
    bool get_IsRunning() const;

private:
    struct State
    {
        std::deque<std::shared_ptr<UICommand>> pending;
    };
    static ScriptRuntime::IEnumeratorRef ProcessQueue(std::shared_ptr<State> state);

    ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> m_Host;
    std::shared_ptr<State> m_State;
    ScriptRuntime::IEnumeratorRef m_Running;
};

class CompositeUICommand final : public UICommand
{
public:
    CompositeUICommand(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, std::vector<std::shared_ptr<UICommand>> commands);
    ScriptRuntime::IEnumeratorRef Execute() override;
    int32_t get_Outstanding() const { return *m_Outstanding; }

private:
    static ScriptRuntime::IEnumeratorRef Run(std::shared_ptr<int32_t> outstanding, ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host,
                                             std::vector<std::shared_ptr<UICommand>> commands);
    static ScriptRuntime::IEnumeratorRef RunAndComplete(std::shared_ptr<UICommand> command, std::shared_ptr<int32_t> outstanding);

    ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> m_Host;
    std::vector<std::shared_ptr<UICommand>> m_Commands;
    std::shared_ptr<int32_t> m_Outstanding = std::make_shared<int32_t>(0);
};
}
