#include "tests/Classes/WebConnection/LoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string MD5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i)
    {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

// The value of key="value" or key=value in a Digest authorization header; empty when missing.
std::string DigestField(const std::string& header, const std::string& key)
{
    size_t pos = 0;
    while ((pos = header.find(key + "=", pos)) != std::string::npos)
    {
        if (pos > 0 && header[pos - 1] != ' ' && header[pos - 1] != ',')
        {
            pos += key.size();
            continue;
        }
        pos += key.size() + 1;
        if (pos < header.size() && header[pos] == '"')
            return header.substr(pos + 1, header.find('"', pos + 1) - pos - 1);
        return header.substr(pos, header.find(',', pos) - pos);
    }
    return std::string();
}

// Checks a Digest (MD5, qop "auth") answer for "user" / "pa ss" in realm "korvo".
bool DigestAccepts(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    if (header.compare(0, 7, "Digest ") != 0 || DigestField(header, "username") != "user" ||
        DigestField(header, "realm") != "korvo" || DigestField(header, "nonce") != "n0nce")
        return false;
    const std::string ha1 = MD5Hex("user:korvo:pa ss");
    const std::string ha2 = MD5Hex(req.method + ":" + DigestField(header, "uri"));
    const std::string expected = MD5Hex(ha1 + ":n0nce:" + DigestField(header, "nc") + ":" +
                                        DigestField(header, "cnonce") + ":auth:" + ha2);
    return DigestField(header, "response") == expected;
}
} // namespace

struct LoopbackServer::Impl
{
    std::string directory, certificate, key;
    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::SSLServer> https;
    int httpPort = 0, httpsPort = 0;
    std::thread httpThread, httpsThread;
    std::atomic<bool> stopping{false};
    std::atomic<int> heldRequests{0}, heldReleases{0}, fickleRequests{0};
    mutable std::mutex logMutex;
    std::vector<LoggedRequest> log;
    std::mutex blobMutex;
    std::map<std::string, std::shared_ptr<const std::string>> blobs;

    void AddRoutes(httplib::Server& s, bool https)
    {
        s.new_task_queue = [] { return new httplib::ThreadPool(32); };
        s.set_pre_routing_handler([this, https](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back({https, req.path, req.has_header("Authorization")});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.set_keep_alive_timeout(1);
        s.set_payload_max_length(size_t(256) << 20);
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "application/octet-stream");
        });
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            std::string body;
            for (int i = 0; i < 200; ++i)
                body += "the same line of text again\n";
            res.set_content(body, "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo-Method", req.method);
            res.set_header("X-Echo-Content-Length",
                           req.has_header("Content-Length") ? req.get_header_value("Content-Length") : "absent");
            std::string query;
            for (const auto& p : req.params)
                query += (query.empty() ? "" : "&") + p.first + "=" + p.second;
            res.set_header("X-Echo-Query", query.empty() ? "none" : query);
            res.set_header("X-Echo-Content-Type",
                           req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "absent");
            std::string versions;
            for (const auto& h : req.headers)
                if (strcasecmp(h.first.c_str(), "X-Korvo-Version") == 0)
                    versions += (versions.empty() ? "" : "|") + h.second;
            res.set_header("X-Echo-Korvo-Version", versions.empty() ? "absent" : versions);
            for (const auto& h : req.headers)
                if (h.first.size() > 7 && strncasecmp(h.first.c_str(), "X-Test-", 7) == 0)
                    res.set_header(h.first, h.second);
            res.set_content(req.body, "application/octet-stream");
        };
        s.Post("/raw-echo", [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
            std::string body;
            if (req.is_multipart_form_data())
            {
                // The server's own multipart parser: each part as "name|filename|type|size\n" and
                // its content, then "\n".
                std::vector<httplib::MultipartFormData> parts;
                read(
                    [&](const httplib::MultipartFormData& part) {
                        parts.push_back(part);
                        return true;
                    },
                    [&](const char* data, size_t length) {
                        parts.back().content.append(data, length);
                        return true;
                    });
                for (const auto& part : parts)
                    body += part.name + "|" + part.filename + "|" + part.content_type + "|" +
                            std::to_string(part.content.size()) + "\n" + part.content + "\n";
                res.set_header("X-Echo-Parts", std::to_string(parts.size()));
            }
            else
                read([&](const char* data, size_t length) {
                    body.append(data, length);
                    return true;
                });
            res.set_header("X-Echo-Content-Length",
                           req.has_header("Content-Length") ? req.get_header_value("Content-Length") : "absent");
            res.set_header("X-Echo-Content-Type",
                           req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "absent");
            res.set_content(body, "application/octet-stream");
        });
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Delete("/echo", echo);
        s.Patch("/echo", echo);
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::atoi(req.matches[1].str().c_str());
            res.set_content("status " + req.matches[1].str(), "application/octet-stream");
        });
        s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::atoi(req.matches[1].str().c_str());
            res.set_header("Location", "/hello");
            res.set_content("redirect body", "application/octet-stream");
        });
        s.Post(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::atoi(req.matches[1].str().c_str());
            res.set_header("Location", "/echo");
            res.set_content("redirect body", "application/octet-stream");
        });
        s.Get("/relative-redirect", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "hello");
        });
        s.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "file:///etc/hostname");
        });
        s.Get(R"(/chain/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            int n = std::atoi(req.matches[1].str().c_str());
            if (n == 0)
                res.set_content("end", "application/octet-stream");
            else
            {
                res.status = 302;
                res.set_header("Location", std::to_string(n - 1));
            }
        });
        s.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization") == "Basic dXNlcjpwYSBzcw==")
            {
                res.set_header("X-Echo-Query", req.params.empty() ? "none" : req.params.begin()->first);
                res.set_content("secret", "application/octet-stream");
                return;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"korvo\"");
            res.set_content("denied", "application/octet-stream");
        });
        s.Get("/guarded-redirect", [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization") == "Basic dXNlcjpwYSBzcw==")
            {
                res.status = 302;
                res.set_header("Location", req.get_param_value("to"));
                return;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"korvo\"");
            res.set_content("denied", "application/octet-stream");
        });
        s.Get("/redirect-away", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", req.get_param_value("to"));
        });
        s.Get("/digest", [](const httplib::Request& req, httplib::Response& res) {
            if (DigestAccepts(req))
            {
                res.set_content("digest secret", "application/octet-stream");
                return;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate", "Digest realm=\"korvo\", qop=\"auth\", nonce=\"n0nce\", algorithm=MD5");
            res.set_content("denied", "application/octet-stream");
        });
        s.Get("/fickle-auth", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_header("WWW-Authenticate", (fickleRequests++ % 2 == 0)
                                                   ? "Digest realm=\"korvo\", qop=\"auth\", nonce=\"n0nce\""
                                                   : "Basic realm=\"korvo\"");
            res.set_content("denied", "application/octet-stream");
        });
        s.Get("/duplicate-headers", [](const httplib::Request&, httplib::Response& res) {
            res.headers.emplace("X-Dup", "a");
            res.headers.emplace("x-dup", "b");
            res.set_content("dup", "application/octet-stream");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 20)
                {
                    sink.done();
                    return true;
                }
                if (offset > 0)
                    Pause(20);
                return sink.write("tick", 4);
            });
        });
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            const int ticket = ++heldRequests;
            res.set_chunked_content_provider("application/octet-stream", [this, ticket](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    for (int i = 0; i < 10000 && heldReleases < ticket && !stopping; ++i)
                        Pause(1);
                if (offset >= 20)
                {
                    sink.done();
                    return true;
                }
                return sink.write("tick", 4);
            });
        });
        s.Get(R"(/held-status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int ticket = ++heldRequests;
            const size_t size = req.has_param("size") ? std::stoul(req.get_param_value("size")) : 262144;
            res.status = std::stoi(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream", [this, ticket, size](size_t offset,
                                                                                            httplib::DataSink& sink) {
                if (offset == 0)
                    for (int i = 0; i < 10000 && heldReleases < ticket && !stopping; ++i)
                        Pause(1);
                if (offset >= size)
                {
                    sink.done();
                    return true;
                }
                char chunk[4096];
                const size_t n = std::min(sizeof chunk, size - offset);
                for (size_t i = 0; i < n; ++i)
                    chunk[i] = char((offset + i) % 251);
                return sink.write(chunk, n);
            });
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write("x", 1);
                if (stopping || offset > 250)
                    return false;
                Pause(20);
                return sink.is_writable() && sink.write(".", 1);
            });
        });
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 250 && !stopping && sink.is_writable(); ++i)
                    Pause(20);
                return false;
            });
        });
        s.Get("/large", [](const httplib::Request& req, httplib::Response& res) {
            const size_t size = size_t(std::strtoull(req.get_param_value("size").c_str(), nullptr, 10));
            res.set_content_provider(size, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         char block[64 * 1024];
                                         const size_t n = length < sizeof(block) ? length : sizeof(block);
                                         for (size_t i = 0; i < n; ++i)
                                             block[i] = char((offset + i) % 251);
                                         return sink.write(block, n);
                                     });
        });
        s.Get(R"(/blob/([^/?]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::shared_ptr<const std::string> blob;
            {
                std::lock_guard<std::mutex> lock(blobMutex);
                auto it = blobs.find(req.matches[1].str());
                if (it != blobs.end())
                    blob = it->second;
            }
            if (!blob)
            {
                res.status = 404;
                res.set_content("no blob", "application/octet-stream");
                return;
            }
            auto param = [&req](const char* name, size_t fallback) {
                return req.has_param(name) ? size_t(std::strtoull(req.get_param_value(name).c_str(), nullptr, 10))
                                           : fallback;
            };
            const size_t slice = std::max<size_t>(1, param("slice", 65536));
            const int pause = int(param("pause", 0));
            const bool hold = param("hold", 0) != 0;
            const int ticket = hold ? ++heldRequests : 0;
            auto send = [this, blob, slice, pause, hold, ticket](size_t offset, httplib::DataSink& sink) {
                if (offset >= blob->size())
                    return false;
                if (offset > 0 && pause > 0)
                    Pause(pause);
                const size_t n = std::min(slice, blob->size() - offset);
                if (hold && offset + n >= blob->size())
                    for (int i = 0; i < 10000 && heldReleases < ticket && !stopping; ++i)
                        Pause(1);
                return sink.write(blob->data() + offset, n);
            };
            if (param("length", 1) != 0)
                res.set_content_provider(blob->size(), "application/octet-stream",
                                         [send](size_t offset, size_t, httplib::DataSink& sink) { return send(offset, sink); });
            else
                res.set_chunked_content_provider("application/octet-stream",
                                                 [send, blob](size_t offset, httplib::DataSink& sink) {
                                                     if (offset >= blob->size())
                                                     {
                                                         sink.done();
                                                         return true;
                                                     }
                                                     return send(offset, sink);
                                                 });
        });
        s.Get("/false-length", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(size_t(4000000000ull), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false;
                                         return sink.write("0123456789", 10);
                                     });
        });
    }
};

LoopbackServer::LoopbackServer() : m_Impl(new Impl())
{
    char dirTemplate[] = "/tmp/korvo-loopback-tls-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        std::abort();
    m_Impl->directory = dirTemplate;
    const std::string dir = m_Impl->directory;
    m_Impl->certificate = dir + "/cert.pem";
    m_Impl->key = dir + "/key.pem";
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout '" +
                                m_Impl->key + "' -out '" + m_Impl->certificate + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::abort(); // no certificate: the HTTPS tests cannot run

    m_Impl->http.reset(new httplib::Server());
    m_Impl->https.reset(new httplib::SSLServer(m_Impl->certificate.c_str(), m_Impl->key.c_str()));
    unlink(m_Impl->key.c_str()); // loaded; only the certificate is read again, by clients
    m_Impl->AddRoutes(*m_Impl->http, false);
    m_Impl->AddRoutes(*m_Impl->https, true);
    m_Impl->httpPort = m_Impl->http->bind_to_any_port("127.0.0.1");
    m_Impl->httpsPort = m_Impl->https->bind_to_any_port("127.0.0.1");
    m_Impl->httpThread = std::thread([this] { m_Impl->http->listen_after_bind(); });
    m_Impl->httpsThread = std::thread([this] { m_Impl->https->listen_after_bind(); });
    while (!m_Impl->http->is_running() || !m_Impl->https->is_running())
        Pause(1);
}

LoopbackServer::~LoopbackServer()
{
    m_Impl->stopping = true;
    m_Impl->http->stop();
    m_Impl->https->stop();
    m_Impl->httpThread.join();
    m_Impl->httpsThread.join();
    unlink(m_Impl->certificate.c_str());
    rmdir(m_Impl->directory.c_str());
}

void LoopbackServer::ReleaseHeld() { ++m_Impl->heldReleases; }

void LoopbackServer::ServeBlob(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Impl->blobMutex);
    m_Impl->blobs[name] = std::make_shared<const std::string>(bytes);
}

int LoopbackServer::CountRequests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Impl->logMutex);
    int count = 0;
    for (const LoggedRequest& request : m_Impl->log)
        count += request.path == path ? 1 : 0;
    return count;
}

std::vector<LoopbackServer::LoggedRequest> LoopbackServer::RequestLog() const
{
    std::lock_guard<std::mutex> lock(m_Impl->logMutex);
    return m_Impl->log;
}

void LoopbackServer::ClearRequestLog()
{
    std::lock_guard<std::mutex> lock(m_Impl->logMutex);
    m_Impl->log.clear();
}

std::string LoopbackServer::HttpURL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Impl->httpPort) + path;
}

std::string LoopbackServer::HttpsURL(const std::string& path) const
{
    return "https://localhost:" + std::to_string(m_Impl->httpsPort) + path;
}

std::string LoopbackServer::HttpsByAddressURL(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_Impl->httpsPort) + path;
}

const std::string& LoopbackServer::CertificateFile() const
{
    return m_Impl->certificate;
}

int LoopbackServer::HttpPort() const
{
    return m_Impl->httpPort;
}

int LoopbackServer::RefusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd); // bound but never listening: connects are refused
    return ntohs(addr.sin_port);
}

LoopbackServer& LoopbackServer::Shared()
{
    static LoopbackServer server;
    return server;
}
