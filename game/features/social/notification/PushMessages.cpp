// The records a subscribed channel's message becomes: a server push, or a location message with
// the ship it names.
#include "game/features/social/notification/NotificationTypes.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/serialize/Streams.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace PushMemberKeys = Protocol::Push;

namespace
{
// A text member: null when absent or null, an invalid cast when of another kind.
String PushTextMember(const Json::ArrayDict& json, const char* key)
{
    const Json::Value* value = json.Find(key);
    if (!value || value->IsNull())
        return String();
    if (!value->IsText())
        ScriptRuntime::ThrowCorlibException("InvalidCastException", key);
    return value->ToString();
}
}

Ref<NotificationMsg> NotificationMsg::Make(const Json::ArrayDict& json)
{
    const Ref<NotificationMsg> msg = ScriptRuntime::New<NotificationMsg>();
    msg->id = PushTextMember(json, PushMemberKeys::kIdKey);
    msg->textKey = PushTextMember(json, PushMemberKeys::kTextKeyKey);
    if (const Json::Value* args = json.Find(PushMemberKeys::kArgsKey); args && !args->IsNull())
    {
        const Json::List* list = args->AsList();
        if (!list)
            ScriptRuntime::ThrowCorlibException("InvalidCastException", PushMemberKeys::kArgsKey);
        msg->args = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const Json::Value& element : *list)
            msg->args->Add(element.IsText() ? element.ToString() : element.IsNull() ? String() : String(Json::Write(element)));
    }
    msg->message = PushTextMember(json, PushMemberKeys::kMessageKey);
    msg->type = PushTextMember(json, PushMemberKeys::kTypeKey);
    return msg;
}

Ref<LocationMsg> LocationMsg::Make(const Json::ArrayDict& json)
{
    const Ref<LocationMsg> msg = ScriptRuntime::New<LocationMsg>();
    msg->action = PushTextMember(json, PushMemberKeys::kActionKey);
    if (const Json::Value* info = json.Find(PushMemberKeys::kLocationKey); info && info->AsDict())
    {
        msg->info = ScriptRuntime::New<LocationInfo>();
        LoadStream stream(*info, 0);
        msg->info->Serialize(stream);
    }
    return msg;
}
}
