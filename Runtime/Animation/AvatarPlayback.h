#pragma once
// AvatarPlayback: an animator's recorded frames. Each frame holds one-block copies (relocatable
// blobs) of the avatar memory and of the controller memory, stamped with the accumulated recording
// time. A bounded recording keeps its frames in a ring and drops the oldest when full; frame count
// 0 (or below) records without limit. Main thread only.

#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/Serialize/Blobification/BlobCopyPlan.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct AvatarFrame
{
    arkimo::animation::AvatarMemory* m_AvatarMemory = nullptr;         // 16-byte aligned blob
    arkimo::animation::ControllerMemory* m_ControllerMemory = nullptr; // blob, or null
    size_t m_AvatarMemorySize = 0;
    size_t m_ControllerMemorySize = 0;
    float m_Time = 0.0f;
};

class AvatarPlayback
{
public:
    static constexpr int kMaxFrameCount = 10000;

    explicit AvatarPlayback(MemLabelIdentifier label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Drops every frame; a ring of min(frameCount, 10000) slots, or unbounded for frameCount <= 0.
    void Init(int frameCount);
    void Clear();
    // A frame at the cursor frame's time plus deltaTime (0 for the first), after the cursor.
    void RecordFrame(float deltaTime, const arkimo::animation::AvatarMemory& avatar,
                     const arkimo::animation::ControllerMemory* controller);
    // The cursor moves to the last frame not later than time (the first frame for earlier times);
    // the outputs get its blobs and the answer is its time. 0 and the outputs untouched when
    // nothing is recorded.
    float PlayFrame(float time, arkimo::animation::AvatarMemory*& avatar,
                    arkimo::animation::ControllerMemory*& controller);

    // -1.0 while nothing is recorded.
    float CursorTime() const { return TimeAt(m_CursorIndex); }
    float StartTime() const { return TimeAt(m_StartIndex); }
    float StopTime() const { return TimeAt(m_StopIndex); }

    int GetRingSize() const { return m_FrameCount; }
    int GetStartIndex() const { return m_StartIndex; }
    int GetStopIndex() const { return m_StopIndex; }
    int GetCursorIndex() const { return m_CursorIndex; }
    const std::vector<AvatarFrame>& GetFrames() const { return m_Frames; }

    // An object's blob in a 16-byte aligned block of the allocator (null when it fails).
    template <class T>
    static T* MakeBlob(T& object, arkimo::memory::Allocator& alloc, size_t& size);
    // The object's blob written into `blob` (emptied first, its capacity kept); false when it fails.
    template <class T>
    static bool WriteBlob(T& object, BlobWrite::container& blob);

private:
    float TimeAt(int index) const
    {
        return index >= 0 && size_t(index) < m_Frames.size() ? m_Frames[size_t(index)].m_Time : -1.0f;
    }
    void FreeFrame(AvatarFrame& frame);
    // A 16-byte aligned blob written by the plan: into `reuse` when it is non-null (a block of the
    // same size), else a new block; null when allocating fails.
    void* CopyBlob(const BlobCopyPlan& plan, void* reuse);

    std::vector<AvatarFrame> m_Frames;
    int m_FrameCount = -1; // -1 before Init, 0 unbounded, else the ring's slots
    int m_StartIndex = -1;
    int m_StopIndex = -1;
    int m_CursorIndex = -1;
    arkimo::memory::ArkimoAllocator m_Allocator;
    // The memories' blob layouts between frames: a frame is written by bulk copies while the
    // layout holds, and recording allocates no scratch memory.
    BlobCopyPlan m_AvatarPlan, m_ControllerPlan;
};

template <class T>
bool AvatarPlayback::WriteBlob(T& object, BlobWrite::container& blob)
{
    blob.clear_dealloc_none();
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(object, "Base");
    return !write.HasError() && !blob.empty();
}

template <class T>
T* AvatarPlayback::MakeBlob(T& object, arkimo::memory::Allocator& alloc, size_t& size)
{
    BlobWrite::container blob;
    if (!WriteBlob(object, blob))
        return nullptr;
    void* block = alloc.Allocate(blob.size(), 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, blob.data(), blob.size());
    size = blob.size();
    return static_cast<T*>(block);
}
