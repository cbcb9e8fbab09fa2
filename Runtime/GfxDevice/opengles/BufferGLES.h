#pragma once
// Pooled GL buffer objects. Every buffer of the OpenGL ES back end is a DataBufferGLES from the one
// BufferManagerGLES. Buffers remember the frame a draw last used them; the pool learns which frames
// the GPU finished (fences, or a fixed four-frame lag without them) and hands a released buffer out
// again only when the GPU is done with it. Unused free buffers are deleted after a while, large
// ones sooner. ConstantBuffersGLES keeps the active program's uniform buffers with CPU shadow
// copies and uploads only the ones that changed.

#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <cstdint>
#include <map>
#include <vector>

class BufferManagerGLES;

class DataBufferGLES
{
public:
    enum BufferUsage : int32_t
    {
        kVertexImmutable = 0,
        kVertexDynamic = 1,
        kVertexCircular = 2,
        kVertexStreamOut = 3,
        kIndexImmutable = 4,
        kIndexDynamic = 5,
        kIndexCircular = 6,
        kUnusedUsage = 7,
        kUniformBuffer = 8,
        kComputeBuffer = 9,
        kAtomicCounterBuffer = 10,
        kBufferUsageCount = 11,
    };
    // The bind target of an invalid usage.
    static constexpr uint32_t kInvalidTarget = 0xDEADDEAD;

    DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool initialise);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Back to the pool.
    void Release();

    void RecreateWithData(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int size, const void* data);
    void RecordUpdate();
    void* Map(int offset, int length, GLbitfield access);
    void FlushMappedRange(int offset, int length);
    void Unmap();
    void CopySubData(const DataBufferGLES& source, int srcOffset, int dstOffset, int size);
    // Called for every buffer a draw or dispatch used.
    void RecordRender();

    BufferManagerGLES& GetManager() const { return m_Manager; }
    GLuint GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    BufferUsage GetUsage() const { return m_Usage; }
    GLenum GetGLUsage() const { return m_GLUsage; }
    // gl::BufferTarget of uploads, or kInvalidTarget.
    uint32_t GetTarget() const;
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetStorageFrame() const { return m_StorageFrame; }
    uint32_t GetUpdateFrame() const { return m_UpdateFrame; }
    uint32_t GetLastRenderFrame() const { return m_LastRenderFrame; }
    bool IsUsageValid() const { return m_Usage >= 0 && m_Usage < kBufferUsageCount; }

private:
    friend class BufferManagerGLES;

    BufferManagerGLES& m_Manager;
    GLuint m_Buffer = 0;
    int m_Size;
    BufferUsage m_Usage;
    GLenum m_GLUsage;
    bool m_HasStorage = false;
    bool m_MappedReadOnly = false;
    uint32_t m_StorageFrame = 0;
    uint32_t m_UpdateFrame = 0;
    uint32_t m_LastRenderFrame = 0;
};

// The process-wide pool; used only on the thread that owns the GL context.
class BufferManagerGLES
{
public:
    BufferManagerGLES() = default;
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    DataBufferGLES* AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear);
    void ReleaseBuffer(DataBufferGLES* buffer);
    // Once per frame, at its end.
    void AdvanceFrame();
    // The GL context was lost: pooled buffers are freed without deleting their GL names.
    void InvalidateAll();
    // Destroys every pooled buffer.
    void Clear();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    // True while a draw of a frame the GPU has not finished may read the buffer.
    bool IsInUseByGPU(const DataBufferGLES& buffer) const;
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount() const;
    size_t GetFenceCount() const { return m_Fences.size(); }

private:
    void UpdateLiveSetFromPending();
    void PruneFreeBuffers();
    void Destroy(DataBufferGLES* buffer);
    void InsertFree(DataBufferGLES* buffer);

    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };

    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[DataBufferGLES::kBufferUsageCount];
    std::vector<Fence> m_Fences;
};

BufferManagerGLES& GetBufferManagerGLES();
void ReleaseBufferManagerGLES();
bool BufferUpdateCausesStallGLES(const DataBufferGLES& buffer);

// The uniform buffers of the active GPU program.
class ConstantBuffersGLES
{
public:
    ConstantBuffersGLES() = default;
    ~ConstantBuffersGLES() { Clear(); }
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    void SetCBInfo(int nameID, int size);
    int FindAndBindCB(int nameID, int bindIndex, int size);
    // No buffer keeps a binding point: the program made active binds its own blocks again.
    void ResetBindings();
    void SetCBConstant(int index, int offset, const void* data, int size);
    void UpdateBuffers();
    void RecordRender();
    void Clear();

    size_t GetCount() const { return m_Keys.size(); }
    bool IsDirty(int index) const { return m_Buffers[(size_t)index].dirty; }
    DataBufferGLES* GetBuffer(int index) const { return m_Buffers[(size_t)index].buffer; }
    int GetBindIndex(int index) const { return m_Buffers[(size_t)index].bindIndex; }

private:
    static uint32_t Key(int nameID, int size) { return ((uint32_t)nameID & 0xFFFFu) | ((uint32_t)size << 16); }

    struct ConstBuffer
    {
        std::vector<uint8_t> shadow;
        DataBufferGLES* buffer = nullptr;
        int16_t bindIndex = -1;
        bool dirty = true;
    };
    std::vector<uint32_t> m_Keys;
    std::vector<ConstBuffer> m_Buffers;
};
