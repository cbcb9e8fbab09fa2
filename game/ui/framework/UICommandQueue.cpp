#include "game/ui/framework/UICommandQueue.h"

#include "game/util/Liveness.h"

namespace Game
{
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

namespace
{
// Steps the command's coroutine inside the caller's, so that stopping the caller stops it too.
bool Step(const IEnumeratorRef& routine) { return routine && routine->MoveNext(); }
}

// [SECTION] UICommandQueueProcessor

UICommandQueueProcessor::UICommandQueueProcessor(Ref<ReravUveruv::ViroZizuvadez> host)
    : m_Host(std::move(host)), m_State(std::make_shared<State>())
{
}

UICommandQueueProcessor::~UICommandQueueProcessor() { Stop(); }

void UICommandQueueProcessor::Enqueue(std::shared_ptr<UICommand> command)
{
    if (command)
        m_State->pending.push_back(std::move(command));
}

void UICommandQueueProcessor::Clear() { m_State->pending.clear(); }

size_t UICommandQueueProcessor::get_PendingCount() const { return m_State->pending.size(); }

bool UICommandQueueProcessor::get_IsRunning() const { return bool(m_Running); }

void UICommandQueueProcessor::Start()
{
    const Ref<ReravUveruv::ViroZizuvadez> host = m_Host.Lock();
    if (!IsLive(host) || m_Running)
        return;
    m_Running = ProcessQueue(m_State);
    host->StartCoroutine(m_Running);
}

void UICommandQueueProcessor::Stop()
{
    if (!m_Running)
        return;
    if (const Ref<ReravUveruv::ViroZizuvadez> host = m_Host.Lock(); IsLive(host))
        host->StopCoroutine(m_Running);
    m_Running = nullptr;
}

KORVO_COROUTINE IEnumeratorRef UICommandQueueProcessor::ProcessQueue(std::shared_ptr<State> state)
{
    for (;;)
    {
        while (state->pending.empty())
            co_yield nullptr;
        const std::shared_ptr<UICommand> command = std::move(state->pending.front());
        state->pending.pop_front();
        const IEnumeratorRef routine = command->Execute();
        while (Step(routine))
            co_yield Ref<ScriptingObject>(routine->Current());
        co_yield nullptr;
    }
}

// [SECTION] CompositeUICommand

CompositeUICommand::CompositeUICommand(Ref<ReravUveruv::ViroZizuvadez> host, std::vector<std::shared_ptr<UICommand>> commands)
    : m_Host(std::move(host)), m_Commands(std::move(commands))
{
}

IEnumeratorRef CompositeUICommand::Execute() { return Run(m_Outstanding, m_Host.Lock(), m_Commands); }

KORVO_COROUTINE IEnumeratorRef CompositeUICommand::Run(std::shared_ptr<int32_t> outstanding, Ref<ReravUveruv::ViroZizuvadez> host,
                                                        std::vector<std::shared_ptr<UICommand>> commands)
{
    *outstanding = int32_t(commands.size());
    for (const std::shared_ptr<UICommand>& command : commands)
    {
        if (command && IsLive(host))
            host->StartCoroutine(RunAndComplete(command, outstanding));
        else
            --*outstanding; // nothing to run, or no host to run it on
    }
    while (*outstanding > 0)
        co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef CompositeUICommand::RunAndComplete(std::shared_ptr<UICommand> command, std::shared_ptr<int32_t> outstanding)
{
    const IEnumeratorRef routine = command->Execute();
    while (Step(routine))
        co_yield Ref<ScriptingObject>(routine->Current());
    --*outstanding;
}
}
