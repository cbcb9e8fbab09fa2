#include "Runtime/Network/MasterServerInterface.h"

#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>
#include <limits>

KORVO_IMPLEMENT_CLASS(MasterServerInterface, false)
KORVO_IMPLEMENT_SERIALIZE(MasterServerInterface)

using PeerNet::BitStream;
using PeerNet::DataTable;
using PeerNet::Packet;
using PeerNet::SystemAddress;
using PeerNet::TableCell;

namespace
{
constexpr double kRegistrationInterval = 2.0;
constexpr double kQueryIdleSeconds = 20.0;
constexpr int kMaxIPs = 10;
constexpr size_t kIPEntryBytes = 16;
// Columns 0-3 of a host row are the master server's; the host's cells follow.
enum HostColumn
{
    kColumnNAT = 4,
    kColumnName = 5,
    kColumnPlayers = 6,
    kColumnLimit = 7,
    kColumnPassword = 8,
    kColumnIP = 9,
    kColumnPort = 10,
    kColumnComment = 11,
    kColumnGUID = 12,
};
const char kResolveError[] = "Cannot resolve master server address, you must be connected to the internet before using "
                             "it or set the address to something accessible to you.";

struct CellSpec
{
    const char* name;
    uint8_t type;
};
const CellSpec kCells[MasterServerInterface::kCellCount] = {
    {"NAT", TableCell::kNumeric},          {"Game name", TableCell::kText},
    {"Connected players", TableCell::kNumeric}, {"Player limit", TableCell::kNumeric},
    {"Password protected", TableCell::kNumeric}, {"IP address", TableCell::kBinary},
    {"Port", TableCell::kNumeric},         {"Comment", TableCell::kText},
};
enum CellIndex
{
    kCellNAT,
    kCellName,
    kCellPlayers,
    kCellLimit,
    kCellPassword,
    kCellIP,
    kCellPort,
    kCellComment,
};

double Now() { return GetClock().Now(); }

void Notify(const MessageIdentifier& message, int value) { SendMessageToEveryone(message, MessageData::Int(value)); }

bool IsText(const TableCell& cell) { return !cell.isEmpty && cell.type == TableCell::kText; }

// A number from the master server as an int: truncated, NaN as 0, held to the int range.
int ToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

// The network manager's gated logging, or nothing without a manager (errors always log).
#define MASTER_INFO(...)                                                \
    do                                                                  \
    {                                                                   \
        if (NetworkManager* logger = GetNetworkManagerPtr())            \
            logger->NetworkInfo(nullptr, __VA_ARGS__);                  \
    } while (0)
#define MASTER_LOG(...)                                                 \
    do                                                                  \
    {                                                                   \
        if (NetworkManager* logger = GetNetworkManagerPtr())            \
            logger->NetworkLog(nullptr, __VA_ARGS__);                   \
    } while (0)
#define MASTER_ERROR(...)                                               \
    do                                                                  \
    {                                                                   \
        if (NetworkManager* logger = GetNetworkManagerPtr())            \
            logger->NetworkError(nullptr, __VA_ARGS__);                 \
        else                                                            \
            ErrorString(Format(__VA_ARGS__));                           \
    } while (0)

MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerPtrFromContext(kMasterServerInterface);
    return manager != nullptr && manager->Is<MasterServerInterface>() ? static_cast<MasterServerInterface*>(manager)
                                                                       : nullptr;
}

MasterServerInterface& GetMasterServerInterface() { return *GetMasterServerInterfacePtr(); }

// [SECTION] Lifecycle

MasterServerInterface::MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(PeerNet::CreatePeer()), m_LastQueryTime(Now())
{
    for (int i = 0; i < kCellCount; ++i)
    {
        m_Cells[i].columnName = kCells[i].name;
        m_Cells[i].columnType = kCells[i].type;
    }
    SetNetworkMasterServerLink(this);
}

void MasterServerInterface::MainThreadCleanup()
{
    if (GetNetworkMasterServerLink() == this)
        SetNetworkMasterServerLink(nullptr);
    m_QueryClient.SetPeer(nullptr);
    PeerNet::DestroyPeer(m_QueryPeer);
    m_QueryPeer = nullptr;
    Super::MainThreadCleanup();
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(100, 0, PeerNet::LOW_PRIORITY);
    m_HostList.clear();
    m_MasterServerAddress = SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = m_QueryPending = m_Registered = false;
    m_RowID = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const int self = GetInstanceID();
    if (m_UpdateRate > 0 && m_Registered && Now() - m_LastUpdateTime > m_UpdateRate && m_GameName.size() > 1 &&
        !m_RegistrationPending)
        SendHostUpdate();
    if (Object::IDToPointer(self) != this || m_QueryPeer == nullptr || !m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_RegistrationPending && Now() - m_LastQueryTime > kQueryIdleSeconds)
        m_QueryPeer->Shutdown(50, 0, PeerNet::LOW_PRIORITY);
    while (m_QueryPeer != nullptr)
    {
        Packet* packet = m_QueryPeer->Receive();
        if (packet == nullptr)
            break;
        ProcessPacket(*packet);
        PeerNet::Peer::DeallocatePacket(packet);
        // A script told of the packet may have ended this manager.
        if (Object::IDToPointer(self) != this)
            return;
    }
}

// [SECTION] Connections

void MasterServerInterface::ResolveMasterServerAddress()
{
    ResolveAddress(m_MasterServerAddress, NetworkText::kLocalAddress, kResolveError);
}

void MasterServerInterface::ClientConnect()
{
    if (m_QueryPeer == nullptr)
        return;
    ResolveMasterServerAddress();
    const int self = GetInstanceID();
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 30, 0, -99999))
    {
        Notify(kMasterServerConnectionAttemptFailed, -2);
        // A script told of it may have ended this manager.
        if (Object::IDToPointer(self) != this)
            return;
    }
    m_QueryClient.SetPeer(m_QueryPeer);
    if (m_QueryPeer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0,
                             PeerNet::Peer::kDefaultAttempts, PeerNet::Peer::kDefaultAttemptIntervalMs))
        return;
    if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
    {
        ErrorString("Internal error while attempting to connect to master server.");
        Notify(kMasterServerConnectionAttemptFailed, -3);
    }
    else
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
}

void MasterServerInterface::ServerConnect()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    PeerNet::Peer* peer = manager != nullptr ? manager->GetPeer() : nullptr;
    if (peer == nullptr || !peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port,
                                          nullptr, 0, PeerNet::Peer::kDefaultAttempts, PeerNet::Peer::kDefaultAttemptIntervalMs))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        Notify(kMasterServerConnectionAttemptFailed, -5);
        // Nothing is pending: a later registration tries again.
        return;
    }
    MASTER_INFO("Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false).c_str(),
         int(m_MasterServerAddress.port));
    m_RegistrationPending = true;
}

bool MasterServerInterface::CheckServerConnection()
{
    ResolveMasterServerAddress();
    NetworkManager* manager = GetNetworkManagerPtr();
    PeerNet::Peer* peer = manager != nullptr ? manager->GetPeer() : nullptr;
    if (peer != nullptr && peer->IsActive() && peer->IsConnected(m_MasterServerAddress))
        return true;
    ServerConnect();
    return false;
}

void MasterServerInterface::Disconnect()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(200, 0, PeerNet::LOW_PRIORITY);
    m_QueryClient.SetPeer(nullptr);
}

// [SECTION] Registration

void MasterServerInterface::SendUpdate(bool withRowID)
{
    m_UpdateClient.UpdateRow(m_GameType, m_Version, withRowID, uint32_t(m_RowID), m_Cells, kCellCount,
                             m_MasterServerAddress);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_RegistrationPending || Now() - m_LastUpdateTime < kRegistrationInterval)
        return;
    Register(gameType, gameName, comment);
}

void MasterServerInterface::Register(const std::string& gameType, const std::string& gameName,
                                     const std::string& comment)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        Notify(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        Notify(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (manager == nullptr || manager->GetPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        Notify(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Copies first: the arguments may be the stored strings themselves.
    const std::string type = gameType, name = gameName, text = comment;
    m_GameType = type;
    m_GameName = name;
    m_Comment = text;
    m_UpdateClient.SetPeer(manager->GetPeer());
    if (!CheckServerConnection())
        return;
    PopulateUpdate();
    m_LastUpdateTime = Now();
    SendUpdate(false);
    MASTER_LOG("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
        m_Cells[kCellNAT].cell.number != 0 ? "" : "non-", m_Cells[kCellName].cell.bytes.c_str(),
        ToInt(m_Cells[kCellPlayers].cell.number), ToInt(m_Cells[kCellLimit].cell.number),
        m_Cells[kCellPassword].cell.number != 0 ? "password protected" : "not password protected",
        m_Cells[kCellComment].cell.bytes.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!CheckServerConnection() || !PopulateUpdate())
        return;
    m_LastUpdateTime = Now();
    if (m_RowID == -1)
    {
        SendUpdate(false);
        MASTER_INFO("Sent new host update to master server");
    }
    else
    {
        SendUpdate(true);
        MASTER_INFO("Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

bool MasterServerInterface::PopulateUpdate(const std::string& gameName, const std::string& comment)
{
    NetworkAddressEntries ips;
    const int count = std::min(GetIPs(ips), kMaxIPs);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool nat = manager != nullptr && manager->GetUseNat();
    const int self = m_DedicatedServer ? 0 : 1;
    const int players = (manager != nullptr ? manager->GetConnectionCount() : 0) + self;
    const int limit = (manager != nullptr ? manager->GetMaxConnections() : 0) + self;
    const bool password = manager != nullptr && manager->IsPasswordProtected();
    const int port = manager != nullptr ? manager->GetPort() : 0;
    const size_t ipBytes = size_t(count) * kIPEntryBytes;

    TableCell& nameCell = m_Cells[kCellName].cell;
    const bool natMatches = m_Cells[kCellNAT].cell.number == (nat ? 1 : 0);
    const bool nameUnchanged = natMatches && IsText(nameCell) && nameCell.bytes == gameName;
    if (natMatches && IsText(nameCell) && nameCell.bytes != gameName)
        nameCell.SetText(gameName);
    const TableCell& ipCell = m_Cells[kCellIP].cell;
    const bool unchanged = ipCell.bytes.size() == ipBytes && ipBytes != 0 && nameUnchanged &&
                           m_Cells[kCellPlayers].cell.number == players && m_Cells[kCellLimit].cell.number == limit &&
                           m_Cells[kCellPassword].cell.number == (password ? 1 : 0) &&
                           std::memcmp(ipCell.bytes.data(), ips, ipBytes) == 0 &&
                           m_Cells[kCellPort].cell.number == port && IsText(m_Cells[kCellComment].cell) &&
                           m_Cells[kCellComment].cell.bytes == comment;
    if (unchanged)
        return false;
    for (PeerNet::DatabaseCellUpdate& cell : m_Cells)
        cell.cell.Clear();
    m_Cells[kCellNAT].cell.SetNumber(nat ? 1 : 0);
    m_Cells[kCellName].cell.SetText(gameName);
    m_Cells[kCellPlayers].cell.SetNumber(players);
    m_Cells[kCellLimit].cell.SetNumber(limit);
    m_Cells[kCellPassword].cell.SetNumber(password ? 1 : 0);
    m_Cells[kCellIP].cell.SetBinary(ips, ipBytes);
    m_Cells[kCellPort].cell.SetNumber(port);
    m_Cells[kCellComment].cell.SetText(comment);
    return true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        PeerNet::Peer* peer = manager->GetPeer();
        if (peer != nullptr && peer->IsConnected(m_MasterServerAddress))
        {
            m_UpdateClient.SetPeer(peer);
            m_UpdateClient.RemoveRow(m_GameType, uint32_t(m_RowID), m_MasterServerAddress);
        }
        if (manager->IsServer())
            m_UpdateClient.SetPeer(nullptr);
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

// [SECTION] Host lists

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = std::string(gameType);
    if (m_QueryPeer == nullptr)
        return;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.SetPeer(m_QueryPeer);
        m_QueryClient.QueryTable(m_GameType, m_Version, m_MasterServerAddress);
        return;
    }
    const int self = GetInstanceID();
    ClientConnect();
    if (Object::IDToPointer(self) == this)
        m_QueryPending = true;
}

void MasterServerInterface::ReceiveHostList(Packet& packet)
{
    MASTER_INFO("Incoming host list query response from master server.");
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBytes(1);
    DataTable table;
    const bool read = table.Deserialize(stream);
    m_HostList.clear();
    if (read)
    {
        for (const DataTable::Row& row : table.rows)
        {
            const std::vector<TableCell>& cells = row.cells;
            const bool valid = cells.size() > size_t(kColumnGUID) && IsText(cells[kColumnName]) &&
                               !cells[kColumnIP].isEmpty && !cells[kColumnIP].bytes.empty() &&
                               !cells[kColumnPort].isEmpty && cells[kColumnPort].number != 0 &&
                               IsText(cells[kColumnGUID]);
            if (!valid)
            {
                ErrorString("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = ToInt(cells[kColumnNAT].number);
            host.gameType = m_GameType;
            host.gameName = cells[kColumnName].bytes;
            host.connectedPlayers = ToInt(cells[kColumnPlayers].number);
            host.playerLimit = ToInt(cells[kColumnLimit].number);
            host.passwordProtected = cells[kColumnPassword].number != 0;
            const std::string& ips = cells[kColumnIP].bytes;
            if (ips.size() % kIPEntryBytes != 0)
                ErrorString(Format("Malformed data inside IP information packet. Size was %f", double(ips.size())));
            else
                for (size_t i = 0; i < ips.size() / kIPEntryBytes && ips[i * kIPEntryBytes] != '\0'; ++i)
                {
                    const char* entry = ips.data() + i * kIPEntryBytes;
                    host.ip.emplace_back(entry, strnlen(entry, kIPEntryBytes));
                }
            host.port = ToInt(cells[kColumnPort].number);
            host.comment = IsText(cells[kColumnComment]) ? cells[kColumnComment].bytes : std::string();
            host.guid = cells[kColumnGUID].bytes;
            m_HostList.push_back(std::move(host));
        }
    }
    Notify(kMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::Redirect(Packet& packet)
{
    BitStream stream(packet.data, packet.length);
    SystemAddress master, facilitator;
    if (!stream.IgnoreBytes(1) || !NetworkManager::ReadAddress(stream, master) ||
        !NetworkManager::ReadAddress(stream, facilitator))
    {
        MASTER_ERROR("Malformed redirect from master server (%s)", packet.systemAddress.ToString().c_str());
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    const SystemAddress old = m_MasterServerAddress;
    if (manager != nullptr)
    {
        manager->SwapFacilitatorID(facilitator);
        manager->SetOldMasterServerAddress(old);
    }
    m_MasterServerAddress = master;
    m_RegistrationPending = false;
    m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        if (manager->GetPeer() != nullptr)
            manager->GetPeer()->CloseConnection(old, true, 0, PeerNet::LOW_PRIORITY);
        MASTER_INFO("Redirecting master server host updates to %s", master.ToString().c_str());
        MASTER_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
        SendHostUpdate();
        return;
    }
    MASTER_INFO("Redirecting master server host list queries to %s", master.ToString().c_str());
    MASTER_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
    if (m_QueryPeer == nullptr)
        return;
    m_QueryPeer->Shutdown(200, 0, PeerNet::LOW_PRIORITY);
    m_QueryClient.SetPeer(nullptr);
    QueryHostList();
}

// [SECTION] Dispatch

void MasterServerInterface::ProcessPacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    const SystemAddress sender = packet.systemAddress;
    NetworkManager* manager = GetNetworkManagerPtr();
    const uint8_t id = packet.data[0];
    switch (id)
    {
        case PeerNet::ID_CONNECTION_REQUEST_ACCEPTED:
            MASTER_INFO("Connected to master server at %s", sender.ToString().c_str());
            if (m_RegistrationPending)
            {
                const int self = GetInstanceID();
                m_RegistrationPending = false;
                const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
                // The registration that waited for this connection: no repeat call, so no wait
                // (after a redirect or a lost connection the last update may be moments old).
                Register(type, name, comment);
                if (Object::IDToPointer(self) != this)
                    return;
            }
            if (m_QueryPending)
            {
                m_QueryPending = false;
                QueryHostList(m_GameType);
            }
            break;
        case PeerNet::ID_CONNECTION_ATTEMPT_FAILED:
            ErrorString(Format("Failed to connect to master server at %s", sender.ToString().c_str()));
            m_RegistrationPending = false;
            m_Registered = false;
            Notify(kMasterServerConnectionAttemptFailed, id);
            break;
        case PeerNet::ID_ALREADY_CONNECTED:
            MASTER_ERROR("Already connected to the master server, the server probably hasn't cleaned up because of an "
                  "abrupt disconnection.");
            m_QueryPending = false;
            Notify(kMasterServerConnectionAttemptFailed, id);
            break;
        case PeerNet::ID_DISCONNECTION_NOTIFICATION:
            MASTER_INFO("Disconnected from master server");
            m_QueryPending = false;
            Notify(kDisconnectedFromMasterServer, id);
            break;
        case PeerNet::ID_CONNECTION_LOST:
            if (manager != nullptr && manager->IsServer())
            {
                MASTER_INFO("Lost connection to master server, reconnecting and resending host info");
                m_RegistrationPending = false;
                m_Registered = false;
                SendHostUpdate();
            }
            else
            {
                ErrorString("Connection with master server lost");
                m_QueryPending = false;
                Notify(kDisconnectedFromMasterServer, id);
            }
            break;
        case PeerNet::ID_CONNECTION_BANNED:
            ErrorString("Temporarily banned from the master server");
            Notify(kMasterServerConnectionAttemptFailed, id);
            break;
        case PeerNet::ID_DATABASE_QUERY_REPLY:
            ReceiveHostList(packet);
            break;
        case PeerNet::ID_DATABASE_UNKNOWN_TABLE:
            ErrorString("Unkown game type");
            break;
        case PeerNet::ID_DATABASE_INCORRECT_PASSWORD:
            ErrorString("Incorrect master server password");
            break;
        case kRowIdentifier:
        {
            BitStream stream(packet.data, packet.length);
            uint32_t rowID = 0;
            if (!stream.IgnoreBytes(1) || !stream.Read(rowID))
            {
                MASTER_ERROR("Malformed identifier from master server (%s)", sender.ToString().c_str());
                break;
            }
            MASTER_INFO("Received identifier %u from master server", rowID);
            m_RowID = int(rowID);
            Notify(kMasterServerEvent, kRegistrationSucceeded);
            break;
        }
        case kRedirect:
            Redirect(packet);
            break;
        case kTextMessage:
        {
            BitStream stream(packet.data, packet.length);
            int32_t length = 0;
            if (!stream.IgnoreBytes(1) || !stream.Read(length) || length <= 0)
                break;
            // Never past what arrived.
            const size_t available = stream.GetNumberOfUnreadBits() / 8;
            std::string text(std::min(size_t(length), available), '\0');
            stream.ReadBytes(text.data(), text.size());
            LogString(Format("Message from master server: %s", text.c_str()));
            break;
        }
        default:
            MASTER_ERROR("Unknown message from master server (%s) %d", sender.ToString().c_str(), int(id));
            break;
    }
}
