#pragma once
// DownloadHandler: the sink of a response body. Reference counted (starts at 1). The connection's
// worker thread feeds it; the main thread reads progress meanwhile and the bytes once done.
//
// DownloadHandlerBuffer keeps the body in memory. An announced length reserves at most
// kMaxReserveAhead bytes up front; the buffer then doubles as data arrives, never past the
// announced length while the data stays within it. A giant or false Content-Length costs memory
// only for what arrives; an honest one ends with exactly its capacity.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

    uint32_t GetScriptHandle() const { return m_ScriptHandle; }

    virtual void OnUnbindScriptingObject() {}
    virtual void OnBindScriptingObject(void* scriptObject) {}
    // Returns the number of bytes consumed.
    virtual uint32_t OnReceiveData(const void* bytes, uint32_t length) = 0;
    virtual void OnReceiveContentLength(uint32_t length) = 0;
    virtual void OnCompleteContent() = 0;
    virtual const uint8_t* GetBytes() const = 0;
    virtual uint32_t GetMemorySize() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual float GetProgress() const = 0;
    virtual int Prepare() { return 0; }
    virtual void OnAbort() {}
    virtual bool HasPendingData() const { return false; }

    bool IsComplete() const { return m_Complete.load(std::memory_order_acquire); }

protected:
    virtual ~DownloadHandler() = default;
    void SetComplete() { m_Complete.store(true, std::memory_order_release); }

private:
    uint32_t m_ScriptHandle = 0; // garbage-collector handle of a script wrapper; none in this system
    std::atomic<bool> m_Complete{false};
    std::atomic<int> m_RefCount{1};
};

class DownloadHandlerBuffer : public DownloadHandler
{
public:
    enum : uint32_t { kMaxReserveAhead = 1024 * 1024 };

    uint32_t OnReceiveData(const void* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint32_t length) override;
    void OnCompleteContent() override { SetComplete(); }
    const uint8_t* GetBytes() const override;
    uint32_t GetMemorySize() const override;
    uint32_t GetLength() const override;
    // 1 when complete; else received / max(announced length, capacity); 0.5 while both are 0.
    float GetProgress() const override;
    uint32_t GetTotalBytesReceived() const;

protected:
    ~DownloadHandlerBuffer() override;

private:
    bool ReserveLocked(size_t capacity);

    mutable std::mutex m_Mutex;
    // A realloc'd block: large blocks grow in place by remapping, without copying or touching
    // their pages again.
    uint8_t* m_Data = nullptr;
    size_t m_Length = 0;
    size_t m_Capacity = 0;
    uint32_t m_TotalReceived = 0;
    uint32_t m_ExpectedLength = 0; // the largest length announced; 0 when none
};
