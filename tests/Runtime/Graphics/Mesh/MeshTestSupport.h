#pragma once
// Helpers shared by the mesh tests: a log recorder and byte helpers for vertex blocks.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace meshtest
{
// Records every logged message while alive.
class LogRecorder
{
public:
    LogRecorder()
    {
        Messages().clear();
        GlobalCallbacks::Get().logMessage.Register(&Record);
    }
    ~LogRecorder() { GlobalCallbacks::Get().logMessage.Unregister(&Record); }

    const std::vector<std::string>& Lines() const { return Messages(); }
    size_t Count(const std::string& text) const
    {
        return size_t(std::count_if(Messages().begin(), Messages().end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; }));
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void Record(const std::string& message, const std::string&, int, bool) { Messages().push_back(message); }
};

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
