// Mesh upload on a recording device: device-format adaptation, one buffer update per stream and
// for the indices, strips and quads appended as triangle lists, the CPU copy dropped for meshes
// scripts may not read, and the buffers of one draw.

#include "tests/Runtime/Graphics/Mesh/MeshGfxFixture.h"
#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace meshtest;

namespace
{
const uint32_t kPositionNormal = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);

class MeshUpload : public MeshGfxFixture
{
protected:
    ~MeshUpload() override
    {
        for (Mesh* m : meshes)
            DestroySingleObject(m);
        CleanupMeshIDGenerator();
    }

    // count vertices of the channels, every data byte numbered, and one triangle sub-mesh over
    // the indices 0, 1, 2 ... (count of them).
    Mesh* NewMesh(unsigned vertexCount, uint32_t channels, unsigned indexCount = 3,
                  const VertexStreamsLayout& streams = VertexLayouts::kVertexStreamsDefault,
                  const VertexChannelsLayout& layout = VertexLayouts::kVertexChannelsDefault)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshes.push_back(mesh);
        mesh->SetName("Crate");
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_VertexData.Resize(vertexCount, channels, 0, streams, layout);
        for (unsigned i = 0; i < data.m_VertexData.GetDataSize(); ++i)
            data.m_VertexData.GetDataPtr()[i] = uint8_t(i * 7 + 1);
        data.m_IndexBuffer.resize_initialized(indexCount * 2, 0);
        for (unsigned i = 0; i < indexCount; ++i)
        {
            const uint16_t index = uint16_t(i % std::max(vertexCount, 1u));
            std::memcpy(&data.m_IndexBuffer[i * 2], &index, 2);
        }
        SubMesh& subMesh = data.m_SubMeshes[0];
        subMesh.indexCount = indexCount;
        subMesh.vertexCount = vertexCount;
        return mesh;
    }
    std::string Ref(const void* object) const { return "#" + std::to_string(device->IdOf(object)); }
    std::string Update(const GfxBuffer* buffer, int mode, const void* data, size_t size, int stays) const
    {
        char bytes[48];
        std::snprintf(bytes, sizeof bytes, "%zu bytes %08x", size, GfxLogHash(data, size));
        return "UpdateBuffer(" + Ref(buffer) + ", " + std::to_string(mode) + ", 0, " + bytes + ", " +
               std::to_string(stays) + ")";
    }
    std::vector<std::string> Uploads() const
    {
        return device->Log()
            .Filter({"CreateVertexBuffer", "CreateIndexBuffer", "UpdateBuffer", "SetBufferName", "DeleteBuffer",
                     "ReleaseSharedMeshData"})
            .Lines();
    }
    const uint8_t* StreamBytes(const Mesh& mesh, int s) const
    {
        return mesh.GetVertexData().GetDataPtr() + mesh.GetVertexData().GetStream(s).offset;
    }

    std::vector<Mesh*> meshes;
};
} // namespace

TEST_F(MeshUpload, VertexFormatIsAdaptedToTheDevice)
{
    struct Case
    {
        const char* name;
        int channel;
        uint8_t format, dimension;
        bool halfFloats;
        uint8_t expectedFormat, expectedDimension;
    };
    const Case cases[] = {
        {"half normal of 4 without half floats", kShaderChannelNormal, kChannelFormatFloat16, 4, false, kChannelFormatFloat, 3},
        {"half normal with half floats", kShaderChannelNormal, kChannelFormatFloat16, 4, true, kChannelFormatFloat16, 4},
        {"half uv", kShaderChannelTexCoord0, kChannelFormatFloat16, 2, false, kChannelFormatFloat, 2},
        {"byte normal", kShaderChannelNormal, kChannelFormatByte, 4, true, kChannelFormatFloat, 3},
        {"byte tangent keeps 4", kShaderChannelTangent, kChannelFormatByte, 4, true, kChannelFormatFloat, 4},
        {"colour bytes stay", kShaderChannelColor, kChannelFormatColor, 4, false, kChannelFormatColor, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().has16BitFloatVertex = c.halfFloats;
        Mesh* mesh = NewMesh(2, Bit(kShaderChannelVertex) | Bit(c.channel), 3, VertexLayouts::kVertexStreamsDefault,
                             DefaultWith(c.channel, c.format, c.dimension));
        VertexData& v = mesh->GetWritableSharedMeshData().m_VertexData;
        if (c.format == kChannelFormatFloat16)
            for (unsigned i = 0; i < 2; ++i) // 0.5, -0.25, 1, 0 in half floats
                for (unsigned k = 0; k < c.dimension; ++k)
                    WriteAt<uint16_t>(v, c.channel, i, k, uint16_t(k == 0 ? 0x3800 : k == 1 ? 0xB400 : k == 2 ? 0x3C00 : 0));
        if (c.format == kChannelFormatByte)
            for (unsigned i = 0; i < 2; ++i)
                for (unsigned k = 0; k < c.dimension; ++k)
                    WriteAt<int8_t>(v, c.channel, i, k, int8_t(k == 0 ? 127 : -127));
        mesh->UpdateVertexFormat();
        const ChannelInfo& channel = mesh->GetVertexData().GetChannel(c.channel);
        EXPECT_EQ(channel.format, c.expectedFormat);
        EXPECT_EQ(channel.dimension, c.expectedDimension);
        if (c.format != c.expectedFormat && c.format == kChannelFormatFloat16)
        {
            EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), c.channel, 1, 0), 0.5f);
            EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), c.channel, 1, 1), -0.25f);
        }
        if (c.format == kChannelFormatByte)
        {
            EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), c.channel, 0, 0), 1.0f);
            EXPECT_EQ(ReadAt<float>(mesh->GetVertexData(), c.channel, 0, 1), -1.0f);
        }
    }
}

TEST_F(MeshUpload, SkinOrBlendShapesSplitHotAndColdStreamsAndColoursFollowTheCapability)
{
    const uint32_t channels = kPositionNormal | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0);
    Mesh* plain = NewMesh(3, channels);
    plain->UpdateVertexFormat();
    EXPECT_EQ(plain->GetVertexData().GetStream(0).channelMask, channels);
    EXPECT_EQ(plain->GetVertexData().GetStream(1).channelMask, 0u);

    Mesh* skinned = NewMesh(3, channels);
    const std::vector<BoneInfluence> weights(3);
    skinned->SetBoneWeights(weights.data(), weights.size());
    const uint32_t before = skinned->GetVertexData().GetDataPtr()[0];
    skinned->UpdateVertexFormat();
    EXPECT_EQ(skinned->GetVertexData().GetStream(0).channelMask, kPositionNormal);
    EXPECT_EQ(skinned->GetVertexData().GetStream(1).channelMask, Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(skinned->GetVertexData().GetDataPtr()[0], before); // the data moves with the layout

    Mesh* shaped = NewMesh(3, channels);
    shaped->GetWritableBlendShapeData().channels.push_back(MeshBlendShapeChannel());
    shaped->UpdateVertexFormat();
    EXPECT_EQ(shaped->GetVertexData().GetStream(0).channelMask, kPositionNormal);

    GetGraphicsCaps().needsVertexColorSwizzle = true;
    plain->UpdateVertexFormat();
    EXPECT_TRUE(plain->GetVertexColorsSwizzled());
    GetGraphicsCaps().needsVertexColorSwizzle = false;
    plain->UpdateVertexFormat();
    EXPECT_FALSE(plain->GetVertexColorsSwizzled());
}

TEST_F(MeshUpload, EveryNonEmptyStreamAndTheIndicesAreUploadedOnce)
{
    const uint32_t channels = kPositionNormal | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0);
    Mesh* mesh = NewMesh(3, channels, 3, VertexLayouts::kVertexStreamsSkinnedHotColdSplit);
    const VertexData& v = mesh->GetVertexData();
    ASSERT_EQ(v.GetStream(0).stride, 24);
    ASSERT_EQ(v.GetStream(1).stride, 12);
    device->Log().Clear();
    mesh->CreateMesh();

    const SharedMeshRenderingData& rendering = *mesh->GetSharedMeshRenderingData();
    const GfxBuffer* s0 = rendering.GetVertexStream(0).buffer;
    const GfxBuffer* s1 = rendering.GetVertexStream(1).buffer;
    const GfxBuffer* ib = rendering.GetIndexBuffer();
    const uint8_t* indices = mesh->GetSharedMeshData().m_IndexBuffer.data();
    EXPECT_EQ(Uploads(), (std::vector<std::string>{
                             "CreateVertexBuffer(-> " + Ref(s0) + ")", Update(s0, 0, StreamBytes(*mesh, 0), 72, 1),
                             "SetBufferName(" + Ref(s0) + ", \"Crate\")", "CreateVertexBuffer(-> " + Ref(s1) + ")",
                             Update(s1, 0, StreamBytes(*mesh, 1), 36, 1), "SetBufferName(" + Ref(s1) + ", \"Crate\")",
                             "CreateIndexBuffer(-> " + Ref(ib) + ")", Update(ib, 0, indices, 6, 1),
                             "SetBufferName(" + Ref(ib) + ", \"Crate\")", "ReleaseSharedMeshData(payload)"}));
    EXPECT_EQ(rendering.GetVertexStream(0).stride, 24u);
    EXPECT_EQ(rendering.GetVertexStream(1).stride, 12u);
    EXPECT_EQ(rendering.GetVertexStream(2).buffer, nullptr);
    ASSERT_NE(rendering.GetVertexFormat(), nullptr);
    EXPECT_EQ(rendering.GetVertexFormat()->GetAvailableChannels(), channels);
    EXPECT_FALSE(mesh->GetVerticesDirty() || mesh->GetIndicesDirty());
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1); // the device released its reference

    // A change of one channel uploads every non-empty stream again; a dynamic mesh passes mode 1.
    mesh->MarkDynamic();
    mesh->SetChannelsDirty(Bit(kShaderChannelColor), false);
    device->Log().Clear();
    mesh->CreateMesh();
    EXPECT_EQ(Uploads(), (std::vector<std::string>{Update(s0, 1, StreamBytes(*mesh, 0), 72, 1),
                                                   "SetBufferName(" + Ref(s0) + ", \"Crate\")",
                                                   Update(s1, 1, StreamBytes(*mesh, 1), 36, 1),
                                                   "SetBufferName(" + Ref(s1) + ", \"Crate\")",
                                                   "ReleaseSharedMeshData(payload)"}));
}

TEST_F(MeshUpload, StripsAndQuadsAreAppendedAsTriangleListsInATemporaryCopy)
{
    struct Case
    {
        GfxPrimitiveType topology;
        std::vector<uint16_t> appended;
    };
    const Case cases[] = {{kPrimitiveTriangleStrip, {0, 1, 2, 2, 1, 3}}, {kPrimitiveQuads, {0, 1, 2, 0, 2, 3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.topology));
        Mesh* mesh = NewMesh(4, kPositionNormal, 7); // indices 0 1 2 3 0 1 2, then 0 1 2 3 below
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_SubMeshes[0].indexCount = 3;
        const uint16_t tail[4] = {0, 1, 2, 3};
        std::memcpy(&data.m_IndexBuffer[6], tail, sizeof tail);
        SubMesh second;
        second.topology = c.topology;
        second.firstByte = 6;
        second.indexCount = 4;
        second.vertexCount = 4;
        data.m_SubMeshes.push_back(second);
        device->Log().Clear();
        mesh->CreateMesh();

        std::vector<uint16_t> expected(7);
        std::memcpy(expected.data(), data.m_IndexBuffer.data(), 14);
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        const GfxBuffer* ib = mesh->GetSharedMeshRenderingData()->GetIndexBuffer();
        EXPECT_EQ(device->Log().Filter({"UpdateBuffer"}).Lines().back(), Update(ib, 0, expected.data(), 26, 0));
        EXPECT_EQ(mesh->GetSubMeshFast(1).triangleFirstByte, 14u);
        EXPECT_EQ(mesh->GetSubMeshFast(1).triangleIndexCount, 6u);
        EXPECT_EQ(data.m_IndexBuffer.size(), 14u); // the payload keeps its own indices
    }
}

TEST_F(MeshUpload, EmptyMeshUnloadsItsBuffersAndHasNoDrawBuffers)
{
    Mesh* mesh = NewMesh(3, kPositionNormal);
    mesh->CreateMesh();
    const size_t live = device->LiveBufferCount();
    mesh->ResizeVertices(0, kPositionNormal);
    mesh->GetWritableSharedMeshData().m_IndexBuffer.resize_initialized(1, 0); // below one index
    mesh->SetChannelsDirty(kPositionNormal, true);
    device->Log().Clear();
    mesh->CreateMesh();
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 2u);
    EXPECT_EQ(device->LiveBufferCount(), live - 2);
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(mesh->GetSharedMeshRenderingData()->GetVertexStream(s).buffer, nullptr);
    EXPECT_EQ(mesh->GetSharedMeshRenderingData()->GetIndexBuffer(), nullptr);

    MeshBuffers buffers;
    buffers.vertexStreamCount = 3;
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, kPositionNormal));
    EXPECT_EQ(buffers.vertexStreamCount, 0);
    EXPECT_EQ(buffers.indexBuffer, nullptr);
}

TEST_F(MeshUpload, UnreadableMeshesDropTheirCpuCopyUnlessKeptOrSkinned)
{
    struct Case
    {
        const char* name;
        bool readable, keepVertices, keepIndices, skinned;
        bool vertexMemory, indices;
    };
    const Case cases[] = {
        {"readable", true, false, false, false, true, true},
        {"unreadable", false, false, false, false, false, false},
        {"keeps indices", false, false, true, false, false, true},
        {"keeps vertices", false, true, false, false, true, false},
        {"skinned", false, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMesh(3, kPositionNormal);
        mesh->SetIsReadable(c.readable);
        mesh->SetKeepVertices(c.keepVertices);
        mesh->SetKeepIndices(c.keepIndices);
        if (c.skinned)
        {
            const std::vector<BoneInfluence> weights(3);
            mesh->SetBoneWeights(weights.data(), weights.size());
        }
        device->Log().Clear();
        mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(device->Log().Count("UpdateBuffer"), 2u); // uploaded before anything is dropped
        EXPECT_EQ(mesh->GetIsReadable(), c.readable);
        EXPECT_EQ(mesh->GetVertexData().GetDataPtr() != nullptr, c.vertexMemory);
        EXPECT_EQ(mesh->GetVertexCount(), 3u); // the layout and count stay
        EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), c.indices ? 6u : 0u);
        if (!c.indices)
        {
            EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.capacity(), 0u);
        }
        EXPECT_NE(mesh->GetSharedMeshRenderingData()->GetVertexStream(0).buffer, nullptr);
    }
}

TEST_F(MeshUpload, DrawBuffersUploadLazilyAndAppendAdditionalAndDefaultStreams)
{
    Mesh* mesh = NewMesh(3, kPositionNormal);
    device->Log().Clear();
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kPositionNormal));
    EXPECT_EQ(device->Log().Count("UpdateBuffer"), 2u); // uploaded at the draw
    const SharedMeshRenderingData& rendering = *mesh->GetSharedMeshRenderingData();
    EXPECT_EQ(buffers.indexBuffer, rendering.GetIndexBuffer());
    ASSERT_EQ(buffers.vertexStreamCount, 1);
    EXPECT_EQ(buffers.vertexStreams[0].buffer, rendering.GetVertexStream(0).buffer);
    EXPECT_NE(buffers.vertexDecl, nullptr);
    device->Log().Clear();
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kPositionNormal));
    EXPECT_EQ(device->Log().Count("UpdateBuffer"), 0u); // once per change

    // An additional-streams mesh's stream goes after the mesh's; a required colour that neither
    // has gets the default stream.
    Mesh* extra = NewMesh(3, Bit(kShaderChannelTexCoord1));
    extra->CreateMesh();
    const uint32_t required = kPositionNormal | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord1);
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, required, extra));
    ASSERT_EQ(buffers.vertexStreamCount, 3);
    EXPECT_EQ(buffers.vertexStreams[1].buffer, extra->GetSharedMeshRenderingData()->GetVertexStream(0).buffer);
    EXPECT_EQ(buffers.vertexStreams[2].stride, 8u);
    EXPECT_NE(LastDeclaration().find("TEXCOORD1:1/"), std::string::npos) << LastDeclaration();

    // Streams only: the caller's index buffer and streams stay, the mesh's follow them.
    MeshBuffers caller;
    GfxBuffer* callerIndices = extra->GetSharedMeshRenderingData()->GetIndexBuffer();
    caller.indexBuffer = callerIndices;
    caller.vertexStreamCount = 1;
    caller.vertexStreams[0] = extra->GetSharedMeshRenderingData()->GetVertexStream(0);
    ASSERT_TRUE(mesh->GetMeshBuffers(caller, required, nullptr, true));
    EXPECT_EQ(caller.indexBuffer, callerIndices);
    ASSERT_EQ(caller.vertexStreamCount, 2);
    EXPECT_EQ(caller.vertexStreams[1].buffer, rendering.GetVertexStream(0).buffer);
    EXPECT_EQ(caller.vertexDecl, nullptr);

    // A mesh scripts may not read is not uploaded at draw time.
    Mesh* locked = NewMesh(3, kPositionNormal);
    locked->SetIsReadable(false);
    device->Log().Clear();
    EXPECT_FALSE(locked->GetMeshBuffers(buffers, kPositionNormal));
    EXPECT_EQ(device->Log().Count("UpdateBuffer"), 0u);
}

TEST_F(MeshUpload, RenderNodesKeepDrawingTheOldRenderingDataWhileTheMeshKeepsItsBuffers)
{
    Mesh* mesh = NewMesh(3, kPositionNormal);
    mesh->CreateMesh();
    MeshRenderingData node;
    node.Init(*mesh, nullptr, 1, nullptr);
    SharedMeshRenderingData* old = mesh->GetSharedMeshRenderingData();
    GfxBuffer* stream = old->GetVertexStream(0).buffer;

    mesh->SetChannelsDirty(kPositionNormal, false);
    mesh->CreateMesh();
    EXPECT_NE(mesh->GetSharedMeshRenderingData(), old);
    EXPECT_EQ(mesh->GetSharedMeshRenderingData()->GetVertexStream(0).buffer, stream);
    MeshBuffers buffers;
    ASSERT_TRUE(node.ExtractMeshBuffers(kPositionNormal, buffers));
    EXPECT_EQ(buffers.vertexStreams[0].buffer, stream);

    device->Log().Clear();
    node.Release(); // the last reference to the old object: it deletes nothing
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 0u);
    EXPECT_NE(device->IdOf(stream), 0);
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kPositionNormal));
    EXPECT_EQ(buffers.vertexStreams[0].buffer, stream);
}
