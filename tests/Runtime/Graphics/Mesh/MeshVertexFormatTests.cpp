#include "tests/Runtime/Graphics/Mesh/MeshGfxFixture.h"
#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace
{
VertexChannelsInfo Table(std::initializer_list<std::pair<int, ChannelInfo>> channels)
{
    VertexChannelsInfo info = {};
    for (const auto& c : channels)
        info.channels[c.first] = c.second;
    return info;
}
const ChannelInfo kPos0 = {0, 0, kChannelFormatFloat, 3};
const ChannelInfo kUv0At12 = {0, 12, kChannelFormatFloat, 2};
} // namespace

class MeshVertexFormats : public MeshGfxFixture
{
};

TEST_F(MeshVertexFormats, OneFormatPerChannelTableWithIdsFromOne)
{
    MeshVertexFormatManager& manager = *GetMeshVertexFormatManager();
    MeshVertexFormat* a = manager.GetMeshVertexFormat(Table({{0, kPos0}}));
    MeshVertexFormat* b = manager.GetMeshVertexFormat(Table({{0, kPos0}, {3, kUv0At12}}));
    EXPECT_EQ(a->GetID(), 1u);
    EXPECT_EQ(b->GetID(), 2u);
    EXPECT_EQ(manager.GetMeshVertexFormat(Table({{0, kPos0}})), a);
    EXPECT_EQ(b->GetAvailableChannels(), Bit(0) | Bit(3));
    EXPECT_EQ(manager.GetFormatCount(), 2u);

    // The default format of position and uv0 is the same table as b.
    EXPECT_EQ(manager.GetDefault(Bit(0) | Bit(3)), b);
    MeshVertexFormat* defaults = manager.GetDefault(Bit(0) | Bit(2) | Bit(7));
    EXPECT_EQ(defaults->GetChannels().channels[7].offset, 16);
    EXPECT_EQ(defaults->GetUsedStreamCount(), 1);
    EXPECT_EQ(manager.GetMeshVertexFormat(VertexChannelsInfo())->GetUsedStreamCount(), 1);
    EXPECT_EQ(manager.GetMeshVertexFormat(Table({{0, kPos0}, {3, {2, 0, 0, 2}}}))->GetUsedStreamCount(), 3);
}

TEST_F(MeshVertexFormats, DeclarationsAreCachedByMaskAndAdditionalFormat)
{
    MeshVertexFormatManager& manager = *GetMeshVertexFormatManager();
    MeshVertexFormat* format = manager.GetMeshVertexFormat(Table({{0, kPos0}, {3, kUv0At12}}));
    MeshVertexFormat* colours = manager.GetMeshVertexFormat(Table({{2, {0, 0, kChannelFormatColor, 4}}}));
    MeshVertexFormat* other = manager.GetMeshVertexFormat(Table({{4, {0, 0, kChannelFormatFloat, 2}}}));

    VertexDeclaration* first = format->GetVertexDeclaration(Bit(0) | Bit(3), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(format->GetVertexDeclaration(Bit(0) | Bit(3), nullptr), first);
    // Channels the draw cannot get are masked out of the key: the same entry.
    EXPECT_EQ(format->GetVertexDeclaration(Bit(0) | Bit(3) | Bit(1), nullptr), first);
    EXPECT_EQ(device->Log().Count("GetVertexDeclaration"), 1u);
    EXPECT_EQ(format->GetDeclarationCount(), 1u);

    VertexDeclaration* withColours = format->GetVertexDeclaration(Bit(0) | Bit(3), colours);
    VertexDeclaration* withOther = format->GetVertexDeclaration(Bit(0) | Bit(3), other);
    EXPECT_EQ(format->GetDeclarationCount(), 3u);
    EXPECT_EQ(format->GetVertexDeclaration(Bit(0) | Bit(3), colours), withColours);
    EXPECT_EQ(device->Log().Count("GetVertexDeclaration"), 3u);
    // The device itself dedupes equal layouts: colours are not requested, so both match the first.
    EXPECT_EQ(withColours, first);
    EXPECT_EQ(withOther, first);
    EXPECT_EQ(device->DeclarationCount(), 1u);
}

TEST_F(MeshVertexFormats, MissingChannelsAreSubstituted)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        const char* name;
        uint32_t required;
        uint32_t capabilityChannels;
        const char* declaration;
    } cases[] = {
        {"uv1 reuses uv0", Bit(3) | Bit(4), Bit(2), "{TEXCOORD:0/12/0x2 TEXCOORD1:0/12/0x2}"},
        {"uv1 alone still reuses uv0", Bit(0) | Bit(4), Bit(2), "{VERTEX:0/0/0x3 TEXCOORD1:0/12/0x2}"},
        {"colour from the kind-0 stream", Bit(0) | Bit(2), Bit(2), "{VERTEX:0/0/0x3 COLOR:1/0/2x4}"},
        {"normal and tangent from the kind-1 stream, colour from kind 0", Bit(1) | Bit(2) | Bit(7),
         Bit(1) | Bit(2) | Bit(7), "{NORMAL:1/0/2x4 COLOR:2/0/2x4 TANGENT:1/4/2x4}"},
        {"channels outside the capability mask stay absent", Bit(0) | Bit(1) | Bit(2), 0, "{VERTEX:0/0/0x3}"},
    };
    for (const Case& c : cases)
    {
        caps.requiredShaderChannels = c.capabilityChannels;
        MeshVertexFormat format(1, Table({{0, kPos0}, {3, kUv0At12}}), false);
        format.GetVertexDeclaration(c.required, nullptr);
        EXPECT_EQ(LastDeclaration(), c.declaration) << c.name;
    }

    // A missing position reads the kind-0 stream's zero bytes.
    caps.requiredShaderChannels = Bit(0) | Bit(2);
    MeshVertexFormat uvs(1, Table({{3, {0, 0, kChannelFormatFloat, 2}}}), false);
    uvs.GetVertexDeclaration(Bit(0) | Bit(2) | Bit(3), nullptr);
    EXPECT_EQ(LastDeclaration(), "{VERTEX:1/4/2x4 COLOR:1/0/2x4 TEXCOORD:0/0/0x2}");

    // Without uv0 present, uv1 has nothing to reuse.
    caps.requiredShaderChannels = Bit(2);
    MeshVertexFormat positions(1, Table({{0, kPos0}}), false);
    positions.GetVertexDeclaration(Bit(0) | Bit(4), nullptr);
    EXPECT_EQ(LastDeclaration(), "{VERTEX:0/0/0x3}");
}

TEST_F(MeshVertexFormats, AdditionalFormatStreamsFollowAndWin)
{
    GetGraphicsCaps().requiredShaderChannels = Bit(1) | Bit(2);
    MeshVertexFormat format(1, Table({{0, kPos0}, {2, {1, 0, kChannelFormatColor, 4}}}), false);
    MeshVertexFormat extra(2, Table({{2, {0, 0, kChannelFormatColor, 4}}, {4, {0, 4, kChannelFormatFloat, 2}}}), false);
    format.GetVertexDeclaration(Bit(0) | Bit(1) | Bit(2) | Bit(4), &extra);
    // Two own streams, the extra one as stream 2, the normal's default stream after it.
    EXPECT_EQ(LastDeclaration(), "{VERTEX:0/0/0x3 NORMAL:3/0/2x4 COLOR:2/0/2x4 TEXCOORD1:2/4/0x2}");
}

TEST_F(MeshVertexFormats, RequestsAreMaskedByTheFormatsOwnChannels)
{
    // The additional format's channels do not widen the request: a channel this format lacks is
    // read from the additional streams only when the capability mask asks for it.
    const ChannelInfo kNormal0 = {0, 0, kChannelFormatFloat, 3};
    const ChannelInfo kColour0 = {0, 0, kChannelFormatColor, 4};
    struct Case
    {
        const char* name;
        VertexChannelsInfo extra;
        uint32_t required, sameEntryAs, capabilityChannels;
        const char* declaration;
    } cases[] = {
        {"normal of the additional format", Table({{1, kNormal0}}), Bit(0) | Bit(1), Bit(0), 0, "{VERTEX:0/0/0x3}"},
        {"colour of the additional format", Table({{2, kColour0}}), Bit(0) | Bit(2), Bit(0), 0, "{VERTEX:0/0/0x3}"},
        {"normal in the capability mask", Table({{1, kNormal0}}), Bit(0) | Bit(1), Bit(0) | Bit(1), Bit(1),
         "{VERTEX:0/0/0x3 NORMAL:1/0/0x3}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().requiredShaderChannels = c.capabilityChannels;
        MeshVertexFormat format(1, Table({{0, kPos0}}), false);
        MeshVertexFormat extra(2, c.extra, false);
        VertexDeclaration* declaration = format.GetVertexDeclaration(c.required, &extra);
        EXPECT_EQ(LastDeclaration(), c.declaration);
        EXPECT_EQ(format.GetVertexDeclaration(c.sameEntryAs, &extra), declaration);
        EXPECT_EQ(format.GetDeclarationCount(), 1u);
    }
}

TEST_F(MeshVertexFormats, DefaultStreamsBindTheDeviceBuffersOfTheirKind)
{
    GetGraphicsCaps().requiredShaderChannels = Bit(1) | Bit(2) | Bit(7);
    MeshBuffers buffers;
    buffers.vertexStreamCount = 1;
    AddDefaultStreamsToMeshBuffers(*device, buffers, 3, Bit(0) | Bit(1) | Bit(2) | Bit(7), Bit(0));
    ASSERT_EQ(buffers.vertexStreamCount, 3);
    EXPECT_EQ(buffers.vertexStreams[1].stride, 8u);
    const std::vector<uint8_t>& white = device->BufferBytes(buffers.vertexStreams[2].buffer);
    const std::vector<uint8_t>& normal = device->BufferBytes(buffers.vertexStreams[1].buffer);
    ASSERT_GE(white.size(), 24u);
    ASSERT_GE(normal.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(white.begin() + 16, white.begin() + 24),
              std::vector<uint8_t>({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(normal.begin(), normal.begin() + 8),
              std::vector<uint8_t>({0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));

    // Never past the four slots; the draw-range form counts base + first + count vertices.
    buffers.vertexStreamCount = 3;
    AddDefaultStreamsToMeshBuffers(*device, buffers, 3, Bit(1) | Bit(2), 0);
    EXPECT_EQ(buffers.vertexStreamCount, 4);
    MeshBuffers ranged;
    DrawBuffersRange range;
    range.baseVertex = 10;
    range.firstVertex = 20;
    range.vertexCount = 40;
    device->Log().Clear();
    AddDefaultStreamsToMeshBuffers(*device, ranged, range, Bit(2), 0);
    EXPECT_EQ(ranged.vertexStreamCount, 1);
    EXPECT_EQ(device->BufferBytes(ranged.vertexStreams[0].buffer).size(), 128u * 8);
}

TEST_F(MeshVertexFormats, RealDeviceFormatsBypassTheCurrentDevice)
{
    RecordingGfxDevice* real = new RecordingGfxDevice();
    SetRealGfxDevice(real); // deleted by the fixture's device reset
    MeshVertexFormat immediate(1, Table({{0, kPos0}}), true);
    MeshVertexFormat current(1, Table({{0, kPos0}}), false);
    immediate.GetVertexDeclaration(Bit(0), nullptr);
    current.GetVertexDeclaration(Bit(0), nullptr);
    EXPECT_EQ(real->Log().Count("GetVertexDeclaration"), 1u);
    EXPECT_EQ(device->Log().Count("GetVertexDeclaration"), 1u);
}
