// netsvc: a service the network manager talks to, on 127.0.0.1 over the peer kit, for the
// loopback tests. Prints "listening <port>" once it serves and one line for each thing it does;
// runs until it is killed or a minute has passed.
//
//   netsvc --tester [--nat-type <byte>] [--cannot-connect]
//       the connection tester: a NAT-type request (107) is answered with 108 and the byte (0);
//       a reachability request (253, then the host's port as a big-endian int32) makes it connect
//       back to that port of the sender, or, with --cannot-connect or when the connection fails,
//       answer 254
//   netsvc --facilitator [--fail]
//       the NAT facilitator: keeps its connections by GUID (a server registers by connecting). A
//       punch-through request (70 and the target's GUID) for a GUID it does not hold is answered
//       with 69 and the GUID; otherwise both sides get 74, the asker with byte 1 and the target
//       with 0, each naming the other by inverted address, port and GUID. With --fail both get 73
//       instead, as when the attempt times out
//   netsvc --proxy [--relay-port <port>] [--password <text>]
//       the proxy, refusing connections without the password when one is given: a server's relay request (136) is answered with 136, the version and the relay
//       port (0: none); a client's proxied connect request (132: version, server address, password
//       and NAT flags) registers the client with that server and goes on to it as a connect
//       request inside 135 with the client's address; later messages of the client (133) go on
//       the same way, and a server's message for a client (134 and the client's address) goes to
//       that client unwrapped
//   netsvc --master [--text <message>] [--password-protected] [--redirect <port> <facilitator-port>]
//       the master server: host tables by game type. A row update (76) makes or updates the
//       sender's row (a new row is answered with 200 and its ID); a query (75) is answered with 78
//       and the table: the server's own four columns (address, port, row ID, update count), then
//       the row's host cells and the host's GUID as text; an unknown table gets 79. With --text
//       every new connection is sent 202 and the message. With --password-protected the tables
//       need a password the requests lack: updates and queries get 80. With --redirect updates and
//       queries get 201, naming the master server and the facilitator on those ports of the
//       sender's host.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/Peer.h"
#include "Platform/PeerNet/PeerWire.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr uint8_t kTesterRequest = 253;
constexpr uint8_t kTesterAnswer = 254;

uint64_t Key(const PeerNet::SystemAddress& address) { return (uint64_t(address.binaryAddress) << 16) | address.port; }

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void SendByte(PeerNet::Peer& peer, const PeerNet::SystemAddress& target, const unsigned char* bytes, size_t length)
{
    peer.Send(bytes, length, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target, false);
}

void SendStream(PeerNet::Peer& peer, const PeerNet::SystemAddress& target, const PeerNet::BitStream& message)
{
    peer.Send(&message, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target, false);
}

// Serves on a port of its own for a minute, each packet to the handler.
int Serve(unsigned connections, const std::function<void(PeerNet::Peer&, PeerNet::Packet&)>& handle,
          const std::string& password = std::string())
{
    PeerNet::Peer peer;
    if (!peer.Startup(connections, 0, 0))
        return 1;
    if (!password.empty())
        peer.SetIncomingPassword(password.data(), int(password.size()));
    Say("listening " + std::to_string(peer.GetInternalID().port));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline)
    {
        peer.WaitForTraffic(5);
        while (PeerNet::Packet* packet = peer.Receive())
        {
            handle(peer, *packet);
            PeerNet::Peer::DeallocatePacket(packet);
        }
    }
    return 0;
}

int Tester(int natType, bool cannotConnect)
{
    // The hosts whose reachability test is under way: the address connected back to, by requester.
    std::map<uint64_t, PeerNet::SystemAddress> backTo;
    return Serve(8, [&](PeerNet::Peer& peer, PeerNet::Packet& packet) {
        const PeerNet::SystemAddress sender = packet.systemAddress;
        const uint8_t id = packet.length > 0 ? packet.data[0] : 0;
        if (id == PeerNet::ID_NAT_TYPE_DETECTION_REQUEST)
        {
            const unsigned char answer[] = {PeerNet::ID_NAT_TYPE_DETECTION_RESULT, uint8_t(natType)};
            SendByte(peer, sender, answer, sizeof(answer));
            Say("nat-type " + std::to_string(natType));
        }
        else if (id == kTesterRequest)
        {
            PeerNet::BitStream request(packet.data, packet.length);
            int32_t port = 0;
            uint8_t ignored = 0;
            if (!request.Read(ignored) || !request.Read(port) || port <= 0 || port > 0xFFFF)
                Say("malformed request");
            else
            {
                Say("request " + std::to_string(port));
                PeerNet::SystemAddress target = sender;
                target.port = uint16_t(port);
                if (cannotConnect || !peer.Connect(target.ToString(false).c_str(), target.port, nullptr, 0))
                {
                    const unsigned char answer = kTesterAnswer;
                    SendByte(peer, sender, &answer, 1);
                    Say("answered 254");
                }
                else
                    backTo[Key(target)] = sender;
            }
        }
        else if (id == PeerNet::ID_CONNECTION_REQUEST_ACCEPTED && backTo.count(Key(sender)) != 0)
        {
            Say("connected back " + std::to_string(sender.port));
            backTo.erase(Key(sender));
        }
        else if (id == PeerNet::ID_CONNECTION_ATTEMPT_FAILED && backTo.count(Key(sender)) != 0)
        {
            const unsigned char answer = kTesterAnswer;
            SendByte(peer, backTo[Key(sender)], &answer, 1);
            Say("answered 254");
            backTo.erase(Key(sender));
        }
    });
}

constexpr uint8_t kConnectRequest = 131;
constexpr uint8_t kProxiedConnectRequest = 132;
constexpr uint8_t kProxyToServer = 133;
constexpr uint8_t kProxyToClient = 134;
constexpr uint8_t kProxyFromClient = 135;
constexpr uint8_t kProxyServerInit = 136;

using PeerNet::ReadAddress;
using PeerNet::WriteAddress;

int Proxy(int relayPort, const std::string& password)
{
    // Each registered client's server.
    std::map<uint64_t, PeerNet::SystemAddress> serverOf;
    return Serve(16, [&](PeerNet::Peer& peer, PeerNet::Packet& packet) {
        const PeerNet::SystemAddress sender = packet.systemAddress;
        const uint8_t id = packet.length > 0 ? packet.data[0] : 0;
        PeerNet::BitStream in(packet.data, packet.length);
        in.IgnoreBytes(1);
        if (id == kProxyServerInit)
        {
            int32_t version = 0;
            in.Read(version);
            PeerNet::BitStream answer;
            answer.Write(kProxyServerInit);
            answer.Write(int32_t(1));
            answer.Write(uint16_t(relayPort));
            SendStream(peer, sender, answer);
            Say("relay " + std::to_string(relayPort));
        }
        else if (id == kProxiedConnectRequest)
        {
            int32_t version = 0;
            PeerNet::SystemAddress server;
            if (!in.Read(version) || !ReadAddress(in, server))
                Say("malformed connect request");
            else
            {
                serverOf[Key(sender)] = server;
                PeerNet::BitStream forward;
                forward.Write(kProxyFromClient);
                WriteAddress(forward, sender);
                forward.Write(kConnectRequest);
                forward.Write(version);
                SendStream(peer, server, forward);
                Say("client " + std::to_string(sender.port) + " to server " + std::to_string(server.port));
            }
        }
        else if (id == kProxyToServer && serverOf.count(Key(sender)) != 0)
        {
            PeerNet::BitStream forward;
            forward.Write(kProxyFromClient);
            WriteAddress(forward, sender);
            forward.WriteBytes(packet.data + 1, packet.length - 1);
            SendStream(peer, serverOf[Key(sender)], forward);
            Say("to server " + std::to_string(int(packet.length > 1 ? packet.data[1] : 0)));
        }
        else if (id == kProxyToClient)
        {
            PeerNet::SystemAddress client;
            if (packet.length <= 7 || !ReadAddress(in, client) || serverOf.count(Key(client)) == 0)
                Say("no such client");
            else
            {
                peer.Send(packet.data + 7, packet.length - 7, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                          client, false);
                Say("to client " + std::to_string(int(packet.data[7])));
            }
        }
    }, password);
}

// A punch-through result for one side: the ID, whether this side asked, and the other side.
void SendResult(PeerNet::Peer& peer, uint8_t id, const PeerNet::SystemAddress& to, bool asked,
                const PeerNet::SystemAddress& other, PeerNet::PeerGUID otherGuid)
{
    PeerNet::BitStream result;
    result.Write(id);
    result.Write(uint8_t(asked ? 1 : 0));
    WriteAddress(result, other);
    result.Write(otherGuid.g);
    SendStream(peer, to, result);
}

int Facilitator(bool fail)
{
    // The connected peers by GUID: servers register by connecting.
    std::map<uint64_t, PeerNet::SystemAddress> byGuid;
    return Serve(16, [&](PeerNet::Peer& peer, PeerNet::Packet& packet) {
        const PeerNet::SystemAddress sender = packet.systemAddress;
        const uint8_t id = packet.length > 0 ? packet.data[0] : 0;
        if (id == PeerNet::ID_NEW_INCOMING_CONNECTION)
        {
            byGuid[packet.guid.g] = sender;
            Say("registered " + packet.guid.ToString());
        }
        else if (id == PeerNet::ID_DISCONNECTION_NOTIFICATION || id == PeerNet::ID_CONNECTION_LOST)
            byGuid.erase(packet.guid.g);
        else if (id == PeerNet::ID_NAT_PUNCHTHROUGH_REQUEST)
        {
            PeerNet::BitStream in(packet.data, packet.length);
            PeerNet::PeerGUID target;
            if (!in.IgnoreBytes(1) || !in.Read(target.g))
            {
                Say("malformed request");
                return;
            }
            const auto found = byGuid.find(target.g);
            if (found == byGuid.end() || !peer.IsConnected(found->second))
            {
                PeerNet::BitStream answer;
                answer.Write(uint8_t(PeerNet::ID_NAT_TARGET_NOT_CONNECTED));
                answer.Write(target.g);
                SendStream(peer, sender, answer);
                Say("not connected " + target.ToString());
                return;
            }
            // Loopback has no NAT to open: the path is there, or with --fail it timed out.
            const uint8_t result = fail ? PeerNet::ID_NAT_PUNCHTHROUGH_FAILED : PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED;
            SendResult(peer, result, found->second, false, sender, packet.guid);
            SendResult(peer, result, sender, true, found->second, target);
            Say(std::string(fail ? "failed " : "punched ") + std::to_string(sender.port) + " to " +
                std::to_string(found->second.port));
        }
    });
}

constexpr uint8_t kRowIdentifier = 200;
constexpr uint8_t kRedirect = 201;
constexpr uint8_t kTextMessage = 202;
constexpr size_t kServerColumns = 4;

struct HostRow
{
    PeerNet::SystemAddress owner;
    std::string guid;
    uint32_t updates = 0;
    std::vector<PeerNet::DatabaseCellUpdate> cells;
};
struct HostTable
{
    std::map<uint32_t, HostRow> rows;
    uint32_t nextRowID = 0;
};

// 76: version, table, password flag, mode, row ID flag and ID, then the cells.
void UpdateRow(PeerNet::Peer& peer, std::map<std::string, HostTable>& tables, PeerNet::Packet& packet)
{
    PeerNet::BitStream stream(packet.data, packet.length);
    uint8_t version[3] = {}, mode = 0, count = 0;
    std::string name;
    bool password = false, hasRowID = false;
    uint32_t rowID = 0;
    if (!stream.IgnoreBytes(1) || !stream.ReadBytes(version, 3) || !stream.ReadString(name) || !stream.Read(password) ||
        !stream.Read(mode) || !stream.Read(hasRowID) || (hasRowID && !stream.Read(rowID)) || !stream.Read(count))
    {
        Say("malformed update");
        return;
    }
    std::vector<PeerNet::DatabaseCellUpdate> cells(count);
    for (PeerNet::DatabaseCellUpdate& cell : cells)
        if (!stream.ReadString(cell.columnName) || !stream.Read(cell.columnType) || !cell.cell.Deserialize(stream))
        {
            Say("malformed update");
            return;
        }
    HostTable& table = tables[name];
    const bool known = hasRowID && table.rows.count(rowID) != 0;
    if (!known)
        rowID = table.nextRowID++;
    HostRow& row = table.rows[rowID];
    row.owner = packet.systemAddress;
    row.guid = peer.GetGuidFromSystemAddress(packet.systemAddress).ToString();
    row.cells = std::move(cells);
    ++row.updates;
    Say("update " + name + " row " + std::to_string(rowID) + " cells " + std::to_string(count) + " version " +
        std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]));
    if (!known)
    {
        PeerNet::BitStream answer;
        answer.Write(kRowIdentifier);
        answer.Write(rowID);
        SendStream(peer, packet.systemAddress, answer);
    }
}

// 75: version and table; the reply carries every row of it.
void Query(PeerNet::Peer& peer, std::map<std::string, HostTable>& tables, PeerNet::Packet& packet)
{
    PeerNet::BitStream stream(packet.data, packet.length);
    uint8_t version[3] = {};
    std::string name;
    if (!stream.IgnoreBytes(1) || !stream.ReadBytes(version, 3) || !stream.ReadString(name))
    {
        Say("malformed query");
        return;
    }
    const auto found = tables.find(name);
    if (found == tables.end())
    {
        const unsigned char unknown = PeerNet::ID_DATABASE_UNKNOWN_TABLE;
        SendByte(peer, packet.systemAddress, &unknown, 1);
        Say("query " + name + " unknown");
        return;
    }
    PeerNet::DataTable reply;
    size_t hostColumns = 0;
    for (const auto& entry : found->second.rows)
        hostColumns = std::max(hostColumns, entry.second.cells.size());
    reply.columns.resize(kServerColumns + hostColumns + 1);
    reply.columns.back().name = "guid";
    reply.columns.back().type = PeerNet::TableCell::kText;
    for (const auto& entry : found->second.rows)
    {
        PeerNet::DataTable::Row row;
        row.rowID = entry.first;
        for (double own : {double(entry.second.owner.binaryAddress), double(entry.second.owner.port),
                           double(entry.first), double(entry.second.updates)})
        {
            PeerNet::TableCell cell;
            cell.SetNumber(own);
            row.cells.push_back(cell);
        }
        for (size_t i = 0; i < entry.second.cells.size(); ++i)
        {
            reply.columns[kServerColumns + i].name = entry.second.cells[i].columnName;
            reply.columns[kServerColumns + i].type = entry.second.cells[i].columnType;
            row.cells.push_back(entry.second.cells[i].cell);
        }
        row.cells.resize(reply.columns.size() - 1);
        PeerNet::TableCell guid;
        guid.SetText(entry.second.guid);
        row.cells.push_back(guid);
        reply.rows.push_back(std::move(row));
    }
    PeerNet::BitStream answer;
    answer.Write(uint8_t(PeerNet::ID_DATABASE_QUERY_REPLY));
    reply.Serialize(answer);
    SendStream(peer, packet.systemAddress, answer);
    Say("query " + name + " rows " + std::to_string(reply.rows.size()));
}

// 77: table and row ID.
void RemoveRow(std::map<std::string, HostTable>& tables, PeerNet::Packet& packet)
{
    PeerNet::BitStream stream(packet.data, packet.length);
    std::string name;
    uint32_t rowID = 0;
    if (!stream.IgnoreBytes(1) || !stream.ReadString(name) || !stream.Read(rowID))
    {
        Say("malformed removal");
        return;
    }
    const auto found = tables.find(name);
    const bool removed = found != tables.end() && found->second.rows.erase(rowID) != 0;
    Say("remove " + name + " row " + std::to_string(rowID) + (removed ? "" : " unknown"));
}

struct MasterOptions
{
    std::string text;
    bool passwordProtected = false;
    // Ports named by a redirect (201), 0 for none.
    uint16_t redirectMaster = 0, redirectFacilitator = 0;
};

// 201: the new master server, then the new facilitator, both on the sender's host.
void Redirect(PeerNet::Peer& peer, const MasterOptions& options, const PeerNet::SystemAddress& sender)
{
    PeerNet::SystemAddress master = sender, facilitator = sender;
    master.port = options.redirectMaster;
    facilitator.port = options.redirectFacilitator;
    PeerNet::BitStream answer;
    answer.Write(kRedirect);
    WriteAddress(answer, master);
    WriteAddress(answer, facilitator);
    SendStream(peer, sender, answer);
    Say("redirect " + std::to_string(master.port) + " " + std::to_string(facilitator.port));
}

int Master(const MasterOptions& options)
{
    std::map<std::string, HostTable> tables;
    return Serve(16, [&](PeerNet::Peer& peer, PeerNet::Packet& packet) {
        const uint8_t id = packet.length > 0 ? packet.data[0] : 0;
        const bool request = id == PeerNet::ID_DATABASE_UPDATE_ROW || id == PeerNet::ID_DATABASE_QUERY_REQUEST;
        if (request && options.passwordProtected)
        {
            const unsigned char refused = PeerNet::ID_DATABASE_INCORRECT_PASSWORD;
            SendByte(peer, packet.systemAddress, &refused, 1);
            Say("refused " + std::to_string(id));
        }
        else if (request && options.redirectMaster != 0)
            Redirect(peer, options, packet.systemAddress);
        else if (id == PeerNet::ID_DATABASE_UPDATE_ROW)
            UpdateRow(peer, tables, packet);
        else if (id == PeerNet::ID_DATABASE_QUERY_REQUEST)
            Query(peer, tables, packet);
        else if (id == PeerNet::ID_DATABASE_REMOVE_ROW)
            RemoveRow(tables, packet);
        else if (id == PeerNet::ID_NEW_INCOMING_CONNECTION && !options.text.empty())
        {
            PeerNet::BitStream message;
            message.Write(kTextMessage);
            message.Write(int32_t(options.text.size()));
            message.WriteBytes(options.text.data(), options.text.size());
            SendStream(peer, packet.systemAddress, message);
            Say("text sent");
        }
    });
}

int Run(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--proxy") == 0)
    {
        int relayPort = 0;
        std::string password;
        for (int i = 2; i + 1 < argc; ++i)
        {
            if (std::strcmp(argv[i], "--relay-port") == 0)
                relayPort = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--password") == 0)
                password = argv[++i];
        }
        return Proxy(relayPort, password);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--master") == 0)
    {
        MasterOptions options;
        for (int i = 2; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
                options.text = argv[++i];
            else if (std::strcmp(argv[i], "--password-protected") == 0)
                options.passwordProtected = true;
            else if (std::strcmp(argv[i], "--redirect") == 0 && i + 2 < argc)
            {
                options.redirectMaster = uint16_t(std::atoi(argv[++i]));
                options.redirectFacilitator = uint16_t(std::atoi(argv[++i]));
            }
        }
        return Master(options);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--facilitator") == 0)
        return Facilitator(argc >= 3 && std::strcmp(argv[2], "--fail") == 0);
    if (argc >= 2 && std::strcmp(argv[1], "--tester") == 0)
    {
        int natType = 0;
        bool cannotConnect = false;
        for (int i = 2; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--nat-type") == 0 && i + 1 < argc)
                natType = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--cannot-connect") == 0)
                cannotConnect = true;
        }
        return Tester(natType, cannotConnect);
    }
    std::fprintf(stderr, "usage: netsvc --tester [--nat-type <byte>] [--cannot-connect]\n"
                         "     | --facilitator [--fail]\n"
                         "     | --proxy [--relay-port <port>] [--password <text>]\n"
                         "     | --master [--text <message>] [--password-protected] [--redirect <port> <facilitator-port>]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
