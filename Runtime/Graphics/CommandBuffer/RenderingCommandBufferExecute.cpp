// Running a command buffer's stream: target resolution, the commands, and the device state put
// back afterwards.

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rcr = RenderCommandRecords;

namespace
{
const int kPreviousCommandAtStart = 16;
const int kMaxBuiltinRenderTextureType = 14;

size_t AlignTo4(size_t value) { return (value + 3) & ~size_t(3); }

// A record of T at pos when it fits the stream.
template <class T>
bool ReadRecord(const dynamic_array<uint8_t>& stream, size_t pos, T& out)
{
    if (pos > stream.size() || stream.size() - pos < sizeof(T))
        return false;
    std::memcpy(&out, stream.data() + pos, sizeof(T));
    return true;
}

template <class T>
T* ResolveObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return dynamic_cast<T*>(Object::IDToPointer(instanceID));
}

Matrix4x4f ToMatrix(const float (&values)[16])
{
    Matrix4x4f m;
    std::memcpy(m.m_Data, values, sizeof(values));
    return m;
}

Vistrel::FastPropertyName PropertyName(int32_t nameID)
{
    Vistrel::FastPropertyName name;
    name.index = nameID;
    return name;
}

// The passes [first, end) that a pass index selects (-1: every pass); false, logged, for an index
// outside the material's passes.
bool SelectPasses(int pass, int passCount, const char* command, int& first, int& end)
{
    if (pass == -1)
    {
        first = 0;
        end = passCount;
        return true;
    }
    if (pass < -1 || pass >= passCount)
    {
        LogRepeatingStringWithFlags(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, command),
                                    kLogModeScriptError);
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}

// The property block after a draw record: a flat property sheet of `size` bytes at pos, read as a
// view into `storage`. False when the block passes the stream's end. A block the sheet refuses
// leaves `present` false: the draw goes on without it.
bool ReadPropertyBlock(const dynamic_array<uint8_t>& stream, size_t pos, int32_t size, std::vector<uint32_t>& storage,
                       ShaderPropertySheet& sheet, bool& present, size_t& next)
{
    present = false;
    next = pos;
    if (size <= 0)
        return true;
    if (pos > stream.size() || stream.size() - pos < size_t(size))
        return false;
    storage.assign((size_t(size) + 3) / 4, 0u);
    std::memcpy(storage.data(), stream.data() + pos, size_t(size));
    present = sheet.SerializeFromExternal(reinterpret_cast<uint8_t*>(storage.data()), size_t(size));
    next = AlignTo4(pos + size_t(size));
    return true;
}

// The device's bound targets, put back when a command changed them.
struct SavedRenderTargets
{
    int count = 1;
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle depth;

    explicit SavedRenderTargets(GfxDevice& device)
    {
        count = std::clamp(device.GetActiveRenderTargetCount(), 1, int(kMaxSupportedRenderTargets));
        for (int i = 0; i < count; ++i)
        {
            colors[i] = device.GetActiveRenderColorSurface(i);
            textures[i] = RenderTexture::GetActive(i);
        }
        depth = device.GetActiveRenderDepthSurface();
    }
    void Restore() { RenderTexture::SetActive(count, colors, depth, textures, 0, kCubeFaceUnknown, 0); }
};

struct ShadowMapRestore
{
    RenderTexture* texture;
    TextureFilterMode filterMode;
};
} // namespace

bool RenderingCommandBuffer::GetAndCheckRT(int builtinType, int nameID, const char* purpose, Texture*& texture) const
{
    if (builtinType >= 1 && builtinType <= kMaxBuiltinRenderTextureType)
    {
        Camera* camera = GetCurrentCamera();
        texture = camera != nullptr ? camera->GetBuiltinRenderTexture(builtinType) : nullptr;
        // The camera's own target and the first buffer may be the back buffer.
        if (texture != nullptr || builtinType == 1 || builtinType == 2)
            return true;
        LogRepeatingStringWithFlags(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                           builtinType, m_Name.c_str(), purpose),
                                    kModeWarning);
        return false;
    }
    if (nameID == -1)
        return true;
    for (const TemporaryRT& entry : m_TempRTs)
    {
        if (entry.nameID != nameID)
            continue;
        texture = entry.texture;
        if (texture != nullptr)
            return true;
        break;
    }
    texture = nullptr;
    LogRepeatingStringWithFlags(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                       PropertyName(nameID).GetName(), m_Name.c_str(), purpose),
                                kModeWarning);
    return false;
}

void RenderingCommandBuffer::ReleaseTempRTs()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (const TemporaryRT& entry : m_TempRTs)
        if (entry.texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(entry.texture);
    m_TempRTs.clear();
}

void RenderingCommandBuffer::ExecuteCommandBuffer(ShaderPassContext& passContext)
{
    if (m_Stream.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceViewProjMatricesState savedMatrices(device);
    SavedRenderTargets savedTargets(device);
    const bool wasExecuting = passContext.executingCommandBuffer;
    passContext.executingCommandBuffer = true;

    bool targetChanged = false;
    std::vector<ShadowMapRestore> shadowMaps;
    std::vector<uint32_t> blockStorage;
    int previous = kPreviousCommandAtStart;
    size_t pos = 0;
    while (pos < m_Stream.size())
    {
        int32_t kind = -1;
        const bool kindFits = ReadRecord(m_Stream, pos, kind);
        const size_t recordSize = GetRenderCommandRecordSize(kind);
        if (kindFits && recordSize == 0)
        {
            LogRepeatingStringWithFlags(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                               kind, previous, m_Name.c_str()),
                                        kLogModeScriptError);
            break;
        }
        const size_t at = pos + 4;
        if (!kindFits || m_Stream.size() - at < recordSize)
        {
            LogRepeatingStringWithFlags(
                Format("RenderingCommandBuffer command %d (previous command: %d) runs past the end of the stream in %s",
                       kind, previous, m_Name.c_str()),
                kLogModeScriptError);
            break;
        }
        size_t next = AlignTo4(at + recordSize);
        bool truncated = false;

        switch (kind)
        {
        case kRenderCommandDrawRenderer:
        {
            rcr::DrawRenderer r{};
            ReadRecord(m_Stream, at, r);
            Korvo::Material* material = ResolveObject<Korvo::Material>(r.material);
            Renderer* renderer = ResolveObject<Renderer>(r.renderer);
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (renderer == nullptr || shader == nullptr)
                break;
            renderer->UpdateTransformInfoIfDirty();
            SetupObjectMatrix(renderer->GetTransformInfo().worldMatrix, renderer->GetTransformInfo().transformType);
            int first = 0, end = 0;
            if (!SelectPasses(r.pass, material->GetPassCount(), "DrawRenderer", first, end))
                break;
            for (int pass = first; pass < end; ++pass)
                if (const ChannelAssigns* channels =
                        material->SetPassSlow(pass, passContext, shader->GetActiveSubShaderIndex()))
                    renderer->Render(renderer->GetSubsetIndex(r.subMesh), *channels);
            break;
        }
        case kRenderCommandDrawMesh:
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
        {
            rcr::DrawMesh mesh = {};
            rcr::DrawProcedural procedural = {};
            rcr::DrawProceduralIndirect indirect = {};
            int32_t materialID = 0, pass = 0, blockSize = 0;
            const float* matrix = nullptr;
            const char* command = "DrawMesh";
            if (kind == kRenderCommandDrawMesh)
            {
                ReadRecord(m_Stream, at, mesh);
                materialID = mesh.material, pass = mesh.pass, blockSize = mesh.propertyBlockSize;
                matrix = mesh.matrix;
            }
            else if (kind == kRenderCommandDrawProcedural)
            {
                ReadRecord(m_Stream, at, procedural);
                materialID = procedural.material, pass = procedural.pass, blockSize = procedural.propertyBlockSize;
                matrix = procedural.matrix;
                command = "DrawProcedural";
            }
            else
            {
                ReadRecord(m_Stream, at, indirect);
                materialID = indirect.material, pass = indirect.pass, blockSize = indirect.propertyBlockSize;
                matrix = indirect.matrix;
                command = "DrawProceduralIndirect";
            }
            ShaderPropertySheet block(kMemTempAlloc);
            bool hasBlock = false;
            if (!ReadPropertyBlock(m_Stream, next, blockSize, blockStorage, block, hasBlock, next))
            {
                truncated = true;
                break;
            }
            Korvo::Material* material = ResolveObject<Korvo::Material>(materialID);
            Mesh* target = kind == kRenderCommandDrawMesh ? ResolveObject<Mesh>(mesh.mesh) : nullptr;
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr || (kind == kRenderCommandDrawMesh && target == nullptr))
                break;
            const int topology = kind == kRenderCommandDrawProcedural ? procedural.topology : indirect.topology;
            Matrix4x4f objectMatrix;
            std::memcpy(objectMatrix.m_Data, matrix, sizeof(objectMatrix.m_Data));
            SetupObjectMatrix(objectMatrix, 1);
            int first = 0, end = 0;
            if (!SelectPasses(pass, material->GetPassCount(), command, first, end))
                break;
            for (int p = first; p < end; ++p)
            {
                const ChannelAssigns* channels = material->SetPassSlow(p, passContext, shader->GetActiveSubShaderIndex());
                if (channels == nullptr)
                    continue;
                if (hasBlock)
                    device.SetShaderPropertiesCopied(block);
                if (kind == kRenderCommandDrawMesh)
                    DrawUtil::DrawMeshRaw(*channels, *target, mesh.subMesh);
                else if (kind == kRenderCommandDrawProcedural)
                    DrawUtil::DrawProcedural(GfxPrimitiveType(topology), procedural.vertexCount,
                                             procedural.instanceCount);
                else
                    DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(topology), indirect.argsBuffer,
                                                     indirect.argsOffset);
            }
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            rcr::SetRenderTarget r{};
            ReadRecord(m_Stream, at, r);
            Texture* texture = ResolveObject<RenderTexture>(r.target.texture);
            if (!GetAndCheckRT(r.target.builtinType, r.target.nameID, "SetRenderTarget", texture))
                break;
            RenderTexture::SetActive(dynamic_cast<RenderTexture*>(texture), r.mipLevel, CubemapFace(r.cubeFace));
            targetChanged = true;
            break;
        }
        case kRenderCommandSetRenderTargetMulti:
        {
            rcr::SetRenderTargetMulti r{};
            ReadRecord(m_Stream, at, r);
            const int count = std::clamp(r.colorCount, 0, int(kMaxSupportedRenderTargets));
            RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
            RenderTexture* textures[kMaxSupportedRenderTargets] = {};
            bool resolved = true;
            for (int i = 0; i < count; ++i)
            {
                Texture* texture = ResolveObject<RenderTexture>(r.colorTextures[i]);
                resolved = GetAndCheckRT(r.colorBuiltinTypes[i], r.colorNameIDs[i], "SetRenderTarget color buffer",
                                         texture) &&
                           resolved;
                RenderTexture* rt = EnsureRenderTextureIsCreated(dynamic_cast<RenderTexture*>(texture));
                textures[i] = rt;
                colors[i] = rt != nullptr ? rt->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
            }
            Texture* depthTexture = ResolveObject<RenderTexture>(r.depth.texture);
            resolved = GetAndCheckRT(r.depth.builtinType, r.depth.nameID, "SetRenderTarget depth buffer", depthTexture) &&
                       resolved;
            RenderTexture* depthRT = EnsureRenderTextureIsCreated(dynamic_cast<RenderTexture*>(depthTexture));
            const RenderSurfaceHandle depth =
                depthRT != nullptr ? depthRT->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
            if (!resolved)
                break;
            RenderTexture::SetActive(count, colors, depth, textures, r.mipLevel, CubemapFace(r.cubeFace), 0);
            targetChanged = true;
            break;
        }
        case kRenderCommandBlit:
        {
            rcr::Blit r{};
            ReadRecord(m_Stream, at, r);
            Texture* source = ResolveObject<Texture>(r.source.texture);
            Texture* resolvedSource = source;
            const bool sourceOK = GetAndCheckRT(r.source.builtinType, r.source.nameID, "Blit source", resolvedSource);
            if (resolvedSource != nullptr)
                source = resolvedSource;
            Texture* destination = ResolveObject<RenderTexture>(r.destination.texture);
            const bool destinationOK =
                GetAndCheckRT(r.destination.builtinType, r.destination.nameID, "Blit destination", destination);
            if (!sourceOK || !destinationOK)
                break;
            RenderTexture* destinationRT = dynamic_cast<RenderTexture*>(destination);
            if (Korvo::Material* material = ResolveObject<Korvo::Material>(r.material))
                ImageFilters::Blit(source, destinationRT, material, r.pass, true, kCubeFaceUnknown, Vector2f(1, 1),
                                   Vector2f(0, 0));
            else
                ImageFilters::Blit(source, destinationRT);
            targetChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            rcr::ClearRenderTarget r{};
            ReadRecord(m_Stream, at, r);
            device.Clear(r.clearFlags, ColorRGBAf(r.color[0], r.color[1], r.color[2], r.color[3]), r.depth, r.stencil);
            break;
        }
        case kRenderCommandGetTempRT:
        {
            rcr::GetTempRT r{};
            ReadRecord(m_Stream, at, r);
            RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
                r.width, r.height, DepthBufferFormat(r.depthFormat), RenderTextureFormat(r.format), 0, r.readWrite,
                r.antiAliasing);
            if (texture != nullptr)
                texture->SetFilterMode(TextureFilterMode(r.filterMode));
            passContext.properties.SetTexture(PropertyName(r.nameID), texture);
            m_TempRTs.push_back(TemporaryRT{r.nameID, texture});
            break;
        }
        case kRenderCommandReleaseTempRT:
        {
            rcr::ReleaseTempRT r{};
            ReadRecord(m_Stream, at, r);
            for (size_t i = 0; i < m_TempRTs.size(); ++i)
            {
                if (m_TempRTs[i].nameID != r.nameID)
                    continue;
                if (m_TempRTs[i].texture != nullptr)
                    GetRenderBufferManager().ReleaseTempBuffer(m_TempRTs[i].texture);
                m_TempRTs[i] = m_TempRTs.back();
                m_TempRTs.pop_back();
                break;
            }
            break;
        }
        case kRenderCommandSetGlobalFloat:
        {
            rcr::SetGlobalFloat r{};
            ReadRecord(m_Stream, at, r);
            passContext.properties.SetFloat(PropertyName(r.nameID), r.value, false);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            rcr::SetGlobalVector r{};
            ReadRecord(m_Stream, at, r);
            passContext.properties.SetVector(PropertyName(r.nameID),
                                             Vector4f(r.value[0], r.value[1], r.value[2], r.value[3]), false);
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            rcr::SetGlobalMatrix r{};
            ReadRecord(m_Stream, at, r);
            passContext.properties.SetMatrix(PropertyName(r.nameID), ToMatrix(r.value));
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            rcr::SetGlobalTexture r{};
            ReadRecord(m_Stream, at, r);
            Texture* texture = ResolveObject<RenderTexture>(r.texture.texture);
            if (GetAndCheckRT(r.texture.builtinType, r.texture.nameID, "SetGlobalTexture", texture))
                passContext.properties.SetTexture(PropertyName(r.nameID), texture);
            break;
        }
        case kRenderCommandSetShadowSamplingMode:
        {
            rcr::SetShadowSamplingMode r{};
            ReadRecord(m_Stream, at, r);
            Texture* texture = ResolveObject<RenderTexture>(r.shadowMap.texture);
            if (!GetAndCheckRT(r.shadowMap.builtinType, r.shadowMap.nameID, "Shadowmap", texture))
                break;
            RenderTexture* shadowMap = dynamic_cast<RenderTexture*>(texture);
            if (shadowMap == nullptr || shadowMap->GetColorFormat() != kRTFormatShadowMap)
                break;
            shadowMap->SetShadowSamplingMode(r.mode);
            // Every changed map is put back, not only the last one.
            shadowMaps.push_back(ShadowMapRestore{shadowMap, shadowMap->GetSettings().m_FilterMode});
            if (r.mode == 1)
                shadowMap->SetFilterMode(0);
            break;
        }
        case kRenderCommandIssuePluginEvent:
        {
            rcr::IssuePluginEvent r{};
            ReadRecord(m_Stream, at, r);
            if (RenderingPluginCallback callback = GetRenderingPluginCallback(r.callback))
                device.InsertCustomMarkerCallback(callback, r.eventID);
            else
                LogRepeatingStringWithFlags(Format("RenderingCommandBuffer: unknown plug-in callback %u in %s",
                                                   r.callback, m_Name.c_str()),
                                            kLogModeScriptError);
            break;
        }
        default:
            break;
        }
        if (truncated)
        {
            LogRepeatingStringWithFlags(
                Format("RenderingCommandBuffer command %d (previous command: %d) runs past the end of the stream in %s",
                       kind, previous, m_Name.c_str()),
                kLogModeScriptError);
            break;
        }
        previous = kind;
        pos = next;
    }

    for (auto it = shadowMaps.rbegin(); it != shadowMaps.rend(); ++it)
    {
        it->texture->SetShadowSamplingMode(0);
        it->texture->SetFilterMode(it->filterMode);
    }
    if (targetChanged)
        savedTargets.Restore();
    passContext.executingCommandBuffer = wasExecuting;
}

// [SECTION] Events context

void RenderEventsContext::ExecuteCommandBuffers(int event, ShaderPassContext& passContext) const
{
    if (event < 0 || size_t(event) >= m_Lists.size())
        return;
    for (RenderingCommandBuffer* buffer : m_Lists[size_t(event)])
        if (buffer != nullptr)
            buffer->ExecuteCommandBuffer(passContext);
}

void RenderEventsContext::ReleaseTempRTs() const
{
    for (const dynamic_array<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            if (buffer != nullptr)
                buffer->ReleaseTempRTs();
}
