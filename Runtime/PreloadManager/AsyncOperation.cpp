#include "Runtime/PreloadManager/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PreloadManager/PreloadServices.h"

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* owner, void* userData,
                                          CoroutineCleanup* cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineOwner = owner ? owner->GetInstanceID() : 0;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCallback* callback = m_CoroutineCallback;
    m_CoroutineCallback = nullptr; // resumed at most once, also when the coroutine queues again
    if (Object* owner = GetPreloadServices().ResolveObject(m_CoroutineOwner))
        callback(owner, m_CoroutineUserData);
    if (m_CoroutineCleanup)
        m_CoroutineCleanup(m_CoroutineUserData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CoroutineCleanup)
        m_CoroutineCleanup(m_CoroutineUserData);
}
