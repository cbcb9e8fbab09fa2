#pragma once
// UploadHandler: the source of a request body. Reference counted (starts at 1); Release destroys
// it when the last reference goes. UploadHandlerRaw sends an owned copy of a byte buffer.

#include <atomic>
#include <cstdint>
#include <cstddef>

class UploadHandler
{
public:
    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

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
    virtual void Reset() = 0;
    // Copies up to elementSize * elementCount bytes to destination; the number copied, 0 when all
    // was sent, -1 when there is nothing to send.
    virtual int TransmitBytes(void* destination, size_t elementSize, size_t elementCount) = 0;
    virtual uint32_t GetNumBytesLeft() const = 0;
    virtual const uint8_t* GetBytes() const = 0;
    virtual uint32_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnSentData(uint32_t bytesSent) {}

protected:
    virtual ~UploadHandler() = default;

private:
    std::atomic<int> m_RefCount{1};
    uint32_t m_ScriptHandle = 0; // garbage-collector handle of a script wrapper; none in this system
};

class UploadHandlerRaw : public UploadHandler
{
public:
    // Copies the body when both data and length are non-zero.
    UploadHandlerRaw(const void* data, uint32_t length);

    void Reset() override { m_BytesSent = 0; }
    int TransmitBytes(void* destination, size_t elementSize, size_t elementCount) override;
    uint32_t GetNumBytesLeft() const override { return m_BytesSent >= m_Length ? 0 : m_Length - m_BytesSent; }
    const uint8_t* GetBytes() const override { return m_Data; }
    uint32_t GetBytesSent() const override { return m_BytesSent; }
    float GetProgress() const override { return m_Length == 0 ? 1.0f : float(m_BytesSent) / float(m_Length); }

protected:
    ~UploadHandlerRaw() override;

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Length = 0;
    uint32_t m_BytesSent = 0;
};
