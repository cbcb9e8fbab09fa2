#pragma once
// AsyncOperation: the reference-counted base of every asynchronous engine operation, and the
// script coroutine that waits for it.
//
// A new operation holds one reference (its creator's); the loading queue and a script handle take
// their own. The release that reaches 0 deletes the operation.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    // (owner of the waiting coroutine, user data): resumes the coroutine.
    typedef void CoroutineCallback(Object* owner, void* userData);
    // (user data): frees the waiting coroutine.
    typedef void CoroutineCleanup(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Virtual operations, in slot order.
    virtual ~AsyncOperation();
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int priority) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool allow) {}

    void Retain();
    void Release();
    int GetRetainCount() const { return m_RefCount.load(); }

    // Records the coroutine that waits for this operation; the owner is kept by instance ID (0
    // for none), so a destroyed owner is noticed at completion.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* owner, void* userData, CoroutineCleanup* cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the coroutine when its owner still exists, then frees it; at most once.
    void InvokeCoroutine();
    // Frees the coroutine without resuming it.
    void CleanupCoroutine();

private:
    std::atomic<int32_t> m_RefCount{1};
    CoroutineCallback* m_CoroutineCallback = nullptr;
    CoroutineCleanup* m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_CoroutineOwner = 0; // instance ID
};
