#include "Runtime/Containers/MessageLoop.h"

#include "Runtime/Utilities/RuntimeStatic.h"

MessageLoop::MessageLoop() : m_Queue(CreateAtomicQueue()), m_FreeNodes(8, kMemMessageLoop) {}

MessageLoop::~MessageLoop()
{
    // Jobs posted and never run are destroyed with the loop.
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MessageLoopJob* job = (MessageLoopJob*)node->GetData(0);
        korvo_delete(job, kMemMessageLoop);
        m_FreeNodes.Free(node);
    }
    DestroyAtomicQueue(m_Queue);
    m_FreeNodes.CleanUp();
}

void MessageLoop::Post(MessageLoopJob* job)
{
    if (!job)
        return;
    AtomicNode* node = m_FreeNodes.Allocate();
    if (!node)
    {
        korvo_delete(job, kMemMessageLoop);
        return;
    }
    node->SetData(0, job);
    m_Queue->Enqueue(node);
}

void MessageLoop::ExecuteQueuedJobs()
{
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MessageLoopJob* job = (MessageLoopJob*)node->GetData(0);
        job->Execute();
        korvo_delete(job, kMemMessageLoop);
        m_FreeNodes.Free(node);
    }
}

namespace
{
RuntimeStatic<MessageLoop> s_MessageLoop(kMemMessageLoop);

struct MessageLoopSetup
{
    MessageLoopSetup() { s_MessageLoop.Setup("Containers", "MessageLoop", kInitializeWithRegistry, 0); }
} s_MessageLoopSetup;
} // namespace

MessageLoop* GetMessageLoop()
{
    return s_MessageLoop.Get();
}
