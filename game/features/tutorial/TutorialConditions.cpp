#include "game/features/tutorial/TutorialConditions.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/Streams.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <string>
#include <unordered_map>

namespace Game
{
namespace
{
namespace Key = Protocol::TutorialKey;
namespace Type = Protocol::TutorialType;
namespace Text = Protocol::TutorialText;

std::array<TutorialConditions::Maker, Type::kConditionCount>& Slots()
{
    static std::array<TutorialConditions::Maker, Type::kConditionCount> s_Slots{};
    return s_Slots;
}

struct Table
{
    std::unordered_map<std::string_view, int32_t> indices;
    bool built = false;
    int32_t builds = 0;
};
Table& TypeTable()
{
    static Table s_Table;
    return s_Table;
}
[[maybe_unused]] const bool s_TableReset = (ScriptRuntime::RegisterResetHook("TutorialConditions", [] {
                                                TypeTable().indices.clear();
                                                TypeTable().built = false;
                                            }),
                                            true);

const std::unordered_map<std::string_view, int32_t>& Indices()
{
    Table& table = TypeTable();
    if (!table.built)
    {
        table.indices.reserve(Type::kConditionCount);
        for (size_t i = 0; i < Type::kConditionCount; ++i)
            table.indices.emplace(Type::kConditions[i], int32_t(i));
        table.built = true;
        ++table.builds;
    }
    return table.indices;
}
}

void UnbuiltTutorialCondition::Poll(Answer answer)
{
    if (answer)
        answer(false);
}

void TutorialSkippedCondition::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbol, tutorial); }

void TutorialSkippedCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    const ScriptRuntime::String saved = captain ? captain->GetTutorialState(tutorial) : ScriptRuntime::String();
    const bool skipped = !saved.IsNull() && saved == ScriptRuntime::String(Text::kSkippedState);
    if (answer)
        answer(skipped);
}

int32_t TutorialConditions::IndexOf(std::string_view type)
{
    const auto& indices = Indices();
    const auto found = indices.find(type);
    return found == indices.end() ? -1 : found->second;
}

int32_t TutorialConditions::TableBuilds() { return TypeTable().builds; }

void TutorialConditions::RegisterClass(size_t index, Maker maker)
{
    if (index < Slots().size())
        Slots()[index] = maker;
}

Ref<TutorialCondition> TutorialConditions::ConditionForType(std::string_view type)
{
    const int32_t index = IndexOf(type);
    if (index < 0)
        return nullptr;
    if (const Maker maker = Slots()[size_t(index)])
        return maker();
    const Ref<UnbuiltTutorialCondition> stand = ScriptRuntime::New<UnbuiltTutorialCondition>();
    stand->type = ScriptRuntime::String(std::string(type));
    return stand;
}

Ref<TutorialCondition> TutorialConditions::ConditionForType(const ScriptRuntime::String& type)
{
    return type.IsNull() ? nullptr : ConditionForType(std::string_view(type.ToUTF8()));
}

Ref<TutorialCondition> TutorialConditions::Create(const Json::ArrayDict& payload)
{
    const Json::Value* type = payload.Find(Key::kEventType);
    if (!type || !type->IsText())
    {
        IStreamSerializer::LogError(FormatLogLine(Text::kMissingType, {Key::kEventType}));
        return nullptr;
    }
    return ConditionForType(type->AsText());
}

Ref<TutorialCondition> TutorialConditions::Process(const Json::Value& dictionary)
{
    const Json::ArrayDict* payload = dictionary.AsDict();
    if (!payload)
    {
        IStreamSerializer::LogError(FormatLogLine(Text::kMissingType, {Key::kEventType}));
        return nullptr;
    }
    const Ref<TutorialCondition> condition = Create(*payload);
    if (condition)
        JsonSerializable::Deserialize(condition.Get(), dictionary, 0);
    return condition;
}

void RegisterTutorialConditionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TutorialCondition>("", "TutorialCondition").TypeAttributes(kTypeAttributeAbstract);
    image.Class<UnbuiltTutorialCondition>("", "UnbuiltTutorialCondition").Field("type", &UnbuiltTutorialCondition::type);
    image.Class<TutorialSkippedCondition>("", "TutorialSkippedCondition").Field("tutorial", &TutorialSkippedCondition::tutorial);
    TutorialConditions::RegisterClass(Type::kConditionCount - 1, [] { return Ref<TutorialCondition>(ScriptRuntime::New<TutorialSkippedCondition>()); });
}
}
