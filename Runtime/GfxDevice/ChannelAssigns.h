#pragma once
// Which mesh channel feeds which vertex input of a program.

#include <cstdint>
#include <string>

enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
};

// Program inputs: 0 position, 1 colour, 2 normal, 4-11 texture coordinates 0-7, 12-27 generic
// attributes 0-15.
enum VertexComponent : int32_t
{
    kVertexCompNone = -1,
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord0 = 4,
    kVertexCompAttrib0 = 12,
    kVertexCompCount = 28,
};

extern const char* const kShaderChannelName[8];

class ChannelAssigns
{
public:
    ChannelAssigns();

    // Binds source to target (unless target is -1); the source is marked read in every case.
    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    ShaderChannel GetSourceForTarget(VertexComponent target) const { return ShaderChannel(m_Channels[target]); }
    bool IsEmpty() const { return m_TargetMap == 0; }

    bool operator==(const ChannelAssigns& o) const;
    bool operator!=(const ChannelAssigns& o) const { return !(*this == o); }

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kVertexCompCount];
};

// The channel of a name compared without case ("TexCoord1" and "texcoord1" are channel 4); -1 when none.
ShaderChannel GetShaderChannelFromName(const std::string& name);
