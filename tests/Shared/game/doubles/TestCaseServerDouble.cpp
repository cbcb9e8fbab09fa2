#include "tests/Shared/game/doubles/TestCaseServerDouble.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <thread>

namespace GameTests
{
struct TestCaseServerDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string authorization;
    mutable std::mutex mutex;
    Mode mode = Mode::Normal;
    std::map<int32_t, std::string> titles;
    std::string rawCaseBody;
    bool raw = false;
    std::vector<Result> results;
    std::vector<std::string> paths;
    int requests = 0, authorized = 0;

    // False when the answer is already made (an error mode or a wrong password).
    bool Admit(const httplib::Request& req, httplib::Response& res)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++requests;
        paths.push_back(req.path);
        switch (mode)
        {
        case Mode::ServerError: res.status = 500; res.set_content("{\"error\": \"server trouble\"}", "application/json"); return false;
        case Mode::EmptyError: res.status = 400; return false;
        case Mode::Normal: break;
        }
        if (req.get_header_value("Authorization") != authorization)
        {
            res.status = 401;
            res.set_content("{\"error\": \"Authentication failed: invalid or missing user/password or session cookie.\"}", "application/json");
            return false;
        }
        ++authorized;
        return true;
    }
};

TestCaseServerDouble::TestCaseServerDouble(std::string user, std::string password) : m_Impl(new Impl())
{
    m_Impl->authorization = "Basic " + DoubleBase64(user + ":" + password);
    m_Impl->server.set_keep_alive_max_count(1);
    m_Impl->server.Post(R"(/api/v2/add_results_for_cases/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_Impl->Admit(req, res))
            return;
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("results") || !body["results"].is_array())
        {
            res.status = 400;
            res.set_content("{\"error\": \"bad results\"}", "application/json");
            return;
        }
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        for (const nlohmann::json& each : body["results"])
        {
            Result result;
            result.runId = std::stoi(req.matches[1].str());
            result.caseId = each.value("case_id", int64_t(0));
            result.statusId = each.value("status_id", int64_t(0));
            result.comment = each.value("comment", std::string());
            m_Impl->results.push_back(result);
        }
        res.set_content("[]", "application/json");
    });
    m_Impl->server.Get(R"(/api/v2/get_case/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_Impl->Admit(req, res))
            return;
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        if (m_Impl->raw)
        {
            res.set_content(m_Impl->rawCaseBody, "application/json");
            return;
        }
        const int32_t id = std::stoi(req.matches[1].str());
        nlohmann::ordered_json answer = {{"id", id}, {"title", m_Impl->titles[id]}, {"section_id", 1}};
        res.set_content(answer.dump(), "application/json");
    });
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestCaseServerDouble::~TestCaseServerDouble()
{
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string TestCaseServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }

void TestCaseServerDouble::SetMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->mode = mode;
}

void TestCaseServerDouble::SetTitle(int32_t caseId, const std::string& title)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->titles[caseId] = title;
}

void TestCaseServerDouble::SetRawCaseBody(std::string body)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->rawCaseBody = std::move(body);
    m_Impl->raw = true;
}

std::vector<TestCaseServerDouble::Result> TestCaseServerDouble::Results() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->results;
}

int TestCaseServerDouble::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests;
}

int TestCaseServerDouble::Authorized() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->authorized;
}

std::vector<std::string> TestCaseServerDouble::Paths() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->paths;
}
}
