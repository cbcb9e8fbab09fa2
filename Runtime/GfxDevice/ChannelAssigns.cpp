#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

const char* const kShaderChannelName[8] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                           "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

ChannelAssigns::ChannelAssigns() : m_TargetMap(0), m_SourceMap(0) { std::memset(m_Channels, -1, sizeof(m_Channels)); }

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (target != kVertexCompNone && target >= 0 && target < kVertexCompCount)
    {
        m_Channels[target] = int8_t(source);
        m_TargetMap |= 1u << target;
    }
    if (source >= 0 && source < 32)
        m_SourceMap |= 1u << source;
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    if (target < 0 || target >= kVertexCompCount)
        return;
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = -1;
}

bool ChannelAssigns::operator==(const ChannelAssigns& o) const
{
    return m_TargetMap == o.m_TargetMap && m_SourceMap == o.m_SourceMap &&
           std::memcmp(m_Channels, o.m_Channels, sizeof(m_Channels)) == 0;
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (int i = 0; i < 8; ++i)
        if (upper == kShaderChannelName[i])
            return ShaderChannel(i);
    return kShaderChannelNone;
}
