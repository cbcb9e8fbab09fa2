#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Containers/UserList.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(Mesh, false)

namespace
{
struct MeshIDGenerator : UniqueIDGenerator
{
    MeshIDGenerator() : UniqueIDGenerator(kMemResource) {}
};
RuntimeStatic<MeshIDGenerator> s_MeshIDGenerator(kMemResource, 16);
struct MeshIDGeneratorSetup
{
    MeshIDGeneratorSetup() { s_MeshIDGenerator.Setup("Managers", "MeshIDGenerator", kInitializeOnFirstUse, 0); }
} s_MeshIDGeneratorSetup;

UniqueIDGenerator& GetMeshIDGenerator()
{
    if (s_MeshIDGenerator.IsNull())
        s_MeshIDGenerator.Initialize();
    return *s_MeshIDGenerator;
}
} // namespace

void CleanupMeshIDGenerator() { s_MeshIDGenerator.Destroy(); }

// [SECTION] SharedMeshData

SharedMeshData::SharedMeshData() = default;
SharedMeshData::~SharedMeshData() = default;

namespace
{
// Linking the mesh data lets the device release it (a pointer store, no construction).
struct MeshDataReleaseInstaller
{
    MeshDataReleaseInstaller()
    {
        GetGfxDeviceResourceHooks().releaseSharedMeshData = [](SharedMeshData* data) {
            data->Release(kMemVertexData);
        };
    }
} s_MeshDataReleaseInstaller;
} // namespace

SharedMeshData::SharedMeshData(const SharedMeshData& source)
    : ThreadSharedObject(),
      m_VertexData(source.m_VertexData, source.m_VertexData.GetChannelMask()),
      m_IndexBuffer(source.m_IndexBuffer),
      m_SubMeshes(source.m_SubMeshes),
      m_BindPose(source.m_BindPose),
      m_Skin(source.m_Skin),
      m_Skin2(source.m_Skin2),
      m_Skin1(source.m_Skin1)
{
}

SharedMeshData::SharedMeshData(const SharedMeshData& source, WithoutContents)
    : ThreadSharedObject(), m_VertexData(source.m_VertexData, VertexData::LayoutOnly()), m_BindPose(source.m_BindPose)
{
}

// [SECTION] Life cycle

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BoneNameHashes(label)
{
    m_StateFlags = uint8_t((m_StateFlags & 0xE0) | kVerticesDirty | kIndicesDirty);
    m_SharedMeshData = KORVO_NEW_ALIGNED(SharedMeshData, kMemVertexData, 16)();
    m_SharedMeshRenderingData = KORVO_NEW(SharedMeshRenderingData, kMemVertexData)();
    m_SharedMeshData->m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    m_CollisionMesh.Cleanup();
    m_ObjectUsers.clear();
    ReleasePayloads(); // a mesh destroyed without its main-thread clean-up
}

void Mesh::ReleasePayloads()
{
    if (m_SharedMeshData)
        m_SharedMeshData->Release(kMemVertexData);
    if (m_SharedMeshRenderingData)
        m_SharedMeshRenderingData->Release(kMemVertexData);
    m_SharedMeshData = nullptr;
    m_SharedMeshRenderingData = nullptr;
}

void Mesh::MainThreadCleanup()
{
    NotifyObjectUsers(kDidDeleteMesh);
    m_ObjectUsers.clear();
    m_IntermediateUsers.NotifyAndClear(IntermediateUsers::kDeleted);
    m_CollisionMesh.Cleanup();
    if (m_SharedMeshRenderingData)
        m_SharedMeshRenderingData->Unload();
    for (GfxBuffer*& buffer : m_GpuSkinSourceBuffers)
    {
        if (buffer)
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
    ReleasePayloads();
    if (m_MeshID != 0)
    {
        GetMeshIDGenerator().DestroyPureIndex(m_MeshID);
        m_MeshID = 0;
    }
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    m_CollisionMesh.AwakeFromLoad(mode);
    // Without a device (tools and tests that only read assets) the upload waits for the first draw.
    if (GetUncheckedGfxDevice() != nullptr)
        UploadMeshData(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().CreatePureIndex();
}

void Mesh::AwakeFromLoadThreaded()
{
    NamedObject::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this, m_MeshUsageFlags);
}

// [SECTION] Payloads

void Mesh::UnshareMeshData()
{
    if (m_SharedMeshData->GetRefCount() == 1)
        return;
    SharedMeshData* copy = KORVO_NEW_ALIGNED(SharedMeshData, kMemVertexData, 16)(*m_SharedMeshData);
    m_SharedMeshData->Release(kMemVertexData);
    m_SharedMeshData = copy;
}

void Mesh::UnshareMeshRenderingData()
{
    if (m_SharedMeshRenderingData->GetRefCount() == 1)
        return;
    SharedMeshRenderingData* copy = KORVO_NEW(SharedMeshRenderingData, kMemVertexData)();
    copy->TakeBuffersFrom(*m_SharedMeshRenderingData);
    m_SharedMeshRenderingData->Release(kMemVertexData);
    m_SharedMeshRenderingData = copy;
}

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedMeshData->AddRef();
    return m_SharedMeshData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData() const
{
    m_SharedMeshRenderingData->AddRef();
    return m_SharedMeshRenderingData;
}

void Mesh::GetVertexBufferData(VertexBufferData& out) const
{
    const VertexData& v = GetVertexData();
    std::copy(v.GetChannels(), v.GetChannels() + kShaderChannelCount, out.channels);
    std::copy(v.GetStreams(), v.GetStreams() + kMaxVertexStreams, out.streams);
    out.buffer = v.GetDataPtr();
    out.bufferSize = v.GetDataSize();
    out.vertexCount = v.GetVertexCount();
}

// [SECTION] Sub-meshes

int Mesh::GetSubMeshIndex(int i) const
{
    // A negative index would reach before the sub-mesh list: it gives the first sub-mesh.
    return std::clamp(i, 0, std::max(GetSubMeshCount() - 1, 0));
}

const uint16_t* Mesh::GetSubMeshBuffer16(int i) const
{
    const SharedMeshData& data = *m_SharedMeshData;
    if (i < 0 || i >= GetSubMeshCount() || data.m_IndexBuffer.empty())
        return nullptr;
    const uint32_t firstByte = data.m_SubMeshes[i].firstByte;
    if (firstByte >= data.m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + firstByte);
}

// [SECTION] Users

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    SafeIterator<Object> it(m_ObjectUsers);
    while (ListNode<Object>* node = it.Next())
    {
        MessageData data = MessageData::FromObject(this, kClassID);
        Korvo::SendMessageDirect(*node->GetData(), message, data);
    }
}

// [SECTION] Colour byte order

void Mesh::SwizzleVertexColorsIfNeeded(bool convert)
{
    const ChannelInfo& color = GetVertexData().GetChannel(kShaderChannelColor);
    if (!color.IsValid() || color.format != kChannelFormatColor)
    {
        m_StateFlags &= uint8_t(~kVertexColorsSwizzled);
        return;
    }
    const bool wanted = GetGraphicsCaps().needsVertexColorSwizzle;
    if (GetVertexColorsSwizzled() == wanted)
        return;
    // The conversion of this system's devices keeps the colour bytes: nothing to rewrite.
    (void)convert;
    m_StateFlags = uint8_t(wanted ? (m_StateFlags | kVertexColorsSwizzled) : (m_StateFlags & ~kVertexColorsSwizzled));
}

void Mesh::UnswizzleVertexColors(bool convert)
{
    (void)convert; // the bytes are already in the stored order, see SwizzleVertexColorsIfNeeded
    m_StateFlags &= uint8_t(~kVertexColorsSwizzled);
}

// [SECTION] MeshRenderingData

void MeshRenderingData::Init(const Mesh& mesh, const Mesh* additional, int32_t rendererInstanceID, GfxBuffer* stream0)
{
    sharedMeshData = mesh.AcquireSharedMeshData();
    renderingData = mesh.AcquireSharedMeshRenderingData();
    additionalSharedMeshData = additional ? additional->AcquireSharedMeshData() : nullptr;
    additionalRenderingData = additional ? additional->AcquireSharedMeshRenderingData() : nullptr;
    instanceID = rendererInstanceID;
    stream0Override = stream0;
}

void MeshRenderingData::Release()
{
    for (SharedMeshData** data : {&sharedMeshData, &additionalSharedMeshData})
    {
        if (*data)
            (*data)->Release(kMemVertexData);
        *data = nullptr;
    }
    for (SharedMeshRenderingData** data : {&renderingData, &additionalRenderingData})
    {
        if (*data)
            (*data)->Release(kMemVertexData);
        *data = nullptr;
    }
}

bool MeshRenderingData::ExtractMeshBuffers(uint32_t requiredChannels, MeshBuffers& buffers) const
{
    buffers = MeshBuffers();
    if (renderingData == nullptr || sharedMeshData == nullptr || renderingData->GetVertexFormat() == nullptr ||
        sharedMeshData->m_VertexData.GetVertexCount() == 0)
        return false;

    buffers.indexBuffer = renderingData->GetIndexBuffer();
    renderingData->AppendVertexStreams(buffers);
    if (stream0Override)
    {
        buffers.vertexStreams[0].buffer = stream0Override;
        buffers.vertexStreamCount = std::max(buffers.vertexStreamCount, 1);
    }

    uint32_t available = sharedMeshData->m_VertexData.GetChannelMask();
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalRenderingData && additionalSharedMeshData)
    {
        if (additionalRenderingData->AppendVertexStreams(buffers) > 0)
        {
            additionalFormat = additionalRenderingData->GetVertexFormat();
            available |= additionalSharedMeshData->m_VertexData.GetChannelMask();
        }
    }
    AddDefaultStreamsToMeshBuffers(GetGfxDevice(), buffers, sharedMeshData->m_VertexData.GetVertexCount(),
                                   requiredChannels, available);
    buffers.vertexDecl = renderingData->GetVertexFormat()->GetVertexDeclaration(requiredChannels, additionalFormat);
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount > 0;
}
