#pragma once
// The fixed texts of the platform services beside the game server: the hidden host, the HTTP status
// line, the service status document, the account service's OAuth 2.0 endpoints, form fields and
// reply members, and the storage of the access token.

#include <cstdint>
#include <string_view>

namespace Game::Protocol
{
// [SECTION] Web request utilities
namespace Web
{
inline constexpr char kPlatformResponseHandlerObject[] = "PlatformResponseHandler";
// The response header holding the status line, and the pattern isolating its code (group 1).
inline constexpr char kStatusHeader[] = "STATUS";
inline constexpr char kStatusCodePattern[] = R"((?:^|\s)([0-9]{3})(?=\s|$))";
// WebRequestUtil::ToQueryString: each name and value escaped into the format, joined by the separator.
inline constexpr char kQueryPairFormat[] = "{0}={1}";
inline constexpr char kQuerySeparator[] = "&";
}

// [SECTION] Server errors and the service status
namespace ServerError
{
// The member of a failed response's body holding the error lists.
inline constexpr char kErrorsMember[] = "errors";
}
namespace SystemStatus
{
inline constexpr char kObjectName[] = "SystemStatus";
inline constexpr char kDocumentUrl[] = "https://status.korvo-game.net/status.json";
inline constexpr double kWaitSeconds = 2.0;
inline constexpr char kDefaultLanguage[] = "en";
inline constexpr char kTitlePrefix[] = "title_";
inline constexpr char kMessagePrefix[] = "message_";
inline constexpr char kTitleMember[] = "title";
inline constexpr char kMessageMember[] = "message";
}

// [SECTION] The platform account service (OAuth 2.0, RFC 6749)
namespace OAuth
{
// The local configuration keys of the service's address and of the client identifier (the latter
// the same text as the client-identifier field).
inline constexpr char kServiceAddressKey[] = "platform_service";
// Paths below the service's address, and the two address patterns.
inline constexpr char kTokenPath[] = "oauth2/token";
inline constexpr char kUsersPath[] = "users";
inline constexpr char kUserUpdatePath[] = "users/update";
inline constexpr char kTwoPartAddress[] = "{0}/{1}";
inline constexpr char kThreePartAddress[] = "{0}/{1}{2}";
inline constexpr char kQuerySeparator[] = "?";
// The header of every request of the client.
inline constexpr char kClientHeaderName[] = "X-Korvo-Client";
inline constexpr char kClientHeaderValue[] = "korvo-ios";
inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kContentTypeValue[] = "application/x-www-form-urlencoded";
inline constexpr char kAuthorizationHeader[] = "Authorization";
// Provisioning authenticates the client: Base64 of this pattern around the client identifier, in
// the authorization scheme of every request (Request::kAuthorizationPattern).
inline constexpr char kCredentialPattern[] = "{0}:";
// A guest's provisioning carries this one empty field.
inline constexpr char kPlaceholderField[] = "guest";
// Form fields and grant types (a grant type's value is the name of its field, as RFC 6749 has it).
inline constexpr char kGrantTypeField[] = "grant_type";
inline constexpr char kUserNameField[] = "username";
inline constexpr char kPasswordField[] = "password";
inline constexpr char kClientIdField[] = "client_id";
inline constexpr char kProviderField[] = "provider";
inline constexpr char kProviderTokenField[] = "provider_token";
inline constexpr char kProviderUserIdField[] = "provider_user_id";
inline constexpr char kRefreshTokenField[] = "refresh_token";
inline constexpr char kPasswordGrant[] = "password";
inline constexpr char kProviderGrant[] = "provider";
inline constexpr char kRefreshGrant[] = "refresh_token";
// The social network's provider name.
inline constexpr char kSocialProvider[] = "facebook";
// Grant replies.
inline constexpr char kAccessTokenMember[] = "access_token";
inline constexpr char kRefreshTokenMember[] = "refresh_token";
inline constexpr char kLifetimeMember[] = "expires_in";
inline constexpr char kErrorMember[] = "error";
// The platform user's members (the reply of GET users).
inline constexpr char kUserIdMember[] = "id";
inline constexpr char kEmailMember[] = "email";
inline constexpr const char* kUserNameMember = kUserNameField;
inline constexpr char kText1Member[] = "text1";
inline constexpr char kText2Member[] = "text2";
// A guest's e-mail: its account id in this pattern.
inline constexpr char kGuestEmailPattern[] = "{0}@guest.korvo-game.net";
// TokenRequest::ToString.
inline constexpr char kTokenRequestFormat[] = "{0} {1} ?{2} (time-out {3} s)";
inline constexpr int32_t kRequestTimeout = 10;
// The unit of a grant's lifetime: milliseconds (RFC 6749's expires_in counts seconds; the service
// this client talks to sends milliseconds).
inline constexpr double kLifetimeUnitSeconds = 0.001;
// Form fields whose values are credentials.
inline constexpr std::string_view kCredentialFields[] = {kPasswordField, kProviderTokenField, kRefreshTokenField};
}

// [SECTION] The stored access token
namespace TokenStore
{
// The storage key: this prefix (the same text as the grant replies' access-token member), then the
// server target's name.
inline constexpr const char* kKeyPrefix = OAuth::kAccessTokenMember;
// The members of the stored record.
inline constexpr char kTokenMember[] = "token";
inline constexpr char kRefreshMember[] = "refresh";
inline constexpr char kExpiresMember[] = "expires";
// The secure store's file under the persistent data folder, the entry holding the key that seals
// the cloud copies, the folder of the cloud-save values, and the marker of a sealed cloud copy
// (followed by its Base64; a copy without it is the older Base64 of the record's JSON).
inline constexpr char kSecureStoreFile[] = "credentials.store";
inline constexpr char kSealKeyEntry[] = "cloud-seal-key";
inline constexpr char kCloudFolder[] = "cloud";
inline constexpr char kSealedMarker[] = "sealed1:";
// The date-time form of the stored expiry (invariant, universal time).
inline constexpr char kDateTimeFormat[] = "%Y-%m-%dT%H:%M:%S";
}
}

namespace Game::Protocol::OAuth
{
// Log lines of the token's storage (they never carry a value).
inline constexpr char kLogTokenNotSaved[] = "AccessToken: the secure store could not be written; the token is kept for this run only";
inline constexpr char kLogCloudCopyNotSaved[] = "AccessToken: the cloud copy could not be saved";
inline constexpr char kLogCloudCopyNotSealed[] = "AccessToken: the cloud copy could not be sealed and is not written";
}
