// Mutated Sprite or SpriteRenderer bytes through the streamed reader in both byte orders and the
// tolerant reader: no crash, and the loaded sprite is awakened (UVs against a real texture), asked
// for its UV rectangles and bounds, and drawn alone and batched (geometry jobs inline) without
// reading outside its vertices or writing outside a chunk.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace
{
void RegisterSpriteFuzzClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Sprite();
    RegisterClass_SpriteRenderer();
}

Texture2D* StartSpriteFuzzWorld()
{
    static Texture2D* s_Texture = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterSpriteFuzzClasses);
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // geometry jobs run inline
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->InitTexture(128, 128, kTexFormatRGBA32, 0, 1, 1);
        return texture;
    }();
    return s_Texture;
}
} // namespace

// The first byte picks the reader (bits 0-1) and the object read (bit 2: the renderer).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = StartSpriteFuzzWorld();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Sprite* sprite = ProduceObject<Sprite>();
    SpriteRenderer* renderer = ProduceObject<SpriteRenderer>();
    if ((data[0] & 4) == 0)
    {
        rendererfuzz::Read(*sprite, bytes, data[0] & 3);
        sprite->GetRenderDataForPlayMode().texture = PPtr<Texture2D>(texture);
    }
    else
    {
        sprite->Initialize(texture, Rectf(8, 8, 32, 16), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                           Vector4f(1, 2, 3, 4), false, nullptr);
        rendererfuzz::Read(*renderer, bytes, data[0] & 3);
    }
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    sprite->GetOuterUVs(true);
    sprite->GetInnerUVs(true);
    sprite->GetPadding(true);
    sprite->GetBounds(Vector2f(0, 0), true, false);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    AABB box;
    renderer->GetWorldAABB(box);

    DynamicVBO::NextFrame();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    renderer->Render(0, channels);
    RenderMultipleMeshEntry entries[2];
    entries[0].renderer = renderer;
    entries[1].renderer = renderer;
    renderer->RenderMultiple(entries, 2, channels);
    GetGfxDevice().EndGeometryJobFrame();
    DestroySingleObject(renderer);
    DestroySingleObject(sprite);
    return 0;
}
