#include "Platform/Messaging/LoopbackTransport.h"
#include "Platform/Messaging/SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Messaging
{
namespace
{
// A frame's channel and payload are bounded, so a broken stream cannot ask for any amount.
constexpr size_t kFrameLimit = 16u << 20;
// A reader that stops reading holds a publish no longer than this before it is dropped.
constexpr timeval kSendTimeout{1, 0};

bool ReadAll(int socket, char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = ::recv(socket, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}
}

// [SECTION] The publisher
LoopbackPublisher::LoopbackPublisher()
{
    m_Listener = ListenOnLoopback(m_Port);
    if (m_Listener >= 0)
        m_Acceptor = std::thread([this] { Accept(); });
}

LoopbackPublisher::~LoopbackPublisher()
{
    m_Stopping = true;
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    if (m_Listener >= 0)
        ::close(m_Listener);
    std::lock_guard lock(m_Mutex);
    for (int connection : m_Connections)
        ::close(connection);
}

void LoopbackPublisher::Accept()
{
    while (!m_Stopping)
    {
        const int connection = AcceptWithin(m_Listener, 50);
        if (connection < 0)
            continue;
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof(kSendTimeout));
        std::lock_guard lock(m_Mutex);
        m_Connections.push_back(connection);
    }
}

void LoopbackPublisher::Publish(const std::string& channel, const std::string& payloadJson)
{
    const std::string frame = std::to_string(channel.size()) + " " + std::to_string(payloadJson.size()) + "\n" + channel + payloadJson;
    std::lock_guard lock(m_Mutex);
    for (size_t i = m_Connections.size(); i-- > 0;)
        if (!SendAll(m_Connections[i], frame.data(), frame.size()))
        {
            ::close(m_Connections[i]);
            m_Connections.erase(m_Connections.begin() + std::ptrdiff_t(i));
        }
}

size_t LoopbackPublisher::Connections() const
{
    std::lock_guard lock(m_Mutex);
    return m_Connections.size();
}

// [SECTION] The transport
LoopbackTransport::LoopbackTransport(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        m_LastError = std::strerror(errno);
        if (socket >= 0)
            ::close(socket);
        return;
    }
    m_Socket = socket;
    m_Reader = std::thread([this] { Read(); });
}

LoopbackTransport::~LoopbackTransport()
{
    if (m_Socket >= 0)
        ::shutdown(m_Socket, SHUT_RDWR);
    if (m_Reader.joinable())
        m_Reader.join();
    if (m_Socket >= 0)
        ::close(m_Socket);
}

void LoopbackTransport::Read()
{
    ReadFrames();
    // The publisher sees the stream end and drops it.
    ::shutdown(m_Socket, SHUT_RDWR);
}

void LoopbackTransport::ReadFrames()
{
    for (;;)
    {
        std::string header;
        char c = 0;
        while (header.size() < 48 && ReadAll(m_Socket, &c, 1) && c != '\n')
            header.push_back(c);
        if (c != '\n')
            return; // closed, or not a frame: the stream is lost
        char* end = nullptr;
        const unsigned long long channelSize = std::strtoull(header.c_str(), &end, 10);
        const unsigned long long payloadSize = std::strtoull(end, &end, 10);
        if (*end != '\0' || channelSize > kFrameLimit || payloadSize > kFrameLimit)
            return;
        std::string body(size_t(channelSize + payloadSize), '\0');
        if (!ReadAll(m_Socket, body.data(), body.size()))
            return;
        m_Broker->Publish(body.substr(0, size_t(channelSize)), body.substr(size_t(channelSize)));
    }
}

void LoopbackTransport::Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                                  const ChannelCallbacks& callbacks)
{
    m_Broker->Subscribe(inbox, session, channels, callbacks);
}
void LoopbackTransport::Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks)
{
    m_Broker->Unsubscribe(inbox, channels, callbacks);
}
void LoopbackTransport::HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                                ErrorCallback error)
{
    m_Broker->HereNow(inbox, channel, uuids, state, std::move(result), std::move(error));
}
void LoopbackTransport::WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error)
{
    m_Broker->WhereNow(inbox, uuid, std::move(result), std::move(error));
}
void LoopbackTransport::History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens, ReplyCallback result,
                                ErrorCallback error)
{
    m_Broker->History(inbox, channel, count, timeTokens, std::move(result), std::move(error));
}
void LoopbackTransport::Forget(const std::shared_ptr<Inbox>& inbox) { m_Broker->Forget(inbox); }

bool UseLoopbackFromEnvironment()
{
    const char* text = std::getenv(kPortVariable);
    if (text == nullptr || CurrentTransport())
        return false;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || port < 1 || port > 65535)
        return false;
    const auto transport = std::make_shared<LoopbackTransport>(int(port));
    if (!transport->Connected())
    {
        std::fprintf(stderr, "loopback transport: port %ld: %s\n", port, transport->LastError().c_str());
        return false;
    }
    SetTransport(transport);
    return true;
}
}
