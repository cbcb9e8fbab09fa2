#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
const char* const kHaloShaderName = "Hidden/Internal-Halo";
const int kHaloMaterialHideFlags = 61;
// Instructions for up to this many bytes live on the stack.
const size_t kStackInstructionBytes = 1984;

HaloManager* s_Manager = nullptr;
PPtr<Korvo::Material> s_HaloMaterial;

uint8_t ToByte(float v)
{
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(std::floor(clamped * 255.0f + 0.5f));
}

VertexDeclaration* HaloDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(HaloManager::kVertexChannels) : nullptr;
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

int AddHaloHook() { return s_Manager != nullptr ? s_Manager->AddHalo() : 0; }
void UpdateHaloHook(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask,
                    Light*)
{
    if (s_Manager != nullptr)
        s_Manager->UpdateHalo(handle, position, color, size, layerMask, nullptr);
}
void DeleteHaloHook(int handle, Light*)
{
    if (s_Manager != nullptr)
        s_Manager->DeleteHalo(handle, nullptr);
}
} // namespace

// [SECTION] Records

int HaloManager::AddHalo()
{
    Halo halo = {};
    halo.color = ColorRGBA32(0, 0, 0, 255);
    halo.size = 1.0f;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    halo.layerMask = 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                             uint32_t layerMask, Object*)
{
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.position = position;
            halo.color = color;
            halo.size = size;
            halo.layerMask = layerMask;
            return;
        }
}

void HaloManager::DeleteHalo(int handle, Object*)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const Halo& h) { return h.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

// [SECTION] Geometry

ColorRGBA32 HaloManager::FadedColor(ColorRGBA32 color, float z, float size, bool linear)
{
    if (z > -2.0f * size)
    {
        // 0 at z = -size, 255 at z = -2 size.
        const int t = int(std::floor(-255.0f * z / size - 255.0f + 0.5f));
        for (int c = 0; c < 4; ++c)
            color[c] = uint8_t((int(color[c]) * (t + 1)) >> 8);
    }
    float channels[4];
    for (int c = 0; c < 4; ++c)
        channels[c] = float(color[c]) / 255.0f;
    if (linear)
        for (int c = 0; c < 3; ++c)
            channels[c] = GammaToLinearSpace(channels[c]);
    return ColorRGBA32(ToByte(channels[0]), ToByte(channels[1]), ToByte(channels[2]), ToByte(channels[3]));
}

void HaloManager::WriteVertices(const Halo& halo, bool linear, Vertex* out)
{
    // A fan of eight triangles around the centre as a strip, the centre repeated at both ends to
    // join the neighbouring halos.
    static const int8_t kRim[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const float s = halo.size;
    const Vector3f& p = halo.viewPosition;
    const ColorRGBA32 color = FadedColor(halo.color, p.z, s, linear);
    const Vertex centre = {Vector3f(p.x, p.y, p.z + 0.333f * s), color, Vector2f(0.5f, 0.5f)};
    int n = 0;
    out[n++] = centre;
    for (const auto& rim : kRim)
    {
        out[n++] = centre;
        out[n++] = {Vector3f(p.x + rim[0] * s, p.y + rim[1] * s, p.z), color,
                    Vector2f(0.5f + rim[0] * 0.5f, 0.5f + rim[1] * 0.5f)};
    }
    out[n++] = centre;
    out[n++] = centre;
}

void HaloManager::RenderGeometryJob(GeometryJobData* job)
{
    GeometryJob* data = reinterpret_cast<GeometryJob*>(job);
    if (Vertex* out = static_cast<Vertex*>(data->geometry.vertexData))
        for (int i = 0; i < data->count; ++i)
            WriteVertices(data->halos[i], data->linear, out + i * kVerticesPerHalo);
    data->~GeometryJob();
    free_alloc_internal(data, kMemTempJobAlloc);
}

// [SECTION] Drawing

Korvo::Material* HaloManager::LoadHaloMaterial()
{
    if (Korvo::Material* made = s_HaloMaterial.Resolve())
        return made;
    if (GetScriptMapper() == nullptr)
        return nullptr;
    Shader* shader = ScriptMapper::FindShader(kHaloShaderName);
    if (shader == nullptr)
        return nullptr;
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kHaloMaterialHideFlags);
    s_HaloMaterial = PPtr<Korvo::Material>(made);
    return made;
}

void HaloManager::RenderRenderable(const CullResults& cullResults, ShaderPassContext& passContext)
{
    if (m_Halos.empty() || !cullResults.shaderReplaceData.shader.IsNull())
        return;
    Korvo::Material* material = LoadHaloMaterial();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;

    const size_t jobCount = (m_Halos.size() + kHalosPerJob - 1) / kHalosPerJob;
    const size_t bytes = jobCount * sizeof(GeometryJobInstruction);
    alignas(16) uint8_t stack[kStackInstructionBytes];
    void* memory =
        bytes <= kStackInstructionBytes ? stack : malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    GeometryJobInstruction* instructions = static_cast<GeometryJobInstruction*>(memory);

    const uint32_t mask = camera->GetCullingMask();
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    GfxDevice& device = GetGfxDevice();
    const UniqueSmallID fence = device.CreateGeometryJobFence();

    unsigned jobs = 0;
    uint32_t vertexTotal = 0;
    GeometryJob* current = nullptr;
    auto close = [&]() {
        GeometryJobInstruction& instruction = instructions[jobs++];
        instruction = GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &current->geometry;
        instruction.vertexStride = kVertexStride;
        instruction.vertexCount = uint32_t(current->count) * kVerticesPerHalo;
        current = nullptr;
    };
    for (Halo& halo : m_Halos)
    {
        halo.viewPosition = view.MultiplyPoint3(halo.position);
        if (halo.viewPosition.z > -halo.size || (halo.layerMask & mask) == 0)
            continue;
        if (current == nullptr)
        {
            void* block = malloc_internal(sizeof(GeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            current = new (block) GeometryJob();
            current->linear = linear;
        }
        current->halos[current->count++] = halo;
        vertexTotal += kVerticesPerHalo;
        if (current->count == kHalosPerJob)
            close();
    }
    if (current != nullptr)
        close();

    if (jobs != 0)
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobsInternal(&RenderGeometryJob, instructions, jobs, kPrimitiveTriangleStrip,
                                                      &chunk);
        device.PutGeometryJobFence(fence);
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        device.SetViewMatrix(Matrix4x4f::identity);
        Shader* shader = material->GetShader();
        const ChannelAssigns* channels =
            material->SetPassSlow(0, passContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
        DynamicVBO& vbo = device.GetDynamicVBO();
        // A pass the device cannot bind draws nothing.
        if (channels != nullptr && vbo.IsHandleValid(chunk))
        {
            DynamicVBO::DrawParams range = {};
            range.stride = kVertexStride;
            range.vertexCount = vertexTotal;
            vbo.DrawChunk(chunk, *channels, kVertexChannels, HaloDeclaration(*channels), &range, 1);
        }
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }
    if (memory != stack)
        free_alloc_internal(memory, kMemTempAlloc);
}

// [SECTION] Start-up

void InitializeHaloManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new HaloManager();
    GetRenderManager().AddCameraRenderable(s_Manager, HaloManager::kRenderQueue);
}

void CleanupHaloManager()
{
    if (s_Manager == nullptr)
        return;
    GetRenderManager().RemoveCameraRenderable(s_Manager);
    delete s_Manager;
    s_Manager = nullptr;
    s_HaloMaterial = PPtr<Korvo::Material>();
}

HaloManager* GetHaloManager() { return s_Manager; }

void InstallHaloManager()
{
    InitializeHaloManager();
    LightHooks hooks = GetLightHooks();
    hooks.addHalo = &AddHaloHook;
    hooks.updateHalo = &UpdateHaloHook;
    hooks.deleteHalo = &DeleteHaloHook;
    SetLightHooks(hooks);
}

void UninstallHaloManager()
{
    LightHooks hooks = GetLightHooks();
    hooks.addHalo = nullptr;
    hooks.updateHalo = nullptr;
    hooks.deleteHalo = nullptr;
    SetLightHooks(hooks);
    CleanupHaloManager();
}
