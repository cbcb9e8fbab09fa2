#include "Runtime/Camera/FlareManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

KORVO_IMPLEMENT_CLASS(FlareLayer, false)
KORVO_IMPLEMENT_SERIALIZE(FlareLayer)

namespace
{
const char* const kFlareShaderName = "Hidden/Internal-Flare";
const int kFlareMaterialHideFlags = 61;
const float kInfiniteRayLength = 10000.0f;
// Temporary arrays up to this many bytes live on the stack.
const size_t kStackBytes = 1984;

Vistrel::FastPropertyName kSLPropFlareTexture("_FlareTexture");

FlareManager* s_Manager = nullptr;
PPtr<Korvo::Material> s_FlareMaterial;

// Stack memory when it fits, else the temporary allocator.
class TempArray
{
public:
    explicit TempArray(size_t bytes)
        : m_Memory(bytes <= kStackBytes ? m_Stack : malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__))
    {
    }
    ~TempArray()
    {
        if (m_Memory != m_Stack)
            free_alloc_internal(m_Memory, kMemTempAlloc);
    }
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;
    template <class T>
    T* As() const
    {
        return static_cast<T*>(m_Memory);
    }

private:
    alignas(16) uint8_t m_Stack[kStackBytes];
    void* m_Memory;
};

VertexDeclaration* FlareDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(FlareManager::kVertexChannels) : nullptr;
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

void UpdateJob(void* data) { FlareManager::UpdateFunction(static_cast<FlareManager::UpdateData*>(data)); }

// The light hooks: the flare asset is not a class of this system, so a light's reference stands
// for no renderable flare and its entry only fades.
int AddFlareHook() { return GetFlareManager().AddFlare(); }
void UpdateFlareHook(int handle, int, const Vector3f& position, bool directional, float strength,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers)
{
    GetFlareManager().UpdateFlare(handle, nullptr, position, directional, strength, color, fadeSpeed, layers,
                                  ignoreLayers);
}
void DeleteFlareHook(int handle) { GetFlareManager().DeleteFlare(handle); }

void RenderFlareLayerHook(Camera& camera)
{
    const Korvo::GameObject* go = camera.GetGameObjectPtr();
    const FlareLayer* layer = go != nullptr ? go->QueryComponent<FlareLayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled() && layer->IsAddedToManager())
        GetFlareManager().RenderFlares(g_SharedPassContext);
}
} // namespace

// [SECTION] Entries and cameras

FlareManager& GetFlareManager()
{
    if (s_Manager == nullptr)
    {
        void* memory = malloc_internal(sizeof(FlareManager), 16, kMemRenderer, 0, __FILE__, __LINE__);
        s_Manager = new (memory) FlareManager();
    }
    return *s_Manager;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = true;
            for (auto& camera : m_Cameras)
                camera.second[i] = 0.0f;
            return int(i);
        }
    m_Entries.push_back(FlareEntry());
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool infinite,
                               float brightness, const ColorRGBAf& color, float fadeSpeed, uint32_t layers,
                               uint32_t ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    FlareEntry& e = m_Entries[handle];
    e.color = color;
    e.position = position;
    e.infinite = infinite;
    e.brightness = brightness;
    e.fadeSpeed = fadeSpeed;
    e.layers = layers;
    e.ignoreLayers = ignoreLayers;
    e.hasFlare = flare != nullptr;
    if (flare == nullptr)
    {
        e.flare = Flare();
        e.clampedSource = nullptr;
        return;
    }
    e.flare.flareTexture = flare->flareTexture;
    e.flare.textureLayout = flare->textureLayout;
    e.flare.useFog = flare->useFog;
    // All elements of a flare go into one geometry block.
    const size_t count = std::min<size_t>(flare->elements.size(), kElementsPerGeometryJob);
    e.flare.elements.assign(flare->elements.begin(), flare->elements.begin() + count);
    if (count < flare->elements.size())
    {
        if (e.clampedSource != flare)
            WarningString("Lens flare with " + std::to_string(flare->elements.size()) +
                          " elements: only the first 64 are drawn");
        e.clampedSource = flare;
    }
    else
        e.clampedSource = nullptr;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[handle].used = false;
}

void FlareManager::AddCamera(const Camera& camera)
{
    m_Cameras[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(int cameraInstanceID) { m_Cameras.erase(cameraInstanceID); }

const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    return GetVisibility(camera.GetInstanceID());
}

const std::vector<float>* FlareManager::GetVisibility(int cameraInstanceID) const
{
    auto it = m_Cameras.find(cameraInstanceID);
    return it != m_Cameras.end() ? &it->second : nullptr;
}

// [SECTION] Visibility

void FlareManager::Update()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    auto it = m_Cameras.find(camera->GetInstanceID());
    if (it == m_Cameras.end())
        return;
    std::vector<float>& visibility = it->second;
    visibility.resize(m_Entries.size(), 0.0f);

    size_t used = 0;
    for (const FlareEntry& e : m_Entries)
        used += e.used ? 1 : 0;
    if (used == 0)
        return;
    const int blockCount = int((used + kFlaresPerUpdateJob - 1) / kFlaresPerUpdateJob);
    TempArray jobs(sizeof(Job) * blockCount);

    const float farClip = camera->GetFar();
    const Vector3f cameraPosition = camera->GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0f;
    int blocks = 0;
    UpdateData* current = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& e = m_Entries[i];
        if (!e.used)
            continue;
        if (current == nullptr || current->count == kFlaresPerUpdateJob)
        {
            void* memory = malloc_internal(sizeof(UpdateData), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            current = new (memory) UpdateData();
            current->farClip = farClip;
            current->cameraPosition = cameraPosition;
            current->deltaTime = dt;
            jobs.As<Job>()[blocks++] = Job{&UpdateJob, current};
        }
        const int n = current->count++;
        current->entries[n] = &e;
        current->visibility[n] = &visibility[i];
        // For a directional light the point along its direction projects where the light is seen.
        current->viewportPoints[n] =
            camera->WorldToViewportPoint(e.infinite ? cameraPosition + e.position : e.position);
    }
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs.As<Job>(), blocks);
    CompleteFenceInternal(fence);
}

void FlareManager::UpdateFunction(UpdateData* data)
{
    IRaycast* raycast = GetRaycastInterface();
    for (int i = 0; i < data->count; ++i)
    {
        const FlareEntry& e = *data->entries[i];
        float& v = *data->visibility[i];
        const Vector3f& p = data->viewportPoints[i];
        const float step = e.fadeSpeed * data->deltaTime;
        float target = 1.0f;
        if ((!e.infinite && p.z >= data->farClip) || p.x <= 0.0f || p.x >= 1.0f || p.y <= 0.0f || p.y >= 1.0f)
            target = 0.0f;
        else if (raycast != nullptr)
        {
            Vector3f direction;
            float distance;
            if (e.infinite)
            {
                const float length = Magnitude(e.position);
                direction = length > 0.0f ? -e.position / length : Vector3f(0, 0, 1);
                distance = kInfiniteRayLength;
            }
            else
            {
                const Vector3f towards = e.position - data->cameraPosition;
                distance = Magnitude(towards);
                direction = distance > 0.0f ? towards / distance : Vector3f(0, 0, 1);
            }
            RaycastHit hit;
            if (raycast->Raycast(Ray(data->cameraPosition, direction), distance, int(~e.ignoreLayers), 0, hit))
                target = 0.0f;
        }
        if (target > v)
            v = std::min(v + step, 1.0f);
        else if (target < v)
            v = std::max(v - step * 0.5f, 0.0f);
    }
    data->~UpdateData();
    free_alloc_internal(data, kMemTempJobAlloc);
}

// [SECTION] Geometry and drawing

void FlareManager::RenderGeometryJob(GeometryJobData* job)
{
    GeometryJob* data = reinterpret_cast<GeometryJob*>(job);
    if (FlareVertex* out = static_cast<FlareVertex*>(data->geometry.vertexData))
        for (int i = 0; i < data->elementCount; ++i)
            WriteFlareElementQuad(data->elements[i], data->positions[i], data->brightness[i], data->lightColors[i],
                                  data->layouts[i], data->halfTexels[i], data->linear,
                                  out + i * kVerticesPerElement);
    data->~GeometryJob();
    free_alloc_internal(data, kMemTempJobAlloc);
}

Korvo::Material* FlareManager::LoadFlareMaterial()
{
    if (Korvo::Material* made = s_FlareMaterial.Resolve())
        return made;
    if (GetScriptMapper() == nullptr)
        return nullptr;
    Shader* shader = ScriptMapper::FindShader(kFlareShaderName);
    if (shader == nullptr)
        return nullptr;
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kFlareMaterialHideFlags);
    s_FlareMaterial = PPtr<Korvo::Material>(made);
    return made;
}

void FlareManager::RenderFlares(ShaderPassContext& passContext)
{
    Korvo::Material* material = LoadFlareMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    const float nearClip = camera->GetNear();

    Update();
    const std::vector<float>* visibility = GetVisibility(*camera);
    if (visibility == nullptr)
        return;

    struct Drawn
    {
        Texture* texture;
        int32_t elementCount;
    };
    std::vector<Drawn> drawn;
    std::vector<GeometryJobInstruction> instructions;
    GfxDevice& device = GetGfxDevice();
    const UniqueSmallID fence = device.CreateGeometryJobFence();
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const RenderSettings* settings = GetRenderSettingsPtr();

    GeometryJob* current = nullptr;
    auto close = [&]() {
        GeometryJobInstruction instruction = GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &current->geometry;
        instruction.vertexStride = kVertexStride;
        instruction.vertexCount = uint32_t(current->quadCount) * kVerticesPerElement;
        instructions.push_back(instruction);
        current = nullptr;
    };
    for (size_t i = 0; i < m_Entries.size() && i < visibility->size(); ++i)
    {
        const FlareEntry& e = m_Entries[i];
        const float v = (*visibility)[i];
        if (!e.used || !(v > 0.0f) || !e.hasFlare)
            continue;
        Texture* texture = e.flare.flareTexture.Resolve();
        if (texture == nullptr)
            continue;
        const int count = int(e.flare.elements.size());
        Vector3f c;
        if (e.infinite)
            c = -view.MultiplyVector3(e.position * (2.0f * nearClip));
        else
            c = view.MultiplyPoint3(e.position);
        float brightness = e.brightness * v;
        if (e.flare.useFog && settings != nullptr)
            brightness *= 1.0f - settings->CalcFogFactor(c.z);

        if (current != nullptr && current->elementCount + count > kElementsPerGeometryJob)
            close();
        if (current == nullptr)
        {
            void* memory = malloc_internal(sizeof(GeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            current = new (memory) GeometryJob();
            current->linear = linear;
        }
        const Vector2f half(0.5f * texture->GetTexelSizeX(), 0.5f * texture->GetTexelSizeY());
        for (const FlareElement& element : e.flare.elements)
        {
            const int k = current->elementCount++;
            current->elements[k] = element;
            current->brightness[k] = brightness;
            current->lightColors[k] = e.color;
            current->layouts[k] = e.flare.textureLayout;
            current->positions[k] = c;
            current->halfTexels[k] = half;
        }
        current->quadCount = current->elementCount;
        drawn.push_back({texture, count});
    }
    if (current != nullptr)
        close();
    if (instructions.empty())
        return;

    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&RenderGeometryJob, instructions.data(),
                                                  unsigned(instructions.size()), kPrimitiveQuads, &chunk);
    device.PutGeometryJobFence(fence);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);

    DynamicVBO& vbo = device.GetDynamicVBO();
    const ChannelAssigns* channels = nullptr;
    Texture* runTexture = nullptr;
    uint32_t runStart = 0, runCount = 0;
    auto drawRun = [&]() {
        // A pass the device cannot bind draws nothing.
        if (runCount != 0 && channels != nullptr && vbo.IsHandleValid(chunk))
        {
            DynamicVBO::DrawParams range = {};
            range.stride = kVertexStride;
            range.vertexOffset = runStart;
            range.vertexCount = runCount;
            // Indices restart at each run's first vertex.
            range.indexOffset = 0;
            range.indexCount = runCount / kVerticesPerElement * 6;
            vbo.DrawChunk(chunk, *channels, kVertexChannels, FlareDeclaration(*channels), &range, 1);
        }
        runStart += runCount;
        runCount = 0;
    };
    for (const Drawn& flare : drawn)
    {
        if (flare.texture != runTexture || channels == nullptr)
        {
            drawRun();
            runTexture = flare.texture;
            passContext.properties.SetTexture(kSLPropFlareTexture, flare.texture);
            channels = material->SetPassSlow(0, passContext, subShader);
        }
        runCount += uint32_t(flare.elementCount) * kVerticesPerElement;
    }
    drawRun();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// [SECTION] Start-up

void InstallFlareManager()
{
    GetFlareManager();
    LightHooks hooks = GetLightHooks();
    hooks.addFlare = &AddFlareHook;
    hooks.updateFlare = &UpdateFlareHook;
    hooks.deleteFlare = &DeleteFlareHook;
    SetLightHooks(hooks);
    GetCameraRenderHooks().renderFlareLayer = &RenderFlareLayerHook;
}

void UninstallFlareManager()
{
    LightHooks hooks = GetLightHooks();
    hooks.addFlare = nullptr;
    hooks.updateFlare = nullptr;
    hooks.deleteFlare = nullptr;
    SetLightHooks(hooks);
    GetCameraRenderHooks().renderFlareLayer = nullptr;
    if (s_Manager != nullptr)
    {
        s_Manager->~FlareManager();
        free_alloc_internal(s_Manager, kMemRenderer);
        s_Manager = nullptr;
    }
    s_FlareMaterial = PPtr<Korvo::Material>();
}

// [SECTION] FlareLayer

FlareLayer::~FlareLayer() {}

void FlareLayer::AddToManager()
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    if (const Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
    {
        m_CameraID = camera->GetInstanceID();
        GetFlareManager().AddCamera(*camera);
    }
}

void FlareLayer::RemoveFromManager()
{
    if (m_CameraID != 0 && s_Manager != nullptr)
        s_Manager->RemoveCamera(m_CameraID);
    m_CameraID = 0;
}
