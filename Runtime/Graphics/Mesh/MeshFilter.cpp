#include "Runtime/Graphics/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

KORVO_IMPLEMENT_CLASS_INIT(MeshFilter, false, &MeshFilter::InitializeClass, nullptr, nullptr)

namespace
{
MeshRenderer* RendererOf(const MeshFilter& filter)
{
    const Korvo::GameObject* go = filter.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Korvo::Component* component = go->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic());
    return static_cast<MeshRenderer*>(component);
}

void OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(static_cast<Object*>(receiver))->AssignMeshToRenderer();
}
} // namespace

void MeshFilter::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponent,
                                              Korvo::Component::GetClassIDStatic());
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh)); }

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2048);
}

template void MeshFilter::Transfer(StreamedBinaryWrite<false>&);
template void MeshFilter::Transfer(StreamedBinaryWrite<true>&);
template void MeshFilter::Transfer(StreamedBinaryRead<false>&);
template void MeshFilter::Transfer(StreamedBinaryRead<true>&);
template void MeshFilter::Transfer(RemapPPtrTransfer&);
template void MeshFilter::Transfer(ProxyTransfer&);
template void MeshFilter::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(MeshFilter)
