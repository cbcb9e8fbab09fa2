#include "Runtime/arkimo/animation/Clip.h"

#include "Runtime/arkimo/math/Float4.h"
#include "Runtime/arkimo/memory/BlobBuilder.h"
#include "Runtime/Logging/LogAssert.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace arkimo
{
namespace animation
{
namespace
{
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

inline float WordAsFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

inline float EvaluateSegment(const SegmentCacheEntry& e, float time)
{
    const float x = time - e.time;
    return ((e.a * x + e.b) * x + e.c) * x + e.d;
}

bool ValidateStream(const StreamedClip& clip, const memory::BlobExtent& extent)
{
    const uint32_t* words = clip.data.Get();
    if (!extent.HoldsArray(words, clip.dataSize, 4))
    {
        ErrorString("Clip: the streamed data lies outside the clip");
        return false;
    }
    // A clip without streamed curves never seeks.
    if (clip.curveCount == 0 && clip.dataSize == 0)
        return true;
    uint32_t w = 0;
    float previous = -std::numeric_limits<float>::infinity();
    bool closed = false;
    while (w < clip.dataSize)
    {
        if (clip.dataSize - w < kFrameHeaderWords)
        {
            ErrorString("Clip: a streamed frame runs past the data");
            return false;
        }
        const float time = WordAsFloat(words[w]);
        const uint32_t keys = words[w + 1];
        w += kFrameHeaderWords;
        if (keys > (clip.dataSize - w) / kKeyWords)
        {
            ErrorString("Clip: a streamed frame's key count runs past the data");
            return false;
        }
        if (std::isnan(time) || time < previous)
        {
            ErrorString("Clip: the streamed frames are not in time order");
            return false;
        }
        for (uint32_t k = 0; k < keys; k++, w += kKeyWords)
            if (words[w] >= clip.curveCount)
            {
                ErrorString("Clip: a streamed key names a curve beyond the streamed curves");
                return false;
            }
        previous = time;
        if (std::isinf(time))
        {
            closed = w == clip.dataSize;
            break;
        }
    }
    if (!closed)
    {
        ErrorString("Clip: the stream does not end with its final frame");
        return false;
    }
    return true;
}

bool ValidateDense(const DenseClip& clip, const memory::BlobExtent& extent)
{
    if (!extent.HoldsArray(clip.m_SampleArray.Get(), clip.m_SampleArraySize, 4))
    {
        ErrorString("Clip: the dense samples lie outside the clip");
        return false;
    }
    if (clip.m_CurveCount == 0)
        return true;
    if (clip.m_FrameCount < 1)
    {
        ErrorString("Clip: a dense clip with curves has no rows");
        return false;
    }
    if (uint64_t(clip.m_FrameCount) * clip.m_CurveCount != clip.m_SampleArraySize)
    {
        ErrorString("Clip: the dense sample count is not frames times curves");
        return false;
    }
    return true;
}
}

bool CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc)
{
    memory.m_SegmentCache = nullptr;
    if (clip.curveCount > 0)
    {
        memory.m_SegmentCache = alloc.ConstructArray<SegmentCacheEntry>(clip.curveCount, 4);
        if (memory.m_SegmentCache == nullptr)
            return false;
        std::memset(static_cast<void*>(memory.m_SegmentCache), 0, sizeof(SegmentCacheEntry) * clip.curveCount);
    }
    memory.m_SegmentCount = int32_t(clip.curveCount);
    memory.m_LastTime = -std::numeric_limits<float>::infinity();
    memory.m_NextFrameOffset = 0;
    return true;
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory.m_SegmentCache);
    memory.m_SegmentCache = nullptr;
}

// The arrays take an alignment of 4; the memory and output structures hold pointers and take theirs
// (8 on 64-bit hosts).
ClipMemory* CreateClipMemory(const Clip* clip, int32_t count, memory::Allocator& alloc)
{
    ClipMemory* memory = alloc.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    const int64_t constants = int64_t(count) - GetStreamedCurveCount(*clip) - GetDenseCurveCount(*clip);
    const int64_t available = GetConstantCurveCount(*clip);
    memory->m_ConstantSampleCount = int32_t(constants < 0 ? 0 : constants > available ? available : constants);
    if (!CreateStreamedClipMemory(clip->m_StreamedClip, memory->m_StreamedClipCache, alloc))
    {
        alloc.Deallocate(memory);
        return nullptr;
    }
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, alloc);
    alloc.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& alloc)
{
    return CreateClipOutput(int32_t(GetCurveCount(*clip)), alloc);
}

ClipOutput* CreateClipOutput(int32_t count, memory::Allocator& alloc)
{
    ClipOutput* output = alloc.Construct<ClipOutput>();
    if (output == nullptr)
        return nullptr;
    if (count > 0)
    {
        output->m_Values = alloc.ConstructArray<float>(size_t(count), 4);
        if (output->m_Values == nullptr)
        {
            alloc.Deallocate(output);
            return nullptr;
        }
        std::memset(output->m_Values, 0, sizeof(float) * size_t(count));
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_Values);
    alloc.Deallocate(output);
}

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    // The closing frame's +infinity is never consumed: a time beyond every finite one stops before it.
    if (time > FLT_MAX)
        time = FLT_MAX;
    if (time == memory.m_LastTime)
        return;
    if (time < memory.m_LastTime)
    {
        memory.m_LastTime = -std::numeric_limits<float>::infinity();
        memory.m_NextFrameOffset = 0;
    }
    const uint32_t* words = clip.data.Get();
    uint32_t w = uint32_t(memory.m_NextFrameOffset) / 4;
    SegmentCacheEntry* cache = memory.m_SegmentCache;
    for (;;)
    {
        const float frameTime = WordAsFloat(words[w]);
        if (!(frameTime <= time))
            break;
        const uint32_t keys = words[w + 1];
        const uint32_t* key = words + w + kFrameHeaderWords;
        for (uint32_t k = 0; k < keys; k++, key += kKeyWords)
        {
            SegmentCacheEntry& e = cache[key[0]];
            e.time = frameTime;
            e.a = WordAsFloat(key[1]);
            e.b = WordAsFloat(key[2]);
            e.c = WordAsFloat(key[3]);
            e.d = WordAsFloat(key[4]);
        }
        w += kFrameHeaderWords + kKeyWords * keys;
    }
    memory.m_LastTime = time;
    memory.m_NextFrameOffset = int32_t(w * 4);
}

void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* values)
{
    SeekClip(clip, memory, time);
    const SegmentCacheEntry* cache = memory.m_SegmentCache;
    const uint32_t count = clip.curveCount;
    uint32_t i = 0;
    // Four curves at a time; each lane is the scalar evaluation's own sequence of operations.
    const math::float4 t(time);
    for (; i + 4 <= count; i += 4)
    {
        const SegmentCacheEntry* e = cache + i;
        const math::float4 x = t - math::float4(e[0].time, e[1].time, e[2].time, e[3].time);
        const math::float4 a(e[0].a, e[1].a, e[2].a, e[3].a);
        const math::float4 b(e[0].b, e[1].b, e[2].b, e[3].b);
        const math::float4 c(e[0].c, e[1].c, e[2].c, e[3].c);
        const math::float4 d(e[0].d, e[1].d, e[2].d, e[3].d);
        const math::float4 v = ((a * x + b) * x + c) * x + d;
        values[i] = v.x;
        values[i + 1] = v.y;
        values[i + 2] = v.z;
        values[i + 3] = v.w;
    }
    for (; i < count; i++)
        values[i] = EvaluateSegment(cache[i], time);
}

float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, int32_t index, float time)
{
    SeekClip(clip, memory, time);
    return EvaluateSegment(memory.m_SegmentCache[index], time);
}

void PrepareBlendValues(const DenseClip& clip, float time, const float*& left, const float*& right, float& blend)
{
    const float t = (time - clip.m_BeginTime) * clip.m_SampleRate;
    float integral;
    blend = std::modf(t, &integral);
    // Rows are clamped while still a float, so any time (a not-a-number one included) selects a row.
    const float last = float(clip.m_FrameCount - 1);
    const float i0 = integral > 0.0f ? (integral < last ? integral : last) : 0.0f;
    const float next = integral + 1.0f;
    const float i1 = next > 0.0f ? (next < last ? next : last) : 0.0f;
    left = clip.m_SampleArray.Get() + size_t(i0) * clip.m_CurveCount;
    right = clip.m_SampleArray.Get() + size_t(i1) * clip.m_CurveCount;
}

void SampleClip(const DenseClip& clip, float time, float* values)
{
    const float* left;
    const float* right;
    float f;
    PrepareBlendValues(clip, time, left, right, f);
    for (uint32_t k = 0; k < clip.m_CurveCount; k++)
        values[k] = left[k] + (right[k] - left[k]) * f;
}

float SampleClipAtIndex(const DenseClip& clip, int32_t index, float time)
{
    const float* left;
    const float* right;
    float f;
    PrepareBlendValues(clip, time, left, right, f);
    return left[index] + (right[index] - left[index]) * f;
}

void SampleClip(const ConstantClip& clip, int32_t count, float* values)
{
    if (count > 0)
        std::memcpy(values, clip.data.Get(), sizeof(float) * size_t(count));
}

float SampleClipAtIndex(const ConstantClip& clip, int32_t index)
{
    return clip.data[size_t(index)];
}

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    float* destination = output.m_Values;
    const uint32_t s = GetStreamedCurveCount(clip);
    if (s > 0)
    {
        SampleClip(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, destination);
        destination += s;
    }
    const uint32_t d = GetDenseCurveCount(clip);
    if (d > 0)
    {
        SampleClip(clip.m_DenseClip, input.m_Time, destination);
        destination += d;
    }
    if (memory.m_ConstantSampleCount != 0)
        SampleClip(clip.m_ConstantClip, memory.m_ConstantSampleCount, destination);
}

float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, int32_t index)
{
    const int32_t s = int32_t(GetStreamedCurveCount(clip));
    if (index < s)
        return SampleClipAtIndex(clip.m_StreamedClip, memory.m_StreamedClipCache, index, input.m_Time);
    const int32_t rest = index - s;
    const int32_t d = int32_t(GetDenseCurveCount(clip));
    if (rest < d)
        return SampleClipAtIndex(clip.m_DenseClip, rest, input.m_Time);
    return SampleClipAtIndex(clip.m_ConstantClip, rest - d);
}

bool ValidateClip(const Clip& clip, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&clip, 1, sizeof(Clip), 4))
    {
        ErrorString("Clip: the clip lies outside its data");
        return false;
    }
    if (uint64_t(GetStreamedCurveCount(clip)) + GetDenseCurveCount(clip) + GetConstantCurveCount(clip) > INT32_MAX)
    {
        ErrorString("Clip: it has more curves than an output can number");
        return false;
    }
    if (!ValidateStream(clip.m_StreamedClip, extent) || !ValidateDense(clip.m_DenseClip, extent))
        return false;
    if (!extent.HoldsArray(clip.m_ConstantClip.data.Get(), clip.m_ConstantClip.dataSize, 4))
    {
        ErrorString("Clip: the constant values lie outside the clip");
        return false;
    }
    if (const ValueArrayConstant* binding = clip.m_Binding.Get())
    {
        if (!extent.Holds(binding, 1, sizeof(ValueArrayConstant), 4))
        {
            ErrorString("Clip: the binding lies outside the clip");
            return false;
        }
        if (!ValidateValueArrayConstant(*binding, extent))
            return false;
    }
    return true;
}

Clip* BuildClip(const ClipDescription& desc, memory::Allocator& alloc, size_t* blobSize)
{
    memory::BlobSizer size;
    size.Add<Clip>();
    size.Add<uint32_t>(desc.streamedWordCount);
    size.Add<float>(desc.denseSampleCount);
    size.Add<float>(desc.constantCount);
    if (desc.bindingCount > 0)
    {
        size.Add<ValueArrayConstant>();
        size.Add<ValueConstant>(desc.bindingCount);
    }
    memory::BlobBuilder blob(alloc, size.Size());
    Clip* clip = blob.New<Clip>();
    if (clip != nullptr)
    {
        clip->m_StreamedClip.dataSize = desc.streamedWordCount;
        clip->m_StreamedClip.curveCount = desc.streamedCurveCount;
        blob.Link(clip->m_StreamedClip.data, blob.CopyArray(desc.streamedWords, desc.streamedWordCount));
        DenseClip& dense = clip->m_DenseClip;
        dense.m_FrameCount = desc.denseFrameCount;
        dense.m_CurveCount = desc.denseCurveCount;
        dense.m_SampleRate = desc.denseSampleRate;
        dense.m_BeginTime = desc.denseBeginTime;
        dense.m_SampleArraySize = desc.denseSampleCount;
        blob.Link(dense.m_SampleArray, blob.CopyArray(desc.denseSamples, desc.denseSampleCount));
        clip->m_ConstantClip.dataSize = desc.constantCount;
        blob.Link(clip->m_ConstantClip.data, blob.CopyArray(desc.constants, desc.constantCount));
        if (desc.bindingCount > 0)
        {
            ValueArrayConstant* binding = blob.New<ValueArrayConstant>();
            if (binding != nullptr)
            {
                binding->m_Count = desc.bindingCount;
                blob.Link(binding->m_ValueArray, blob.CopyArray(desc.bindings, desc.bindingCount));
                blob.Link(clip->m_Binding, binding);
            }
        }
    }
    if (blob.Failed() || clip == nullptr || !ValidateClip(*clip, memory::BlobExtent(blob.Block(), blob.Size())))
    {
        if (blob.Failed())
            ErrorString("Clip: the clip could not be laid out");
        alloc.Deallocate(blob.Block());
        return nullptr;
    }
    if (blobSize != nullptr)
        *blobSize = blob.Size();
    return clip;
}

void DestroyClip(Clip* clip, memory::Allocator& alloc)
{
    alloc.Deallocate(clip);
}
}

namespace dynamics
{
void ScalDamp::Evaluate(float value, float deltaTime)
{
    const float dt = std::fabs(deltaTime);
    if (m_DampTime > 0.0f)
        m_Value = m_Value + (value - m_Value) * dt / (m_DampTime + dt);
    else
        m_Value = value;
}
}
}
