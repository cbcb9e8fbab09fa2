#pragma once
// AccessToken: the player's credential for the platform account service and the game server (an
// OAuth access token, its refresh token and its expiry), and the device's current token with its
// persistence.
//
// Saving writes the record as JSON under the storage key (a fixed prefix, then the server target's
// name) into the secure credential store, and a protected copy into the cloud-save value of that
// key: the record sealed with AES-256-GCM under a key of this installation kept in the secure
// store, as the sealed marker and Base64. Loading reads the cloud copy: a sealed one is opened, an
// older one is Base64 of the record's JSON; one that does not open or decode, or is no JSON object,
// counts as no stored token. Nothing here logs a credential.
//
// A grant's lifetime counts milliseconds (the unit is Protocol::OAuth::kLifetimeUnitSeconds); a
// token counts as expired once less than one day of validity remains.

#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class NetMsgResponse;
class OAuth2Client;

class AccessToken final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(AccessToken, ScriptingObject)
public:
    using TokenCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<AccessToken>)>;
    using FailureCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static constexpr int64_t kOneDayMilliseconds = 86400000;

    ScriptRuntime::String Token;
    ScriptRuntime::String RefreshToken;
    ScriptRuntime::DateTime ExpiresAt; // universal time

    // The empty record (what a stored one is read into).
    static ScriptRuntime::Ref<AccessToken> New();
    // Expires the lifetime (milliseconds) after now.
    static ScriptRuntime::Ref<AccessToken> New(ScriptRuntime::String token, ScriptRuntime::String refreshToken = "",
                                               int64_t lifetime = 0);
    // Now plus one day is not before ExpiresAt.
    bool get_IsExpired() const;
    // OAuth2Client::RefreshToken with this token's refresh token; the new token goes to onSuccess.
    void Refresh(const ScriptRuntime::Ref<OAuth2Client>& client, TokenCallback onSuccess, FailureCallback onFailure);
    // The three members of the stored form, in order.
    void Serialize(IStreamSerializer& stream) override;

    // The current token, or none.
    static inline ScriptRuntime::Ref<AccessToken> TokenInstance;
    static bool IsTokenLoaded() { return bool(TokenInstance); }
    // Persists the token and makes it current. False, with nothing changed, for none; false too
    // (the token still current) when the secure store could not be written.
    static bool SaveInstance(ScriptRuntime::Ref<AccessToken> token);
    // Reads the cloud copy into TokenInstance; false when there is nothing usable.
    static bool LoadInstance();
    // Deletes the local copy; TokenInstance and the cloud copy stay.
    static void Clear();
    // The storage key becomes the prefix and the target's name; TokenInstance is not touched.
    static void SetServerTarget(ScriptRuntime::String target);
    static ScriptRuntime::String StorageKey();
    static bool IsCloudEmpty();
};

void RegisterAccessTokenClasses(ScriptRuntime::ImageBuilder& image);
}
