// Mutated vertex blocks read through the streamed transfer in both byte orders: no crash, and what
// is accepted is consistent (every channel and stream inside the block, memory for the stored size,
// copies and resizes inside both).

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <bool kSwap>
void ReadAndWalk(const dynamic_array<uint8_t>& bytes)
{
    VertexData v;
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    v.Transfer(reader);
    if (kSwap)
        v.SwapEndianess();
    if (v.GetDataPtr() == nullptr)
        return;
    // The memory holds the whole stored size, channels or not.
    uint8_t sum = 0;
    for (unsigned i = 0; i < v.GetDataSize(); ++i)
        sum = uint8_t(sum + v.GetDataPtr()[i]);
    volatile uint8_t keep = sum;
    (void)keep;
    // Every present channel of every vertex lies inside the block.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!v.HasChannel(c))
            continue;
        const ChannelInfo& ch = v.GetChannel(c);
        Check(ch.stream < kMaxVertexStreams && ch.format < kChannelFormatCount && ch.dimension <= 4);
        const StreamInfo& s = v.GetStream(ch.stream);
        const uint64_t end = uint64_t(s.offset) + uint64_t(v.GetVertexCount() - 1) * s.stride + ch.offset +
                             uint64_t(GetChannelFormatSize(ch.format)) * ch.dimension;
        Check(end <= v.GetDataSize());
    }
    // Copy the block into the default layout: the copy walks every vertex of every channel.
    VertexData copy;
    copy.Resize(v.GetVertexCount() < 4096 ? v.GetVertexCount() : 4096, v.GetChannelMask());
    CopyVertexDataChannels(copy.GetVertexCount(), v.GetChannelMask(), v, copy);
    // A masked copy and a resize read only what the layout holds.
    VertexData masked(v, 0x0Bu);
    v.Resize(copy.GetVertexCount(), 1u << kShaderChannelNormal, 1u << kShaderChannelColor);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Null = std::fopen("/dev/null", "w");
    static bool s_Quiet = (SetConsoleFile(s_Null), true);
    (void)s_Quiet;
    // Kept across runs so the allocator's pools stay in place instead of being made for every input.
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    static VertexData s_PoolKeeper;
    if (s_PoolKeeper.GetDataPtr() == nullptr)
        s_PoolKeeper.Resize(1, 1u << kShaderChannelVertex);
    bytes.assign(data, data + size);
    ReadAndWalk<false>(bytes);
    ReadAndWalk<true>(bytes);
    return 0;
}
