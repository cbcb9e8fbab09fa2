// Mutated LineRenderer bytes (with its Renderer fields) through the streamed reader in both byte
// orders and through the tolerant reader: no crash, and the loaded points go through bounds,
// culling with a camera (geometry jobs into a dynamic buffer that grants at most 64 KB a chunk) and
// drawing without writing past a job's block or the chunk.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace
{
class SmallChunkVBO : public GenericDynamicVBO
{
public:
    explicit SmallChunkVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return bytes > 65536 ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

class FuzzDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new SmallChunkVBO(*this); }
};

Camera* StartUp()
{
    static Camera* s_Camera = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld();
        FuzzDevice* device = new FuzzDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // geometry jobs run inline
        Camera* camera = ProduceObject<Camera>();
        Matrix4x4f projection;
        projection.SetPerspective(60, 1, 0.3f, 1000);
        camera->SetProjectionMatrix(projection);
        return camera;
    }();
    return s_Camera;
}
} // namespace

// The first byte picks the reader (bits 0-1).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Camera* camera = StartUp();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    LineRenderer* renderer = ProduceObject<LineRenderer>();
    rendererfuzz::Read(*renderer, bytes, data[0] & 3);
    renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    AABB box;
    renderer->GetWorldAABB(box);

    DynamicVBO::NextFrame();
    BaseRenderer* list[1] = {renderer};
    LineRenderer::RendererCullingOutputReady(list, 1, camera);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    SetCurrentCamera(camera);
    renderer->Render(0, channels);
    RenderMultipleMeshEntry entry;
    entry.renderer = renderer;
    renderer->RenderMultiple(&entry, 1, channels);
    SetCurrentCamera(nullptr);
    GetGfxDevice().EndGeometryJobFrame();
    DestroySingleObject(renderer);
    return 0;
}
