#include "Runtime/Graphics/Mesh/SpriteRenderer.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

KORVO_IMPLEMENT_CLASS_INIT(SpriteRenderer, false, &SpriteRenderer::InitializeClass, nullptr,
                           &SpriteRenderer::CleanupClass)

namespace
{
// Held by reference: the built-in material may be unloaded while the class lives.
PPtr<Korvo::Material> gSpriteDefaultMaterial;

const char kExternalAlphaKeyword[] = "ETC1_EXTERNAL_ALPHA";
const int kMaterialClassID = 21;

// One sprite of a geometry job.
struct SpriteJobEntry
{
    SharedSpriteRenderData* geometry; // a held reference, released by the job
    ColorRGBAf color;
    uint32_t channelMask;
    Matrix4x4f matrix;
};

// What one job reads; the device fills the geometry record when it schedules the job.
struct SpriteRendererGeometryJob
{
    GeometryJobData geometry;
    SpriteJobEntry entries[SpriteRenderer::kSpritesPerJob];
    uint32_t baseVertex;
    uint32_t entryCount;
    bool linearColor; // the colour space as the main thread read it
};

struct SpriteDrawSetup
{
    uint32_t mask;
    uint32_t stride;
    VertexDeclaration* declaration;
};

SpriteDrawSetup MakeDrawSetup(const ChannelAssigns& channels)
{
    SpriteDrawSetup setup;
    setup.mask = CalculateSpriteChannelMask(channels);
    setup.stride = CalculateVertexSize(setup.mask, VertexLayouts::kVertexChannelsDefault);
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(setup.mask) : nullptr;
    setup.declaration = format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
    return setup;
}

uint32_t PackColor(ColorRGBA32 color)
{
    return uint32_t(color.r) | (uint32_t(color.g) << 8) | (uint32_t(color.b) << 16) | (uint32_t(color.a) << 24);
}

bool IsLinearColorSpace() { return GetActiveColorSpace() == kLinearColorSpace; }

// Writes the geometry by the matrix into a chunk of its own and draws it under the device's world
// matrix. Nothing is drawn when no chunk is had.
void DrawSpriteGeometry(const SharedSpriteRenderData& geometry, const Matrix4x4f& matrix, const ColorRGBAf& color,
                        const SpriteDrawSetup& setup, const ChannelAssigns& channels,
                        const ShaderPropertySheet* properties)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const unsigned vertexCount = unsigned(geometry.vertices.size());
    const unsigned indexCount = unsigned(geometry.indices.size());
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(setup.stride, vertexCount, indexCount, kPrimitiveTriangles, &chunk) || chunk.vbPtr == nullptr ||
        chunk.ibPtr == nullptr)
    {
        if (vbo.IsHandleValid(chunk))
            vbo.ReleaseChunk(chunk, 0, 0);
        return;
    }
    unsigned char* vertexOut = static_cast<unsigned char*>(chunk.vbPtr);
    unsigned short* indexOut = static_cast<unsigned short*>(chunk.ibPtr);
    TransformSprite(vertexOut, indexOut, setup.mask, &matrix, geometry.vertices.data(), vertexCount,
                    geometry.indices.data(), indexCount, PackColor(SpriteVertexColor(color, IsLinearColorSpace())), 0);
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    if (properties != nullptr)
        device.SetShaderPropertiesShared(*properties);
    vbo.DrawChunk(chunk, channels, setup.mask, setup.declaration, nullptr, 0);
}
} // namespace

// [SECTION] Channels and colour

uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels)
{
    const uint32_t source = channels.GetSourceMap();
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if ((source & (1u << kShaderChannelNormal)) != 0)
    {
        mask |= 1u << kShaderChannelNormal;
        if ((source & (1u << kShaderChannelTangent)) != 0)
            mask |= 1u << kShaderChannelTangent;
    }
    return mask;
}

ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linear)
{
    float c[4] = {color.r, color.g, color.b, color.a};
    if (linear)
        for (int i = 0; i < 3; ++i)
            c[i] = GammaToLinearSpace(c[i]);
    ColorRGBA32 out;
    for (int i = 0; i < 4; ++i)
    {
        // Clamped to [0, 1]; a NaN (from a damaged file) counts as 0.
        const float v = c[i] > 0.0f ? (c[i] < 1.0f ? c[i] : 1.0f) : 0.0f;
        out[i] = uint8_t(v * 255.0f + 0.5f);
    }
    return out;
}

// [SECTION] Class callbacks

void SpriteRenderer::InitializeClass()
{
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    InitializeSpriteRendererAnimationBindingInterface();
}

void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
    CleanupSpriteRendererAnimationBindingInterface();
    gSpriteDefaultMaterial = PPtr<Korvo::Material>();
}

void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    Object* resource = GetBuiltinResourceManager().GetResource(kMaterialClassID, "Sprites-Default.mat");
    gSpriteDefaultMaterial = PPtr<Korvo::Material>(
        resource != nullptr && resource->Is<Korvo::Material>() ? static_cast<Korvo::Material*>(resource) : nullptr);
}

Korvo::Material* SpriteRenderer::GetDefaultSpriteMaterial() { return gSpriteDefaultMaterial; }

// [SECTION] Life cycle

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

SpriteRenderer::~SpriteRenderer() {}

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BoundsChanged();
    SetupProperties();
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
    SetMaterial(gSpriteDefaultMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    SetupProperties();
}

SharedSpriteRenderData* SpriteRenderer::GetGeometry() const
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return nullptr;
    SharedSpriteRenderData* geometry = sprite->GetRenderDataForPlayMode().GetSharedData();
    if (geometry == nullptr || geometry->vertices.empty() || geometry->indices.empty())
        return nullptr;
    geometry->AddRef();
    return geometry;
}

// [SECTION] Shader properties

void SpriteRenderer::SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData)
{
    const Vistrel::FastPropertyName mainTex("_MainTex");
    const Vistrel::FastPropertyName texelSize("_MainTex_TexelSize");
    const Vistrel::FastPropertyName alphaTex("_AlphaTex");
    sheet.ReservePropertyCount(3);
    Texture2D* texture = renderData.texture;
    sheet.SetTextureWithNoAuxiliaryProperties(mainTex, texture != nullptr ? texture->GetUnscaledTextureID() : 0,
                                              kTexDim2D);
    sheet.SetVector(texelSize,
                    texture != nullptr ? Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                  float(texture->GetDataWidth()), float(texture->GetDataHeight()))
                                       : Vector4f(0, 0, 0, 0),
                    false);
    if (renderData.alphaTexture.GetInstanceID() != 0)
        if (Texture2D* alpha = renderData.alphaTexture)
            sheet.SetTextureWithNoAuxiliaryProperties(alphaTex, alpha->GetUnscaledTextureID(), kTexDim2D);
}

void SpriteRenderer::ApplyAlphaKeyword(int slot, bool externalAlpha)
{
    Korvo::Material* material = m_Materials[size_t(slot)];
    if (material == nullptr)
        return;
    std::vector<std::string> names;
    material->GetShaderKeywordNames(names);
    const bool enabled = std::find(names.begin(), names.end(), kExternalAlphaKeyword) != names.end();
    if (enabled == externalAlpha)
        return;
    // A shared material (the default one above all) keeps its state for the other renderers.
    material = GetAndAssignInstantiatedMaterial(slot, true);
    if (material == nullptr)
        return;
    if (externalAlpha)
        material->EnableKeyword(kExternalAlphaKeyword);
    else
        material->DisableKeyword(kExternalAlphaKeyword);
}

void SpriteRenderer::SetupProperties()
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    const SpriteRenderData& renderData = sprite->GetRenderDataForPlayMode();
    ShaderPropertySheet& sheet = GetCustomPropertiesRememberToUpdateHash();
    SetupProperties(sheet, renderData);
    sheet.ComputeHash();
    const Texture2D* alpha = renderData.alphaTexture;
    for (int i = 0; i < GetMaterialCount(); ++i)
        ApplyAlphaKeyword(i, alpha != nullptr);
}

// [SECTION] Bounds

void SpriteRenderer::UpdateLocalAABB()
{
    Sprite* sprite = m_Sprite;
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(Vector2f(0, 0), m_FlipX, m_FlipY)
                                                  : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        int type = 0;
        if (Transform* transform = GetTransformPtr())
            type = int(transform->CalculateTransformMatrix(info.worldMatrix));
        else
            info.worldMatrix = Matrix4x4f::identity;
        // Always non-uniformly scaled, never mirrored: the vertices carry the flips.
        info.transformType = (type & ~7) | 2;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBSlow(info.localAABB, info.worldMatrix, info.worldAABB);
}

// [SECTION] Drawing

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (subsetIndex >= 1)
    {
        const Korvo::GameObject* go = GetGameObjectPtr();
        WarningStringObjectID(std::string(go != nullptr ? go->GetName() : GetName()) +
                                  " has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to "
                                  "reset the SpriteRenderer's material list.",
                              GetInstanceID());
        return;
    }
    SharedSpriteRenderData* geometry = GetGeometry();
    if (geometry == nullptr)
        return;
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (m_FlipX)
        matrix.Get(0, 0) = -matrix.Get(0, 0);
    if (m_FlipY)
        matrix.Get(1, 1) = -matrix.Get(1, 1);
    DrawSpriteGeometry(*geometry, matrix, m_Color, MakeDrawSetup(channels), channels, m_CustomProperties);
    geometry->Release(kMemSprites);
}

void SpriteRenderer::RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                                    bool)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Matrix4x4f::identity);
    GeometryJobInstruction* instructions = static_cast<GeometryJobInstruction*>(
        malloc_internal(sizeof(GeometryJobInstruction) * kMaxJobsPerBatch, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    const SpriteDrawSetup setup = MakeDrawSetup(channels);
    const bool linear = IsLinearColorSpace(); // read here: the jobs must not touch the settings
    const ShaderPropertySheet* firstProperties =
        count > 0 && entries[0].renderer != nullptr ? entries[0].renderer->GetCustomProperties() : nullptr;

    int next = 0;
    while (next < count)
    {
        const UniqueSmallID fence = device.CreateGeometryJobFence();
        uint32_t batchVertices = 0;
        uint32_t batchIndices = 0;
        unsigned jobCount = 0;
        SpriteRendererGeometryJob* job = nullptr;
        uint32_t jobVertices = 0;
        uint32_t jobIndices = 0;
        auto closeJob = [&] {
            GeometryJobInstruction& instruction = instructions[jobCount - 1];
            instruction = GeometryJobInstruction();
            instruction.fence = fence;
            instruction.data = &job->geometry;
            instruction.vertexStride = setup.stride;
            instruction.vertexCount = jobVertices;
            instruction.indexCount = jobIndices;
            job = nullptr;
        };

        for (; next < count; ++next)
        {
            const RenderMultipleMeshEntry& entry = entries[next];
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(entry.renderer);
            SharedSpriteRenderData* geometry = renderer != nullptr ? renderer->GetGeometry() : nullptr;
            if (geometry == nullptr)
                continue;
            Matrix4x4f matrix = entry.worldMatrix;
            matrix.Scale(Vector3f(renderer->m_FlipX ? -1.0f : 1.0f, renderer->m_FlipY ? -1.0f : 1.0f, 1.0f));
            const uint32_t vertexCount = uint32_t(geometry->vertices.size());
            const uint32_t indexCount = uint32_t(geometry->indices.size());
            if (batchVertices + vertexCount >= kMaxBatchVertices)
            {
                if (batchVertices == 0)
                {
                    // Fits no batch: drawn alone, in world space, and the walk goes on.
                    DrawSpriteGeometry(*geometry, matrix, renderer->m_Color, setup, channels,
                                       renderer->m_CustomProperties);
                    geometry->Release(kMemSprites);
                    ++next;
                }
                else
                    geometry->Release(kMemSprites); // opens the next batch
                break;
            }
            if (job == nullptr)
            {
                void* memory = malloc_internal(sizeof(SpriteRendererGeometryJob), 16, kMemTempJobAlloc,
                                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
                if (memory == nullptr)
                {
                    geometry->Release(kMemSprites);
                    continue;
                }
                job = new (memory) SpriteRendererGeometryJob();
                job->baseVertex = batchVertices;
                job->entryCount = 0;
                job->linearColor = linear;
                jobVertices = 0;
                jobIndices = 0;
                ++jobCount;
            }
            SpriteJobEntry& added = job->entries[job->entryCount++];
            added.geometry = geometry;
            added.color = renderer->m_Color;
            added.channelMask = setup.mask;
            added.matrix = matrix;
            jobVertices += vertexCount;
            jobIndices += indexCount;
            batchVertices += vertexCount;
            batchIndices += indexCount;
            if (job->entryCount == kSpritesPerJob)
                closeJob();
            if (jobCount >= kMaxJobsPerBatch)
            {
                ++next;
                break;
            }
        }
        if (job != nullptr)
            closeJob();
        if (jobCount != 0)
        {
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobsInternal(&RenderGeometryJob, instructions, jobCount,
                                                          kPrimitiveTriangles, &chunk);
            device.PutGeometryJobFence(fence);
            if (firstProperties != nullptr)
                device.SetShaderPropertiesShared(*firstProperties);
            if (chunk.vbPtr != nullptr && chunk.ibPtr != nullptr)
            {
                const DynamicVBO::DrawParams range = {setup.stride, 0, batchVertices, 0, batchIndices};
                device.GetDynamicVBO().DrawChunk(chunk, channels, setup.mask, setup.declaration, &range, 1);
            }
        }
        else
            device.PutGeometryJobFence(fence);
    }
    free_alloc_internal(instructions, kMemTempAlloc);
}

void SpriteRenderer::RenderGeometryJob(GeometryJobData* data)
{
    SpriteRendererGeometryJob* job = reinterpret_cast<SpriteRendererGeometryJob*>(data);
    unsigned char* vertexOut = static_cast<unsigned char*>(job->geometry.vertexData);
    unsigned short* indexOut = static_cast<unsigned short*>(job->geometry.indexData);
    const bool write = vertexOut != nullptr && indexOut != nullptr;
    uint32_t baseVertex = job->baseVertex;
    // The references are given back whether or not anything could be written.
    for (uint32_t i = 0; i < job->entryCount; ++i)
    {
        SpriteJobEntry& entry = job->entries[i];
        const uint32_t vertexCount = uint32_t(entry.geometry->vertices.size());
        if (write)
            TransformSprite(vertexOut, indexOut, entry.channelMask, &entry.matrix, entry.geometry->vertices.data(),
                            vertexCount, entry.geometry->indices.data(), unsigned(entry.geometry->indices.size()),
                            PackColor(SpriteVertexColor(entry.color, job->linearColor)), baseVertex);
        entry.geometry->Release(kMemSprites);
        baseVertex += vertexCount;
    }
    job->~SpriteRendererGeometryJob();
    free_alloc_internal(job, kMemTempJobAlloc);
}

// [SECTION] Serialization

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}

template void SpriteRenderer::Transfer(StreamedBinaryWrite<false>&);
template void SpriteRenderer::Transfer(StreamedBinaryRead<false>&);
template void SpriteRenderer::Transfer(StreamedBinaryRead<true>&);
template void SpriteRenderer::Transfer(RemapPPtrTransfer&);
template void SpriteRenderer::Transfer(ProxyTransfer&);
template void SpriteRenderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(SpriteRenderer)
