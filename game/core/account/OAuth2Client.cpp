#include "game/core/account/OAuth2Client.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/util/NumberText.h"

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <climits>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::WWW;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace OAuth = Protocol::OAuth;

namespace
{
std::string Fill(std::string pattern, std::initializer_list<std::string> values)
{
    int index = 0;
    for (const std::string& value : values)
    {
        const std::string hole = "{" + std::to_string(index++) + "}";
        const size_t at = pattern.find(hole);
        if (at != std::string::npos)
            pattern.replace(at, hole.size(), value);
    }
    return pattern;
}

// The failure path: the failure callback with the request, or the standard error popup.
void Fail(const Ref<WWW>& www, const OAuth2Client::FailureCallback& onFailure)
{
    if (onFailure)
        onFailure(NetMsgResponse::New(www));
    else
        OAuth2Client::ShowStandardError(nullptr);
}

// The reply object of a body, or null.
Json::Value ReplyObject(const String& text)
{
    if (text.IsEmpty())
        return Json::Value();
    Json::Value reply = Json::Read(text.ToUTF8());
    return reply.IsDict() ? reply : Json::Value();
}

[[noreturn]] void RaiseOverflow() { Scripting::RaiseDotNetException("System", "OverflowException", "Value was either too large or too small for an Int64."); }
}

// [SECTION] Token requests
void TokenRequest::InitRequest(Verb method, String uri, Ref<QueryParameters> data)
{
    RequestMethod = method;
    RequestUri = uri;
    RequestData = data ? data : QueryParameters::New();
    RequestQueryString = WebRequestUtil::ToQueryString(RequestData);
    RequestTimeout = OAuth::kRequestTimeout;
}

String TokenRequest::ToString() const
{
    return String(Fill(OAuth::kTokenRequestFormat, {RequestMethod == Verb::GET ? "GET" : "POST", RequestUri.ToUTF8(),
                                                    RequestQueryString.ToUTF8(), std::to_string(RequestTimeout)}));
}

Ref<UserInfoRequest> UserInfoRequest::New()
{
    Ref<UserInfoRequest> request = ScriptRuntime::New<UserInfoRequest>();
    request->InitRequest(Verb::GET, String(OAuth::kUsersPath), nullptr);
    return request;
}

Ref<UserUpdateRequest> UserUpdateRequest::New(Ref<QueryParameters> parameters)
{
    Ref<UserUpdateRequest> request = ScriptRuntime::New<UserUpdateRequest>();
    request->InitRequest(Verb::POST, String(OAuth::kUserUpdatePath), parameters);
    return request;
}

// [SECTION] The client
Ref<OAuth2Client> OAuth2Client::New(String baseUrl, String clientId)
{
    Ref<OAuth2Client> client = ScriptRuntime::New<OAuth2Client>();
    client->baseUrl = baseUrl;
    client->clientId = clientId;
    client->tokenUrl = String(Fill(OAuth::kTwoPartAddress, {baseUrl.ToUTF8(), OAuth::kTokenPath}));
    client->usersUrl = String(Fill(OAuth::kTwoPartAddress, {baseUrl.ToUTF8(), OAuth::kUsersPath}));
    return client;
}

Ref<OAuth2Client> OAuth2Client::New(Ref<ScriptingObject>, String baseUrl, String clientId) { return New(baseUrl, clientId); }

void OAuth2Client::Start(IEnumeratorRef routine) { PlatformService::GetResponseHandler()->StartCoroutine(routine); }

void OAuth2Client::ProvisionGuest(CallbackDelegate onSuccess, FailureCallback onFailure)
{
    Start(QueryProvisionUser(String(), String(), onSuccess, onFailure));
}

void OAuth2Client::RegisterUser(String userName, String password, CallbackDelegate onSuccess, FailureCallback onFailure)
{
    Start(QueryProvisionUser(userName, password, onSuccess, onFailure));
}

void OAuth2Client::LoginUser(String userName, String password, CallbackDelegate onSuccess, FailureCallback onFailure)
{
    Start(QueryPasswordGrant(userName, password, onSuccess, onFailure));
}

void OAuth2Client::LoginThirdParty(String provider, String providerToken, String providerUserId, CallbackDelegate onSuccess,
                                   FailureCallback onFailure)
{
    Start(QueryThirdParty(provider, providerToken, providerUserId, onSuccess, onFailure));
}

void OAuth2Client::RefreshToken(String refreshToken, CallbackDelegate onSuccess, FailureCallback onFailure)
{
    Start(QueryRefreshToken(refreshToken, onSuccess, onFailure));
}

void OAuth2Client::PerformTokenRequest(Ref<TokenRequest> request, Ref<AccessToken> token, RequestCallback onSuccess,
                                       FailureCallback onFailure)
{
    ReplyCallback onReply;
    if (onSuccess)
        onReply = [onSuccess = std::move(onSuccess)](const Json::Value& reply, Ref<NetMsgResponse>) { onSuccess(reply); };
    Start(QueryTokenRequest(request, token, std::move(onReply), onFailure));
}

void OAuth2Client::PerformTokenRequest(Ref<TokenRequest> request, Ref<AccessToken> token, ReplyCallback onReply,
                                       FailureCallback onFailure)
{
    Start(QueryTokenRequest(request, token, std::move(onReply), onFailure));
}

IEnumeratorRef OAuth2Client::QueryProvisionUser(String userName, String password, CallbackDelegate onSuccess,
                                                FailureCallback onFailure)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (!userName.IsNull() && !password.IsNull())
        fields = {{OAuth::kUserNameField, userName.ToUTF8()}, {OAuth::kPasswordField, password.ToUTF8()}};
    else
        fields = {{OAuth::kPlaceholderField, ""}};
    const std::string authorization =
        GenerateAuthorizationHeader(String(Fill(OAuth::kCredentialPattern, {clientId.ToUTF8()}))).ToUTF8();
    return QueryGrant(usersUrl.ToUTF8(), std::move(fields), authorization, onSuccess, onFailure);
}

IEnumeratorRef OAuth2Client::QueryPasswordGrant(String userName, String password, CallbackDelegate onSuccess,
                                                FailureCallback onFailure)
{
    return QueryGrant(tokenUrl.ToUTF8(),
                      {{OAuth::kGrantTypeField, OAuth::kPasswordGrant},
                       {OAuth::kUserNameField, userName.ToUTF8()},
                       {OAuth::kPasswordField, password.ToUTF8()},
                       {OAuth::kClientIdField, clientId.ToUTF8()}},
                      "", onSuccess, onFailure);
}

IEnumeratorRef OAuth2Client::QueryThirdParty(String provider, String providerToken, String providerUserId,
                                             CallbackDelegate onSuccess, FailureCallback onFailure)
{
    return QueryGrant(tokenUrl.ToUTF8(),
                      {{OAuth::kGrantTypeField, OAuth::kProviderGrant},
                       {OAuth::kProviderField, provider.ToUTF8()},
                       {OAuth::kProviderTokenField, providerToken.ToUTF8()},
                       {OAuth::kProviderUserIdField, providerUserId.ToUTF8()},
                       {OAuth::kClientIdField, clientId.ToUTF8()}},
                      "", onSuccess, onFailure);
}

IEnumeratorRef OAuth2Client::QueryRefreshToken(String refreshToken, CallbackDelegate onSuccess, FailureCallback onFailure)
{
    return QueryGrant(tokenUrl.ToUTF8(),
                      {{OAuth::kGrantTypeField, OAuth::kRefreshGrant}, {OAuth::kRefreshTokenField, refreshToken.ToUTF8()}},
                      "", onSuccess, onFailure);
}

KORVO_COROUTINE IEnumeratorRef OAuth2Client::QueryGrant(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                                        std::string authorization, CallbackDelegate onSuccess,
                                                        FailureCallback onFailure)
{
    Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
    for (const auto& [name, value] : fields)
        form->AddField(String(name), String(value));
    Ref<ReravUveruv::Headers> headers = form->get_headers();
    headers->set_Item(String(OAuth::kClientHeaderName), String(OAuth::kClientHeaderValue));
    if (!authorization.empty())
        headers->set_Item(String(OAuth::kAuthorizationHeader), String(authorization));
    Ref<WWW> www = WWW::New(String(url), form->get_data(), headers);
    co_yield www;

    const Ref<AccessToken> token = TokenFromGrantReply(www->get_error(), www->get_text());
    if (token)
        onSuccess(token);
    else
        Fail(www, onFailure);
}

KORVO_COROUTINE IEnumeratorRef OAuth2Client::QueryTokenRequest(Ref<TokenRequest> request, Ref<AccessToken> token,
                                                               ReplyCallback onSuccess, FailureCallback onFailure)
{
    const bool get = request->RequestMethod == Verb::GET;
    const std::string query = request->RequestQueryString.ToUTF8();
    const std::string url = Fill(OAuth::kThreePartAddress, {baseUrl.ToUTF8(), request->RequestUri.ToUTF8(),
                                                            get ? OAuth::kQuerySeparator + query : std::string()});
    Ref<ReravUveruv::Bytes> body;
    if (!get)
    {
        body = ScriptRuntime::NewArray<uint8_t>(query.size());
        std::copy(query.begin(), query.end(), body->begin());
    }
    Ref<ReravUveruv::Headers> headers = ReravUveruv::Headers::New();
    headers->set_Item(String(OAuth::kContentTypeHeader), String(OAuth::kContentTypeValue));
    headers->set_Item(String(OAuth::kClientHeaderName), String(OAuth::kClientHeaderValue));
    headers->set_Item(String(OAuth::kAuthorizationHeader),
                      String(Fill(Protocol::Request::kAuthorizationPattern, {token ? token->Token.ToUTF8() : std::string()})));
    Ref<WWW> www = WWW::New(String(url), body, headers);
    co_yield www;

    const Json::Value reply = ReplyObject(www->get_text());
    if (reply.IsDict())
    {
        if (onSuccess)
            onSuccess(reply, NetMsgResponse::New(www));
    }
    else
        Fail(www, onFailure);
}

// [SECTION] Helpers
Ref<AccessToken> OAuth2Client::TokenFromGrantReply(const String& error, const String& body)
{
    if (!error.IsEmpty())
        return nullptr;
    const Json::Value reply = ReplyObject(body);
    const Json::ArrayDict* object = reply.AsDict();
    if (!object || object->ContainsKey(OAuth::kErrorMember))
        return nullptr;
    try
    {
        return AccessToken::New(GetString(OAuth::kAccessTokenMember, *object), GetString(OAuth::kRefreshTokenMember, *object),
                                GetInteger(OAuth::kLifetimeMember, *object));
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return nullptr; // a member that cannot be read: the failure path
    }
}

OAuth2Client::StandardError& OAuth2Client::InstalledStandardError()
{
    static StandardError show = nullptr;
    return show;
}

void OAuth2Client::ShowStandardError(Ref<NetMsgResponse> response)
{
    if (const StandardError show = InstalledStandardError())
        show(std::move(response));
}

String OAuth2Client::GenerateAuthorizationHeader(String text) { return NetMsg::AuthorizationHeader(text); }

String OAuth2Client::ToBase64(const std::string& bytes) { return String(Base64::Encode(bytes)); }

String OAuth2Client::FromBase64(String text)
{
    std::string bytes;
    if (text.IsNull() || !Base64::Decode(text.ToUTF8(), bytes))
        return String();
    return String(bytes);
}

String OAuth2Client::GetString(std::string_view key, const Json::ArrayDict& object)
{
    const Json::Value* member = object.Find(key);
    if (!member)
        return String("");
    return member->IsText() ? member->ToString() : String();
}

int64_t OAuth2Client::GetInteger(std::string_view key, const Json::ArrayDict& object)
{
    const Json::Value* member = object.Find(key);
    if (!member || member->IsNull())
        return 0;
    if (member->IsBool())
        return member->AsBool() ? 1 : 0;
    if (member->IsText())
        return ParseIntegerText(member->AsText(), INT64_MIN, INT64_MAX);
    if (member->IsNumber())
    {
        if (member->IsInt64() || member->GetKind() == Json::Kind::Int32)
            return member->NumberAsInt64();
        const double rounded = std::nearbyint(member->NumberAsDouble()); // to even, as the default rounding is
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            RaiseOverflow();
        return int64_t(rounded);
    }
    Scripting::RaiseDotNetException("System", "InvalidCastException", "The value cannot be converted to an integer.");
}

Json::Value OAuth2Client::GetTable(std::string_view key, const Json::ArrayDict& object)
{
    const Json::Value* member = object.Find(key);
    if (!member)
        return Json::Value::NewDict();
    return member->IsDict() ? *member : Json::Value();
}

void RegisterAccountClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterAccessTokenClasses(image);
    image.Class<OAuth2Client>("", "OAuth2Client")
        .Field("baseUrl", &OAuth2Client::baseUrl)
        .Field("clientId", &OAuth2Client::clientId)
        .Field("tokenUrl", &OAuth2Client::tokenUrl)
        .Field("usersUrl", &OAuth2Client::usersUrl);
    image.Class<TokenRequest>("", "TokenRequest").TypeAttributes(kTypeAttributeAbstract).Field("RequestUri", &TokenRequest::RequestUri);
    image.Class<UserInfoRequest>("", "UserInfoRequest");
    image.Class<UserUpdateRequest>("", "UserUpdateRequest");
}
}
