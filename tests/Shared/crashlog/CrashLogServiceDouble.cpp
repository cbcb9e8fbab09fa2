#include "tests/Shared/crashlog/CrashLogServiceDouble.h"

#include "ReravUveruv.CrashLog/CrashReporting.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace
{
using namespace ReravUveruv::CrashLog::CrashLogText;

// The path of an address template whose placeholder is the base.
std::string PathOf(const char* addressTemplate)
{
    std::string path = addressTemplate;
    return path.substr(path.find("{0}") + 3);
}
}

struct CrashLogServiceDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::string configBody;
    int configRequests = 0;
    std::vector<Post> posts;
};

CrashLogServiceDouble::CrashLogServiceDouble() : m_Impl(new Impl)
{
    Impl& impl = *m_Impl;
    impl.server.Get(PathOf(kConfigAddressTemplate), [&impl](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        ++impl.configRequests;
        response.set_content(impl.configBody, "application/json");
    });
    impl.server.Post(R"(/crashlog/projects/([^/]+)/reports)", [&impl](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.posts.push_back({request.path, request.body, request.get_header_value("Content-Type"), request.get_header_value("Accept")});
        response.set_content("{}", "application/json");
    });
    impl.server.set_keep_alive_max_count(1); // no connection outlives its request: stopping is quick
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
    impl.configBody = DefaultConfigBody();
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    while (!impl.server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CrashLogServiceDouble::~CrashLogServiceDouble()
{
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string CrashLogServiceDouble::Base() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }

std::string CrashLogServiceDouble::DefaultConfigBody() const
{
    return std::string("{\"") + kPostUrlKey + "\": \"" + Base() + "/crashlog\", \"" + kMaxBatchSizeKey + "\": \"10\", \"" +
           kSecondsPerBatchKey + "\": \"5\", \"" + kMaxEventsKey + "\": \"100\"}";
}

void CrashLogServiceDouble::SetConfigBody(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->configBody = body;
}

int CrashLogServiceDouble::ConfigRequests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->configRequests;
}

std::vector<CrashLogServiceDouble::Post> CrashLogServiceDouble::Posts() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->posts;
}
