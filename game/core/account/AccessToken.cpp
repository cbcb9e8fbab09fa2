#include "game/core/account/AccessToken.h"

#include "game/core/account/Base64.h"
#include "game/core/account/CredentialStore.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/PlatformProtocol.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/SecureStore/Sealing.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Store = Protocol::TokenStore;

namespace
{
constexpr int64_t kTicksPerMillisecond = 10000;

std::string& StorageKeyText()
{
    static std::string s_Key = Store::kKeyPrefix;
    return s_Key;
}
[[maybe_unused]] const bool s_TokenReset = (ScriptRuntime::RegisterResetHook("AccessToken.statics",
                                                                              [] {
                                                                                  AccessToken::TokenInstance = nullptr;
                                                                                  StorageKeyText() = Store::kKeyPrefix;
                                                                              }),
                                            true);

// The requests read the current token through the entry installed here.
[[maybe_unused]] const bool s_TokenSource = (NetMsg::InstalledTokenSource() = [] {
    const Ref<AccessToken>& token = AccessToken::TokenInstance;
    return token ? token->Token : String("");
}, true);

// Warnings name what failed, never a value.
void Warn(const char* text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

int64_t UtcTicksNow() { return ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()); }

ScriptRuntime::DateTime UtcFromTicks(int64_t ticks)
{
    return ScriptRuntime::DateTime{uint64_t(ticks) | (uint64_t(1) << ReravUveruv::kDateTimeKindShift)};
}

// The installation's key that seals cloud copies; made and kept in the secure store when asked to.
bool SealKey(bool create, std::string& key)
{
    SecureStore::Store& secure = CredentialStore::Secure();
    if (secure.Get(Store::kSealKeyEntry, key) && key.size() == SecureStore::kSealKeyBytes)
        return true;
    if (!create || !SecureStore::NewSealKey(key))
        return false;
    secure.Set(Store::kSealKeyEntry, key);
    return secure.Save();
}

// The record's JSON text from a cloud value; false when it does not open or decode.
bool OpenCloudValue(const std::string& value, const std::string& storageKey, std::string& json)
{
    const std::string_view marker = Store::kSealedMarker;
    if (value.compare(0, marker.size(), marker) == 0)
    {
        std::string sealed, key;
        return Base64::Decode(std::string_view(value).substr(marker.size()), sealed) && SealKey(false, key) &&
               SecureStore::Open(key, sealed, storageKey, json);
    }
    const String decoded = OAuth2Client::FromBase64(String(value));
    if (decoded.IsNull())
        return false;
    json = decoded.ToUTF8();
    return true;
}
}

Ref<AccessToken> AccessToken::New() { return ScriptRuntime::New<AccessToken>(); }

Ref<AccessToken> AccessToken::New(String token, String refreshToken, int64_t lifetime)
{
    Ref<AccessToken> result = New();
    result->Token = token;
    result->RefreshToken = refreshToken;
    // The lifetime as a floating-point count of milliseconds, as the grant sends it, added to the
    // time in whole ticks (bounded to the dates a DateTime holds).
    const double delta = double(lifetime) * (Protocol::OAuth::kLifetimeUnitSeconds * 1000.0) * double(kTicksPerMillisecond);
    const int64_t now = UtcTicksNow();
    const int64_t maxTicks = (int64_t(1) << ReravUveruv::kDateTimeKindShift) - 1;
    int64_t ticks = 0;
    if (delta >= double(maxTicks - now))
        ticks = maxTicks;
    else if (delta <= double(-now))
        ticks = 0;
    else
        ticks = now + int64_t(std::llround(delta));
    result->ExpiresAt = UtcFromTicks(ticks);
    return result;
}

bool AccessToken::get_IsExpired() const
{
    return UtcTicksNow() + kOneDayMilliseconds * kTicksPerMillisecond >= ReravUveruv::DateTimeTicks(ExpiresAt);
}

void AccessToken::Refresh(const Ref<OAuth2Client>& client, TokenCallback onSuccess, FailureCallback onFailure)
{
    if (client)
        client->RefreshToken(RefreshToken, onSuccess, onFailure);
}

void AccessToken::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Store::kTokenMember, Token);
    stream.Serialize(Store::kRefreshMember, RefreshToken);
    stream.Serialize(Store::kExpiresMember, ExpiresAt);
}

bool AccessToken::SaveInstance(Ref<AccessToken> token)
{
    if (!token)
        return false;
    const std::string json = Json::Write(JsonSerializable::Serialize(token.Get()));
    const std::string& storageKey = StorageKeyText();

    SecureStore::Store& secure = CredentialStore::Secure();
    secure.Set(storageKey, json);
    const bool savedLocally = secure.Save();
    if (!savedLocally)
        Warn(Protocol::OAuth::kLogTokenNotSaved);

    // The cloud copy only ever in protected form.
    std::string key, sealed;
    CloudSave::Storage& cloud = CredentialStore::Cloud();
    if (SealKey(true, key) && SecureStore::Seal(key, json, storageKey, sealed))
    {
        cloud.Set(storageKey, Store::kSealedMarker + Base64::Encode(sealed));
        if (!cloud.Save())
            Warn(Protocol::OAuth::kLogCloudCopyNotSaved);
    }
    else
        Warn(Protocol::OAuth::kLogCloudCopyNotSealed);

    TokenInstance = token;
    return savedLocally;
}

bool AccessToken::LoadInstance()
{
    const std::string& storageKey = StorageKeyText();
    const std::string value = CredentialStore::Cloud().Get(storageKey);
    std::string json;
    if (value.empty() || !OpenCloudValue(value, storageKey, json) || json.empty())
        return false;
    const Json::Value record = Json::Read(json);
    if (!record.IsDict())
        return false;
    Ref<AccessToken> token = New();
    JsonSerializable::Deserialize(token.Get(), record, 0);
    TokenInstance = token;
    return true;
}

void AccessToken::Clear()
{
    SecureStore::Store& secure = CredentialStore::Secure();
    secure.Remove(StorageKeyText());
    if (!secure.Save())
        Warn(Protocol::OAuth::kLogTokenNotSaved);
}

void AccessToken::SetServerTarget(String target) { StorageKeyText() = std::string(Store::kKeyPrefix) + target.ToUTF8(); }

String AccessToken::StorageKey() { return String(StorageKeyText()); }

bool AccessToken::IsCloudEmpty() { return CredentialStore::Cloud().Get(StorageKeyText()).empty(); }

void RegisterAccessTokenClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AccessToken>("", "AccessToken")
        .Field("Token", &AccessToken::Token)
        .Field("RefreshToken", &AccessToken::RefreshToken);
}
}
