#include "tests/Shared/game/doubles/HelpDeskServerDouble.h"

#include "game/core/account/Base64.h"
#include "game/core/protocol/PlatformServicesProtocol.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <thread>

namespace GameTests
{
namespace
{
namespace Desk = Game::Protocol::HelpDesk;

// Non-ASCII code points of UTF-8 text as '?', as the client encodes them.
std::string AsciiOf(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = (unsigned char)utf8[i];
        if (c < 0x80)
            out += (char)c;
        else if ((c & 0xC0) != 0x80)
            out += '?';
    }
    return out;
}

// Why the ticket's body is not the request form ("" when it is).
std::string FormProblem(const std::string& body)
{
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object() || !document.contains(Desk::kRequestMember))
        return "no request object";
    const nlohmann::json& request = document[Desk::kRequestMember];
    for (const char* member : {Desk::kTypeMember, Desk::kPriorityMember, Desk::kSubjectMember})
        if (!request.contains(member) || !request[member].is_string())
            return std::string("no text ") + member;
    const nlohmann::json requester = request.value(Desk::kRequesterMember, nlohmann::json());
    for (const char* member : {Desk::kLocaleIdField, Desk::kNameMember, Desk::kEmailMember})
        if (!requester.is_object() || !requester.contains(member) || !requester[member].is_string())
            return std::string("no requester text ") + member;
    const nlohmann::json comment = request.value(Desk::kCommentMember, nlohmann::json());
    if (!comment.is_object() || !comment.contains(Desk::kBodyMember) || !comment[Desk::kBodyMember].is_string())
        return "no comment body";
    const nlohmann::json fields = request.value(Desk::kCustomFieldsMember, nlohmann::json());
    if (!fields.is_array() || fields.size() != 3)
        return "not three custom fields";
    for (const nlohmann::json& field : fields)
        if (!field.is_object() || !field.contains(Desk::kFieldIdMember) || !field.contains(Desk::kFieldValueMember))
            return "a custom field without id and value";
    return "";
}
}

struct HelpDeskServerDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string expectedAuthorization;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::string locales = "{}";
    int localesStatus = 200;

    void Record(const httplib::Request& req, int status)
    {
        Request seen;
        seen.method = req.method;
        seen.path = req.path;
        seen.body = req.body;
        seen.authorization = req.get_header_value("Authorization");
        seen.contentType = req.get_header_value("Content-Type");
        seen.status = status;
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(std::move(seen));
    }
};

HelpDeskServerDouble::HelpDeskServerDouble(std::string expectedEmail, std::string expectedSuffix) : m_Impl(new Impl())
{
    m_Impl->expectedAuthorization = std::string(Desk::kBasicScheme) + " " + Game::Base64::Encode(AsciiOf(expectedEmail) + AsciiOf(expectedSuffix));
    m_Impl->server.set_keep_alive_max_count(1);
    m_Impl->server.Get(kLocalesPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string body;
        int status = 200;
        {
            std::lock_guard<std::mutex> lock(m_Impl->mutex);
            body = m_Impl->locales;
            status = m_Impl->localesStatus;
        }
        m_Impl->Record(req, status);
        res.status = status;
        res.set_content(body, "application/json");
    });
    m_Impl->server.Post(kTicketsPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string problem;
        if (req.get_header_value("Authorization") != m_Impl->expectedAuthorization)
            res.status = 401, problem = "bad credentials";
        else if (req.get_header_value("Content-Type") != Game::Protocol::Analytics::kJsonContentType)
            res.status = 400, problem = "not JSON";
        else if (!(problem = FormProblem(req.body)).empty())
            res.status = 400;
        else
            res.status = 201;
        m_Impl->Record(req, res.status);
        res.set_content(problem.empty() ? kAcceptedAnswer : "{\"error\":\"" + problem + "\"}", "application/json");
    });
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HelpDeskServerDouble::~HelpDeskServerDouble()
{
    m_Impl->server.stop();
    if (m_Impl->thread.joinable())
        m_Impl->thread.join();
}

std::string HelpDeskServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }

void HelpDeskServerDouble::ServeLocales(std::string body, int status)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->locales = std::move(body);
    m_Impl->localesStatus = status;
}

std::vector<HelpDeskServerDouble::Request> HelpDeskServerDouble::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests;
}

size_t HelpDeskServerDouble::Count() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests.size();
}
}
