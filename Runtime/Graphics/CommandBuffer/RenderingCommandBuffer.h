#pragma once
// A rendering command buffer: a recorded stream of rendering commands that a camera or a light runs
// at one of its event points, with the temporary render textures the stream obtained by name.
//
// Stream format: each command starts at the next multiple of 4 bytes with a 32-bit kind, followed
// by the kind's fixed record (the structs below, little-endian, 32-bit instance IDs for object
// references). Kinds 1 to 3 are followed, at the next multiple of 4, by a property block of the
// record's last field in bytes (0 or less: none), a property sheet in its flat form. Reads are
// bounds-checked: a kind, record or block that would pass the stream's end stops the buffer.
// Plug-in events name a callback registered with RegisterRenderingPluginCallback by its index,
// never a function address. Buffers are reference counted (count 1 when made, made with
// KORVO_NEW under kMemRenderer); only the temporary list changes while a buffer runs.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

class RenderTexture;
class ShaderPassContext;
class Texture;

enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTempRT = 8,
    kRenderCommandReleaseTempRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowSamplingMode = 14,
    kRenderCommandIssuePluginEvent = 15,
    kRenderCommandCount = 16,
};

// [SECTION] Records
namespace RenderCommandRecords
{
struct TargetIdentifier
{
    int32_t texture = 0;     // instance ID of a render texture (any texture for a blit source)
    int32_t builtinType = 0; // 1 to 14: the current camera's built-in render texture of that type
    int32_t nameID = -1;     // a temporary render texture's property name, -1 for none
};
struct DrawRenderer
{
    int32_t renderer, material;
    int16_t subMesh, pass; // pass -1: every pass
};
struct DrawMesh
{
    float matrix[16];
    int32_t mesh, material;
    int16_t subMesh, pass;
    int32_t propertyBlockSize;
};
struct DrawProcedural
{
    float matrix[16];
    int32_t material, pass, topology, vertexCount, instanceCount, propertyBlockSize;
};
struct DrawProceduralIndirect
{
    float matrix[16];
    int32_t material, pass, topology, argsBuffer;
    uint32_t argsOffset;
    int32_t propertyBlockSize;
};
struct SetRenderTarget
{
    TargetIdentifier target;
    int32_t mipLevel, cubeFace;
};
struct SetRenderTargetMulti
{
    int32_t colorCount;
    int32_t colorTextures[8], colorBuiltinTypes[8], colorNameIDs[8];
    TargetIdentifier depth;
    int32_t mipLevel, cubeFace;
};
struct Blit
{
    TargetIdentifier source, destination;
    int32_t material;
    int16_t pass, padding;
};
struct ClearRenderTarget
{
    float color[4];
    uint32_t clearFlags;
    float depth;
    uint32_t stencil;
};
struct GetTempRT
{
    int32_t nameID, width, height, format, depthFormat, filterMode, readWrite, antiAliasing;
};
struct ReleaseTempRT
{
    int32_t nameID;
};
struct SetGlobalFloat
{
    int32_t nameID;
    float value;
};
struct SetGlobalVector
{
    int32_t nameID;
    float value[4];
};
struct SetGlobalMatrix
{
    int32_t nameID;
    float value[16];
};
struct SetGlobalTexture
{
    int32_t nameID;
    TargetIdentifier texture;
};
struct SetShadowSamplingMode
{
    TargetIdentifier shadowMap;
    int32_t mode;
};
struct IssuePluginEvent
{
    uint32_t callback; // index of a registered plug-in callback
    int32_t eventID;
};
} // namespace RenderCommandRecords

// The record size of a kind (0 outside 0 to 15).
size_t GetRenderCommandRecordSize(int32_t kind);

// [SECTION] Plug-in callbacks
typedef void (*RenderingPluginCallback)(int eventID);
// The index a plug-in event record names; registering a callback again gives its first index.
uint32_t RegisterRenderingPluginCallback(RenderingPluginCallback callback);
// Null for an index never handed out.
RenderingPluginCallback GetRenderingPluginCallback(uint32_t index);
void ClearRenderingPluginCallbacksForTests();

// [SECTION] Buffer
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    struct TemporaryRT
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    RenderingCommandBuffer();
    // Copies the stream, the temporary list and the name (count 1).
    explicit RenderingCommandBuffer(const RenderingCommandBuffer& other);
    ~RenderingCommandBuffer() override;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    // Runs the stream against the current device and the pass context; the device's matrices and
    // targets and the context's command-buffer flag are as before afterwards.
    void ExecuteCommandBuffer(ShaderPassContext& passContext);
    // Returns every held temporary render texture to the pool and empties the list.
    void ReleaseTempRTs();
    // Resolves a target identifier into texture (which holds the referenced object on entry);
    // true when it can be used. Failures are logged with the purpose.
    bool GetAndCheckRT(int builtinType, int nameID, const char* purpose, Texture*& texture) const;

    dynamic_array<uint8_t>& GetStream() { return m_Stream; }
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }
    dynamic_array<TemporaryRT>& GetTemporaryRTs() { return m_TempRTs; }
    const dynamic_array<TemporaryRT>& GetTemporaryRTs() const { return m_TempRTs; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

private:
    dynamic_array<uint8_t> m_Stream;
    dynamic_array<TemporaryRT> m_TempRTs;
    std::string m_Name;
};
