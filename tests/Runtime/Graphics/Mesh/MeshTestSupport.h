#pragma once
// Helpers shared by the mesh tests: layouts and component access of vertex blocks.

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace meshtest
{
using serializetest::LogRecorder;

inline uint32_t Bit(int channel) { return 1u << channel; }

// A layout where every channel is the given format and dimension.
inline VertexChannelsLayout UniformLayout(uint8_t format, uint8_t dimension)
{
    VertexChannelsLayout layout;
    for (ChannelFormatDimension& c : layout.channels)
        c = {format, dimension};
    return layout;
}

// The default layout with one channel changed.
inline VertexChannelsLayout DefaultWith(int channel, uint8_t format, uint8_t dimension)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[channel] = {format, dimension};
    return layout;
}

template <class T>
T ReadAt(const VertexData& v, int channel, unsigned vertex, unsigned component = 0)
{
    T value;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(v.MakeStrideIterator<uint8_t>(ShaderChannel(channel), vertex).GetPointer());
    std::memcpy(&value, p + component * sizeof(T), sizeof(T));
    return value;
}

template <class T>
void WriteAt(VertexData& v, int channel, unsigned vertex, unsigned component, T value)
{
    uint8_t* p = v.MakeStrideIterator<uint8_t>(ShaderChannel(channel), vertex).GetPointer();
    std::memcpy(p + component * sizeof(T), &value, sizeof(T));
}
} // namespace meshtest
