#include "game/automation/framework/TestRailsAPIClient.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/LinkText.h"
#include "game/core/account/Base64.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>

namespace Game
{
namespace
{
namespace Wire = Protocol::Automation;
using ScriptRuntime::String;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The status code of "HTTP/1.1 401 Unauthorized"; 0 when there is none.
int32_t StatusCode(const std::string& line)
{
    const size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return 0;
    int32_t code = 0;
    for (size_t i = blank + 1; i < line.size() && i < blank + 4 && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}
}

TestCaseSettings& TestRailsAPIClient::Settings()
{
    static TestCaseSettings s_Settings{Environment(Wire::kUserSetting), Environment(Wire::kPasswordSetting), Environment(Wire::kServerSetting)};
    return s_Settings;
}

TestRailsAPIClient::TestRailsAPIClient(const std::string& serverAddress)
    : User(Settings().user), m_Password(Settings().password), m_ApiBase(serverAddress)
{
    const std::string_view separator = Wire::kApiSeparator;
    if (m_ApiBase.size() < separator.size() || m_ApiBase.compare(m_ApiBase.size() - separator.size(), separator.size(), separator) != 0)
        m_ApiBase += separator;
    m_ApiBase += Wire::kApiPath;
}

std::string TestRailsAPIClient::Base64(const std::string& bytes) { return Game::Base64::Encode(bytes); }

std::string TestRailsAPIClient::SendPost(const std::string& uri, const std::string& data) { return SendRequest(Wire::kPostMethod, uri, data); }

std::string TestRailsAPIClient::SendRequest(const std::string& method, const std::string& uri, const std::string& data)
{
    Ref<ReravUveruv::Headers> headers = ReravUveruv::Headers::New();
    headers->set_Item(String(Wire::kContentTypeHeader), String(Wire::kContentType));
    headers->set_Item(String(Wire::kAuthorizationHeader),
                      String(Wire::kBasicScheme + Base64(LinkText::Fill(Wire::kCredentialsFormat, {User, m_Password}))));
    Ref<ReravUveruv::Bytes> body;
    if (method == Wire::kPostMethod)
        body = ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    Ref<ReravUveruv::WWW> request = ReravUveruv::WWW::New(String(m_ApiBase + uri), body, headers);
    request->BlockUntilDone();

    std::string status;
    if (Ref<ReravUveruv::Headers> response = request->get_responseHeaders())
    {
        String line;
        if (response->TryGetValue(String(ReravUveruv::WWWText::kStatusKey), line) && !line.IsNull())
            status = line.ToUTF8();
    }
    const int32_t code = StatusCode(status);
    const bool failed = !request->get_error().IsNull() || code >= 400;
    if (failed && code == 0)
    {
        request->Dispose();
        return std::string(); // no response: nothing to read or report
    }
    const Ref<ReravUveruv::Bytes> bytes = request->get_bytes();
    const std::string text = bytes ? ScriptRuntime::Encoding::get_UTF8()->GetString(bytes).ToUTF8() : std::string();
    request->Dispose();
    if (failed)
        AutoConsole::Log(MessageLevel::Verbose, text.empty() ? LinkText::Fill(Wire::kEmptyBodyFormat, {std::to_string(code)})
                                                             : LinkText::Fill(Wire::kRequestErrorFormat, {std::to_string(code), text}));
    return text;
}

std::string TestRailsAPIClient::TitleOf(const std::string& answer)
{
    const size_t marker = answer.find(Wire::kTitleMarker);
    if (marker != std::string::npos)
    {
        const size_t from = marker + std::string_view(Wire::kTitleMarker).size();
        // The second piece ends at the next title marker, as a split would cut it.
        const size_t next = answer.find(Wire::kTitleMarker, from);
        const std::string_view piece = std::string_view(answer).substr(from, next == std::string::npos ? std::string::npos : next - from);
        const size_t end = piece.find(Wire::kTitleEndMarker);
        if (end != std::string_view::npos)
            return LinkText::ReplaceAll(std::string(piece.substr(0, end)), Wire::kTitleRemoved, "");
    }
    return LinkText::Fill(Wire::kMissingTitleFormat, {Wire::kMissingTitleWord});
}

std::string TestRailsAPIClient::GetTestName(int32_t caseId)
{
    return TitleOf(SendRequest(Wire::kReadMethod, LinkText::Fill(Wire::kGetCasePathFormat, {std::to_string(caseId)}), ""));
}
}
