#pragma once
// The sprite test world: the shader asset fixture (recording device, real shaders and materials,
// a persistent manager over a temporary folder) with transforms, renderers, sprites and sprite
// renderers, and helpers that make textures and sprites and read sprites as a file gives them.

#include "Runtime/Graphics/Transform/TransformTransferTraits.h" // Vector3f
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions/RectTransferTraits.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstring>
#include <string>
#include <vector>

namespace spritetest
{
void RegisterSpriteWorldClasses();

// Stored vectors of two and four floats.
struct StoredVector2
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
struct StoredVector4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
inline const bool kSpriteClassesAdded = (shadertest::ExtraClasses() = &RegisterSpriteWorldClasses, true);

// A sprite's geometry and packing as a file stores them (the rest left at its defaults).
struct StoredSprite
{
    struct Vertex
    {
        Vector3f pos;
        static const char* GetTypeString() { return "SpriteVertex"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(pos, "pos");
        }
    };
    struct RenderData
    {
        PPtr<Texture2D> texture;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        Rectf textureRect;
        uint32_t settingsRaw = 0;
        StoredVector4 uvTransform = {1, 0, 1, 0};
        static const char* GetTypeString() { return "SpriteRenderData"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(texture, "texture");
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(indices, "indices");
            transfer.Transfer(textureRect, "textureRect");
            transfer.Transfer(settingsRaw, "settingsRaw");
            transfer.Transfer(uvTransform, "uvTransform");
        }
    };
    Rectf m_Rect;
    float m_PixelsToUnits = 100.0f;
    RenderData m_RD;
    static const char* GetTypeString() { return "Sprite"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_RD, "m_RD");
    }
    // A quad as the importer stores it for a w x h rectangle at (x, y) with the pivot at its centre.
    static StoredSprite Quad(Texture2D* texture, float x, float y, float w, float h, float ppu = 100.0f)
    {
        StoredSprite s;
        s.m_Rect = Rectf(x, y, w, h);
        s.m_PixelsToUnits = ppu;
        s.m_RD.texture = PPtr<Texture2D>(texture);
        const float hw = w * 0.5f / ppu, hh = h * 0.5f / ppu;
        s.m_RD.vertices = {{Vector3f(-hw, hh, 0)}, {Vector3f(hw, hh, 0)}, {Vector3f(-hw, -hh, 0)}, {Vector3f(hw, -hh, 0)}};
        s.m_RD.indices = {0, 1, 2, 2, 1, 3};
        s.m_RD.textureRect = s.m_Rect;
        s.m_RD.uvTransform = {ppu, x + w * 0.5f, ppu, y + h * 0.5f};
        return s;
    }
};
// A dynamic buffer that remembers what it was asked to draw and can refuse vertex memory.
class DrawRecordingVBO : public GenericDynamicVBO
{
public:
    struct Draw
    {
        DynamicVBOChunkHandle chunk;
        unsigned channels;
        std::vector<DynamicVBO::DrawParams> ranges; // empty: the whole chunk
    };
    explicit DrawRecordingVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned availableChannels,
                   VertexDeclaration* declaration, const DrawParams* params, int paramCount) override
    {
        draws.push_back({handle, availableChannels, std::vector<DrawParams>(params, params + paramCount)});
        GenericDynamicVBO::DrawChunk(handle, channels, availableChannels, declaration, params, paramCount);
    }
    std::vector<Draw> draws;
    bool refuseVertices = false;

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return refuseVertices ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

// The recording device with that buffer; it keeps the vertex counts of every scheduled job group.
class SpriteTestDevice : public RecordingGfxDevice
{
public:
    explicit SpriteTestDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}
    DynamicVBO* CreateDynamicVBO() override { return vbo = new DrawRecordingVBO(*this); }
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        std::vector<uint32_t> group;
        for (unsigned i = 0; i < count; ++i)
            group.push_back(instructions[i].vertexCount);
        jobGroups.push_back(group);
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
    }
    // The bytes of a drawn chunk: its vertices (stride x count) or its indices.
    std::vector<uint8_t> ChunkBytes(const DynamicVBOChunkHandle& handle, bool indices)
    {
        GenericDynamicVBOChunk* chunk = vbo != nullptr ? vbo->HandleToChunk(handle) : nullptr;
        if (chunk == nullptr)
            return {};
        GfxBuffer* buffer = indices ? chunk->indexBuffer : chunk->vertexBuffer;
        const size_t size = indices ? size_t(chunk->indexCount) * 2 : size_t(chunk->vertexCount) * chunk->stride;
        const size_t at = indices ? chunk->indexByteOffset : chunk->vertexByteOffset;
        const std::vector<uint8_t>& bytes = BufferBytes(buffer);
        if (buffer == nullptr || at + size > bytes.size())
            return {};
        return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + size));
    }

    DrawRecordingVBO* vbo = nullptr;
    std::vector<std::vector<uint32_t>> jobGroups;
};
} // namespace spritetest

class SpriteWorldFixture : public ShaderAssetFixture
{
protected:
    SpriteWorldFixture() { (void)spritetest::kSpriteClassesAdded; }
    ~SpriteWorldFixture() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
    }

    template <class T>
    T* Make()
    {
        T* object = ProduceObject<T>();
        made.push_back(object->GetInstanceID());
        return object;
    }
    // An RGBA32 texture of one level, with CPU pixels or without.
    Texture2D* MakeTexture(int width, int height, bool cpuPixels = true)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, cpuPixels ? 0 : kTexInitNoCPUData, 1, 1);
        return texture;
    }
    // A full-rectangle sprite made as scripts make it, awakened.
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot = Vector2f(0.5f, 0.5f),
                       float ppu = 100.0f, const Vector4f& border = Vector4f(0, 0, 0, 0),
                       SpriteMeshType type = kSpriteMeshTypeFullRect)
    {
        Sprite* sprite = Make<Sprite>();
        sprite->Initialize(texture, rect, pivot, ppu, 0, type, border, false, nullptr);
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        return sprite;
    }
    // Reads the stored form with the tolerant reader (flags may ask for swapped bytes).
    template <class Stored>
    static bool ReadStored(Stored& stored, Object& object, TransferInstructionFlags flags = 0)
    {
        TypeTree tree;
        serializetest::GenerateTree(stored, tree);
        dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        return !reader.HasError();
    }
    Sprite* LoadSprite(spritetest::StoredSprite stored)
    {
        Sprite* sprite = Make<Sprite>();
        EXPECT_TRUE(ReadStored(stored, *sprite));
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        return sprite;
    }

    std::vector<int> made;
};

// The sprite world with the recording device that keeps draws and job groups, a job system of
// `workers` threads (0: jobs run inline) and helpers for sprite renderers on game objects.
class SpriteRendererFixture : public SpriteWorldFixture
{
protected:
    explicit SpriteRendererFixture(int workers = 0)
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        device = new spritetest::SpriteTestDevice(options);
        device->SetLogging(false);
        SetGfxDevice(device);
        device->GetDynamicVBO(); // made now, so the test can reach it
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
    }
    ~SpriteRendererFixture() override
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        device->EndGeometryJobFrame();
        DestroyJobQueue();
        SetGfxDevice(&Device());
        delete device;
    }

    SpriteRenderer* MakeRenderer(Sprite* sprite, const char* name = "Sprite")
    {
        Korvo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        objects.push_back(go);
        std::string error;
        SpriteRenderer* renderer =
            static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(renderer, nullptr) << error;
        if (renderer != nullptr)
            renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }
    // A sprite of vertexCount vertices at the origin and one triangle (loaded, so unchecked by a quad).
    Sprite* MakeLargeSprite(Texture2D* texture, uint32_t vertexCount)
    {
        spritetest::StoredSprite stored = spritetest::StoredSprite::Quad(texture, 0, 0, 32, 32);
        stored.m_RD.vertices.resize(vertexCount);
        stored.m_RD.indices = {0, 1, 2};
        return LoadSprite(stored);
    }
    // Batched entries: each renderer at its transform's matrix.
    static std::vector<RenderMultipleMeshEntry> Entries(const std::vector<SpriteRenderer*>& renderers)
    {
        std::vector<RenderMultipleMeshEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            renderers[i]->UpdateTransformInfoIfDirty();
            entries[i].worldMatrix = renderers[i]->GetTransformInfo().worldMatrix;
            entries[i].renderer = renderers[i];
        }
        return entries;
    }
    static void DrawBatched(const std::vector<SpriteRenderer*>& renderers, const ChannelAssigns& channels)
    {
        const std::vector<RenderMultipleMeshEntry> entries = Entries(renderers);
        if (!renderers.empty())
            renderers[0]->RenderMultiple(entries.data(), int(entries.size()), channels);
    }

    spritetest::SpriteTestDevice* device = nullptr;
    std::vector<Korvo::GameObject*> objects;
};
