#include "game/core/account/PlatformUser.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/config/Config.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/util/NumberText.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <climits>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace OAuth = Protocol::OAuth;

namespace
{
struct CurrentUserState
{
    Ref<PlatformUser> user;
    PlatformUser::CurrentUserChangedDelegate changed;
    std::vector<PlatformUser::CurrentUserChangedDelegate> listeners;
};
CurrentUserState& Current()
{
    static CurrentUserState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_CurrentReset =
    (ScriptRuntime::RegisterResetHook("PlatformUser.current", [] { Current() = CurrentUserState(); }), true);

// A member's text: a text as it stands, a number or flag as its text, anything else "".
std::string MemberText(const Json::Value& value)
{
    if (value.IsText())
        return std::string(value.AsText());
    if (value.IsBool())
        return value.AsBool() ? "True" : "False";
    if (value.IsNumber())
        return value.IsDouble() ? Json::FormatDouble(value.NumberAsDouble()) : std::to_string(value.NumberAsInt64());
    return "";
}

// The text as a 64-bit integer; 0 when it is none.
int64_t ParseUserId(const std::string& text)
{
    try
    {
        return ParseIntegerText(text, INT64_MIN, INT64_MAX);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return 0;
    }
}
}

// [SECTION] The user
Ref<PlatformUser> PlatformUser::New()
{
    Ref<PlatformUser> user = ScriptRuntime::New<PlatformUser>();
    user->m_Guest = true;
    return user;
}

Ref<PlatformUser> PlatformUser::New(int64_t id, String email, String username, String text1, String text2)
{
    Ref<PlatformUser> user = ScriptRuntime::New<PlatformUser>();
    user->id = id;
    user->email = email;
    user->username = username;
    user->profileText1 = text1;
    user->profileText2 = text2;
    user->UpdateGuest();
    return user;
}

Ref<PlatformUser> PlatformUser::FromReply(const Json::Value& reply)
{
    const Json::ArrayDict* object = reply.AsDict();
    if (!object)
        return nullptr;
    const char* const members[] = {OAuth::kUserIdMember, OAuth::kEmailMember, OAuth::kUserNameMember, OAuth::kText1Member,
                                   OAuth::kText2Member};
    std::string texts[5];
    for (int i = 0; i < 5; ++i)
    {
        const Json::Value* value = object->Find(members[i]);
        if (!value)
            return nullptr;
        texts[i] = MemberText(*value);
    }
    return New(ParseUserId(texts[0]), String(texts[1]), String(texts[2]), String(texts[3]), String(texts[4]));
}

String PlatformUser::GuestEmail(int64_t id) { return FormatText(OAuth::kGuestEmailPattern, {String(std::to_string(id))}); }

bool PlatformUser::get_IsGuest() const { return m_Guest; }

void PlatformUser::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(OAuth::kUserIdMember, id);
    stream.Serialize(OAuth::kEmailMember, email);
    stream.Serialize(OAuth::kUserNameMember, username);
    stream.Serialize(OAuth::kText1Member, profileText1);
    stream.Serialize(OAuth::kText2Member, profileText2);
    if (!stream.isLoading())
        return;
    UpdateGuest();
    const CurrentUserChangedDelegate changed = OnChanged;
    if (changed)
        changed();
}

// [SECTION] The current user
Ref<PlatformUser> PlatformUser::get_CurrentUser() { return Current().user; }

bool PlatformUser::get_IsCurrentUserLoggedIn()
{
    const Ref<PlatformUser>& user = Current().user;
    return user && !user->get_IsGuest();
}

void PlatformUser::LoadCurrentUser(Ref<ScriptingObject>, PlatformUserLoaded onLoaded, FailureCallback onFailure)
{
    if (!AccessToken::IsTokenLoaded())
        return;
    const auto fail = [onFailure](Ref<NetMsgResponse> response) {
        if (onFailure)
            onFailure(response);
        else
            OAuth2Client::ShowStandardError(response);
    };
    Ref<OAuth2Client> client = OAuth2Client::New(Config::GetString(String(OAuth::kServiceAddressKey)),
                                                 Config::GetString(String(OAuth::kClientIdField)));
    client->PerformTokenRequest(
        UserInfoRequest::New(), AccessToken::TokenInstance,
        OAuth2Client::ReplyCallback([onLoaded, fail](const Json::Value& reply, Ref<NetMsgResponse> response) {
            Ref<PlatformUser> user = FromReply(reply);
            if (!user)
            {
                fail(response);
                return;
            }
            Current().user = user;
            const CurrentUserChangedDelegate changed = Current().changed;
            if (changed)
                changed();
            if (onLoaded)
                onLoaded(user);
        }),
        FailureCallback::From([fail](Ref<NetMsgResponse> response) { fail(response); }));
}

void PlatformUser::AddCurrentUserChangedListener(CurrentUserChangedDelegate listener)
{
    Current().listeners.push_back(listener);
    Current().changed += listener;
}

void PlatformUser::RemoveCurrentUserChangedListener(CurrentUserChangedDelegate listener)
{
    std::vector<CurrentUserChangedDelegate>& listeners = Current().listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (*it == listener)
        {
            listeners.erase(it);
            break;
        }
    Current().changed -= listener;
}

void PlatformUser::RemoveAllCurrentUserChangedListeners()
{
    for (const CurrentUserChangedDelegate& listener : Current().listeners)
        Current().changed -= listener;
    Current().listeners.clear();
}

int32_t PlatformUser::CurrentUserListenerCount() { return int32_t(Current().listeners.size()); }

void PlatformUser::Reset()
{
    RemoveAllCurrentUserChangedListeners();
    Current().user = nullptr;
}

// [SECTION] The ban status
Ref<PlayerBanStatus> PlayerBanStatus::New()
{
    Ref<PlayerBanStatus> status = ScriptRuntime::New<PlayerBanStatus>();
    status->reason = String("");
    return status;
}

void PlayerBanStatus::Serialize(IStreamSerializer& stream)
{
    JsonSerializableExtensions::SerializeTimestamp(stream, Protocol::Ban::kEndTimeMember, endTime);
    stream.Serialize(Protocol::Ban::kReasonMember, reason);
}

Ref<PlayerBanStatus> PlayerBanStatus::FromBody(const uint8_t* bytes, size_t length)
{
    std::vector<uint8_t> copy(bytes, bytes + length); // the parser decodes in place
    const Json::Value body = Json::Deserialize(copy.data(), copy.size());
    const Json::ArrayDict* object = body.AsDict();
    if (!object || !object->ContainsKey(Protocol::Ban::kBanMember))
        return nullptr;
    Ref<PlayerBanStatus> status = New();
    JsonSerializable::Deserialize(status.Get(), body, 0);
    return status;
}

Ref<PlayerBanStatus> PlayerBanStatus::GetBanStatusFromResponse(Ref<ReravUveruv::WWW> www)
{
    if (!www)
        return nullptr;
    const Ref<ReravUveruv::Bytes> bytes = www->get_bytes();
    if (!bytes)
        return nullptr;
    return FromBody(bytes->begin(), bytes->GetLength());
}

void RegisterPlatformUserClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PlatformUser>("", "PlatformUser")
        .Field("id", &PlatformUser::id)
        .Field("email", &PlatformUser::email)
        .Field("username", &PlatformUser::username)
        .Field("profileText1", &PlatformUser::profileText1)
        .Field("profileText2", &PlatformUser::profileText2);
    image.Class<PlayerBanStatus>("", "PlayerBanStatus").Field("reason", &PlayerBanStatus::reason);
}
}
