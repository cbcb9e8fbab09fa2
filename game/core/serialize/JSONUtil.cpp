#include "game/core/serialize/JSONUtil.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include <string>

namespace Game
{
namespace
{
// Iterative, so a deep tree cannot exhaust the stack (the readers cap the depth as well).
void Flatten(const Json::Value& root, Json::ArrayDict& out)
{
    struct Pending
    {
        Json::Value node;
        std::string path;
    };
    std::vector<Pending> stack{{root, std::string()}};
    auto child = [](const std::string& path, std::string_view part) {
        return path.empty() ? std::string(part) : path + Protocol::Serialized::kPathSeparator + std::string(part);
    };
    while (!stack.empty())
    {
        Pending next = std::move(stack.back());
        stack.pop_back();
        if (const Json::ArrayDict* dict = next.node.AsDict())
        {
            for (int32_t i = dict->get_Count() - 1; i >= 0; --i) // pushed in reverse: walked in key order
                stack.push_back({dict->ValueAt(i), child(next.path, dict->KeyAt(i))});
        }
        else if (const Json::List* list = next.node.AsList())
        {
            for (size_t i = list->size(); i-- > 0;)
                stack.push_back({(*list)[i], child(next.path, Protocol::Serialized::kPathItem + std::to_string(i))});
        }
        else
            out.Add(next.path, next.node);
    }
}
}

Json::Value JSONUtil::Parse(std::string_view text) { return Parse(Json::Read(text)); }

Json::Value JSONUtil::Parse(const Json::Value& tree)
{
    if (tree.IsNull())
    {
        ReravUveruv::Debug::Log(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(Protocol::Log::kFlattenNull).Get()));
        return Json::Value();
    }
    Json::Value flat = Json::Value::NewDict();
    Flatten(tree, *flat.AsDict());
    return flat;
}
}
