#pragma once
// Open packs: a pending choice among a few crew members the player picks later, the reward that
// stands for one in a reward list, and the request that sends the pick.

#include "game/core/serialize/DataRecord.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class NetMsgResponse;
class Reward;
class RewardWrapper;

// A pack the player has bought and not chosen from yet: its id, the offered crew (at most three)
// and the second identifier sent back with the choice.
class OpenPack final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(OpenPack, ScriptingObject)
public:
    static constexpr int32_t kMaxChoices = 3;

    int32_t id = 0;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> choices;
    ScriptRuntime::String key;

    ~OpenPack() override; // where the reward is complete
    // id, choices, key; choices past the third are dropped on load.
    void Serialize(IStreamSerializer& stream) override;

    // A new pack reward (type 6, quantity 1) whose instance names this pack; the instance turns
    // back into the pack through the captain's open packs.
    ScriptRuntime::Ref<Reward> MakeRewardWrapper() const;
    // The pack as an entry of the purchase results' list, carrying that reward.
    static ScriptRuntime::Ref<RewardWrapper> MakeRewardWrapper(ScriptRuntime::Ref<OpenPack> pack);
};

// One entry of a reward list: the pack it shows and the reward that stands for it.
class RewardWrapper final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RewardWrapper, ScriptingObject)
public:
    ScriptRuntime::Ref<OpenPack> pack;
    ScriptRuntime::Ref<Reward> reward;

    ~RewardWrapper() override;
};

// A text and two images.
KORVO_DATA_RECORD(Choice)
    ScriptRuntime::String text;
    ScriptRuntime::Ref<ImageRef> image1;
    ScriptRuntime::Ref<ImageRef> image2;
};

class PackMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // POSTs (id, index). On success the callback runs (when set), then the tutorial hears the
    // pack-choice event with the id, the index and the key; a failure fires nothing.
    static void Choose(int32_t packId, ScriptRuntime::String key, int32_t index, Callback onSuccess = {}, Callback onError = {});
};

void RegisterPackClasses(ScriptRuntime::ImageBuilder& image);
}
