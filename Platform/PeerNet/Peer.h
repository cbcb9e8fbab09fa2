#pragma once
// A peer of the kit: one non-blocking UDP socket bound to 127.0.0.1, connections to other peers
// with reliable, ordered and sequenced delivery, and remote procedures called by name. The peer has
// no thread of its own: its socket and timers are serviced inside Receive and Send (and Pump), on
// the caller's thread. Priorities are taken and not ranked; there is one ordering channel; a message
// travels in one datagram, so Send refuses messages above 60,000 bytes.

#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/PeerTypes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class IClock;

namespace PeerNet
{
// Faults put on every datagram the peer sends: a share dropped, and a random delay (which also
// reorders) of up to maxDelayMs.
struct FaultInjection
{
    int lossPercent = 0;
    int maxDelayMs = 0;
    uint32_t seed = 1;
};

class Peer
{
public:
    static constexpr unsigned kDefaultAttempts = 12;
    static constexpr unsigned kDefaultAttemptIntervalMs = 500;
    static constexpr uint64_t kDefaultTimeoutMs = 10000;
    static constexpr uint64_t kResendMs = 100;

    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds the socket (port 0: any free port) and accepts up to maxConnections connections.
    bool Startup(unsigned maxConnections, int sleepMs, uint16_t port, int threadPriority = 0);
    // Tells every connected peer that this one leaves (the notice goes out three times, without
    // waiting for an answer), then closes the socket and drops all state.
    void Shutdown(unsigned blockMs, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const { return m_Socket >= 0; }

    // Starts a connection attempt; false when the peer is not active, the host does not resolve or
    // an attempt to that address is already running. The outcome arrives as a packet: 14 accepted,
    // 15 no answer after every attempt, 16 already connected, 18 full, 23 wrong password.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned attempts = kDefaultAttempts, unsigned attemptIntervalMs = kDefaultAttemptIntervalMs,
                 uint64_t timeoutMs = 0);
    // Drops the connection; with notify the other side gets 19.
    void CloseConnection(const SystemAddress& target, bool notify, uint8_t orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    // A connection that is up: neither pending nor closing.
    bool IsConnected(const SystemAddress& target) const;
    unsigned NumberOfConnections() const;
    unsigned GetMaximumNumberOfPeers() const { return m_MaxConnections; }

    // Empty: no password.
    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const { return m_IncomingPassword; }
    void DisableSecurity() {}
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    // Silence longer than this ends a connection with 20 (0: every connection).
    void SetTimeoutTime(uint64_t timeoutMs, const SystemAddress& target);

    SystemAddress GetInternalID() const;
    // How others see this peer: its address on loopback.
    SystemAddress GetExternalID(const SystemAddress& target) const;
    PeerGUID GetGuid() const { return m_Guid; }
    PeerGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    // The last round trip measured by the occasional ping, -1 before one.
    int GetLastPing(const SystemAddress& address) const;

    // Milliseconds of the peer's clock; never goes back.
    uint64_t GetTime();
    // The IPv4 address of a host name or dotted text, in network byte order.
    static bool ResolveHostName(const char* host, uint32_t& binaryAddress);

    // The next delivered packet or null; RPC packets (11) come as ordinary packets.
    Packet* Receive();
    static void DeallocatePacket(Packet* packet);
    // To target, or with broadcast to every connection but target. False when nothing was sent.
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);
    bool Send(const unsigned char* data, size_t length, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // Sends a call of name with the stream's bits; with timestamp the call carries *timestamp.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp);
    // The same call for finalTarget, wrapped in 134 with finalTarget's inverted address and port and
    // sent to the proxy.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& proxy, const SystemAddress& finalTarget,
             const uint64_t* timestamp);
    // Calls the registered handler of an RPC packet; an error text (valid until the next call) when
    // the packet is malformed or names no registered procedure, and null when the handler ran.
    const char* HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender);

    // The plug-in calls: a path to the peer of that GUID through a connected facilitator, and the
    // NAT type from a connected tester. The answers arrive as packets (69-74, 108); false when the
    // request did not go out. OpenNAT also makes the facilitator this peer's own.
    bool OpenNAT(PeerGUID target, const SystemAddress& facilitator);
    // Punch-through results (69, 71, 73, 74) are taken from this facilitator only and dropped
    // from anyone else; until one is set, from nobody.
    void SetFacilitator(const SystemAddress& facilitator) { m_Facilitator = facilitator; }
    bool DetectNATType(const SystemAddress& tester);

    // Services the socket and the timers without taking a packet.
    void Pump();
    // Waits up to timeoutMs of real time for a datagram to arrive (for callers on the real clock).
    void WaitForTraffic(int timeoutMs) const;
    // Null: the process clock.
    void SetClock(IClock* clock) { m_Clock = clock; }
    void SetFaultInjection(const FaultInjection& faults);
    // Takes a datagram as if the socket had read it from the address (fuzzing).
    void ProcessDatagram(const unsigned char* data, size_t length, const SystemAddress& from);
    // Messages sent reliably that the other side has not acknowledged yet.
    size_t UnacknowledgedCount() const;

private:
    struct Connection;
    struct Attempt;
    struct Outgoing;

    void ReadSocket(uint64_t now);
    void Service(uint64_t now);
    void HandleDatagram(const unsigned char* data, size_t length, const SystemAddress& from, uint64_t now);
    void HandleConnectRequest(BitStream& in, const SystemAddress& from, uint64_t now);
    void HandleData(Connection& connection, BitStream& in, uint8_t reliability, uint64_t now);
    void Deliver(uint8_t id, const SystemAddress& from, PeerGUID guid);
    void Deliver(const unsigned char* data, size_t length, const SystemAddress& from, PeerGUID guid);
    void Queue(const unsigned char* data, size_t length, const SystemAddress& from, PeerGUID guid);
    void SendDatagram(const BitStream& datagram, const SystemAddress& to, uint64_t now);
    // With the injected faults, then without.
    void SendRaw(const std::vector<unsigned char>& bytes, const SystemAddress& to);
    void Transmit(const std::vector<unsigned char>& bytes, const SystemAddress& to);
    void SendControl(uint8_t kind, Connection& connection, uint64_t now);
    void WriteHeader(BitStream& out, uint8_t kind, uint32_t connectionId, const Connection* connection,
                     uint32_t sequence = 0) const;
    bool SendMessage(Connection& connection, const unsigned char* data, size_t length,
                     PacketReliability reliability, uint64_t now);
    void DropConnection(uint64_t key);
    Connection* Find(const SystemAddress& address);
    const Connection* Find(const SystemAddress& address) const;
    bool BuildRPC(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp) const;

    int m_Socket = -1;
    uint16_t m_Port = 0;
    unsigned m_MaxConnections = 0;
    PeerGUID m_Guid;
    std::string m_IncomingPassword;
    SystemAddress m_Facilitator;
    bool m_OccasionalPing = false;
    uint64_t m_DefaultTimeoutMs = kDefaultTimeoutMs;
    IClock* m_Clock = nullptr;
    uint64_t m_LastTime = 0;
    std::mt19937 m_Random;
    FaultInjection m_Faults;
    std::mt19937 m_FaultRandom;
    std::multimap<uint64_t, std::pair<SystemAddress, std::vector<unsigned char>>> m_Delayed;
    std::map<uint64_t, std::unique_ptr<Connection>> m_Connections;
    std::vector<Attempt> m_Attempts;
    std::deque<Packet*> m_Incoming;
    std::map<std::string, RPCFunction, std::less<>> m_Procedures;
    std::string m_RPCError;
};

// The kit's factory.
Peer* CreatePeer();
void DestroyPeer(Peer* peer);
}
