#include "Runtime/Network/NetworkView.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS_INIT(NetworkView, false, &NetworkView::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(NetworkView)

namespace
{
constexpr int kAwakeFromLoadFile = 1;
}

NetworkManager* NetworkView::Manager() const
{
    NetworkManager* listing = GetListingManager();
    return listing != nullptr ? listing : NetworkManager::GetDispatchingManager();
}

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView() = default;

void NetworkView::InitializeClass() { Object::MarkDeprecated(kClassID); }

void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.IsNull())
        if (Korvo::GameObject* gameObject = GetGameObjectPtr())
            m_Observed = static_cast<Korvo::Component*>(gameObject->QueryComponentTransform());
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    manager->AddAllNetworkView(*this);
    if (Korvo::GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && gameObject->IsActive())
        SetupSceneViewID();
    if ((int(mode) & kAwakeFromLoadFile) != 0 && m_ViewID.IsSceneID())
        m_ViewID.ReplaceLevelPrefix(manager->GetLevelPrefix());
}

void NetworkView::MainThreadCleanup()
{
    if (NetworkManager* manager = GetListingManager())
        manager->RemoveNetworkView(*this);
    Super::MainThreadCleanup();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kSyncOff)
        manager->AddNetworkView(*this);
    else
        manager->AddNonSyncNetworkView(*this);
}

void NetworkView::RemoveFromManager()
{
    // The list of all views keeps it until it goes away.
    if (NetworkManager* manager = GetListingManager())
        manager->RemoveSyncNetworkView(*this);
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    if (IsAddedToManager())
        AddToManager();
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = Manager();
    if (manager != nullptr)
    {
        manager->NetworkLog(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                            m_ViewID.ToString().c_str(), id.ToString().c_str());
        if (manager->WasViewIdAllocatedByMe(id))
            m_OwnerAddress = manager->GetPlayerAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetSystemAddressFromIndex(manager->GetNetworkViewIDOwner(id));
        else
            m_OwnerAddress.binaryAddress = 0;
        m_ScopeTable.resize(manager->GetUsedInitIndexCount(), true);
    }
    m_ViewID = id;
}

void NetworkView::SetupSceneViewID()
{
    if (IsWorldPlaying())
        return;
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    if (m_ViewID == NetworkViewID::GetUnassigned())
    {
        if (manager->GetDebugLevel() >= 1)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
}

bool NetworkView::CheckScope(int initIndex)
{
    if (initIndex >= 0 && size_t(initIndex) < m_ScopeTable.size())
        return m_ScopeTable[size_t(initIndex)];
    SetScope(initIndex, true);
    return true;
}

void NetworkView::SetScope(int initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    NetworkManager* manager = Manager();
    const size_t index = size_t(initIndex);
    const bool inside = index < m_ScopeTable.size();
    if (!inside)
        m_ScopeTable.resize(index + 1, false);
    m_ScopeTable[index] = inScope;
    if (manager != nullptr)
        manager->NetworkInfo(this, inside ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s",
                             initIndex, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

void NetworkView::SetInitState(int initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    const size_t index = size_t(initIndex);
    if (index < m_InitialStateSent.size())
    {
        m_InitialStateSent[index] = sent;
        if (NetworkManager* manager = Manager())
            manager->NetworkInfo(this, "Initial state being sent to index %d", initIndex);
        return;
    }
    if (!sent)
        return;
    m_InitialStateSent.resize(index + 1, false);
    m_InitialStateSent[index] = true;
}

void NetworkView::ClearInitStateAndOwner()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// State synchronisation (packing the observed component) is not built yet: a send pass sends
// nothing, and a received state is only recorded.
void NetworkView::Send(const PeerNet::SystemAddress&) {}
void NetworkView::SendToAllButOwner() {}

void NetworkView::Unpack(PeerNet::BitStream&, double, int, bool initial)
{
    if (initial)
    {
        m_InitialStateReceived = true;
        m_ReceivePackState.clear();
    }
}
