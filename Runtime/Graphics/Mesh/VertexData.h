#pragma once
// VertexData: one block of per-vertex attributes, up to 8 channels in up to 4 streams. Channels of
// a stream are interleaved in channel order without gaps; streams start on 16-byte boundaries; the
// block is 32-byte aligned with 16 spare bytes past its end and zero-filled when made.
//
//   VertexData v;
//   v.Resize(3, (1 << kShaderChannelVertex) | (1 << kShaderChannelColor));
//   StrideIterator<Vector3f> p = v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class RemapPPtrTransfer;

namespace VertexLayouts
{
extern const VertexStreamsLayout kVertexStreamsDefault;             // {0xFF, 0, 0, 0}
extern const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit; // {0x83, 0x7C, 0, 0}
extern const VertexChannelsLayout kVertexChannelsDefault;
}

enum : uint32_t
{
    kTexCoordShaderChannelsMask = 0x78,
};

// A pointer into interleaved data that steps by a byte stride.
template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, size_t stride) : m_Data(static_cast<uint8_t*>(data)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Data); }
    T* operator->() const { return reinterpret_cast<T*>(m_Data); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(m_Data + i * m_Stride); }
    StrideIterator& operator++()
    {
        m_Data += m_Stride;
        return *this;
    }
    StrideIterator operator+(size_t n) const { return StrideIterator(m_Data + n * m_Stride, m_Stride); }
    bool operator==(const StrideIterator& o) const { return m_Data == o.m_Data; }
    bool operator!=(const StrideIterator& o) const { return m_Data != o.m_Data; }

    T* GetPointer() const { return reinterpret_cast<T*>(m_Data); }
    size_t GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Data == nullptr; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Stride = 0;
};

class VertexDataInfo
{
public:
    // Lays out the channel set (current & ~remove) | add in the streams layout; channels in add
    // take their format from channelsLayout, the others keep theirs. Touches no memory.
    void UpdateStreams(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels = 0,
                       const VertexStreamsLayout& streams = VertexLayouts::kVertexStreamsDefault,
                       const VertexChannelsLayout& channels = VertexLayouts::kVertexChannelsDefault);

    VertexChannelsLayout GetChannelsLayout() const;
    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsInfo GetChannelsInfo() const;
    // Describes caller-owned memory holding one tightly packed channel.
    void SetAsSingleChannel(void* data, unsigned vertexCount, ShaderChannel channel, ChannelFormatDimension format);

    template <class T>
    StrideIterator<T> MakeStrideIterator(ShaderChannel channel, unsigned vertexIndex = 0) const
    {
        if (channel == kShaderChannelNone || m_Data == nullptr || !m_Channels[channel].IsValid())
            return StrideIterator<T>(nullptr, 1);
        const ChannelInfo& c = m_Channels[channel];
        const StreamInfo& s = m_Streams[c.stream];
        return StrideIterator<T>(m_Data + s.offset + size_t(vertexIndex) * s.stride + c.offset, s.stride);
    }

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    bool HasChannel(int channel) const { return m_Channels[channel].IsValid(); }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    unsigned GetVertexCount() const { return m_VertexCount; }
    unsigned GetVertexSize() const { return m_VertexSize; }
    unsigned GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }

protected:
    // UpdateStreams, returning the end of the last stream without truncating it to 32 bits.
    uint64_t LayOut(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels,
                    const VertexStreamsLayout& streams, const VertexChannelsLayout& channels);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

class VertexData : public VertexDataInfo
{
public:
    VertexData() = default;
    // A copy holding only the source's channels of the mask, in the source's streams and formats.
    VertexData(const VertexData& source, uint32_t channels);
    struct LayoutOnly
    {
    };
    // The source's layout and vertex count without memory: to be resized before it is read.
    VertexData(const VertexData& source, LayoutOnly);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Changes vertex count and channel set, keeping what survives; new vertices and channels are zero.
    void Resize(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels = 0,
                const VertexStreamsLayout& streams = VertexLayouts::kVertexStreamsDefault,
                const VertexChannelsLayout& channels = VertexLayouts::kVertexChannelsDefault);
    void Swap(VertexData& other);
    // Frees the memory; the layout stays.
    void Deallocate();
    // Byte-swaps the Float and Float16 components in place.
    void SwapEndianess();

    // size + 16 bytes, 32-byte aligned, zero-filled, label "VertexData".
    static uint8_t* AllocateMemory(size_t size);
    static void FreeMemory(void* memory);

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Lays out the channel records read from a file (8, 6 or 0 of them). Returns false, with an
    // error, when the records cannot describe a block; the data is then left empty.
    bool ReadLayout(const ChannelInfo* records, size_t recordCount);
    // Takes the stored byte count: allocates it when it matches the layout or the layout has no
    // channel, else logs an error and leaves the data empty. Returns the memory to read into (null:
    // skip the bytes).
    uint8_t* AcceptStoredSize(unsigned byteCount);
    void MakeEmpty();

    uint64_t m_LayoutSize = 0; // the 64-bit end of the layout read last
};

void swap(VertexData& a, VertexData& b);

// Copies the masked channels of vertexCount vertices between two layouts, converting formats.
void CopyChannels(unsigned vertexCount, uint32_t channels, const StreamInfo* srcStreams,
                  const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                  const ChannelInfo* dstChannels, uint8_t* dstData);
void CopyVertexDataChannels(unsigned vertexCount, uint32_t channels, const VertexDataInfo& source,
                            VertexDataInfo& destination);
// 0xFF bytes for colour (opaque white), 0 for the other channels.
void ClearVertexDataChannels(unsigned firstVertex, unsigned vertexCount, uint32_t channels, VertexDataInfo& info);
unsigned CalculateVertexSize(uint32_t channels, const VertexChannelsLayout& layout, uint32_t* offsets = nullptr);
// Lays the mask out interleaved in stream 0; records outside the mask are untouched. Returns the stride.
unsigned BuildSingleStreamChannelInfo(uint32_t channels, const VertexChannelsLayout& layout, ChannelInfo* out);
unsigned BuildSingleStreamChannelInfo(uint32_t channelsA, const VertexChannelsLayout& layoutA, uint32_t channelsB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo* out);

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;
    else
    {
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kTransferMetaFlag0x1);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kTransferMetaFlag0x1);

        dynamic_array<ChannelInfo> records(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            records.assign(m_Channels, m_Channels + kShaderChannelCount);
        transfer.Transfer(records, "m_Channels", kTransferMetaFlag0x1);
        bool layoutValid = true;
        if constexpr (TransferFunction::IsReading())
            layoutValid = ReadLayout(records.data(), records.size());

        unsigned byteCount = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&byteCount, "m_DataSize", kTransferMetaFlag0x1);
        uint8_t* target = m_Data;
        if constexpr (TransferFunction::IsReading())
        {
            bool fieldRead = true;
            if constexpr (requires { transfer.DidReadLastProperty(); })
                fieldRead = transfer.DidReadLastProperty();
            target = nullptr;
            if (!layoutValid)
                MakeEmpty();
            else if (fieldRead)
                target = AcceptStoredSize(byteCount);
            else
                Deallocate(); // no stored block: no memory rather than memory of another layout
        }
        transfer.TransferTypelessData(byteCount, target);
    }
}
