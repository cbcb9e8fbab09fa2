#include "game/core/net/ErrorHandlingUtil.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

String ErrorHandlingUtil::ParseResponseErrors(const Ref<NetMsgResponse>& response, String key)
{
    String body;
    if (response && response->www && response->www->get_isDone())
        body = response->www->get_text();
    return ParseResponseErrors(body, key.IsNull() ? std::string() : key.ToUTF8());
}

String ErrorHandlingUtil::ParseResponseErrors(const String& body, std::string_view key)
{
    if (!body.IsEmpty())
    {
        const Json::Value parsed = Json::Read(body.ToUTF8());
        if (const Json::ArrayDict* object = parsed.AsDict())
            if (const Json::Value* errors = object->Find(key); errors && errors->IsDict())
                return ParseResponseErrors(*errors->AsDict());
    }
    return LanguageManager::Get(String(Protocol::Ui::kGenericErrorKey));
}

String ErrorHandlingUtil::ParseResponseErrors(const Json::ArrayDict& errors)
{
    std::string text = LanguageManager::Get(String(Protocol::Ui::kErrorListHeadingKey)).ToUTF8();
    text += Protocol::Ui::kErrorListSeparator;
    const std::string format = Protocol::Ui::kErrorListItemFormat;
    const size_t hole = format.find("{0}");
    for (int32_t i = 0; i < errors.get_Count(); ++i)
    {
        const Json::List* list = errors.ValueAt(i).AsList();
        if (!list)
            continue;
        for (const Json::Value& element : *list)
        {
            const std::string item = element.IsText() ? std::string(element.AsText()) : Json::Write(element);
            text += format.substr(0, hole) + item + format.substr(hole + 3);
        }
    }
    return String(text);
}
}
