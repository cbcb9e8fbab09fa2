#include "Runtime/Network/NetworkManager.h"

#include "Platform/PeerNet/Peer.h"
#include "Platform/PeerNet/PeerWire.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

KORVO_IMPLEMENT_CLASS(NetworkManager, false)
KORVO_IMPLEMENT_SERIALIZE(NetworkManager)

using PeerNet::BitStream;
using PeerNet::Packet;
using PeerNet::SystemAddress;

namespace
{
constexpr int kProtocolVersion = 1;
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kConnectionTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
constexpr int kRelayedHeaderBytes = 7;     // 135, the client's address and port
constexpr unsigned kConnectAttempts = 12;
// The connection tester's request (with this host's port) and its reachability answer.
constexpr uint8_t kTesterRequest = 253;
constexpr uint8_t kTesterAnswer = 254;
constexpr unsigned kConnectAttemptIntervalMs = 500;

NetworkMasterServerLink* s_MasterServerLink = nullptr;

SystemAddress Address(uint32_t binaryAddress, uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = binaryAddress;
    address.port = port;
    return address;
}

bool HasGroup(uint32_t mask, int group)
{
    const int bit = group % 256;
    return bit < 32 && ((mask >> bit) & 1u) != 0;
}

// An address not yet set is resolved from the default host: the proxy runs on this machine.
void ResolveIfUnset(SystemAddress& address)
{
    if (address.binaryAddress == 0)
        PeerNet::Peer::ResolveHostName(NetworkText::kLocalAddress, address.binaryAddress);
}

// The manager whose packet is in dispatch: the kit's handlers take no user data.
NetworkManager* s_DispatchingManager = nullptr;

// Tests: pings answered by the double instead of the ping thread.
std::atomic<int> s_PingDouble{NetworkManager::kRealPings};
} // namespace

NetworkViewLink::~NetworkViewLink()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveNetworkView(*this);
}

void SetNetworkMasterServerLink(NetworkMasterServerLink* link) { s_MasterServerLink = link; }
NetworkMasterServerLink* GetNetworkMasterServerLink() { return s_MasterServerLink; }

NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kNetworkManager);
    return manager != nullptr && manager->Is<NetworkManager>() ? static_cast<NetworkManager*>(manager) : nullptr;
}

NetworkManager& GetNetworkManager() { return *GetNetworkManagerPtr(); }

// [SECTION] Lifecycle

NetworkManager::NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Peer = PeerNet::CreatePeer();
    RegisterRPC("__RPCNetworkInstantiate", &RPCNetworkInstantiate);
    RegisterRPC("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch);
    RegisterRPC("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch);
    RegisterRPC("__RPCNetworkDestroy", &RPCNetworkDestroy);
    RegisterScriptRPCNames(*this);
    m_Peer->SetOccasionalPing(true);
    m_UseNAT = false;
    m_MinimumViewIDs = 100;
    Disconnect(0, true);
    SetDefaults();
}

void NetworkManager::SetDefaults()
{
    m_FacilitatorAddress = Address(0, kFacilitatorPort);
    m_ConnectionTesterAddress = Address(0, kConnectionTesterPort);
    m_ProxyAddress = Address(0, kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
    m_RelayPort = 0;
    m_MaxConnections = 0;
    m_ConnectionTestResult = -1;
    m_OldMasterServerAddress = PeerNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_OldFacilitatorAddress = PeerNet::UNASSIGNED_SYSTEM_ADDRESS;
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15;
    m_AssetToPrefab.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second] = entry.first;
}

void NetworkManager::MainThreadCleanup()
{
    if (s_DispatchingManager == this)
        s_DispatchingManager = nullptr;
    m_RPCBuffer.clear();
    m_ConnectionTester.reset();
    PeerNet::DestroyPeer(m_Peer);
    m_Peer = nullptr;
    // The running ping keeps its own reference; the queued ones are this manager's.
    m_PingThread.WaitForExit(false);
    for (Ping* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    for (std::list<NetworkViewLink*>* list : {&m_SyncViews, &m_NonSyncViews, &m_AllViews})
    {
        for (NetworkViewLink* view : *list)
        {
            view->m_Manager = nullptr;
            view->m_InSync = view->m_InNonSync = view->m_InAll = false;
        }
        list->clear();
    }
    Super::MainThreadCleanup();
}

void NetworkManager::NetworkOnApplicationQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->ShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumViewIDs = 100;
    m_UseNAT = false;
    m_FacilitatorAddress = Address(0, kFacilitatorPort);
    m_ConnectionTesterAddress = Address(0, kConnectionTesterPort);
    m_ConnectionTester.reset();
    m_MaxConnections = 0;
    m_ConnectionTestResult = -1;
    m_PingThread.WaitForExit(false);
    m_ProxyAddress = Address(0, kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// [SECTION] The frame

void NetworkManager::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const int self = GetInstanceID();
    m_CurrentPacket = nullptr;
    if (m_ProcessIncomingPackets)
        m_CurrentPacket = m_Peer->Receive();

    if (m_NATTargetPingPending && GetClock().Now() - m_NATTargetPingTime > 5.0)
    {
        m_NATTargetPingPending = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        Packet* taken = m_CurrentPacket;
        SendToAllNetworkViews(kConnectionAttemptFailed, -5);
        if (Object::IDToPointer(self) != this)
        {
            // The packet taken above is this frame's to give back.
            PeerNet::Peer::DeallocatePacket(taken);
            return;
        }
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTestResult = m_ConnectionTester->Update(*this);
    StartQueuedPing();

    while (m_CurrentPacket != nullptr)
    {
        Packet* packet = m_CurrentPacket;
        const uint8_t id = PacketMessageID(*packet);
        NetworkMasterServerLink* master = GetNetworkMasterServerLink();
        if (master != nullptr && packet->systemAddress == master->GetMasterServerAddress())
            master->ProcessPacket(*packet);
        else
            ProcessPacket(id);
        // A handler may have destroyed the manager (and its peer) or disconnected.
        const bool alive = Object::IDToPointer(self) == this;
        PeerNet::Peer::DeallocatePacket(packet);
        if (!alive)
            return;
        m_CurrentPacket = nullptr;
        if (!m_ProcessIncomingPackets || m_Peer == nullptr)
            break;
        m_CurrentPacket = m_Peer->Receive();
    }

    if (m_Peer == nullptr || !m_Peer->IsActive())
        return;

    TimeManager* time = GetTimeManagerPtr();
    const float now = static_cast<float>(time != nullptr ? time->GetRealtime() : GetClock().Now());
    if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        const SystemAddress own = GetPlayerAddress();
        const std::vector<NetworkViewLink*> views(m_SyncViews.begin(), m_SyncViews.end());
        for (NetworkViewLink* view : views)
        {
            // An earlier view's send may have taken this one out of the list.
            if (std::find(m_SyncViews.begin(), m_SyncViews.end(), view) == m_SyncViews.end() ||
                !HasGroup(m_SendingEnabledGroups, view->GetGroup()))
                continue;
            if (IsClient())
            {
                if (view->GetOwnerAddress() == own)
                    view->Send(m_ServerAddress);
            }
            else if (IsServer())
                view->SendToAllButOwner();
            if (Object::IDToPointer(self) != this)
                return;
        }
        m_LastSendTime = now;
    }
}

uint8_t NetworkManager::PacketMessageID(const Packet& packet)
{
    return PeerNet::MessageIDAt(packet.data, packet.length);
}

// [SECTION] Connections

int NetworkManager::Connect(const std::string& ip, int port, const std::string& password)
{
    if (m_Peer == nullptr)
        return -3;
    m_UseNAT = false;
    // A client's peer takes the one connection to its server (or proxy).
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, 0))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return -3;
    }
    if (!m_UseProxy)
    {
        if (port < 0 || port > 0xFFFF ||
            !m_Peer->Connect(ip.c_str(), static_cast<uint16_t>(port), password.data(), static_cast<int>(password.size()),
                             kConnectAttempts, kConnectAttemptIntervalMs))
        {
            ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
            return -3;
        }
    }
    else
    {
        ResolveIfUnset(m_ProxyAddress);
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                             static_cast<int>(m_ProxyPassword.size()), kConnectAttempts, kConnectAttemptIntervalMs))
        {
            ErrorString(Format("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return -2;
        }
        NetworkInfo(nullptr, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress server;
        if (PeerNet::Peer::ResolveHostName(ip.c_str(), server.binaryAddress))
        {
            server.port = static_cast<uint16_t>(port);
            m_ServerAddress = server;
        }
        if (!password.empty())
            m_ServerPassword = password;
    }
    NetworkInfo(nullptr, "Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    if (NetworkMasterServerLink* master = GetNetworkMasterServerLink())
    {
        master->UnregisterHost();
        master->Disconnect();
    }
    if (m_Peer != nullptr)
        m_Peer->Shutdown(static_cast<unsigned>(std::max(timeoutMs, 0)), 0, PeerNet::LOW_PRIORITY);
    if (m_PeerRole == kRoleServer || m_PeerRole == kRoleClient)
    {
        const int self = GetInstanceID();
        SendToAllNetworkViews(kDisconnectedFromServer, PeerNet::ID_DISCONNECTION_NOTIFICATION);
        if (Object::IDToPointer(self) != this)
            return;
    }
    if (resetParameters && m_Peer != nullptr)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerRole = kRoleNone;
    m_ProcessIncomingPackets = true;
    m_SendingEnabledGroups = 0;
    m_ServerAddress = PeerNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_OwnPlayerIndex = -1;
    m_LastPlayerIndex = 0;
    m_LastSendTime = -1;
    m_NATTargetPingPending = false;
    m_LevelPrefix = 0;
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    for (NetworkViewLink* view : m_AllViews)
        view->ClearInitStateAndOwner();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    if (m_Peer != nullptr)
        m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), static_cast<int>(password.size()));
}

bool NetworkManager::IsPasswordProtected() const { return m_Peer != nullptr && !m_Peer->GetIncomingPassword().empty(); }

uint64_t NetworkManager::GetTimestamp() { return m_Peer != nullptr ? m_Peer->GetTime() : 0; }

// [SECTION] Players

PlayerTable* NetworkManager::GetPlayerEntry(const SystemAddress& address)
{
    for (PlayerTable& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

int NetworkManager::GetIndexFromSystemAddress(const SystemAddress& address) const
{
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    return -1;
}

SystemAddress NetworkManager::GetSystemAddressFromIndex(int index) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.address;
    return PeerNet::UNASSIGNED_SYSTEM_ADDRESS;
}

bool NetworkManager::MayReceiveFromPlayer(const SystemAddress& address, int group) const
{
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return HasGroup(player.mayReceiveGroups, group);
    return false;
}

bool NetworkManager::MaySendToPlayer(const SystemAddress& address, int group) const
{
    for (const PlayerTable& player : m_Players)
        if (player.address == address)
            return HasGroup(player.maySendGroups, group);
    const_cast<NetworkManager*>(this)->NetworkInfo(
        nullptr, "NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

int NetworkManager::GetValidInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (m_UsedInitIndices[i])
            continue;
        m_UsedInitIndices[i] = true;
        for (NetworkViewLink* view : m_AllViews)
        {
            view->SetInitState(int(i), false);
            view->SetScope(int(i), true);
        }
        return int(i);
    }
    m_UsedInitIndices.push_back(true);
    const int index = int(m_UsedInitIndices.size()) - 1;
    for (NetworkViewLink* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

void NetworkManager::ClientConnectionDisconnected(int reason)
{
    const int self = GetInstanceID();
    SendToAllNetworkViews(kDisconnectedFromServer, reason);
    if (Object::IDToPointer(self) != this)
        return;
    m_PeerRole = kRoleNone;
    m_Players.clear();
}

void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    PlayerTable* player = GetPlayerEntry(address);
    if (player == nullptr)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    player->isDisconnected = true;
    const int index = player->playerIndex;
    const int initIndex = player->initIndex;
    const int self = GetInstanceID();
    SendToAllNetworkViews(kPlayerDisconnected, index);
    if (Object::IDToPointer(self) != this)
        return;
    if (initIndex >= 0 && size_t(initIndex) < m_UsedInitIndices.size())
        m_UsedInitIndices[size_t(initIndex)] = false;
    // The scripts may have changed the table while they were told: the entry is found again.
    auto entry = std::find_if(m_Players.begin(), m_Players.end(), [&](const PlayerTable& p) {
        return p.address == address && p.playerIndex == index;
    });
    if (entry != m_Players.end())
        m_Players.erase(entry);
}

// [SECTION] Addresses and identities

std::string NetworkManager::GetIPAddress(int index) const
{
    if (index == -2 && IsServer() && m_UseProxy)
        return m_ProxyAddress.ToString(false);
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.address.ToString(false);
    return NetworkText::kUnknownAddress;
}

int NetworkManager::GetPort(int index) const
{
    if (index == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.address.port;
    return 0;
}

std::string NetworkManager::GetGUID(int index) const
{
    if (index == -2 && IsServer() && m_UseProxy)
        return m_Peer != nullptr ? m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString() : NetworkText::kUnknownGUID;
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.guid;
    return NetworkText::kUnknownGUID;
}

SystemAddress NetworkManager::GetPlayerAddress() const
{
    return m_Peer != nullptr ? m_Peer->GetInternalID() : PeerNet::UNASSIGNED_SYSTEM_ADDRESS;
}

int NetworkManager::GetPort() const { return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0; }

std::string NetworkManager::GetGUID() const
{
    return m_Peer != nullptr ? m_Peer->GetGuid().ToString() : NetworkText::kUnknownGUID;
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer != nullptr ? m_Peer->GetExternalID(PeerNet::UNASSIGNED_SYSTEM_ADDRESS).ToString(false) : "";
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetExternalID(PeerNet::UNASSIGNED_SYSTEM_ADDRESS).port : 0;
}

// [SECTION] View IDs and views

NetworkViewID NetworkManager::FromScriptValue(const NetworkViewIDValue& value)
{
    return NetworkViewID(static_cast<uint32_t>(value.a), static_cast<uint32_t>(value.b), static_cast<uint32_t>(value.c));
}

bool NetworkManager::WasViewIdAllocatedByMe(const NetworkViewID& id) const
{
    return m_ViewIDAllocator.FindOwner(id) == m_OwnPlayerIndex;
}

int NetworkManager::GetNetworkViewIDOwner(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id); }

NetworkViewLink* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id)
{
    for (const std::list<NetworkViewLink*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (NetworkViewLink* view : *list)
            if (view->GetViewID() == id)
                return view;
    ErrorString(Format("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str()));
    return nullptr;
}

NetworkViewID NetworkManager::AllocateSceneViewID() const
{
    uint32_t highest = 0;
    for (const NetworkViewLink* view : m_AllViews)
    {
        const NetworkViewID id = view->GetViewID();
        if (id.IsSceneID())
            highest = std::max(highest, id.GetIDNumber());
    }
    return NetworkViewID::Scene(highest + 1);
}

NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkViewLink& view, const NetworkViewID& id)
{
    bool valid = id.IsSceneID() && id.GetIDNumber() != 0;
    for (const std::list<NetworkViewLink*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (const NetworkViewLink* other : *list)
            if (valid && other != &view && other->GetViewID() == id)
                valid = false;
    if (valid)
        return id;
    LogString(Format("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

namespace
{
void MoveToEnd(std::list<NetworkViewLink*>& list, NetworkViewLink& view, bool& member)
{
    if (member)
        list.remove(&view);
    list.push_back(&view);
    member = true;
}
void Unlink(std::list<NetworkViewLink*>& list, NetworkViewLink& view, bool& member)
{
    if (member)
        list.remove(&view);
    member = false;
}
}

void NetworkManager::AddNetworkView(NetworkViewLink& view)
{
    if (view.m_Manager != nullptr && view.m_Manager != this)
        view.m_Manager->RemoveNetworkView(view);
    view.m_Manager = this;
    Unlink(m_NonSyncViews, view, view.m_InNonSync);
    MoveToEnd(m_SyncViews, view, view.m_InSync);
}

void NetworkManager::AddNonSyncNetworkView(NetworkViewLink& view)
{
    if (view.m_Manager != nullptr && view.m_Manager != this)
        view.m_Manager->RemoveNetworkView(view);
    view.m_Manager = this;
    Unlink(m_SyncViews, view, view.m_InSync);
    MoveToEnd(m_NonSyncViews, view, view.m_InNonSync);
}

void NetworkManager::AddAllNetworkView(NetworkViewLink& view)
{
    if (view.m_Manager != nullptr && view.m_Manager != this)
        view.m_Manager->RemoveNetworkView(view);
    view.m_Manager = this;
    MoveToEnd(m_AllViews, view, view.m_InAll);
}

void NetworkManager::RemoveSyncNetworkView(NetworkViewLink& view)
{
    if (view.m_Manager != this)
        return;
    Unlink(m_SyncViews, view, view.m_InSync);
    Unlink(m_NonSyncViews, view, view.m_InNonSync);
    if (!view.m_InAll)
        view.m_Manager = nullptr;
}

void NetworkManager::RemoveNetworkView(NetworkViewLink& view)
{
    if (view.m_Manager != this)
        return;
    Unlink(m_SyncViews, view, view.m_InSync);
    Unlink(m_NonSyncViews, view, view.m_InNonSync);
    Unlink(m_AllViews, view, view.m_InAll);
    view.m_Manager = nullptr;
}

// [SECTION] Notifications and logging

void NetworkManager::SendToAllNetworkViews(const MessageIdentifier& message, int value)
{
    SendMessageToEveryone(message, MessageData::Int(value));
}

void NetworkManager::SendToAllNetworkViews(const MessageIdentifier& message) { SendMessageToEveryone(message, MessageData()); }

void NetworkManager::LogGated(int minimumLevel, int mode, const Object* context, const char* format, va_list args)
{
    if (m_DebugLevel < minimumLevel)
        return;
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    DebugStringToFile(buffer, 0, "", 0, mode, context != nullptr ? context->GetInstanceID() : 0);
}

#define KORVO_NETWORK_LOG(level, mode)                 \
    va_list args;                                      \
    va_start(args, format);                            \
    LogGated(level, mode, context, format, args);      \
    va_end(args)

void NetworkManager::NetworkError(const Object* context, const char* format, ...) { KORVO_NETWORK_LOG(0, kModeError); }
void NetworkManager::NetworkWarning(const Object* context, const char* format, ...) { KORVO_NETWORK_LOG(0, kModeError); }
void NetworkManager::NetworkInfo(const Object* context, const char* format, ...) { KORVO_NETWORK_LOG(1, kModeLog); }
void NetworkManager::NetworkLog(const Object* context, const char* format, ...) { KORVO_NETWORK_LOG(2, kModeLog); }
#undef KORVO_NETWORK_LOG

// [SECTION] Pings

void* NetworkManager::PingThreadMain(void* ping)
{
    PingImpl(*static_cast<Ping*>(ping));
    return nullptr;
}

bool NetworkManager::AnswerPingWithDouble(Ping& ping)
{
    const int polls = s_PingDouble.load();
    if (polls == kRealPings)
        return false;
    ping.m_PollsLeft.store(polls);
    return true;
}

void NetworkManager::PingWrapper(Ping* ping)
{
    if (ping == nullptr || AnswerPingWithDouble(*ping))
        return;
    ping->Retain();
    if (m_PingThread.IsRunning())
    {
        m_PingQueue.push_back(ping);
        return;
    }
    m_PingThread.WaitForExit(false);
    m_PingThread.Run(&PingThreadMain, ping);
}

void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    m_PingThread.WaitForExit(false);
    Ping* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingThread.Run(&PingThreadMain, ping);
}

void NetworkManager::SetPingDoubleForTests(int pollsUntilDone)
{
    s_PingDouble.store(pollsUntilDone < 0 && pollsUntilDone != kRealPings ? -1 : pollsUntilDone);
}

// [SECTION] Wire helpers

void NetworkManager::WriteAddress(BitStream& stream, const SystemAddress& address)
{
    PeerNet::WriteAddress(stream, address);
}

bool NetworkManager::ReadAddress(BitStream& stream, SystemAddress& address) { return PeerNet::ReadAddress(stream, address); }

void NetworkManager::CopyPacketToScratch()
{
    m_ScratchStream = BitStream(m_CurrentPacket->data, m_CurrentPacket->length);
}

bool NetworkManager::SendScratch(const SystemAddress& target)
{
    return m_Peer != nullptr &&
           m_Peer->Send(&m_ScratchStream, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target, false);
}

// [SECTION] Dispatch

void NetworkManager::ConnectionAttemptFailed(uint8_t id) { SendToAllNetworkViews(kConnectionAttemptFailed, id); }

void NetworkManager::ProcessPacket(uint8_t id)
{
    if (m_CurrentPacket == nullptr)
        return;
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    switch (id)
    {
        case PeerNet::ID_PING:
            break;
        case PeerNet::ID_RPC:
            if (const char* error = HandleRPCPacket(m_CurrentPacket->data, m_CurrentPacket->length, sender))
                NetworkError(nullptr, "%s", error);
            break;
        case PeerNet::ID_CONNECTION_REQUEST_ACCEPTED:
            MsgConnectionAccepted();
            break;
        case PeerNet::ID_CONNECTION_ATTEMPT_FAILED:
            ErrorString(Format("The connection request to %s failed. Are you sure the server can be connected to?",
                               sender.ToString().c_str()));
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_ALREADY_CONNECTED:
            NetworkError(nullptr,
                         "Failed to connect to %s because this system is already connected. This can occur when the "
                         "network connection is disconnected too quickly for the remote system to receive the "
                         "disconnect notification, for example when using Network.Disconnect(0).",
                         sender.ToString().c_str());
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_NEW_INCOMING_CONNECTION:
            MsgNewIncomingConnection();
            break;
        case PeerNet::ID_NO_FREE_INCOMING_CONNECTIONS:
            ErrorString("The system we attempted to connect to is not accepting new connections.");
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_DISCONNECTION_NOTIFICATION:
        case PeerNet::ID_CONNECTION_LOST:
            MsgConnectionEnded(id);
            break;
        case PeerNet::ID_RSA_PUBLIC_KEY_MISMATCH:
            ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_CONNECTION_BANNED:
            ErrorString("We are banned from the system we attempted to connect to.");
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_INVALID_PASSWORD:
            if (sender == m_ProxyAddress)
                ErrorString("The proxy server is using a password and has refused our connection because we did not "
                            "set it correctly.");
            else
                ErrorString("The remote system is using a password and has refused our connection because we did not "
                            "set the correct password.");
            ConnectionAttemptFailed(id);
            break;
        case PeerNet::ID_MODIFIED_PACKET:
            ErrorString("A packet has been tampered with in transit.");
            break;
        case PeerNet::ID_PONG:
            LogString(Format("Received pong from %s", sender.ToString().c_str()));
            MsgPong();
            break;
        case PeerNet::ID_NAT_TARGET_NOT_CONNECTED:
        case PeerNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
        case PeerNet::ID_NAT_PUNCHTHROUGH_FAILED:
        case PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
            MsgNATResult(id);
            break;
        case kNetProxyServerInit:
            MsgProxyServerInit();
            break;
        case kNetStateUpdate:
        case kNetInitialState:
            CopyPacketToScratch();
            MsgStateUpdate(sender);
            break;
        case kNetClientInit:
            MsgClientInit();
            break;
        case kNetRemoveRPCs:
            MsgRemoveRPCs();
            break;
        case kNetConnectRequest:
            CopyPacketToScratch();
            MsgNewConnection(PeerNet::UNASSIGNED_SYSTEM_ADDRESS);
            break;
        case kNetProxyFromClient:
            MsgRelayed();
            break;
        default:
            NetworkError(nullptr, "Unhandled message %d from %s", int(id), sender.ToString().c_str());
            break;
    }
}

void NetworkManager::MsgConnectionAccepted()
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    if (sender == m_FacilitatorAddress && (IsServer() || m_UseNAT))
    {
        NetworkInfo(nullptr, "Connected to facilitator at %s\n", sender.ToString().c_str());
        if (m_Peer == nullptr)
            return;
        // Its punch-through results are taken from here on: a server is the target of them, a
        // client's request names the facilitator as it goes out.
        if (IsServer())
        {
            m_Peer->SetFacilitator(sender);
            return;
        }
        NetworkInfo(nullptr, "Doing NAT punch through to %s using %s\n", m_NATTargetGUID.ToString().c_str(),
                    sender.ToString().substr(0, 32).c_str());
        m_Peer->OpenNAT(m_NATTargetGUID, m_FacilitatorAddress);
        return;
    }
    if (sender == m_ProxyAddress && IsServer())
    {
        ConnectToProxyAsServer();
        return;
    }

    m_ScratchStream.Reset();
    if (!m_UseProxy)
    {
        m_ScratchStream.Write(uint8_t(kNetConnectRequest));
        m_ScratchStream.Write(int32_t(kProtocolVersion));
        m_ServerAddress = sender;
    }
    else
    {
        m_ScratchStream.Write(uint8_t(kNetProxiedConnectRequest));
        m_ScratchStream.Write(int32_t(kProtocolVersion));
        WriteAddress(m_ScratchStream, m_ServerAddress);
        m_ScratchStream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_ScratchStream.Write(uint32_t(m_ServerPassword.size()));
            m_ScratchStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_ScratchStream.Write(m_UseNAT);
        m_ScratchStream.Write(int32_t(1));
        NetworkInfo(nullptr, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    }
    if (!SendScratch(sender))
        ErrorString("Failed to send client init to server.");
    NetworkInfo(nullptr, "Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::MsgNewIncomingConnection()
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    // The tester reached this host from outside: it is public.
    if (sender == m_ConnectionTesterAddress)
    {
        if (m_ConnectionTester != nullptr)
        {
            m_ConnectionTester->Finish(2);
            m_ConnectionTestResult = 2;
        }
        return;
    }
    if (IsServer())
    {
        NetworkInfo(nullptr, "New connection established (%s)", sender.ToString().c_str());
        return;
    }
    if (m_Peer != nullptr)
        m_Peer->CloseConnection(sender, true, 0, PeerNet::LOW_PRIORITY);
    NetworkError(nullptr, "New incoming connection but not a server.");
}

void NetworkManager::MsgConnectionEnded(uint8_t id)
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    if (IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    if (IsServer() && sender == m_FacilitatorAddress)
    {
        ReconnectToFacilitator();
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLog(nullptr, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendToAllNetworkViews(kDisconnectedFromServer, id);
        return;
    }
    if (IsServer())
    {
        NetworkInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
                    GetIndexFromSystemAddress(sender), sender.ToString().c_str());
        MsgClientDidDisconnect(sender);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    ClientConnectionDisconnected(id);
}

void NetworkManager::MsgRelayed()
{
    CopyPacketToScratch();
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    SystemAddress client;
    if (!m_ScratchStream.IgnoreBytes(1) || !ReadAddress(m_ScratchStream, client) ||
        m_CurrentPacket->length <= uint32_t(kRelayedHeaderBytes))
    {
        NetworkError(nullptr, "Relayed message from %s is too short (%u bytes)", sender.ToString().c_str(),
                     m_CurrentPacket->length);
        return;
    }
    m_ProxyAddress = sender;
    const unsigned char* data = m_CurrentPacket->data;
    const uint8_t inner = PeerNet::MessageIDAt(data, m_CurrentPacket->length, kRelayedHeaderBytes);
    switch (inner)
    {
        case PeerNet::ID_RPC:
            if (const char* error = HandleRPCPacket(data + kRelayedHeaderBytes,
                                                    m_CurrentPacket->length - kRelayedHeaderBytes, client))
                NetworkError(nullptr, "Error receiving proxy RPC: %s", error);
            break;
        case PeerNet::ID_DISCONNECTION_NOTIFICATION:
            NetworkInfo(nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                        GetIndexFromSystemAddress(client), client.ToString().c_str());
            MsgClientDidDisconnect(client);
            break;
        case kNetStateUpdate:
        case kNetInitialState:
            if (LogsNetworkDetails())
                NetworkLog(nullptr, "State update from client %s, through proxy", client.ToString().c_str());
            MsgStateUpdate(client);
            break;
        case kNetConnectRequest:
        {
            int32_t version = 0;
            m_ScratchStream.IgnoreBytes(1);
            m_ScratchStream.Read(version);
            NetworkLog(nullptr, "Proxy version %d", version);
            MsgNewConnection(client);
            break;
        }
        default:
            NetworkError(nullptr, "Unhandled relayed message %d from %s", int(inner), sender.ToString().c_str());
            break;
    }
}

void NetworkManager::MsgNewConnection(const SystemAddress& proxiedClient)
{
    const bool proxied = !(proxiedClient == PeerNet::UNASSIGNED_SYSTEM_ADDRESS);
    m_LastPlayerIndex += 1;
    const int index = m_LastPlayerIndex;
    if (!proxied)
    {
        // The scratch stream holds the connect request; a relayed one's version was read already.
        int32_t version = 0;
        m_ScratchStream.IgnoreBytes(1);
        m_ScratchStream.Read(version);
        NetworkLog(nullptr, "Network protocol version %d connected", version);
    }
    m_ScratchStream.Reset();

    PlayerTable player;
    player.playerIndex = index;
    player.initIndex = GetValidInitIndex();
    player.guid = m_CurrentPacket->guid.ToString();
    if (proxied)
    {
        player.address = proxiedClient;
        player.relayed = true;
        NetworkInfo(nullptr, "Registering new proxied client %s", proxiedClient.ToString().c_str());
        m_ScratchStream.Write(uint8_t(kNetProxyToClient));
        WriteAddress(m_ScratchStream, proxiedClient);
    }
    else
    {
        player.address = m_CurrentPacket->systemAddress;
        player.relayed = false;
    }
    m_Players.push_back(player);

    const uint32_t batchSize = static_cast<uint32_t>(m_ViewIDAllocator.GetBatchSize());
    const int batches = (m_MinimumViewIDs - 1) / int(batchSize) + 1;
    m_ScratchStream.Write(uint8_t(kNetClientInit));
    m_ScratchStream.Write(int32_t(kProtocolVersion));
    m_ScratchStream.Write(int32_t(m_OwnPlayerIndex));
    m_ScratchStream.Write(int32_t(index));
    m_ScratchStream.Write(batchSize);
    m_ScratchStream.Write(uint32_t(batches));
    for (int i = 0; i < batches; ++i)
        m_ScratchStream.Write(uint32_t(m_ViewIDAllocator.AllocateBatch(index)));
    NetworkLog(nullptr, "Allocated %d batches of size %d for player %d", batches, int(batchSize), index);

    if (!SendScratch(m_CurrentPacket->systemAddress))
        ErrorString("Failed to send initialization message to new client");
    else
        NetworkInfo(nullptr, "Sent initalization to player %d", index);

    if (PlayerTable* entry = GetPlayerEntry(player.address))
        SendRPCBuffer(*entry);
    SendToAllNetworkViews(kPlayerConnected, index);
}

void NetworkManager::MsgClientInit()
{
    // Only the server this peer asked to join (or the proxy in front of it) hands out player
    // indices: anyone else's init would turn a server into a client or steal the session.
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    const bool fromServer = m_UseProxy ? sender == m_ProxyAddress : sender == m_ServerAddress;
    if (IsServer() || !fromServer)
    {
        NetworkError(nullptr, "Client init message from %s ignored: it is not the server this peer connected to",
                     sender.ToString().c_str());
        return;
    }
    CopyPacketToScratch();
    int32_t version = 0, serverIndex = 0, ownIndex = 0;
    uint32_t batchSize = 0, batches = 0;
    const bool header = m_ScratchStream.IgnoreBytes(1) && m_ScratchStream.Read(version) &&
                        m_ScratchStream.Read(serverIndex) && m_ScratchStream.Read(ownIndex) &&
                        m_ScratchStream.Read(batchSize) && m_ScratchStream.Read(batches);
    // Every batch number is 32 bits: a count the packet cannot hold is refused before anything is kept.
    if (!header || batchSize == 0 || batchSize > 0x7FFFFFFFu || m_ScratchStream.GetNumberOfUnreadBits() / 32 < batches)
    {
        NetworkError(nullptr, "Malformed client init message from %s", m_CurrentPacket->systemAddress.ToString().c_str());
        return;
    }
    m_OwnPlayerIndex = ownIndex;
    m_ViewIDAllocator.Clear(int(batchSize), m_MinimumViewIDs, serverIndex, ownIndex);
    for (uint32_t i = 0; i < batches; ++i)
    {
        uint32_t batch = 0;
        m_ScratchStream.Read(batch);
        m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    }
    PlayerTable server;
    server.playerIndex = serverIndex;
    server.initIndex = 0;
    server.address = m_CurrentPacket->systemAddress;
    m_Players.push_back(server);
    m_PeerRole = kRoleClient;
    m_SendingEnabledGroups = 0xFFFFFFFFu;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    const int self = GetInstanceID();
    SendToAllNetworkViews(kConnectedToServer);
    if (Object::IDToPointer(self) != this)
        return;
    NetworkInfo(nullptr, "Set player ID to %d\n", ownIndex);
}

void NetworkManager::MsgStateUpdate(const SystemAddress& sender)
{
    uint8_t id = 0;
    double timestamp = -1;
    if (!m_ScratchStream.Read(id))
        return;
    if (id == PeerNet::ID_TIMESTAMP)
    {
        uint64_t milliseconds = 0;
        if (!m_ScratchStream.Read(milliseconds) || !m_ScratchStream.Read(id))
            return;
        timestamp = double(milliseconds) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_ScratchStream))
    {
        NetworkWarning(nullptr, "Received state update without a view id from %s", sender.ToString().c_str());
        return;
    }
    const int senderIndex = GetIndexFromSystemAddress(sender);
    NetworkViewLink* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarning(nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist",
                       viewID.ToString().c_str());
        return;
    }
    if (!MayReceiveFromPlayer(sender, view->GetGroup()))
    {
        const int context = view->GetContextInstanceID();
        const Object* object = context != 0 ? Object::IDToPointer(context) : nullptr;
        NetworkInfo(object, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.ToString().c_str(), int(view->GetGroup()));
        return;
    }
    if (IsClient())
    {
        // An owner is known (address 0 is none; unassigned is none either) only for views this
        // client owns.
        const SystemAddress owner = view->GetOwnerAddress();
        if (owner.binaryAddress != 0 && !(owner == PeerNet::UNASSIGNED_SYSTEM_ADDRESS))
        {
            NetworkError(nullptr, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (!(m_CurrentPacket->systemAddress == server))
        {
            NetworkError(nullptr,
                         "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                         m_CurrentPacket->systemAddress.ToString().c_str());
            return;
        }
    }
    view->Unpack(m_ScratchStream, timestamp, senderIndex, id == kNetInitialState);
}

void NetworkManager::MsgRemoveRPCs()
{
    CopyPacketToScratch();
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t groups = 0;
    if (!m_ScratchStream.IgnoreBytes(1) || !m_ScratchStream.Read(player) || !viewID.Read(m_ScratchStream) ||
        !m_ScratchStream.Read(groups))
    {
        NetworkError(nullptr, "Malformed remove-calls message from %s", m_CurrentPacket->systemAddress.ToString().c_str());
        return;
    }
    RemoveRPCs(player, viewID, groups);
}

// [SECTION] Remote calls: registration, relay and the buffer

namespace
{
bool RelaysAll(int mode) { return (mode & 3) == 1 || (mode & 3) == 2; }
constexpr int kBufferedMode = 4;

// A copy of the parameter bits rounded up to whole bytes, read from the start.
std::unique_ptr<BitStream> CopyWholeBytes(const BitStream& parameters)
{
    return std::make_unique<BitStream>(parameters.GetData(), parameters.GetNumberOfBytesUsed());
}

// RAII: the manager whose packet is in dispatch.
class DispatchScope
{
public:
    explicit DispatchScope(NetworkManager* manager) : m_Previous(s_DispatchingManager) { s_DispatchingManager = manager; }
    ~DispatchScope() { s_DispatchingManager = m_Previous; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    NetworkManager* m_Previous;
};
}

NetworkManager* NetworkManager::GetDispatchingManager()
{
    return s_DispatchingManager != nullptr ? s_DispatchingManager : GetNetworkManagerPtr();
}

const char* NetworkManager::HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender)
{
    if (m_Peer == nullptr)
        return nullptr;
    // The handler may destroy this manager: its peer (and the error text it keeps) go with it.
    const int self = GetInstanceID();
    PeerNet::Peer* peer = m_Peer;
    const char* error = nullptr;
    {
        DispatchScope scope(this);
        error = peer->HandleRPCPacket(data, length, sender);
    }
    return Object::IDToPointer(self) == this ? error : nullptr;
}

void NetworkManager::RegisterRPC(const char* name, PeerNet::RPCFunction handler)
{
    if (m_Peer != nullptr)
        m_Peer->RegisterAsRemoteProcedureCall(name, handler);
}

void NetworkManager::PeformRPCRelayAll(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                                       uint64_t timestamp, const SystemAddress& sender, BitStream& parameters)
{
    if (LogsNetworkDetails())
        NetworkLog(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (RelaysAll(mode) && IsServer())
        BroadcastRPC(name, &parameters, PeerNet::HIGH_PRIORITY, sender, &timestamp, group);
    if ((mode & kBufferedMode) != 0 && IsServer())
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, parameters);
}

void NetworkManager::BroadcastRPC(const char* name, const BitStream* parameters, PeerNet::PacketPriority priority,
                                  const SystemAddress& except, const uint64_t* timestamp, uint32_t group)
{
    if (m_Peer == nullptr)
        return;
    // A copy: nothing a send does changes the table walked.
    const std::vector<PlayerTable> players = m_Players;
    for (const PlayerTable& player : players)
    {
        if (player.address == except || !MaySendToPlayer(player.address, int(group)) || player.isDisconnected)
            continue;
        if (player.relayed)
        {
            if (!m_Peer->RPC(name, parameters, priority, PeerNet::RELIABLE_ORDERED, 0, m_ProxyAddress, player.address,
                             timestamp))
                NetworkError(nullptr, "Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, parameters, priority, PeerNet::RELIABLE_ORDERED, 0, player.address, false,
                              timestamp))
            NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::PerformRPCRelaySpecific(const char* name, BitStream* parameters, int playerIndex)
{
    const PlayerTable* target = nullptr;
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == playerIndex)
            target = &player;
    if (target == nullptr || m_Peer == nullptr)
    {
        NetworkError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name, playerIndex);
        return;
    }
    const uint64_t now = m_Peer->GetTime();
    bool sent = false;
    if (target->relayed)
    {
        NetworkLog(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name,
                   target->address.ToString().c_str());
        sent = m_Peer->RPC(name, parameters, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, m_ProxyAddress,
                           target->address, &now);
    }
    else
        sent = m_Peer->RPC(name, parameters, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target->address,
                           false, &now);
    if (!sent)
        NetworkError(nullptr, "Couldn't relay RPC call '%s'", name);
}

void NetworkManager::AddRPC(const char* name, int sender, const NetworkViewID& viewID, uint32_t group,
                            const BitStream& parameters)
{
    RPCMsg message;
    message.name = name;
    message.viewID = viewID;
    message.sender = sender;
    message.group = group;
    message.stream = CopyWholeBytes(parameters);
    m_RPCBuffer.push_back(std::move(message));
    NetworkInfo(nullptr, "Added RPC '%s' to buffer.", name);
}

void NetworkManager::RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerRole == kRoleClient)
    {
        m_ScratchStream.Reset();
        m_ScratchStream.Write(uint8_t(kNetRemoveRPCs));
        m_ScratchStream.Write(int32_t(playerIndex));
        viewID.Write(m_ScratchStream);
        m_ScratchStream.Write(groupMask);
        if (SendScratch(m_ServerAddress))
            NetworkInfo(nullptr, "Sent remove RPCs player command to server");
        else
            NetworkError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    const bool anyView = viewID == NetworkViewID::GetUnassigned();
    int removed = 0;
    for (auto entry = m_RPCBuffer.begin(); entry != m_RPCBuffer.end();)
    {
        const bool groupMatches = entry->group < 32 && ((groupMask >> entry->group) & 1u) != 0;
        if (groupMatches && (anyView || entry->viewID == viewID) && (playerIndex == -1 || playerIndex == entry->sender))
        {
            NetworkInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                        entry->name.c_str(), entry->viewID.ToString().c_str(), entry->sender, int(entry->group));
            entry = m_RPCBuffer.erase(entry);
            ++removed;
        }
        else
            ++entry;
    }
    NetworkInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::SendRPCBuffer(PlayerTable& player)
{
    if (m_Peer == nullptr)
        return;
    const uint64_t now = m_Peer->GetTime();
    for (const RPCMsg& message : m_RPCBuffer)
    {
        if (player.relayed)
        {
            if (!m_Peer->RPC(message.name.c_str(), message.stream.get(), PeerNet::HIGH_PRIORITY,
                             PeerNet::RELIABLE_ORDERED, 0, m_ProxyAddress, player.address, &now))
                ErrorString("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(message.name.c_str(), message.stream.get(), PeerNet::HIGH_PRIORITY,
                              PeerNet::RELIABLE_ORDERED, 0, player.address, false, &now))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

// [SECTION] The built-in remote calls: instantiate, destroy and view-ID batches

namespace
{
constexpr uint8_t kWholeGameObject = 255;
// Far more views than any prefab holds: a larger count is refused before anything is kept.
constexpr uint32_t kMaxInstantiatedViews = 4096;
const char kDestroyRPC[] = "__RPCNetworkDestroy";
const char kReceiveBatchRPC[] = "__RPCReceiveViewIDBatch";

// Components in order, then the children depth first.
template <class Visit>
void WalkHierarchy(Korvo::GameObject& gameObject, Visit& visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        visit(gameObject.GetComponentAtIndex(i));
    Transform* transform = static_cast<Transform*>(gameObject.QueryComponentTransform());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Korvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            WalkHierarchy(*child, visit);
}

// Ends a game object at the end of the frame, as the scripts' destroy does; at once where nothing
// runs delayed calls.
void DestroyGameObjectOfView(Korvo::GameObject& gameObject)
{
    if (GetDelayedCallManagerPtr() != nullptr)
        DestroyObjectDelayed(&gameObject);
    else
        DestroyObjectHighLevel(&gameObject);
}
}

void NetworkManager::GetSetNetworkViewIDs(Korvo::GameObject& root, const NetworkViewID* ids, int& count, bool set)
{
    int next = 0;
    auto visit = [&](Korvo::Component& component) {
        NetworkViewLink* view = dynamic_cast<NetworkViewLink*>(&component);
        if (view == nullptr)
            return;
        if (!set)
        {
            ++count;
            return;
        }
        if (count > 0)
        {
            view->SetViewID(ids[next++]);
            --count;
        }
        else
            count = -1;
    };
    WalkHierarchy(root, visit);
}

void NetworkManager::RPCNetworkInstantiate(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = GetDispatchingManager();
    if (manager == nullptr)
        return;
    BitStream stream = ParameterStream(*parameters);
    uint32_t group = 0;
    stream.Read(group);
    const PlayerTable* sender = manager->GetPlayerEntry(parameters->sender);
    if (sender == nullptr || !HasGroup(sender->mayReceiveGroups, int(group)))
    {
        manager->NetworkInfo(nullptr, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    const int self = manager->GetInstanceID();
    stream.ResetReadPointer();
    manager->NetworkInstantiateImpl(stream, parameters->sender, parameters->remoteTimestamp);
    // The awakened scripts may have ended the manager.
    if (Object::IDToPointer(self) != manager)
        return;
    stream.ResetReadPointer();
    manager->PeformRPCRelayAll(parameters->functionName, 6, NetworkViewID::GetUnassigned(), group,
                               parameters->remoteTimestamp, parameters->sender, stream);
}

void NetworkManager::NetworkInstantiateImpl(BitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    uint32_t group = 0, viewCount = 0;
    KorvoGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    const bool header = stream.Read(group) && stream.Read(guid.data[0]) && stream.Read(guid.data[1]) &&
                        stream.Read(guid.data[2]) && stream.Read(guid.data[3]) && stream.Read(componentIndex) &&
                        stream.Read(position.x) && stream.Read(position.y) && stream.Read(position.z) &&
                        stream.Read(rotation.x) && stream.Read(rotation.y) && stream.Read(rotation.z) &&
                        stream.Read(rotation.w) && stream.Read(viewCount);
    // Each ID takes at least 16 bits: a count the call cannot hold is refused before anything is kept.
    if (!header || viewCount > kMaxInstantiatedViews || stream.GetNumberOfUnreadBits() / 16 < viewCount)
    {
        NetworkError(nullptr, "Network.Instantiate received a malformed call");
        return;
    }
    std::vector<NetworkViewID> ids(viewCount);
    for (NetworkViewID& id : ids)
        if (!id.Read(stream))
        {
            NetworkError(nullptr, "Network.Instantiate received a malformed call");
            return;
        }

    const auto asset = m_AssetToPrefab.find(guid);
    if (asset == m_AssetToPrefab.end())
    {
        NetworkError(nullptr,
                     "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return;
    }
    Korvo::GameObject* prefab = asset->second;
    if (prefab == nullptr)
    {
        NetworkError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return;
    }
    Object* original = prefab;
    if (componentIndex != kWholeGameObject)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(nullptr, "Network.Instantiate component index is out of bounds.");
            return;
        }
        original = &prefab->GetComponentAtIndex(componentIndex);
    }

    TempRemapTable remap;
    Object* copy = InstantiateObject(*original, position, rotation, remap);
    Korvo::GameObject* instance = dynamic_cast<Korvo::GameObject*>(copy);
    if (instance == nullptr)
        if (auto* component = dynamic_cast<Korvo::Component*>(copy))
            instance = component->GetGameObjectPtr();
    if (instance == nullptr)
        return;
    int count = int(ids.size());
    GetSetNetworkViewIDs(*instance, ids.data(), count, true);
    if (count != 0)
        NetworkError(nullptr, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    const int self = GetInstanceID();
    const int instanceID = instance->GetInstanceID();
    AwakeAndActivateClonedObjects(remap);
    if (Object::IDToPointer(self) != this || Object::IDToPointer(instanceID) != instance)
        return;
    // The scripts in hierarchy order, taken once: each call may change the hierarchy.
    std::vector<int> scripts;
    auto collect = [&](Korvo::Component& component) {
        if (dynamic_cast<ViroZizuvadez*>(&component) != nullptr)
            scripts.push_back(component.GetInstanceID());
    };
    WalkHierarchy(*instance, collect);
    for (int id : scripts)
    {
        if (Object::IDToPointer(self) != this)
            return;
        ViroZizuvadez* script = dynamic_cast<ViroZizuvadez*>(Object::IDToPointer(id));
        if (script == nullptr)
            continue;
        if (script->GetInstance() == nullptr)
        {
            Korvo::GameObject* owner = script->GetGameObjectPtr();
            NetworkError(owner, "Network instantiated object, %s, has a missing script component attached",
                         owner != nullptr ? owner->GetName() : "");
            continue;
        }
        const ScriptingMethod method = script->FindMethod("OnNetworkInstantiate");
        if (method.IsNull())
            continue;
        BitStream empty;
        UnpackAndInvokeRPCMethod(*script, method, empty, sender, NetworkViewID::GetUnassigned(), timestamp, id);
    }
}

void NetworkManager::RPCNetworkDestroy(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = GetDispatchingManager();
    if (manager == nullptr)
        return;
    BitStream stream = ParameterStream(*parameters);
    NetworkViewID viewID;
    viewID.Read(stream);
    manager->NetworkLog(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    uint32_t group = 0;
    NetworkViewLink* view = manager->ViewIDToNetworkView(viewID);
    Korvo::GameObject* gameObject = view != nullptr ? view->GetGameObject() : nullptr;
    if (view != nullptr)
        group = view->GetGroup();
    else
        manager->NetworkError(nullptr,
                              "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                              viewID.ToString().c_str());
    const int self = manager->GetInstanceID();
    if (gameObject != nullptr)
        DestroyGameObjectOfView(*gameObject);
    if (Object::IDToPointer(self) != manager || !manager->IsServer())
        return;
    stream.ResetReadPointer();
    manager->BroadcastRPC(kDestroyRPC, &stream, PeerNet::HIGH_PRIORITY, parameters->sender, nullptr, group);
}

void NetworkManager::RPCRequestViewIDBatch(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = GetDispatchingManager();
    if (manager == nullptr)
        return;
    const int player = manager->GetIndexFromSystemAddress(parameters->sender);
    if (player == -1)
    {
        manager->NetworkError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int batch = manager->m_ViewIDAllocator.AllocateBatch(player);
    BitStream reply;
    reply.Write(uint32_t(batch));
    if (manager->m_Peer == nullptr ||
        !manager->m_Peer->RPC(kReceiveBatchRPC, &reply, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                              parameters->sender, false, nullptr))
        manager->NetworkError(nullptr, "Failed to send RPC batch to client!");
    else
        manager->NetworkLog(nullptr, "Sent batch %d of size %d to %d\n", batch, manager->m_ViewIDAllocator.GetBatchSize(),
                            player);
}

void NetworkManager::RPCReceiveViewIDBatch(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = GetDispatchingManager();
    if (manager == nullptr)
        return;
    BitStream stream = ParameterStream(*parameters);
    uint32_t batch = 0;
    if (!stream.Read(batch) || !(parameters->sender == manager->m_ServerAddress))
    {
        manager->NetworkError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    manager->m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    manager->m_ViewIDAllocator.CountBatchRequestDown();
}

// [SECTION] NAT punch-through, proxy and connection tester

bool NetworkManager::ConnectTo(const SystemAddress& address, const std::string& password)
{
    return m_Peer != nullptr &&
           m_Peer->Connect(address.ToString(false).c_str(), address.port, password.data(), int(password.size()),
                           kConnectAttempts, kConnectAttemptIntervalMs);
}

void NetworkManager::MsgNATResult(uint8_t id)
{
    const Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    // 73 and 74: byte 1 is set at the side that asked for the path. A server never asks: a peer
    // that claims so is not followed (it would move the server's connection).
    const bool initiator = packet.length > 1 && packet.data[1] != 0;
    if (initiator && IsServer() &&
        (id == PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED || id == PeerNet::ID_NAT_PUNCHTHROUGH_FAILED))
    {
        NetworkError(nullptr, "NAT punchthrough result %d from %s ignored: this server asked for no path", int(id),
                     sender.ToString().c_str());
        return;
    }
    switch (id)
    {
        case PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
            if (!initiator)
            {
                NetworkInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n",
                            sender.ToString().c_str());
                return;
            }
            NetworkInfo(nullptr, "Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str());
            m_ServerAddress = sender;
            if (!ConnectTo(sender, m_ServerPassword))
                ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                            "existing connections.");
            return;
        case PeerNet::ID_NAT_PUNCHTHROUGH_FAILED:
            if (!initiator)
            {
                ErrorString(Format("Receiving NAT punchthrough attempt from target %s failed\n",
                                   packet.guid.ToString().c_str()));
                return;
            }
            ErrorString(Format("Initiating NAT punchthrough attempt to target %s failed\n", packet.guid.ToString().c_str()));
            ConnectionAttemptFailed(id);
            return;
        default:
        {
            BitStream stream(packet.data, packet.length);
            PeerNet::PeerGUID target;
            if (!stream.IgnoreBytes(1) || !stream.Read(target.g))
            {
                NetworkError(nullptr, "Malformed NAT message %d from %s", int(id), sender.ToString().c_str());
                return;
            }
            if (id == PeerNet::ID_NAT_TARGET_NOT_CONNECTED)
                ErrorString(Format("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                                   sender.ToString().c_str()));
            else
                ErrorString(Format("Connection to target %s lost\n", target.ToString().c_str()));
            ConnectionAttemptFailed(id);
            return;
        }
    }
}

void NetworkManager::MsgPong()
{
    if (!m_NATTargetPingPending)
        return;
    m_NATTargetPingPending = false;
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    if (!ConnectTo(sender, m_ServerPassword))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
}

void NetworkManager::ReconnectToFacilitator()
{
    if (ConnectTo(m_FacilitatorAddress, ""))
        LogString("Connection lost to NAT facilitator, reconnecting.\n");
    else
        ErrorString(Format("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
}

void NetworkManager::SwapFacilitatorID(const SystemAddress& address)
{
    // Asked before the close, which ends the connection at once.
    const bool wasConnected = m_Peer != nullptr && m_Peer->IsConnected(m_FacilitatorAddress);
    if (m_Peer != nullptr)
        m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, PeerNet::LOW_PRIORITY);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !ConnectTo(m_FacilitatorAddress, ""))
        ErrorString("Internal problem connecting to new facilitator address");
}

void NetworkManager::ConnectToProxyAsServer()
{
    if (!m_UseProxy)
    {
        ErrorString("Connected to proxy server but proxy support not enabled.");
        return;
    }
    m_ScratchStream.Reset();
    m_ScratchStream.Write(uint8_t(kNetProxyServerInit));
    m_ScratchStream.Write(int32_t(1));
    if (!SendScratch(m_ProxyAddress))
        ErrorString("Failed to send server init to proxy server.");
    else
        NetworkInfo(nullptr, "Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
}

void NetworkManager::MsgProxyServerInit()
{
    CopyPacketToScratch();
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_ScratchStream.IgnoreBytes(1) || !m_ScratchStream.Read(version) || !m_ScratchStream.Read(port))
    {
        NetworkError(nullptr, "Malformed proxy server init reply from %s", m_CurrentPacket->systemAddress.ToString().c_str());
        return;
    }
    NetworkLog(nullptr, "Proxy version %d", version);
    if (port == 0)
    {
        NetworkLog(nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAllNetworkViews(kServerInitialized, -1);
        return;
    }
    m_RelayPort = port;
    NetworkLog(nullptr, "Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
    SendToAllNetworkViews(kServerInitialized, -2);
}

ConnectionTester::ConnectionTester(int mode, const SystemAddress& tester)
    : m_TestMode(mode), m_Peer(PeerNet::CreatePeer()), m_TesterAddress(tester), m_StartTime(GetClock().Now())
{
    if (!m_Peer->Startup(1, 0, 0) ||
        !m_Peer->Connect(tester.ToString(false).c_str(), tester.port, nullptr, 0, kConnectAttempts,
                         kConnectAttemptIntervalMs))
        Finish(-2);
}

ConnectionTester::~ConnectionTester() { PeerNet::DestroyPeer(m_Peer); }

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_TestMode = 0;
    m_Peer->Shutdown(200, 0, PeerNet::LOW_PRIORITY);
}

int ConnectionTester::Update(NetworkManager& manager)
{
    if (m_TestMode > 0 && GetClock().Now() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_Status = -2;
        m_TestMode = 0;
        return -2;
    }
    if (!m_Peer->IsActive() || m_TestMode == 0)
        return m_Status;
    // A packet may finish the test (and shut the peer down): the loop then ends.
    while (m_TestMode != 0)
    {
        Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        switch (id)
        {
            case PeerNet::ID_CONNECTION_REQUEST_ACCEPTED:
                StartTest(manager);
                break;
            case PeerNet::ID_ALREADY_CONNECTED:
                manager.NetworkInfo(nullptr, "Already connected to connection tester, attempting to trigger new test.");
                StartTest(manager);
                break;
            case PeerNet::ID_CONNECTION_ATTEMPT_FAILED:
                manager.NetworkInfo(nullptr, "Failed to connect to connection tester at %s",
                                    packet->systemAddress.ToString().c_str());
                Finish(-2);
                break;
            case PeerNet::ID_NO_FREE_INCOMING_CONNECTIONS:
                manager.NetworkError(nullptr, "The connection tester is not accepting new connections, test finished.");
                Finish(-2);
                break;
            case PeerNet::ID_DISCONNECTION_NOTIFICATION:
                manager.NetworkInfo(nullptr, "Disconnected from connection tester.");
                Finish(-2);
                break;
            case PeerNet::ID_CONNECTION_LOST:
                manager.NetworkError(nullptr, "Lost connection to connection tester.");
                Finish(-2);
                break;
            case PeerNet::ID_CONNECTION_BANNED:
                manager.NetworkInfo(nullptr, "The connection tester has banned this connection.");
                Finish(-2);
                break;
            case PeerNet::ID_NAT_TYPE_DETECTION_RESULT:
            {
                static const int kResults[] = {2, 7, 8, 5, 6};
                const int type = packet->length > 1 ? packet->data[1] : -1;
                if (type >= 0 && type < 5)
                    Finish(kResults[type]);
                else
                {
                    manager.NetworkError(nullptr, "Connection Tester returned invalid NAT type.");
                    Finish(-2);
                }
                break;
            }
            case kTesterAnswer:
                Finish(3);
                break;
            default:
                manager.NetworkInfo(nullptr, "Received invalid message type %d from connection tester at %s", int(id),
                                    packet->systemAddress.ToString().c_str());
                break;
        }
        PeerNet::Peer::DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::StartTest(NetworkManager& manager)
{
    if (m_TestMode == 1)
    {
        manager.NetworkInfo(nullptr, "Starting NAT connection test.");
        m_Peer->DetectNATType(m_TesterAddress);
        return;
    }
    BitStream request;
    request.Write(uint8_t(kTesterRequest));
    request.Write(int32_t(manager.GetPort()));
    m_Peer->Send(&request, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE, 0, m_TesterAddress, false);
    manager.NetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d", manager.GetPort());
}
