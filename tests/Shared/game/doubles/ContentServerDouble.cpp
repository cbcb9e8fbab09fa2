#include "tests/Shared/game/doubles/ContentServerDouble.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace GameTests
{
namespace
{
// Shuts the server's socket of the connection from that client port down, so the client sees the
// connection end before any header (the handler cannot reach its socket otherwise).
void CloseConnectionOf(int clientPort)
{
    for (int fd = 3; fd < 4096; ++fd)
    {
        sockaddr_in peer = {};
        socklen_t length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == clientPort && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
        {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

std::string NameOf(const std::string& path)
{
    const size_t query = path.find('?');
    const std::string clean = path.substr(0, query);
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}
}

struct ContentServerDouble::Impl
{
    explicit Impl(std::string served) : folder(std::move(served)) {}

    void Mark(std::set<std::string>& names, const std::string& name, bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (on)
            names.insert(name);
        else
            names.erase(name);
    }

    bool TakeClose(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = closeNext.find(name);
        if (found == closeNext.end() || found->second <= 0)
            return false;
        --found->second;
        ++counts[name];
        return true;
    }


    void Handle(const httplib::Request& req, httplib::Response& res)
    {
        const std::string name = NameOf(req.path);
        if (TakeClose(name))
        {
            CloseConnectionOf(req.remote_port);
            return;
        }
        int status = 200;
        bool damaged = false;
        int rate = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++counts[name];
            released.wait_for(lock, std::chrono::seconds(10), [&] { return stopping || !hold; });
            if (auto fail = failNext.find(name); fail != failNext.end() && fail->second.first > 0)
            {
                --fail->second.first;
                status = fail->second.second;
            }
            else if (missing.count(name))
                status = 404;
            damaged = this->damaged.count(name) != 0;
            rate = bytesPerSecond;
        }
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (status == 200 && !in)
            status = 404;
        res.status = status;
        if (status != 200)
        {
            res.set_content("failed", "text/plain");
            return;
        }
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (damaged)
            for (size_t i = body.size() / 2; i < body.size(); ++i)
                body[i] = char(body[i] ^ 0x5A);
        if (rate <= 0)
        {
            res.set_content(body, "application/octet-stream");
            return;
        }
        auto shared = std::make_shared<std::string>(std::move(body));
        const size_t piece = std::max<size_t>(1, size_t(rate) / 100);
        res.set_content_provider(shared->size(), "application/octet-stream",
                                 [shared, piece, this](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (stopping)
                                         return false;
                                     const size_t count = std::min(piece, length);
                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     sink.write(shared->data() + offset, count);
                                     return true;
                                 });
    }

    std::string folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, int> counts;
    std::map<std::string, std::pair<int, int>> failNext; // times, status
    std::map<std::string, int> closeNext;
    std::set<std::string> damaged;
    std::set<std::string> missing;
    int bytesPerSecond = 0;
    bool hold = false;
    std::atomic<bool> stopping{false};
};

ContentServerDouble::ContentServerDouble(std::string folder) : m_Impl(new Impl(std::move(folder)))
{
    m_Impl->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    m_Impl->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { m_Impl->Handle(req, res); });
    m_Impl->server.set_keep_alive_max_count(1);
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ContentServerDouble::~ContentServerDouble()
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->stopping = true;
        m_Impl->hold = false;
    }
    m_Impl->released.notify_all();
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string ContentServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }
const std::string& ContentServerDouble::Folder() const { return m_Impl->folder; }

void ContentServerDouble::FailNext(const std::string& name, int times, int status)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->failNext[name] = {times, status};
}

void ContentServerDouble::CloseNext(const std::string& name, int times)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->closeNext[name] = times;
}

void ContentServerDouble::Damage(const std::string& name, bool damaged) { m_Impl->Mark(m_Impl->damaged, name, damaged); }

void ContentServerDouble::Missing(const std::string& name, bool missing) { m_Impl->Mark(m_Impl->missing, name, missing); }

void ContentServerDouble::Throttle(int bytesPerSecond)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->bytesPerSecond = bytesPerSecond;
}

void ContentServerDouble::Hold(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->hold = hold;
    }
    m_Impl->released.notify_all();
}

int ContentServerDouble::Requests(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    auto found = m_Impl->counts.find(name);
    return found == m_Impl->counts.end() ? 0 : found->second;
}

int ContentServerDouble::TotalRequests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    int total = 0;
    for (const auto& [name, count] : m_Impl->counts)
        total += count;
    return total;
}

void ContentServerDouble::ClearCounts()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->counts.clear();
}
}
