#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/Protocol.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace GameTests
{
namespace
{
const char* Reason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return status >= 400 ? "Error" : "OK";
    }
}
}

std::string ScriptedTransport::Request::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return "<absent>";
}

ScriptedTransport::Captured ScriptedTransport::Capture(size_t index) const
{
    namespace Fixed = Game::Protocol::Request;
    const ScriptedTransport::Request& request = At(index);
    Captured captured{request.method, std::string(), request.url, {}};
    const size_t scheme = request.url.find("://");
    const size_t start = request.url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const size_t question = request.url.find('?');
    if (start != std::string::npos && start < question)
        captured.path = request.url.substr(start, question == std::string::npos ? std::string::npos : question - start);
    const auto keep = [&](std::vector<std::pair<std::string, std::string>> pairs) {
        for (auto& pair : pairs)
            if (pair.first != Fixed::kClientParameter && pair.first != Fixed::kTokenParameter)
                captured.pairs.push_back(std::move(pair));
    };
    if (question != std::string::npos)
        keep(DecodePairs(request.url.substr(question + 1)));
    // A posted form's fields follow the query's.
    if (request.method == "POST" && !request.body.empty())
        keep(DecodePairs(request.body));
    return captured;
}

std::vector<ScriptedTransport::Captured> ScriptedTransport::Captures() const
{
    std::vector<Captured> all;
    for (size_t i = 0; i < Count(); ++i)
        all.push_back(Capture(i));
    return all;
}

ScriptedTransport& ScriptedTransport::Get()
{
    static ScriptedTransport s_Transport;
    return s_Transport;
}

void ScriptedTransport::Clear()
{
    m_Base = m_Requests.size() + m_Dropped;
    m_Scheduled.clear();
    while (!m_Requests.empty() && m_Requests.front().destroyed)
    {
        m_Requests.pop_front();
        ++m_Dropped;
    }
}

void* ScriptedTransport::Start(void* udata, const char* method,
                               const std::vector<std::pair<std::string, std::string>>* headers, const char* url)
{
    Request& request = m_Requests.emplace_back();
    request.udata = udata;
    request.method = method;
    request.url = url;
    if (headers)
        request.headers = *headers;
    return &request;
}

bool ScriptedTransport::Answerable(size_t index)
{
    if (index >= Count())
    {
        ADD_FAILURE() << "no request " << index;
        return false;
    }
    Request& request = Slot(index);
    if (request.answered || request.cancelled || request.destroyed)
        return false; // the engine let it go: nothing is reported any more
    request.answered = true;
    return true;
}

void ScriptedTransport::Reply(size_t index, int status, const std::string& body,
                              const std::vector<std::pair<std::string, std::string>>& headers)
{
    if (!Answerable(index))
        return;
    void* udata = Slot(index).udata;
    std::string text = "Status: HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\n";
    if (status >= 400)
        KorvoReportWWWStatusError(udata, status, Reason(status));
    KorvoReportWWWReceivedResponse(udata, status, unsigned(body.size()), text.c_str());
    if (!body.empty())
        KorvoReportWWWReceivedData(udata, body.data(), unsigned(body.size()), unsigned(body.size()));
    KorvoReportWWWFinishedLoadingData(udata);
}

void ScriptedTransport::ReplyRaw(size_t index, const std::string& headerLines, const std::string& body)
{
    if (!Answerable(index))
        return;
    void* udata = Slot(index).udata;
    KorvoReportWWWReceivedResponse(udata, 200, unsigned(body.size()), headerLines.c_str());
    if (!body.empty())
        KorvoReportWWWReceivedData(udata, body.data(), unsigned(body.size()), unsigned(body.size()));
    KorvoReportWWWFinishedLoadingData(udata);
}

void ScriptedTransport::ReplyAt(size_t index, double seconds, int status, const std::string& body)
{
    m_Scheduled.push_back(Scheduled{m_Base + index, seconds, status, body});
}

void ScriptedTransport::DeliverDue(double now)
{
    std::vector<Scheduled> due;
    for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();)
    {
        if (it->seconds <= now)
        {
            due.push_back(*it);
            it = m_Scheduled.erase(it);
        }
        else
            ++it;
    }
    const size_t base = m_Base;
    for (const Scheduled& reply : due)
        Reply(reply.index - base, reply.status, reply.body);
}

void ScriptedTransport::Fail(size_t index, int code, const std::string& error)
{
    if (!Answerable(index))
        return;
    void* udata = Slot(index).udata;
    KorvoReportWWWStatusError(udata, code, error.c_str());
    KorvoReportWWWFinishedLoadingData(udata);
}
}

extern "C" {
void* KorvoStartWWWConnectionCustom(void* udata, const char* method, const WWWHeaderDictionary* headers, const char* url)
{
    return GameTests::ScriptedTransport::Get().Start(udata, method, headers, url);
}
void KorvoSendWWWConnection(void* connection, const void* data, unsigned length, bool)
{
    auto& request = GameTests::ScriptedTransport::Get().Of(connection);
    request.sent = true;
    request.body.assign(data ? static_cast<const char*>(data) : "", data ? length : 0);
}
void KorvoShouldCancelWWW(void* connection) { GameTests::ScriptedTransport::Get().Of(connection).cancelled = true; }
bool KorvoBlockWWWConnectionIsDone(void* connection)
{
    const auto& request = GameTests::ScriptedTransport::Get().Of(connection);
    return request.answered || request.cancelled;
}
void KorvoBlockWWWConnectionUntilDone(void*) {}
void KorvoDestroyWWWConnection(void* connection) { GameTests::ScriptedTransport::Get().Of(connection).destroyed = true; }
}
