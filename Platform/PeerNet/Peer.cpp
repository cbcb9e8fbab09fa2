#include "Platform/PeerNet/Peer.h"
#include "Platform/PeerNet/PeerWire.h"

#include "Runtime/Interfaces/IClock.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PeerNet
{
namespace
{
// A datagram: kind, connection id, reliable sequence, then the acknowledgements (every sequence
// below ackBase, and ackBase + 1 + i for each set bit i), then the kind's body.
enum DatagramKind : uint8_t
{
    kConnectRequest = 1, // guid u64, attempt u32, password string
    kAccept = 2,         // guid u64, attempt u32
    kRefuse = 3,         // kit ID u8, attempt u32
    kData = 4,           // reliability u8, order or sequence index u32, the message
    kAck = 5,
    kDisconnect = 6,
    kPing = 7, // time u64
    kPong = 8, // time u64 echoed
};
constexpr size_t kHeaderBytes = 17;
constexpr size_t kMaxMessageBytes = 60000;
// Reliable sequences further ahead than this are dropped unread; the sender keeps fewer in flight.
constexpr uint32_t kReceiveWindow = 4096;
constexpr size_t kSendWindow = 1024;
constexpr uint64_t kKeepAliveMs = 1000;
constexpr int kDisconnectCopies = 3;
constexpr int kMaxDatagramsPerPump = 4096;
}

struct Peer::Outgoing
{
    std::vector<unsigned char> body;
    uint64_t lastSent = 0;
};

struct Peer::Connection
{
    SystemAddress address;
    PeerGUID guid;
    uint32_t id = 0;
    uint32_t attemptNonce = 0;
    uint64_t timeoutMs = kDefaultTimeoutMs;
    uint64_t lastReceived = 0;
    uint64_t lastSent = 0;
    int lastPing = -1;
    // Sending.
    uint32_t nextSequence = 0;
    uint32_t nextOrderIndex = 0;
    uint32_t nextSequencedIndex = 0;
    std::map<uint32_t, Outgoing> unacked;
    std::deque<std::vector<unsigned char>> backlog;
    // Receiving.
    uint32_t receiveNext = 0;
    std::set<uint32_t> receivedAhead;
    bool ackDue = false;
    uint32_t orderNext = 0;
    std::map<uint32_t, std::vector<unsigned char>> heldInOrder;
    bool haveSequenced = false;
    uint32_t newestSequenced = 0;
};

struct Peer::Attempt
{
    SystemAddress address;
    std::string password;
    uint32_t nonce = 0;
    unsigned attempts = 0;
    unsigned sent = 0;
    unsigned intervalMs = 0;
    uint64_t nextSend = 0;
    uint64_t timeoutMs = 0;
};

std::string SystemAddress::ToString(bool withPort) const
{
    in_addr address{};
    address.s_addr = binaryAddress;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    std::string result = text;
    if (withPort)
        result += ":" + std::to_string(port);
    return result;
}

bool SystemAddress::FromString(const char* text)
{
    std::string host = text ? text : "";
    int parsedPort = -1;
    size_t colon = host.find(':');
    if (colon != std::string::npos)
    {
        std::string portText = host.substr(colon + 1);
        host.resize(colon);
        char* end = nullptr;
        long value = std::strtol(portText.c_str(), &end, 10);
        if (portText.empty() || *end != '\0' || value < 0 || value > 65535)
            return false;
        parsedPort = static_cast<int>(value);
    }
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    if (parsedPort >= 0)
        port = static_cast<uint16_t>(parsedPort);
    return true;
}

Peer* CreatePeer() { return new Peer(); }
void DestroyPeer(Peer* peer) { delete peer; }

Peer::Peer()
{
    std::random_device device;
    m_Random.seed((uint64_t(device()) << 32) ^ device());
    do
        m_Guid.g = (uint64_t(m_Random()) << 32) | m_Random();
    while (m_Guid == UNASSIGNED_PEER_GUID || m_Guid.g == 0);
}

Peer::~Peer()
{
    Shutdown(0);
    for (Packet* packet : m_Incoming)
        DeallocatePacket(packet);
}

bool Peer::Startup(unsigned maxConnections, int, uint16_t port, int)
{
    if (IsActive())
        return false;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int buffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    socklen_t size = sizeof(local);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
    {
        close(fd);
        return false;
    }
    m_Socket = fd;
    m_Port = ntohs(local.sin_port);
    m_MaxConnections = maxConnections;
    return true;
}

void Peer::Shutdown(unsigned, uint8_t, PacketPriority)
{
    if (!IsActive())
        return;
    uint64_t now = GetTime();
    for (auto& entry : m_Connections)
        for (int i = 0; i < kDisconnectCopies; ++i)
            SendControl(kDisconnect, *entry.second, now);
    // Held datagrams go out now; the socket closes after them.
    for (auto& delayed : m_Delayed)
        Transmit(delayed.second.second, delayed.second.first);
    m_Delayed.clear();
    close(m_Socket);
    m_Socket = -1;
    m_Port = 0;
    m_Connections.clear();
    m_Attempts.clear();
    m_Facilitator = UNASSIGNED_SYSTEM_ADDRESS;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned attempts,
                   unsigned attemptIntervalMs, uint64_t timeoutMs)
{
    SystemAddress address;
    if (!IsActive() || host == nullptr || !ResolveHostName(host, address.binaryAddress))
        return false;
    address.port = port;
    for (const Attempt& attempt : m_Attempts)
        if (attempt.address == address)
            return false;
    Attempt attempt;
    attempt.address = address;
    if (password != nullptr && passwordLength > 0)
        attempt.password.assign(password, static_cast<size_t>(passwordLength));
    attempt.nonce = m_Random();
    attempt.attempts = attempts == 0 ? 1 : attempts;
    attempt.intervalMs = attemptIntervalMs;
    attempt.nextSend = GetTime();
    attempt.timeoutMs = timeoutMs;
    m_Attempts.push_back(std::move(attempt));
    Pump();
    return true;
}

void Peer::CloseConnection(const SystemAddress& target, bool notify, uint8_t, PacketPriority)
{
    auto found = m_Connections.find(target.Key());
    if (found == m_Connections.end())
        return;
    if (notify)
    {
        uint64_t now = GetTime();
        for (int i = 0; i < kDisconnectCopies; ++i)
            SendControl(kDisconnect, *found->second, now);
    }
    DropConnection(target.Key());
}

bool Peer::IsConnected(const SystemAddress& target) const { return Find(target) != nullptr; }

unsigned Peer::NumberOfConnections() const { return static_cast<unsigned>(m_Connections.size()); }

void Peer::SetIncomingPassword(const char* password, int length)
{
    if (password == nullptr || length <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(password, static_cast<size_t>(length));
}

void Peer::SetTimeoutTime(uint64_t timeoutMs, const SystemAddress& target)
{
    if (target == UNASSIGNED_SYSTEM_ADDRESS)
    {
        m_DefaultTimeoutMs = timeoutMs;
        for (auto& entry : m_Connections)
            entry.second->timeoutMs = timeoutMs;
    }
    else if (Connection* connection = Find(target))
        connection->timeoutMs = timeoutMs;
}

SystemAddress Peer::GetInternalID() const
{
    if (!IsActive())
        return UNASSIGNED_SYSTEM_ADDRESS;
    return SystemAddress{htonl(INADDR_LOOPBACK), m_Port};
}

SystemAddress Peer::GetExternalID(const SystemAddress&) const { return GetInternalID(); }

PeerGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    if (address == GetInternalID() && IsActive())
        return m_Guid;
    const Connection* connection = Find(address);
    return connection ? connection->guid : UNASSIGNED_PEER_GUID;
}

int Peer::GetLastPing(const SystemAddress& address) const
{
    const Connection* connection = Find(address);
    return connection ? connection->lastPing : -1;
}

uint64_t Peer::GetTime()
{
    IClock& clock = m_Clock ? *m_Clock : GetClock();
    double ms = std::floor(clock.Now() * 1000.0 + 0.5);
    uint64_t now = ms > 0 ? static_cast<uint64_t>(ms) : 0;
    if (now > m_LastTime)
        m_LastTime = now;
    return m_LastTime;
}

bool Peer::ResolveHostName(const char* host, uint32_t& binaryAddress)
{
    in_addr address{};
    if (host == nullptr || *host == '\0')
        return false;
    if (inet_pton(AF_INET, host, &address) == 1)
    {
        binaryAddress = address.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    binaryAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

Packet* Peer::Receive()
{
    Pump();
    if (m_Incoming.empty())
        return nullptr;
    Packet* packet = m_Incoming.front();
    m_Incoming.pop_front();
    return packet;
}

void Peer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

bool Peer::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, uint8_t channel,
                const SystemAddress& target, bool broadcast)
{
    if (stream == nullptr)
        return false;
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, channel, target, broadcast);
}

bool Peer::Send(const unsigned char* data, size_t length, PacketPriority, PacketReliability reliability, uint8_t,
                const SystemAddress& target, bool broadcast)
{
    if (!IsActive() || length == 0 || length > kMaxMessageBytes)
        return false;
    uint64_t now = GetTime();
    bool sent = false;
    if (broadcast)
    {
        for (auto& entry : m_Connections)
            if (!(entry.second->address == target))
                sent = SendMessage(*entry.second, data, length, reliability, now) || sent;
    }
    else if (Connection* connection = Find(target))
        sent = SendMessage(*connection, data, length, reliability, now);
    Pump();
    return sent;
}

bool Peer::OpenNAT(PeerGUID target, const SystemAddress& facilitator)
{
    m_Facilitator = facilitator;
    BitStream request;
    request.Write(uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool Peer::DetectNATType(const SystemAddress& tester)
{
    const unsigned char request = ID_NAT_TYPE_DETECTION_REQUEST;
    return Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, tester, false);
}

void Peer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    if (name != nullptr && function != nullptr)
        m_Procedures[name] = function;
}

void Peer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name != nullptr)
        m_Procedures.erase(std::string(name));
}

bool Peer::BuildRPC(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp) const
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > 255)
        return false;
    out.Write(uint8_t(ID_RPC));
    out.Write(uint8_t(timestamp ? 1 : 0));
    if (timestamp)
        out.Write(*timestamp);
    out.WriteString(name);
    uint32_t bits = parameters ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    out.Write(bits);
    if (bits != 0)
        out.WriteBitsFrom(parameters->GetData(), bits);
    return true;
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
               uint8_t channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    BitStream call;
    if (!BuildRPC(call, name, parameters, timestamp))
        return false;
    return Send(&call, priority, reliability, channel, target, broadcast);
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
               uint8_t channel, const SystemAddress& proxy, const SystemAddress& finalTarget, const uint64_t* timestamp)
{
    BitStream call;
    if (!BuildRPC(call, name, parameters, timestamp))
        return false;
    BitStream wrapped;
    wrapped.Write(uint8_t(ID_PROXY_TO_CLIENT));
    WriteAddress(wrapped, finalTarget);
    wrapped.WriteBytes(call.GetData(), call.GetNumberOfBytesUsed());
    return Send(&wrapped, priority, reliability, channel, proxy, false);
}

const char* Peer::HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender)
{
    if (data == nullptr || length == 0)
        return (m_RPCError = "Empty RPC packet").c_str();
    BitStream in(data, length);
    uint8_t id = 0, flags = 0;
    uint64_t timestamp = 0;
    std::string name;
    uint32_t bits = 0;
    if (!in.Read(id) || id != ID_RPC)
        return (m_RPCError = "Not an RPC packet").c_str();
    if (!in.Read(flags) || ((flags & 1) && !in.Read(timestamp)) || !in.ReadString(name) || !in.Read(bits))
        return (m_RPCError = "Malformed RPC packet").c_str();
    if (bits > in.GetNumberOfUnreadBits())
        return (m_RPCError = "RPC packet holds fewer bits than its call names (" + name + ")").c_str();
    auto found = m_Procedures.find(name);
    if (found == m_Procedures.end())
        return (m_RPCError = "Call to unregistered RPC " + name).c_str();
    RPCParameters parameters;
    parameters.input = bits ? data + in.GetReadOffset() / 8 : nullptr;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name.c_str();
    RPCFunction function = found->second;
    function(&parameters);
    return nullptr;
}

void Peer::Pump()
{
    if (!IsActive())
        return;
    uint64_t now = GetTime();
    ReadSocket(now);
    Service(now);
}

void Peer::WaitForTraffic(int timeoutMs) const
{
    if (!IsActive())
        return;
    pollfd fd{m_Socket, POLLIN, 0};
    poll(&fd, 1, timeoutMs);
}

void Peer::SetFaultInjection(const FaultInjection& faults)
{
    m_Faults = faults;
    m_FaultRandom.seed(faults.seed);
}

void Peer::ProcessDatagram(const unsigned char* data, size_t length, const SystemAddress& from)
{
    if (!IsActive() || data == nullptr)
        return;
    uint64_t now = GetTime();
    HandleDatagram(data, length, from, now);
    Service(now);
}

size_t Peer::UnacknowledgedCount() const
{
    size_t count = 0;
    for (const auto& entry : m_Connections)
        count += entry.second->unacked.size() + entry.second->backlog.size();
    return count;
}

void Peer::ReadSocket(uint64_t now)
{
    unsigned char buffer[65536];
    for (int i = 0; i < kMaxDatagramsPerPump && IsActive(); ++i)
    {
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        ssize_t got = recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (from.sin_family != AF_INET)
            continue;
        HandleDatagram(buffer, static_cast<size_t>(got), SystemAddress{from.sin_addr.s_addr, ntohs(from.sin_port)}, now);
    }
}

void Peer::Service(uint64_t now)
{
    while (!m_Delayed.empty() && m_Delayed.begin()->first <= now)
    {
        auto node = m_Delayed.extract(m_Delayed.begin());
        Transmit(node.mapped().second, node.mapped().first);
    }

    for (size_t i = 0; i < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[i];
        if (now < attempt.nextSend)
        {
            ++i;
            continue;
        }
        if (attempt.sent >= attempt.attempts)
        {
            SystemAddress address = attempt.address;
            m_Attempts.erase(m_Attempts.begin() + static_cast<ptrdiff_t>(i));
            Deliver(ID_CONNECTION_ATTEMPT_FAILED, address, UNASSIGNED_PEER_GUID);
            continue;
        }
        BitStream request;
        WriteHeader(request, kConnectRequest, 0, nullptr);
        request.Write(m_Guid.g);
        request.Write(attempt.nonce);
        request.WriteString(attempt.password);
        SendDatagram(request, attempt.address, now);
        ++attempt.sent;
        attempt.nextSend = now + attempt.intervalMs;
        ++i;
    }

    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        Connection& connection = *it->second;
        if (now - connection.lastReceived > connection.timeoutMs)
        {
            SystemAddress address = connection.address;
            PeerGUID guid = connection.guid;
            it = m_Connections.erase(it);
            Deliver(ID_CONNECTION_LOST, address, guid);
            continue;
        }
        for (auto& [sequence, outgoing] : connection.unacked)
        {
            if (now - outgoing.lastSent < kResendMs)
                continue;
            BitStream datagram;
            WriteHeader(datagram, kData, connection.id, &connection, sequence);
            datagram.WriteBytes(outgoing.body.data(), outgoing.body.size());
            outgoing.lastSent = now;
            connection.ackDue = false;
            SendDatagram(datagram, connection.address, now);
        }
        while (connection.unacked.size() < kSendWindow && !connection.backlog.empty())
        {
            std::vector<unsigned char> body = std::move(connection.backlog.front());
            connection.backlog.pop_front();
            uint32_t sequence = connection.nextSequence++;
            connection.unacked[sequence] = Outgoing{std::move(body), now - kResendMs};
        }
        if (now - connection.lastSent >= kKeepAliveMs)
        {
            BitStream ping;
            WriteHeader(ping, kPing, connection.id, &connection);
            ping.Write(now);
            SendDatagram(ping, connection.address, now);
            connection.ackDue = false;
        }
        if (connection.ackDue)
        {
            SendControl(kAck, connection, now);
            connection.ackDue = false;
        }
        ++it;
    }
}

void Peer::WriteHeader(BitStream& out, uint8_t kind, uint32_t connectionId, const Connection* connection,
                       uint32_t sequence) const
{
    out.Write(kind);
    out.Write(connectionId);
    out.Write(sequence);
    uint32_t base = connection ? connection->receiveNext : 0;
    uint32_t bits = 0;
    if (connection)
        for (uint32_t ahead : connection->receivedAhead)
        {
            uint32_t offset = ahead - base - 1;
            if (offset < 32)
                bits |= 1u << offset;
        }
    out.Write(base);
    out.Write(bits);
}

void Peer::SendControl(uint8_t kind, Connection& connection, uint64_t now)
{
    BitStream datagram;
    WriteHeader(datagram, kind, connection.id, &connection);
    SendDatagram(datagram, connection.address, now);
}

void Peer::SendDatagram(const BitStream& datagram, const SystemAddress& to, uint64_t now)
{
    std::vector<unsigned char> bytes(datagram.GetData(), datagram.GetData() + datagram.GetNumberOfBytesUsed());
    if (Connection* connection = Find(to))
        connection->lastSent = now;
    SendRaw(bytes, to);
}

void Peer::SendRaw(const std::vector<unsigned char>& bytes, const SystemAddress& to)
{
    if (!IsActive())
        return;
    if (m_Faults.lossPercent > 0 && static_cast<int>(m_FaultRandom() % 100) < m_Faults.lossPercent)
        return;
    if (m_Faults.maxDelayMs > 0)
    {
        uint64_t delay = m_FaultRandom() % static_cast<uint32_t>(m_Faults.maxDelayMs + 1);
        if (delay > 0)
        {
            m_Delayed.emplace(GetTime() + delay, std::make_pair(to, bytes));
            return;
        }
    }
    Transmit(bytes, to);
}

void Peer::Transmit(const std::vector<unsigned char>& bytes, const SystemAddress& to)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = to.binaryAddress;
    address.sin_port = htons(to.port);
    sendto(m_Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
}

bool Peer::SendMessage(Connection& connection, const unsigned char* data, size_t length, PacketReliability reliability,
                       uint64_t now)
{
    std::vector<unsigned char> body;
    body.reserve(length + 5);
    body.push_back(static_cast<unsigned char>(reliability));
    uint32_t index = 0;
    if (reliability == RELIABLE_ORDERED)
        index = connection.nextOrderIndex++;
    else if (reliability == UNRELIABLE_SEQUENCED)
        index = connection.nextSequencedIndex++;
    uint32_t big = htonl(index);
    const unsigned char* indexBytes = reinterpret_cast<const unsigned char*>(&big);
    body.insert(body.end(), indexBytes, indexBytes + 4);
    body.insert(body.end(), data, data + length);

    if (reliability == RELIABLE || reliability == RELIABLE_ORDERED)
    {
        if (connection.unacked.size() >= kSendWindow)
            connection.backlog.push_back(std::move(body));
        else
            connection.unacked[connection.nextSequence++] = Outgoing{std::move(body), now - kResendMs};
        Service(now);
        return true;
    }
    BitStream datagram;
    WriteHeader(datagram, kData, connection.id, &connection);
    datagram.WriteBytes(body.data(), body.size());
    SendDatagram(datagram, connection.address, now);
    return true;
}

void Peer::HandleDatagram(const unsigned char* data, size_t length, const SystemAddress& from, uint64_t now)
{
    if (length < kHeaderBytes)
        return;
    BitStream in(data, length);
    uint8_t kind = 0;
    uint32_t connectionId = 0, sequence = 0, ackBase = 0, ackBits = 0;
    in.Read(kind);
    in.Read(connectionId);
    in.Read(sequence);
    in.Read(ackBase);
    in.Read(ackBits);

    if (kind == kConnectRequest)
    {
        HandleConnectRequest(in, from, now);
        return;
    }
    if (kind == kAccept || kind == kRefuse)
    {
        uint64_t guid = 0;
        uint8_t refusal = 0;
        uint32_t nonce = 0;
        if ((kind == kAccept && !in.Read(guid)) || (kind == kRefuse && !in.Read(refusal)) || !in.Read(nonce))
            return;
        for (size_t i = 0; i < m_Attempts.size(); ++i)
        {
            if (!(m_Attempts[i].address == from) || m_Attempts[i].nonce != nonce)
                continue;
            Attempt attempt = m_Attempts[i];
            m_Attempts.erase(m_Attempts.begin() + static_cast<ptrdiff_t>(i));
            if (kind == kRefuse)
            {
                if (refusal == ID_INVALID_PASSWORD || refusal == ID_NO_FREE_INCOMING_CONNECTIONS ||
                    refusal == ID_ALREADY_CONNECTED || refusal == ID_CONNECTION_BANNED)
                    Deliver(refusal, from, PeerGUID{guid});
                else
                    Deliver(ID_CONNECTION_ATTEMPT_FAILED, from, UNASSIGNED_PEER_GUID);
                return;
            }
            if (Find(from) != nullptr)
                return;
            auto connection = std::make_unique<Connection>();
            connection->address = from;
            connection->guid = PeerGUID{guid};
            connection->id = connectionId;
            connection->attemptNonce = nonce;
            connection->timeoutMs = attempt.timeoutMs ? attempt.timeoutMs : m_DefaultTimeoutMs;
            connection->lastReceived = now;
            connection->lastSent = now;
            m_Connections[from.Key()] = std::move(connection);
            Deliver(ID_CONNECTION_REQUEST_ACCEPTED, from, PeerGUID{guid});
            return;
        }
        return;
    }

    Connection* connection = Find(from);
    if (connection == nullptr || connection->id != connectionId)
        return;
    connection->lastReceived = now;
    // Acknowledgements.
    for (auto it = connection->unacked.begin(); it != connection->unacked.end();)
    {
        uint32_t offset = it->first - ackBase;
        bool below = static_cast<int32_t>(offset) < 0;
        bool selected = offset >= 1 && offset <= 32 && (ackBits & (1u << (offset - 1))) != 0;
        if (below || selected)
            it = connection->unacked.erase(it);
        else
            ++it;
    }

    switch (kind)
    {
    case kData:
    {
        uint8_t reliability = 0;
        if (!in.Read(reliability) || reliability > RELIABLE_ORDERED)
            return;
        if (reliability == RELIABLE || reliability == RELIABLE_ORDERED)
        {
            connection->ackDue = true;
            uint32_t ahead = sequence - connection->receiveNext;
            if (ahead >= kReceiveWindow || connection->receivedAhead.count(sequence))
                return;
            if (ahead == 0)
            {
                ++connection->receiveNext;
                while (connection->receivedAhead.erase(connection->receiveNext))
                    ++connection->receiveNext;
            }
            else
                connection->receivedAhead.insert(sequence);
        }
        HandleData(*connection, in, reliability, now);
        return;
    }
    case kAck:
        return;
    case kDisconnect:
    {
        PeerGUID guid = connection->guid;
        DropConnection(from.Key());
        Deliver(ID_DISCONNECTION_NOTIFICATION, from, guid);
        return;
    }
    case kPing:
    {
        uint64_t sent = 0;
        if (!in.Read(sent))
            return;
        BitStream pong;
        WriteHeader(pong, kPong, connection->id, connection);
        pong.Write(sent);
        SendDatagram(pong, from, now);
        return;
    }
    case kPong:
    {
        uint64_t sent = 0;
        if (in.Read(sent) && sent <= now && m_OccasionalPing)
            connection->lastPing = static_cast<int>(std::min<uint64_t>(now - sent, 1u << 30));
        return;
    }
    default:
        return;
    }
}

void Peer::HandleConnectRequest(BitStream& in, const SystemAddress& from, uint64_t now)
{
    uint64_t guid = 0;
    uint32_t nonce = 0;
    std::string password;
    if (!in.Read(guid) || !in.Read(nonce) || !in.ReadString(password))
        return;
    auto refuse = [&](uint8_t id, uint32_t connectionId) {
        BitStream answer;
        WriteHeader(answer, kRefuse, connectionId, nullptr);
        answer.Write(id);
        answer.Write(nonce);
        SendDatagram(answer, from, now);
    };
    if (Connection* existing = Find(from))
    {
        if (existing->attemptNonce == nonce && existing->guid.g == guid)
        {
            // Our accept was lost: send it again.
            BitStream answer;
            WriteHeader(answer, kAccept, existing->id, existing);
            answer.Write(m_Guid.g);
            answer.Write(nonce);
            SendDatagram(answer, from, now);
        }
        else
            refuse(ID_ALREADY_CONNECTED, existing->id);
        return;
    }
    if (password != m_IncomingPassword)
    {
        refuse(ID_INVALID_PASSWORD, 0);
        return;
    }
    if (m_Connections.size() >= m_MaxConnections)
    {
        refuse(ID_NO_FREE_INCOMING_CONNECTIONS, 0);
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->address = from;
    connection->guid = PeerGUID{guid};
    do
        connection->id = m_Random();
    while (connection->id == 0);
    connection->attemptNonce = nonce;
    connection->timeoutMs = m_DefaultTimeoutMs;
    connection->lastReceived = now;
    connection->lastSent = now;
    Connection& added = *connection;
    m_Connections[from.Key()] = std::move(connection);
    BitStream answer;
    WriteHeader(answer, kAccept, added.id, &added);
    answer.Write(m_Guid.g);
    answer.Write(nonce);
    SendDatagram(answer, from, now);
    Deliver(ID_NEW_INCOMING_CONNECTION, from, PeerGUID{guid});
}

void Peer::HandleData(Connection& connection, BitStream& in, uint8_t reliability, uint64_t)
{
    uint32_t index = 0;
    if (!in.Read(index) || in.GetNumberOfUnreadBits() == 0)
        return;
    size_t offset = in.GetReadOffset() / 8;
    const unsigned char* message = in.GetData() + offset;
    size_t length = in.GetNumberOfUnreadBits() / 8;
    switch (reliability)
    {
    case UNRELIABLE_SEQUENCED:
        if (connection.haveSequenced && static_cast<int32_t>(index - connection.newestSequenced) <= 0)
            return;
        connection.haveSequenced = true;
        connection.newestSequenced = index;
        Deliver(message, length, connection.address, connection.guid);
        return;
    case RELIABLE_ORDERED:
    {
        uint32_t ahead = index - connection.orderNext;
        if (ahead >= kReceiveWindow)
            return;
        if (ahead != 0)
        {
            connection.heldInOrder.emplace(index, std::vector<unsigned char>(message, message + length));
            return;
        }
        Deliver(message, length, connection.address, connection.guid);
        ++connection.orderNext;
        for (auto held = connection.heldInOrder.find(connection.orderNext); held != connection.heldInOrder.end();
             held = connection.heldInOrder.find(connection.orderNext))
        {
            Deliver(held->second.data(), held->second.size(), connection.address, connection.guid);
            connection.heldInOrder.erase(held);
            ++connection.orderNext;
        }
        return;
    }
    default:
        Deliver(message, length, connection.address, connection.guid);
        return;
    }
}

void Peer::Deliver(uint8_t id, const SystemAddress& from, PeerGUID guid) { Deliver(&id, 1, from, guid); }

void Peer::Deliver(const unsigned char* data, size_t length, const SystemAddress& from, PeerGUID guid)
{
    if (length == 0)
        return Queue(data, length, from, guid);
    const bool timestamped = data[0] == ID_TIMESTAMP && length > kTimestampedIDOffset;
    const uint8_t id = MessageIDAt(data, length);
    if (id != ID_NAT_TARGET_NOT_CONNECTED && id != ID_NAT_CONNECTION_TO_TARGET_LOST &&
        id != ID_NAT_PUNCHTHROUGH_FAILED && id != ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return Queue(data, length, from, guid);
    // A result from anyone but the facilitator would steer this peer's connections.
    if (!(from == m_Facilitator) || timestamped)
        return;
    if (id != ID_NAT_PUNCHTHROUGH_FAILED && id != ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return Queue(data, length, from, guid);
    BitStream in(data, length);
    uint8_t result[2] = {};
    SystemAddress named;
    PeerGUID namedGuid;
    if (!in.Read(result[0]) || !in.Read(result[1]) || !ReadAddress(in, named) || !in.Read(namedGuid.g))
        return;
    Queue(result, sizeof(result), named, namedGuid);
}

void Peer::Queue(const unsigned char* data, size_t length, const SystemAddress& from, PeerGUID guid)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->length = static_cast<uint32_t>(length);
    packet->bitSize = static_cast<uint32_t>(length * 8);
    packet->data = new unsigned char[length ? length : 1];
    std::memcpy(packet->data, data, length);
    m_Incoming.push_back(packet);
}

void Peer::DropConnection(uint64_t key) { m_Connections.erase(key); }

Peer::Connection* Peer::Find(const SystemAddress& address)
{
    auto found = m_Connections.find(address.Key());
    return found == m_Connections.end() ? nullptr : found->second.get();
}

const Peer::Connection* Peer::Find(const SystemAddress& address) const
{
    auto found = m_Connections.find(address.Key());
    return found == m_Connections.end() ? nullptr : found->second.get();
}
}
