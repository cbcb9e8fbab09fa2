// The Renderer's stored fields. This unit sees the Transform class only by name: the vector
// types' transfer of the mesh code and the Transform header each define their own.

#include "Runtime/Graphics/Renderer.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const char* const kTransformReference = "PPtr<Transform>";
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    transfer.Align();
    const TransferMetaFlags kLightmapFlags = 0x800001;
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", kLightmapFlags);
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", kLightmapFlags | kTransferMetaFlag0x200000);
    transfer.Transfer(m_LightmapSTDynamic, "m_LightmapTilingOffsetDynamic", kLightmapFlags | kTransferMetaFlag0x200000);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.TransferWithTypeString(m_StaticBatchRoot, "m_StaticBatchRoot", kTransformReference, 1);
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    if (transfer.IsReading())
        m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.TransferWithTypeString(m_ProbeAnchor, "m_ProbeAnchor", kTransformReference);
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}

template void Renderer::Transfer(StreamedBinaryWrite<false>&);
template void Renderer::Transfer(StreamedBinaryWrite<true>&);
template void Renderer::Transfer(StreamedBinaryRead<false>&);
template void Renderer::Transfer(StreamedBinaryRead<true>&);
template void Renderer::Transfer(RemapPPtrTransfer&);
template void Renderer::Transfer(ProxyTransfer&);
template void Renderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(Renderer)
