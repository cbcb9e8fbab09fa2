#include "game/features/store/Packs.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/tutorial/TutorialStateMachine.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace PackKey = Protocol::Packs;

OpenPack::~OpenPack() = default;
RewardWrapper::~RewardWrapper() = default;

void OpenPack::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(PackKey::kId, id);
    if (stream.SerializeList(PackKey::kChoices, choices) && stream.isLoading() && choices && choices->Count() > kMaxChoices)
    {
        const Ref<ScriptRuntime::List<Ref<Reward>>> kept = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
        for (int32_t i = 0; i < kMaxChoices; ++i)
            kept->Add((*choices)[i]);
        choices = kept;
    }
    stream.Serialize(PackKey::kKey, key);
}

Ref<Reward> OpenPack::MakeRewardWrapper() const
{
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = Reward::Type::Pack;
    reward->quantity = 1;
    reward->instance = ScriptRuntime::New<RewardInstance>();
    reward->instance->kind = String(PackKey::kRewardInstanceKind);
    reward->instance->id = id;
    return reward;
}

Ref<RewardWrapper> OpenPack::MakeRewardWrapper(Ref<OpenPack> pack)
{
    const Ref<RewardWrapper> wrapper = ScriptRuntime::New<RewardWrapper>();
    wrapper->pack = pack;
    wrapper->reward = pack ? pack->MakeRewardWrapper() : nullptr;
    return wrapper;
}

void Choice::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(PackKey::kChoiceText, text);
    stream.Serialize(PackKey::kChoiceImage1, image1);
    stream.Serialize(PackKey::kChoiceImage2, image2);
}

void PackMessages::Choose(int32_t packId, String key, int32_t index, Callback onSuccess, Callback onError)
{
    const TutorialEventMap event = {{Protocol::TutorialKey::kEventType, PackKey::kChoiceEvent},
                                    {PackKey::kEventId, std::to_string(packId)},
                                    {PackKey::kEventIndex, std::to_string(index)},
                                    {PackKey::kEventKey, key.IsNull() ? std::string() : key.ToUTF8()}};
    NetMsg::Post(String(PackKey::kChoosePath))
        ->Param(String(PackKey::kIdParameter), String(std::to_string(packId)))
        ->Param(String(PackKey::kIndexParameter), String(std::to_string(index)))
        ->OnSuccess(TutorialStateMachineManager::AppendEvent(std::move(onSuccess), event))
        ->OnError(std::move(onError))
        ->Send();
}

void RegisterPackClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OpenPack>("", "OpenPack").Field("id", &OpenPack::id).Field("key", &OpenPack::key);
    image.Class<RewardWrapper>("", "RewardWrapper").Field("pack", &RewardWrapper::pack);
    image.Class<Choice>("", "PackChoice").Field("text", &Choice::text);
}
}
