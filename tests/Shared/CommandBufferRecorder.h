#pragma once
// A test-only recorder of rendering command buffers: typed calls append commands in the stored
// stream format (the kind word at a multiple of 4, the fixed record, and for the draw kinds the
// property block in the sheet's flat form). Raw appends make malformed streams.

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <vector>

namespace korvotest
{
class CommandBufferRecorder
{
public:
    typedef RenderCommandRecords::TargetIdentifier Target;

    explicit CommandBufferRecorder(RenderingCommandBuffer& buffer) : m_Stream(buffer.GetStream()) {}

    static Target TextureTarget(int instanceID) { return Target{instanceID, 0, -1}; }
    static Target BuiltinTarget(int type) { return Target{0, type, -1}; }
    static Target TemporaryTarget(int nameID) { return Target{0, 0, nameID}; }

    void DrawRenderer(int renderer, int material, int subMesh, int pass)
    {
        Command(kRenderCommandDrawRenderer, RenderCommandRecords::DrawRenderer{renderer, material, int16_t(subMesh),
                                                                               int16_t(pass)});
    }
    void DrawMesh(const Matrix4x4f& matrix, int mesh, int material, int subMesh, int pass,
                  const ShaderPropertySheet* block = nullptr)
    {
        RenderCommandRecords::DrawMesh r{};
        std::memcpy(r.matrix, matrix.m_Data, sizeof(r.matrix));
        r.mesh = mesh, r.material = material, r.subMesh = int16_t(subMesh), r.pass = int16_t(pass);
        r.propertyBlockSize = block != nullptr ? int32_t(block->GetSerializeSize()) : 0;
        Command(kRenderCommandDrawMesh, r);
        Block(block);
    }
    void DrawProcedural(const Matrix4x4f& matrix, int material, int pass, int topology, int vertexCount,
                        int instanceCount, const ShaderPropertySheet* block = nullptr)
    {
        RenderCommandRecords::DrawProcedural r{};
        std::memcpy(r.matrix, matrix.m_Data, sizeof(r.matrix));
        r.material = material, r.pass = pass, r.topology = topology, r.vertexCount = vertexCount;
        r.instanceCount = instanceCount;
        r.propertyBlockSize = block != nullptr ? int32_t(block->GetSerializeSize()) : 0;
        Command(kRenderCommandDrawProcedural, r);
        Block(block);
    }
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int material, int pass, int topology, int argsBuffer,
                                uint32_t argsOffset)
    {
        RenderCommandRecords::DrawProceduralIndirect r{};
        std::memcpy(r.matrix, matrix.m_Data, sizeof(r.matrix));
        r.material = material, r.pass = pass, r.topology = topology, r.argsBuffer = argsBuffer;
        r.argsOffset = argsOffset;
        Command(kRenderCommandDrawProceduralIndirect, r);
    }
    void SetRenderTarget(const Target& target, int mipLevel = 0, int cubeFace = -1)
    {
        Command(kRenderCommandSetRenderTarget, RenderCommandRecords::SetRenderTarget{target, mipLevel, cubeFace});
    }
    void SetRenderTargets(const std::vector<Target>& colors, const Target& depth, int mipLevel = 0, int cubeFace = -1)
    {
        RenderCommandRecords::SetRenderTargetMulti r{};
        r.colorCount = int32_t(colors.size());
        for (size_t i = 0; i < colors.size() && i < 8; ++i)
        {
            r.colorTextures[i] = colors[i].texture;
            r.colorBuiltinTypes[i] = colors[i].builtinType;
            r.colorNameIDs[i] = colors[i].nameID;
        }
        r.depth = depth, r.mipLevel = mipLevel, r.cubeFace = cubeFace;
        Command(kRenderCommandSetRenderTargetMulti, r);
    }
    void Blit(const Target& source, const Target& destination, int material = 0, int pass = -1)
    {
        Command(kRenderCommandBlit, RenderCommandRecords::Blit{source, destination, material, int16_t(pass), 0});
    }
    void ClearRenderTarget(const ColorRGBAf& color, unsigned flags, float depth, unsigned stencil)
    {
        Command(kRenderCommandClearRenderTarget,
                RenderCommandRecords::ClearRenderTarget{{color.r, color.g, color.b, color.a}, flags, depth, stencil});
    }
    void GetTemporaryRT(int nameID, int width, int height, int format = 0, int depthFormat = 0, int filterMode = 1,
                        int readWrite = 0, int antiAliasing = 1)
    {
        Command(kRenderCommandGetTempRT, RenderCommandRecords::GetTempRT{nameID, width, height, format, depthFormat,
                                                                         filterMode, readWrite, antiAliasing});
    }
    void ReleaseTemporaryRT(int nameID) { Command(kRenderCommandReleaseTempRT, RenderCommandRecords::ReleaseTempRT{nameID}); }
    void SetGlobalFloat(int nameID, float value)
    {
        Command(kRenderCommandSetGlobalFloat, RenderCommandRecords::SetGlobalFloat{nameID, value});
    }
    void SetGlobalVector(int nameID, const Vector4f& v)
    {
        Command(kRenderCommandSetGlobalVector, RenderCommandRecords::SetGlobalVector{nameID, {v.x, v.y, v.z, v.w}});
    }
    void SetGlobalMatrix(int nameID, const Matrix4x4f& m)
    {
        RenderCommandRecords::SetGlobalMatrix r{};
        r.nameID = nameID;
        std::memcpy(r.value, m.m_Data, sizeof(r.value));
        Command(kRenderCommandSetGlobalMatrix, r);
    }
    void SetGlobalTexture(int nameID, const Target& texture)
    {
        Command(kRenderCommandSetGlobalTexture, RenderCommandRecords::SetGlobalTexture{nameID, texture});
    }
    void SetShadowSamplingMode(const Target& shadowMap, int mode)
    {
        Command(kRenderCommandSetShadowSamplingMode, RenderCommandRecords::SetShadowSamplingMode{shadowMap, mode});
    }
    void IssuePluginEvent(uint32_t callback, int eventID)
    {
        Command(kRenderCommandIssuePluginEvent, RenderCommandRecords::IssuePluginEvent{callback, eventID});
    }
    // A bare word (an unknown kind, or the start of a truncated command).
    void Word(int32_t value) { Append(&value, sizeof(value)); }

private:
    template <class Record>
    void Command(int32_t kind, const Record& record)
    {
        Align();
        Append(&kind, sizeof(kind));
        Append(&record, sizeof(record));
    }
    void Block(const ShaderPropertySheet* block)
    {
        if (block == nullptr)
            return;
        Align();
        std::vector<uint8_t> bytes(block->GetSerializeSize());
        block->SerializeTo(bytes.data());
        Append(bytes.data(), bytes.size());
    }
    void Align()
    {
        while (m_Stream.size() % 4 != 0)
            m_Stream.push_back(0);
    }
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            m_Stream.push_back(bytes[i]);
    }

    dynamic_array<uint8_t>& m_Stream;
};
} // namespace korvotest
