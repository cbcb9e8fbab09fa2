#include "game/features/tutorial/TutorialConditions.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/tutorial/TutorialTypeTable.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <string>

namespace Game
{
namespace
{
namespace TKey = Protocol::TutorialKey;
namespace TType = Protocol::TutorialType;
namespace TText = Protocol::TutorialText;

std::array<TutorialConditions::Maker, TType::kConditionCount>& ConditionSlots()
{
    static std::array<TutorialConditions::Maker, TType::kConditionCount> s_Slots{};
    return s_Slots;
}

TutorialTypeTable& ConditionTypes()
{
    static TutorialTypeTable s_Table(TType::kConditions, TType::kConditionCount);
    return s_Table;
}
[[maybe_unused]] const bool s_ConditionTableReset = (ScriptRuntime::RegisterResetHook("TutorialConditions", [] { ConditionTypes().Reset(); }), true);
}

void UnbuiltTutorialCondition::Poll(Answer answer)
{
    if (answer)
        answer(false);
}

void TutorialSkippedCondition::Serialize(IStreamSerializer& stream) { stream.Serialize(TKey::kSymbol, tutorial); }

void TutorialSkippedCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    const ScriptRuntime::String saved = captain ? captain->GetTutorialState(tutorial) : ScriptRuntime::String();
    const bool skipped = !saved.IsNull() && saved == ScriptRuntime::String(TText::kSkippedState);
    if (answer)
        answer(skipped);
}

int32_t TutorialConditions::IndexOf(std::string_view type) { return ConditionTypes().IndexOf(type); }

int32_t TutorialConditions::TableBuilds() { return ConditionTypes().Builds(); }

void TutorialConditions::RegisterClass(size_t index, Maker maker)
{
    if (index < ConditionSlots().size())
        ConditionSlots()[index] = maker;
}

Ref<TutorialCondition> TutorialConditions::ConditionForType(std::string_view type)
{
    const int32_t index = IndexOf(type);
    if (index < 0)
        return nullptr;
    if (const Maker maker = ConditionSlots()[size_t(index)])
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
    const Json::Value* type = payload.Find(TKey::kEventType);
    if (!type || !type->IsText())
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kMissingType, {TKey::kEventType}));
        return nullptr;
    }
    return ConditionForType(type->AsText());
}

Ref<TutorialCondition> TutorialConditions::Process(const Json::Value& dictionary)
{
    const Json::ArrayDict* payload = dictionary.AsDict();
    if (!payload)
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kMissingType, {TKey::kEventType}));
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
    TutorialConditions::RegisterClass(TType::kConditionCount - 1, [] { return Ref<TutorialCondition>(ScriptRuntime::New<TutorialSkippedCondition>()); });
}
}
