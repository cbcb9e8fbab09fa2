#pragma once
// PlatformUser: the platform account the device is signed in with, as the account service reports
// it, and the current one with its change listeners. PlayerBanStatus: the reason and end of a ban,
// read from a failed response's body.
//
// A user-information reply must hold all five members; one that lacks any leaves the current user
// unchanged and takes the failure path. Members of the wrong kind read as defined values: an id
// that is no integer (nor an integer's text) is 0, a text member that is no text is its number's
// or flag's text, else "".

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class NetMsgResponse;

class PlatformUser final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(PlatformUser, ScriptingObject)
public:
    using String = ScriptRuntime::String;
    using PlatformUserLoaded = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PlatformUser>)>;
    using CurrentUserChangedDelegate = ScriptRuntime::Delegate<void()>;
    using FailureCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;

    int64_t id;
    String email;
    String username;
    String profileText1;
    String profileText2;
    CurrentUserChangedDelegate OnChanged;

    // The empty user (a guest by definition).
    static ScriptRuntime::Ref<PlatformUser> New();
    static ScriptRuntime::Ref<PlatformUser> New(int64_t id, String email, String username, String text1, String text2);
    // Read from a user-information reply; none when a member is missing.
    static ScriptRuntime::Ref<PlatformUser> FromReply(const Json::Value& reply);

    bool get_IsGuest() const;
    // The guest e-mail of the account id.
    static String GuestEmail(int64_t id);

    // The five members in order; raises OnChanged after a load.
    void Serialize(IStreamSerializer& stream) override;

    // [SECTION] The current user
    static ScriptRuntime::Ref<PlatformUser> get_CurrentUser();
    static bool get_IsCurrentUserLoaded() { return bool(get_CurrentUser()); }
    static bool get_IsCurrentUserLoggedIn();
    // Asks the account service for the user of the current token; nothing without a loaded token.
    // The host component is not used.
    static void LoadCurrentUser(ScriptRuntime::Ref<ScriptingObject> host, PlatformUserLoaded onLoaded,
                                FailureCallback onFailure);
    static void AddCurrentUserChangedListener(CurrentUserChangedDelegate listener);
    static void RemoveCurrentUserChangedListener(CurrentUserChangedDelegate listener);
    static void RemoveAllCurrentUserChangedListeners();
    static int32_t CurrentUserListenerCount();
    // Removes every listener and forgets the current user.
    static void Reset();

private:
    bool m_Guest;
    void UpdateGuest() { m_Guest = email.ToUTF8() == GuestEmail(id).ToUTF8(); }
};

class PlayerBanStatus final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(PlayerBanStatus, ScriptingObject)
public:
    Timestamp endTime; // undefined for a ban without end
    ScriptRuntime::String reason;

    static ScriptRuntime::Ref<PlayerBanStatus> New();
    bool get_hasReason() const { return !reason.IsEmpty(); }
    bool get_hasEndTime() const { return endTime.IsDefined(); }
    void Serialize(IStreamSerializer& stream) override;

    // The ban of a failed request's body; none when the body is no object with the ban member.
    static ScriptRuntime::Ref<PlayerBanStatus> GetBanStatusFromResponse(ScriptRuntime::Ref<ReravUveruv::WWW> www);
    static ScriptRuntime::Ref<PlayerBanStatus> FromBody(const uint8_t* bytes, size_t length);
};

void RegisterPlatformUserClasses(ScriptRuntime::ImageBuilder& image);
}
