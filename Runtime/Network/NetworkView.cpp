#include "Runtime/Network/NetworkView.h"

#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

KORVO_IMPLEMENT_CLASS_INIT(NetworkView, false, &NetworkView::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(NetworkView)

namespace
{
constexpr int kAwakeFromLoadFile = 1;
// The observed kinds whose classes live in modules of their own: known by class ID.
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimationClassID = 111;
}

NetworkManager* NetworkView::Manager() const
{
    NetworkManager* listing = GetListingManager();
    return listing != nullptr ? listing : NetworkManager::GetDispatchingManager();
}

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView() = default;

void NetworkView::InitializeClass()
{
    Object::MarkDeprecated(kClassID);
    RegisterZamoRPC(&RegisterRPC);
}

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

// [SECTION] State synchronisation

void NetworkView::SendTo(NetworkManager& manager, const PlayerTable& player, const PeerNet::BitStream& message,
                         PeerNet::PacketReliability reliability, bool initial)
{
    PeerNet::Peer* peer = manager.GetPeer();
    if (peer == nullptr)
        return;
    if (!player.relayed)
    {
        if (!peer->Send(&message, PeerNet::HIGH_PRIORITY, reliability, 0, player.address, false))
            manager.NetworkError(this, initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    PeerNet::BitStream wrapped;
    wrapped.Write(uint8_t(kNetProxyToClient));
    NetworkManager::WriteAddress(wrapped, player.address);
    wrapped.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    manager.NetworkLog(this,
                       initial ? "Sending initial state relay message through proxy, destination is %s"
                               : "Sending state update relay message through proxy, destination is %s",
                       player.address.ToString().c_str());
    if (!peer->Send(&wrapped, PeerNet::HIGH_PRIORITY, reliability, 0, manager.GetProxyAddress(), false))
        manager.NetworkError(this, initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
}

void NetworkView::Send(const PeerNet::SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    const std::vector<PlayerTable> players = manager->GetPlayerAddresses();
    std::vector<const PlayerTable*> updates, initials;
    for (const PlayerTable& player : players)
    {
        const bool selected = broadcast ? !(player.address == target) : player.address == target;
        if (!selected || (!manager->IsClient() && !manager->MaySendToPlayer(player.address, m_SyncGroup)) ||
            !CheckScope(player.initIndex))
            continue;
        const size_t index = size_t(player.initIndex);
        if (player.initIndex >= 0 && index < m_InitialStateSent.size() && m_InitialStateSent[index])
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitState(player.initIndex, true);
        }
    }
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    const int self = GetInstanceID();
    const int managerID = manager->GetInstanceID();
    const char* broadcastText = broadcast ? "on" : "off";
    if (!updates.empty())
    {
        PeerNet::BitStream message;
        std::vector<uint8_t> newState;
        newState.reserve(m_SendPackState.size());
        const bool changed = Pack(message, delta ? &newState : nullptr, delta ? m_SendPackState.data() : nullptr,
                                  delta ? int(m_SendPackState.size()) : 0, kNetStateUpdate);
        // A script serializer may have ended the view or the manager.
        if (Object::IDToPointer(self) != this || Object::IDToPointer(managerID) != manager)
            return;
        if (changed)
        {
            for (const PlayerTable* player : updates)
                SendTo(*manager, *player, message, delta ? PeerNet::RELIABLE_ORDERED : PeerNet::UNRELIABLE_SEQUENCED,
                       false);
            if (manager->LogsNetworkDetails())
                manager->NetworkLog(this, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                                    m_ViewID.ToString().c_str());
            m_SendPackState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        PeerNet::BitStream message;
        std::vector<uint8_t> newState;
        Pack(message, delta ? &newState : nullptr, nullptr, 0, kNetInitialState);
        if (Object::IDToPointer(self) != this || Object::IDToPointer(managerID) != manager)
            return;
        for (const PlayerTable* player : initials)
            SendTo(*manager, *player, message, PeerNet::RELIABLE_ORDERED, true);
        if (manager->LogsNetworkDetails())
            manager->NetworkLog(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                                m_ViewID.ToString().c_str());
        m_SendPackState.swap(newState);
    }
}

bool NetworkView::Pack(PeerNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                       int previousSize, uint8_t messageID)
{
    NetworkManager* manager = Manager();
    Korvo::Component* observed = m_Observed;
    stream.Reset();
    if (manager != nullptr && manager->GetUseProxy() && manager->IsClient())
        stream.Write(uint8_t(kNetProxyToServer));
    stream.Write(uint8_t(PeerNet::ID_TIMESTAMP));
    stream.Write(uint64_t(manager != nullptr ? manager->GetTimestamp() : 0));
    stream.Write(messageID);
    m_ViewID.Write(stream);
    if (observed == nullptr)
        return false;
    BitstreamPacker packer(stream, newState, previous, previousSize, false);
    if (observed->IsDerivedFrom(kRigidbodyClassID))
        return SerializeRigidbody(*reinterpret_cast<Rigidbody*>(observed), packer);
    if (observed->Is<Transform>())
        return PackTransform(*static_cast<Transform*>(observed), packer);
    if (observed->IsDerivedFrom(kAnimationClassID))
        return SerializeAnimation(*reinterpret_cast<Animation*>(observed), packer);
    if (ViroZizuvadez* script = dynamic_cast<ViroZizuvadez*>(observed))
        return SerializeZamo(*script, packer, -1.0, -1, m_ViewID);
    if (manager != nullptr)
        manager->NetworkError(this, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                              observed->GetClassName());
    return false;
}

void NetworkView::Unpack(PeerNet::BitStream& stream, double timestamp, int sender, bool initial)
{
    NetworkManager* manager = Manager();
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    if (initial)
    {
        m_InitialStateReceived = true;
        m_ReceivePackState.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        ErrorStringObjectID(Format("Received state update for view ID %s but no initial state has ever been sent. "
                                   "Ignoring message.\n",
                                   m_ViewID.ToString().c_str()),
                            GetInstanceID());
        return;
    }
    std::vector<uint8_t> newState;
    newState.reserve(m_ReceivePackState.size());
    BitstreamPacker packer(stream, delta ? &newState : nullptr, delta ? m_ReceivePackState.data() : nullptr,
                           delta ? int(m_ReceivePackState.size()) : 0, true);
    Korvo::Component* observed = m_Observed;
    if (observed == nullptr)
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
    else if (observed->IsDerivedFrom(kRigidbodyClassID))
        SerializeRigidbody(*reinterpret_cast<Rigidbody*>(observed), packer);
    else if (observed->Is<Transform>())
        UnpackTransform(*static_cast<Transform*>(observed), packer);
    else if (observed->IsDerivedFrom(kAnimationClassID))
        SerializeAnimation(*reinterpret_cast<Animation*>(observed), packer);
    else if (ViroZizuvadez* script = dynamic_cast<ViroZizuvadez*>(observed))
    {
        const int self = GetInstanceID();
        const int managerID = manager != nullptr ? manager->GetInstanceID() : 0;
        const NetworkViewID id = m_ViewID;
        SerializeZamo(*script, packer, timestamp, sender, id);
        // The script may have ended this view or the manager.
        if (Object::IDToPointer(self) != this)
            return;
        if (manager != nullptr && Object::IDToPointer(managerID) != manager)
            manager = nullptr;
    }
    else
        ErrorStringObjectID("Network View synchronization error. Received packet but the observed class is not supported "
                            "as a synchronization type",
                            GetInstanceID());
    if (manager != nullptr && manager->LogsNetworkDetails())
        manager->NetworkLog(this, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    m_ReceivePackState.swap(newState);
}
