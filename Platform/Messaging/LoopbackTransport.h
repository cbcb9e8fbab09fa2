#pragma once
// Pushes across processes on one machine. A LoopbackPublisher listens on 127.0.0.1 and sends every
// publish (channel and JSON payload) to each process connected to it; a LoopbackTransport connects
// to it and publishes what arrives into a broker of its own, which serves the process's clients as
// the in-process broker does (subscriptions, connect reports, presence, history). Frames are
// "<channel length> <payload length>\n" followed by the channel and the payload.
//
// The player takes the loopback transport when the environment names the publisher's port
// (kPortVariable); otherwise the transport stays as installed.

#include "Platform/Messaging/Messaging.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Messaging
{
inline constexpr char kPortVariable[] = "KORVO_PUSH_LOOPBACK_PORT";

class LoopbackPublisher
{
public:
    // Listens on a free port of 127.0.0.1.
    LoopbackPublisher();
    ~LoopbackPublisher();
    LoopbackPublisher(const LoopbackPublisher&) = delete;
    LoopbackPublisher& operator=(const LoopbackPublisher&) = delete;

    int Port() const { return m_Port; }
    // Sends the publish to every connected process; a process that went away, or that stops
    // reading for about a second, is dropped.
    void Publish(const std::string& channel, const std::string& payloadJson);
    size_t Connections() const;

private:
    void Accept();

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::thread m_Acceptor;
    mutable std::mutex m_Mutex;
    std::vector<int> m_Connections;
};

class LoopbackTransport final : public Transport
{
public:
    // Connects to the publisher's port on 127.0.0.1; a failed connection leaves a transport whose
    // clients connect but never hear a push (the failure is in LastError).
    explicit LoopbackTransport(int port);
    ~LoopbackTransport() override;

    bool Connected() const { return m_Socket >= 0; }
    const std::string& LastError() const { return m_LastError; }
    // The local broker the pushes arrive in.
    const std::shared_ptr<Broker>& Local() const { return m_Broker; }

    void Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                   const ChannelCallbacks& callbacks) override;
    void Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks) override;
    void HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                 ErrorCallback error) override;
    void WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error) override;
    void History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens, ReplyCallback result,
                 ErrorCallback error) override;
    void Forget(const std::shared_ptr<Inbox>& inbox) override;

private:
    // Reads frames until the stream ends or breaks, then shuts the socket down.
    void Read();
    void ReadFrames();

    std::shared_ptr<Broker> m_Broker = std::make_shared<Broker>();
    int m_Socket = -1;
    std::string m_LastError;
    std::thread m_Reader;
};

// Installs a loopback transport when the environment names a port (a number from 1 to 65535) and
// no transport is installed; true when it did. A failed connection is logged and installs nothing.
bool UseLoopbackFromEnvironment();
}
