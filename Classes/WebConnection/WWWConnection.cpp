// The shell's six web connection functions (Runtime/WebRequest/WebConnectionAPI.h) and the two
// operation queues the transfers run on.

#include "Classes/WebConnection/KorvoWWWConnectionDelegate.h"
#include "Classes/WebConnection/WWWOperationQueues.h"

#include "Platform/URLLoading/OperationQueue.h"
#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"

#include <mutex>

namespace
{
// The opaque handle: the caller's reference to the delegate.
struct WWWConnectionHandle
{
    std::shared_ptr<KorvoWWWConnectionDelegate> delegate;
};

std::once_flag s_QueuesOnce;
OperationQueue* s_WebQueue = nullptr;
OperationQueue* s_FileQueue = nullptr;

void CreateQueues()
{
    // Kept for the process's life; their threads stay parked when idle.
    const int cores = OperationQueue::ActiveProcessorCount();
    s_WebQueue = new OperationQueue("com.korvo3d.WebOperationQueue", 5 * cores, "KorvoWebOp");
    s_FileQueue = new OperationQueue("com.korvo3d.FileOperationQueue", 1 * cores, "KorvoFileOp");
}

KorvoWWWConnectionDelegate* DelegateOf(void* connection)
{
    return connection != nullptr ? static_cast<WWWConnectionHandle*>(connection)->delegate.get() : nullptr;
}

// Runs on a queue thread for the transfer's whole life.
void RunConnection(const std::shared_ptr<KorvoWWWConnectionDelegate>& delegate, const URLRequest& request)
{
    if (delegate->shouldAbort.load())
    {
        delegate->EndTransfer();
        return; // cancelled or destroyed while queued
    }
    auto connection = std::make_shared<URLConnection>(request, *delegate);
    delegate->SetConnection(connection);
    if (delegate->shouldAbort.load())
    {
        delegate->EndTransfer();
        return; // a cancel between the test and the store found no connection to stop
    }
    connection->Run();
    delegate->SetConnection(nullptr);
    delegate->EndTransfer(); // already done unless the run ended without a report
}
} // namespace

OperationQueue* GetWWWWebOperationQueue()
{
    std::call_once(s_QueuesOnce, CreateQueues);
    return s_WebQueue;
}

OperationQueue* GetWWWFileOperationQueue()
{
    std::call_once(s_QueuesOnce, CreateQueues);
    return s_FileQueue;
}

// The connection functions are weak: a test's transport double defines its own, and those win
// whatever order the linker meets the archives in.
#define KORVO_REPLACEABLE __attribute__((weak))

extern "C" {
KORVO_REPLACEABLE void* KorvoStartWWWConnectionCustom(void* udata, const char* methodString,
                                                      const WWWHeaderDictionary* headerDict, const char* url)
{
    std::shared_ptr<KorvoWWWConnectionDelegate> delegate =
        KorvoWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    URLHeaderFields headers;
    if (headerDict != nullptr)
        for (const auto& kv : *headerDict)
            headers.Set(kv.first, kv.second);
    delegate->SetRequest(KorvoWWWConnectionDelegate::NewRequestForHTTPMethod(
        methodString != nullptr ? methodString : "GET", delegate->url, headers));
    return new WWWConnectionHandle{std::move(delegate)};
}

KORVO_REPLACEABLE void KorvoSendWWWConnection(void* connection, const void* data, unsigned length, bool blockImmediately)
{
    WWWConnectionHandle* handle = static_cast<WWWConnectionHandle*>(connection);
    if (handle == nullptr)
        return;
    std::shared_ptr<KorvoWWWConnectionDelegate> delegate = handle->delegate;
    if (blockImmediately)
        delegate->manuallyHandleRedirect.store(true);
    std::shared_ptr<URLRequest> sent = delegate->PrepareSend(data, length);
    if (sent == nullptr)
        return; // already done: cancelled before it was sent
    AddClockHold(KorvoWWWConnectionDelegate::TransfersInFlight);
    delegate->BeginTransfer();
    URLConnection::InitializeLibrary();
    OperationQueue* queue = sent->url.IsFileURL() ? GetWWWFileOperationQueue() : GetWWWWebOperationQueue();
    queue->AddOperation([delegate, sent] { RunConnection(delegate, *sent); });
    if (blockImmediately)
        delegate->WaitOnCondition();
}

KORVO_REPLACEABLE void KorvoShouldCancelWWW(void* connection)
{
    if (KorvoWWWConnectionDelegate* delegate = DelegateOf(connection))
        delegate->Cancel();
}

KORVO_REPLACEABLE bool KorvoBlockWWWConnectionIsDone(void* connection)
{
    KorvoWWWConnectionDelegate* delegate = DelegateOf(connection);
    return delegate == nullptr || delegate->IsDone();
}

KORVO_REPLACEABLE void KorvoBlockWWWConnectionUntilDone(void* connection)
{
    // The waiter keeps the delegate alive: the connection may be destroyed while it sleeps.
    if (connection != nullptr)
        if (std::shared_ptr<KorvoWWWConnectionDelegate> delegate = static_cast<WWWConnectionHandle*>(connection)->delegate)
            delegate->WaitOnCondition();
}

KORVO_REPLACEABLE void KorvoDestroyWWWConnection(void* connection)
{
    WWWConnectionHandle* handle = static_cast<WWWConnectionHandle*>(connection);
    if (handle == nullptr)
        return;
    handle->delegate->Cleanup();
    delete handle;
}
}
