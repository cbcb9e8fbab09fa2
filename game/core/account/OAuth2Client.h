#pragma once
// OAuth2Client: the game's one client of the platform account service. It obtains access tokens
// (a new guest, a registered account, user name and password, a social provider's sign-in, a
// refresh; OAuth 2.0 form posts with JSON object replies) and makes authenticated requests on the
// current platform user (TokenRequest). Every request is a coroutine on the platform host: a call
// returns at once and later exactly one of its callbacks runs (without a failure callback, the
// standard error popup). Nothing is stored here: the caller decides whether a token becomes the
// current one.
//
// A grant reply succeeds when the request is done, without an error text, with a body that parses
// to an object without the error member; anything else, and a reply whose members cannot be read
// (a lifetime that is no integer), goes to the failure path. A token request succeeds with any
// object body, an error object included.

#include "game/core/account/AccessToken.h"
#include "game/core/json/JsonValue.h"
#include "game/core/net/WebRequestUtil.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>

namespace Game
{
class NetMsgResponse;

enum class Verb : int32_t
{
    GET = 0,
    POST = 1,
};

// One authenticated request on the user resource; unchanged after construction.
class TokenRequest : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TokenRequest, ScriptingObject)
public:
    Verb RequestMethod;
    ScriptRuntime::String RequestUri;
    ScriptRuntime::Ref<QueryParameters> RequestData;
    ScriptRuntime::String RequestQueryString;
    int32_t RequestTimeout; // not applied by the client

    ScriptRuntime::String ToString() const;

protected:
    void InitRequest(Verb method, ScriptRuntime::String uri, ScriptRuntime::Ref<QueryParameters> data);
};

class UserInfoRequest final : public TokenRequest
{
    KORVO_SCRIPT_CLASS(UserInfoRequest, TokenRequest)
public:
    static ScriptRuntime::Ref<UserInfoRequest> New();
};

class UserUpdateRequest final : public TokenRequest
{
    KORVO_SCRIPT_CLASS(UserUpdateRequest, TokenRequest)
public:
    static ScriptRuntime::Ref<UserUpdateRequest> New(ScriptRuntime::Ref<QueryParameters> parameters);
};

class OAuth2Client final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OAuth2Client, ScriptingObject)
public:
    using CallbackDelegate = AccessToken::TokenCallback;
    using FailureCallback = AccessToken::FailureCallback;
    using RequestCallback = std::function<void(const Json::Value&)>;
    // The reply object with the request's response (for a failure the reply itself decides on).
    using ReplyCallback = std::function<void(const Json::Value&, ScriptRuntime::Ref<NetMsgResponse>)>;

    ScriptRuntime::String baseUrl;
    ScriptRuntime::String clientId;
    ScriptRuntime::String tokenUrl;
    ScriptRuntime::String usersUrl;

    static ScriptRuntime::Ref<OAuth2Client> New(ScriptRuntime::String baseUrl, ScriptRuntime::String clientId);
    // The host component is not used.
    static ScriptRuntime::Ref<OAuth2Client> New(ScriptRuntime::Ref<ScriptingObject> host, ScriptRuntime::String baseUrl,
                                                ScriptRuntime::String clientId);

    void ProvisionGuest(CallbackDelegate onSuccess, FailureCallback onFailure);
    void RegisterUser(ScriptRuntime::String userName, ScriptRuntime::String password, CallbackDelegate onSuccess,
                      FailureCallback onFailure);
    void LoginUser(ScriptRuntime::String userName, ScriptRuntime::String password, CallbackDelegate onSuccess,
                   FailureCallback onFailure);
    void LoginThirdParty(ScriptRuntime::String provider, ScriptRuntime::String providerToken,
                         ScriptRuntime::String providerUserId, CallbackDelegate onSuccess, FailureCallback onFailure);
    void RefreshToken(ScriptRuntime::String refreshToken, CallbackDelegate onSuccess, FailureCallback onFailure);
    void PerformTokenRequest(ScriptRuntime::Ref<TokenRequest> request, ScriptRuntime::Ref<AccessToken> token,
                             RequestCallback onSuccess, FailureCallback onFailure);
    void PerformTokenRequest(ScriptRuntime::Ref<TokenRequest> request, ScriptRuntime::Ref<AccessToken> token,
                             ReplyCallback onReply, FailureCallback onFailure);

    // The coroutines; each only captures its arguments until it runs.
    ScriptRuntime::IEnumeratorRef QueryProvisionUser(ScriptRuntime::String userName, ScriptRuntime::String password,
                                                     CallbackDelegate onSuccess, FailureCallback onFailure);
    ScriptRuntime::IEnumeratorRef QueryPasswordGrant(ScriptRuntime::String userName, ScriptRuntime::String password,
                                                     CallbackDelegate onSuccess, FailureCallback onFailure);
    ScriptRuntime::IEnumeratorRef QueryThirdParty(ScriptRuntime::String provider, ScriptRuntime::String providerToken,
                                                  ScriptRuntime::String providerUserId, CallbackDelegate onSuccess,
                                                  FailureCallback onFailure);
    ScriptRuntime::IEnumeratorRef QueryRefreshToken(ScriptRuntime::String refreshToken, CallbackDelegate onSuccess,
                                                    FailureCallback onFailure);
    ScriptRuntime::IEnumeratorRef QueryTokenRequest(ScriptRuntime::Ref<TokenRequest> request,
                                                    ScriptRuntime::Ref<AccessToken> token, ReplyCallback onSuccess,
                                                    FailureCallback onFailure);

    // The standard error of a failure no failure callback takes (ErrorPanel::DoStandardErrorUnlockUI):
    // the popups install it when their classes register (they sit above the account); unset, none.
    using StandardError = void (*)(ScriptRuntime::Ref<NetMsgResponse> response);
    static StandardError& InstalledStandardError();
    // The installed standard error of the response, when there is one.
    static void ShowStandardError(ScriptRuntime::Ref<NetMsgResponse> response);

    // Base64 of the text's UTF-8 bytes in the authorization scheme.
    static ScriptRuntime::String GenerateAuthorizationHeader(ScriptRuntime::String text);
    static ScriptRuntime::String ToBase64(const std::string& bytes);
    // The UTF-8 text of the decoded bytes; null when the text is no Base64 (it never raises).
    static ScriptRuntime::String FromBase64(ScriptRuntime::String text);
    static std::string GetBytes(ScriptRuntime::String text) { return text.ToUTF8(); }
    // The member when a text; null when present as another kind; "" when absent.
    static ScriptRuntime::String GetString(std::string_view key, const Json::ArrayDict& object);
    // The member converted to a 64-bit integer as the class library converts (a text parsed, a
    // fraction rounded to even, a flag 0 or 1, null 0; FormatException, OverflowException or
    // InvalidCastException otherwise); 0 when absent.
    static int64_t GetInteger(std::string_view key, const Json::ArrayDict& object);
    // The member when an object; null when present as another kind; a new empty object when absent.
    static Json::Value GetTable(std::string_view key, const Json::ArrayDict& object);
    // The success rule of a grant reply: no error text, a body that parses to an object without
    // the error member, and members that can be read. The token on success, else none.
    static ScriptRuntime::Ref<AccessToken> TokenFromGrantReply(const ScriptRuntime::String& error, const ScriptRuntime::String& body);

private:
    // Starts a grant-like post of the form's fields, with the extra header when given.
    ScriptRuntime::IEnumeratorRef QueryGrant(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                             std::string authorization, CallbackDelegate onSuccess,
                                             FailureCallback onFailure);
    static void Start(ScriptRuntime::IEnumeratorRef routine);
};

void RegisterAccountClasses(ScriptRuntime::ImageBuilder& image);
}
