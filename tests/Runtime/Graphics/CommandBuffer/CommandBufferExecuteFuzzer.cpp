// Mutated rendering command streams executed against the recording device. The first byte picks a
// raw stream (the rest of the input as it is) or commands built from the input: a kind (16 and 17
// are unknown), a byte choosing live objects for the record's references, the record's bytes and,
// for the draws, a property block that may be short. No read past the stream, no crash, and after
// every buffer the matrices, the bound target and the pass context's flag are as before; the
// buffer's temporary textures all go back to the pool. Each input ends a frame.

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace rcr = RenderCommandRecords;

void RegisterCommandFuzzClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_RenderTexture();
}

void CommandFuzzPluginEvent(int) {}

struct CommandFuzzWorld
{
    int live[8] = {};
    uint32_t callback = 0;
    std::vector<uint8_t> block;
};

const CommandFuzzWorld& StartCommandFuzzWorld()
{
    static CommandFuzzWorld* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterCommandFuzzClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        shadertest::SelectGLES3ShaderTarget();
        InitializeMeshVertexFormatManager();
        RenderTextureMap::Initialize();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 256;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
        caps.hasInstancing = caps.hasIndirectDraw = true;

        CommandFuzzWorld* world = new CommandFuzzWorld();
        Shader* shader = ProduceObject<Shader>();
        shader->SetScript(R"(Shader "Fuzz/TwoPass" { SubShader {
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } }
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } } })");
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
        Mesh* mesh = ProduceObject<Mesh>();
        const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(vertices, 3);
        mesh->SetSubMeshCount(1, false);
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        Korvo::GameObject* go = CreateGameObject("Drawn", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        MeshFilter* filter = go->QueryComponent<MeshFilter>();
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
        RenderTexture* target = ProduceObject<RenderTexture>();
        target->SetWidth(32);
        target->SetHeight(32);
        RenderTexture* shadowMap = ProduceObject<RenderTexture>();
        shadowMap->SetColorFormat(kRTFormatShadowMap);
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1);
        const int live[8] = {0,
                             mesh->GetInstanceID(),
                             material->GetInstanceID(),
                             renderer->GetInstanceID(),
                             target->GetInstanceID(),
                             shadowMap->GetInstanceID(),
                             texture->GetInstanceID(),
                             987654321};
        std::memcpy(world->live, live, sizeof(live));
        world->callback = RegisterRenderingPluginCallback(&CommandFuzzPluginEvent);
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.SetFloat(Vistrel::FastPropertyName("_FuzzFloat"), 1.0f, false);
        world->block.resize(sheet.GetSerializeSize());
        sheet.SerializeTo(world->block.data());
        return world;
    }();
    return *s_World;
}

// The offsets of a kind's object references in its record.
std::vector<size_t> ReferenceOffsets(int kind)
{
    switch (kind)
    {
    case kRenderCommandDrawRenderer: return {offsetof(rcr::DrawRenderer, renderer), offsetof(rcr::DrawRenderer, material)};
    case kRenderCommandDrawMesh: return {offsetof(rcr::DrawMesh, mesh), offsetof(rcr::DrawMesh, material)};
    case kRenderCommandDrawProcedural: return {offsetof(rcr::DrawProcedural, material)};
    case kRenderCommandDrawProceduralIndirect: return {offsetof(rcr::DrawProceduralIndirect, material)};
    case kRenderCommandSetRenderTarget: return {offsetof(rcr::SetRenderTarget, target)};
    case kRenderCommandSetRenderTargetMulti:
        return {offsetof(rcr::SetRenderTargetMulti, colorTextures), offsetof(rcr::SetRenderTargetMulti, colorTextures) + 4,
                offsetof(rcr::SetRenderTargetMulti, depth)};
    case kRenderCommandBlit:
        return {offsetof(rcr::Blit, source), offsetof(rcr::Blit, destination), offsetof(rcr::Blit, material)};
    case kRenderCommandSetGlobalTexture: return {offsetof(rcr::SetGlobalTexture, texture)};
    case kRenderCommandSetShadowSamplingMode: return {offsetof(rcr::SetShadowSamplingMode, shadowMap)};
    default: return {};
    }
}

void AppendBytes(dynamic_array<uint8_t>& stream, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        stream.push_back(bytes[i]);
}

void BuildCommands(korvotest::FuzzInput& in, const CommandFuzzWorld& world, dynamic_array<uint8_t>& stream)
{
    for (int count = 0; in.size > 0 && count < 48; ++count)
    {
        const int32_t kind = int32_t(in.Take<uint8_t>() % 18);
        const uint8_t refs = in.Take<uint8_t>();
        const size_t recordSize = GetRenderCommandRecordSize(kind);
        std::vector<uint8_t> record(recordSize);
        for (uint8_t& b : record)
            b = in.Take<uint8_t>();
        const std::vector<size_t> offsets = ReferenceOffsets(kind);
        for (size_t i = 0; i < offsets.size(); ++i)
        {
            const int32_t id = world.live[(refs >> (i * 3 % 8)) & 7];
            std::memcpy(record.data() + offsets[i], &id, 4);
        }
        if (kind == kRenderCommandIssuePluginEvent && (refs & 1) != 0)
            std::memcpy(record.data(), &world.callback, 4);
        const bool validBlock = (refs & 0x80) != 0 && kind >= kRenderCommandDrawMesh &&
                                kind <= kRenderCommandDrawProceduralIndirect;
        if (validBlock)
        {
            const int32_t size = int32_t(world.block.size());
            std::memcpy(record.data() + recordSize - 4, &size, 4);
        }
        while (stream.size() % 4 != 0)
            stream.push_back(0);
        AppendBytes(stream, &kind, 4);
        AppendBytes(stream, record.data(), record.size());
        if (kind < kRenderCommandDrawMesh || kind > kRenderCommandDrawProceduralIndirect)
            continue;
        if (validBlock)
        {
            AppendBytes(stream, world.block.data(), world.block.size());
            continue;
        }
        int32_t size = 0;
        std::memcpy(&size, record.data() + recordSize - 4, 4);
        // A block of random bytes, possibly shorter than its stated size.
        const size_t taken = size > 0 ? std::min<size_t>({size_t(size), in.size, 256}) : 0;
        AppendBytes(stream, in.data, taken);
        in.data += taken;
        in.size -= taken;
    }
}

void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "command buffer state not restored: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CommandFuzzWorld& world = StartCommandFuzzWorld();
    if (size < 1)
        return 0;
    RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
    buffer->SetName("Fuzzed");
    korvotest::FuzzInput in{data + 1, size - 1};
    if ((data[0] & 1) != 0)
        AppendBytes(buffer->GetStream(), in.data, in.size);
    else
        BuildCommands(in, world, buffer->GetStream());

    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    RenderTexture::SetActive(nullptr);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    ShaderPassContext context;
    buffer->ExecuteCommandBuffer(context);
    buffer->ExecuteCommandBuffer(context); // again, with the temporaries it still holds

    Check(std::memcmp(device.GetViewMatrix().m_Data, view.m_Data, sizeof(view.m_Data)) == 0, "view matrix");
    Check(std::memcmp(device.GetProjectionMatrix().m_Data, projection.m_Data, sizeof(view.m_Data)) == 0,
          "projection matrix");
    Check(RenderTexture::GetActive(0) == nullptr, "bound target");
    Check(!context.executingCommandBuffer, "pass context flag");
    buffer->ReleaseTempRTs();
    Check(GetRenderBufferManager().GetTakenCount() == taken, "temporary textures");
    buffer->Release(kMemRenderer);
    GetRenderBufferManager().GarbageCollect(0);
    // The frame ends as the player ends it, so the dynamic buffer's chunks of this input go.
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    return 0;
}
