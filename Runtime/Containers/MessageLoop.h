#pragma once
// MessageLoop: work posted from any thread to run on the main thread. Jobs are queued on a lock-free
// queue; the player loop runs them once per frame with ExecuteQueuedJobs. Queue nodes are recycled
// through a lock-free free list.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/ConcurrentFreeList.h"
#include "Runtime/Threads/AtomicQueue.h"

// A unit of posted work: executed once on the main thread, then destroyed and freed under the
// MessageLoop label.
class MessageLoopJob
{
public:
    virtual ~MessageLoopJob() {}
    virtual void Execute() = 0;
};

class MessageLoop
{
public:
    MessageLoop();
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Any thread. The loop takes the job (allocated with KORVO_NEW under kMemMessageLoop).
    void Post(MessageLoopJob* job);
    // Main thread: runs every queued job in order until the queue is empty.
    void ExecuteQueuedJobs();

private:
    AtomicQueue* m_Queue;
    ConcurrentFreeList<AtomicNode> m_FreeNodes;
};

// The process's loop, created and destroyed by the static registry.
MessageLoop* GetMessageLoop();
