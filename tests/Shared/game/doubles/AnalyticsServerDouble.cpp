#include "tests/Shared/game/doubles/AnalyticsServerDouble.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <strings.h>
#include <thread>

namespace GameTests
{
struct AnalyticsServerDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable lifted;
    std::vector<Request> requests;
    int status = 200;
    bool silent = false;
    bool stopping = false;

    void Handle(const httplib::Request& req, httplib::Response& res)
    {
        Request seen;
        seen.method = req.method;
        seen.path = req.path;
        const size_t query = req.target.find('?');
        seen.query = query == std::string::npos ? std::string() : req.target.substr(query + 1);
        seen.body = req.body;
        for (const auto& header : req.headers)
            seen.headers.emplace_back(header.first, header.second);
        std::unique_lock<std::mutex> lock(mutex);
        requests.push_back(std::move(seen));
        if (silent)
        {
            lifted.wait_for(lock, std::chrono::seconds(10), [&] { return stopping || !silent; });
            if (stopping)
                return;
        }
        res.status = status;
        res.set_content("ok", "text/plain");
    }
};

int AnalyticsServerDouble::Request::HeaderCount(const std::string& name) const
{
    return int(std::count_if(headers.begin(), headers.end(), [&](const auto& each) { return strcasecmp(each.first.c_str(), name.c_str()) == 0; }));
}

std::string AnalyticsServerDouble::Request::Header(const std::string& name) const
{
    for (const auto& each : headers)
        if (strcasecmp(each.first.c_str(), name.c_str()) == 0)
            return each.second;
    return "<absent>";
}

AnalyticsServerDouble::AnalyticsServerDouble() : m_Impl(new Impl())
{
    m_Impl->server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) { m_Impl->Handle(req, res); };
    m_Impl->server.Post(".*", handle);
    m_Impl->server.Get(".*", handle);
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AnalyticsServerDouble::~AnalyticsServerDouble()
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->stopping = true;
    }
    m_Impl->lifted.notify_all();
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string AnalyticsServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }

void AnalyticsServerDouble::AnswerWith(int status)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->status = status;
}

void AnalyticsServerDouble::Silent(bool silent)
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->silent = silent;
    }
    m_Impl->lifted.notify_all();
}

std::vector<AnalyticsServerDouble::Request> AnalyticsServerDouble::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests;
}

size_t AnalyticsServerDouble::Count() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests.size();
}

std::vector<std::string> AnalyticsServerDouble::Members(const std::string& body, const std::string& key)
{
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    std::vector<std::string> out;
    if (!parsed.is_array())
        return out;
    for (const nlohmann::json& element : parsed)
    {
        if (!element.is_object())
            return {};
        const auto member = element.find(key);
        if (member == element.end())
            out.emplace_back();
        else if (member->is_string())
            out.push_back(member->get<std::string>());
        else
            out.push_back(member->dump());
    }
    return out;
}

int AnalyticsServerDouble::ElementCount(const std::string& body)
{
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    return parsed.is_array() ? int(parsed.size()) : -1;
}
}
