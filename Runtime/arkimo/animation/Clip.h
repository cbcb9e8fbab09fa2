#pragma once
// Clip constants and their sampling. A clip's curves are numbered streamed first (0 to S−1), then
// dense (S to S+D−1), then constant (S+D to S+D+C−1).
//
//  - Streamed: cubic segments in one time-ordered stream of word-aligned frames {time, key count K,
//    K keys of {curve index, a, b, c, d}}, ending with a frame of time +infinity. A seek reads only
//    the frames crossed since the last one; a backward seek rereads from the start.
//  - Dense: m_FrameCount rows of m_CurveCount samples, m_SampleRate rows a second from m_BeginTime.
//  - Constant: one value a curve.
//
// The sampling functions trust the constant: ValidateClip checks a loaded or built one once
// (BuildClip does it before handing the constant out).

#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
struct StreamedClip
{
    uint32_t dataSize = 0; // in words
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// One curve's segment in force: {start time, a, b, c, d}.
struct SegmentCacheEntry
{
    float time, a, b, c, d;
};

struct StreamedClipMemory
{
    SegmentCacheEntry* m_SegmentCache = nullptr;
    int32_t m_SegmentCount = 0;
    float m_LastTime = 0.0f;
    int32_t m_NextFrameOffset = 0; // bytes into the stream
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    int32_t m_ConstantSampleCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
};

struct ClipInput
{
    float m_Time = 0.0f;
};

inline uint32_t GetStreamedCurveCount(const Clip& clip) { return clip.m_StreamedClip.curveCount; }
inline uint32_t GetDenseCurveCount(const Clip& clip) { return clip.m_DenseClip.m_CurveCount; }
inline uint32_t GetConstantCurveCount(const Clip& clip) { return clip.m_ConstantClip.dataSize; }
inline uint32_t GetCurveCount(const Clip& clip)
{
    return GetStreamedCurveCount(clip) + GetDenseCurveCount(clip) + GetConstantCurveCount(clip);
}

// count: the curves the caller samples, S + D up to all of them; the constant share is clamped to
// 0 … C. Null when memory runs out.
ClipMemory* CreateClipMemory(const Clip* clip, int32_t count, memory::Allocator& alloc);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc);
bool CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(int32_t count, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, int32_t index);

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* values);
float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, int32_t index, float time);
void SampleClip(const DenseClip& clip, float time, float* values);
float SampleClipAtIndex(const DenseClip& clip, int32_t index, float time);
void PrepareBlendValues(const DenseClip& clip, float time, const float*& left, const float*& right, float& blend);
void SampleClip(const ConstantClip& clip, int32_t count, float* values);
float SampleClipAtIndex(const ConstantClip& clip, int32_t index);

// The one-time check of a clip constant lying in extent (the clip structure included): a stream of
// whole frames in non-decreasing time that ends with a frame of time +infinity, key curve indices
// below S; a dense table of frames × curves samples with at least one row when it has curves; the
// constant values and the binding inside the extent. Logs the reason and returns false otherwise.
bool ValidateClip(const Clip& clip, const memory::BlobExtent& extent);

// The clip's parts for BuildClip, copied into one block.
struct ClipDescription
{
    const uint32_t* streamedWords = nullptr;
    uint32_t streamedWordCount = 0;
    uint32_t streamedCurveCount = 0;
    const float* denseSamples = nullptr;
    uint32_t denseSampleCount = 0;
    int32_t denseFrameCount = 0;
    uint32_t denseCurveCount = 0;
    float denseSampleRate = 0.0f;
    float denseBeginTime = 0.0f;
    const float* constants = nullptr;
    uint32_t constantCount = 0;
    const ValueConstant* bindings = nullptr; // m_Binding when bindingCount > 0
    uint32_t bindingCount = 0;
};

// Lays the clip out in one block of alloc (the clip first) and validates it; null, with nothing
// kept, when it is malformed or memory runs out. *blobSize receives the block's size.
Clip* BuildClip(const ClipDescription& description, memory::Allocator& alloc, size_t* blobSize = nullptr);
// Frees a clip made by BuildClip; null does nothing.
void DestroyClip(Clip* clip, memory::Allocator& alloc);
}

namespace dynamics
{
struct ScalDamp
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    // Moves m_Value towards value: by (value − m_Value) × |dt| / (m_DampTime + |dt|), or at once
    // when the damp time is not above 0.
    void Evaluate(float value, float deltaTime);
};
}
}
