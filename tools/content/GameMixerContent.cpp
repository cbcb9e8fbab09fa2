#include "tools/content/GameMixerContent.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/presentation/MasterMixer.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/serialized-file-writer/AudioMixerAssetWriter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using ScriptRuntime::Ref;

struct CategoryGroup
{
    const char* name;
    size_t slot;
};
// After the master, in this order; the last is the voice-overs'.
constexpr CategoryGroup kCategoryGroups[] = {
    {"ShipLoops", Game::SpaceShipModel::kLoopsGroup},     {"ShipEffects", Game::SpaceShipModel::kEffectsGroup},
    {"UI", kUISoundsSlot},                                {"Music", kMusicSlot},
    {"DirectorOneShots", Game::GroupList::kDirectorOneShot}, {"DirectorLoops", Game::GroupList::kDirectorLoop},
    {"VoiceOver", kVoiceOverSlot},
};

// Group g's volume is parameter g.
MixerDescription GameMixerDescription()
{
    MixerDescription d;
    d.groups.push_back({"Master", -1, 0});
    for (const CategoryGroup& category : kCategoryGroups)
        d.groups.push_back({category.name, 0, uint32_t(d.groups.size())});
    d.snapshots = {{kGameMixerStartSnapshot, std::vector<float>(d.groups.size(), 0.0f)}};
    d.exposed = {{Game::Protocol::Presentation::Mixer::kVoiceOverVolume, uint32_t(d.groups.size() - 1)}};
    return d;
}

Ref<ReravUveruv::Audio::AudioMixerGroup> Wrapped(AudioMixerGroup* group)
{
    return ReravUveruv::As<ReravUveruv::Audio::AudioMixerGroup>(Scripting::ScriptingWrapperFor(group));
}
} // namespace

std::vector<Object*> GameMixerAssets(const Game::Screens::BuiltScreen& first)
{
    const Ref<ReravUveruv::GameObject> host = first.Find(Game::Screens::kMasterMixerObject);
    const Ref<Game::MasterMixer> master = host ? host->GetComponent<Game::MasterMixer>() : nullptr;
    if (!master)
    {
        ErrorString(std::string("The first scene has no ") + Game::Screens::kMasterMixerObject + " for the game's mixer.");
        return {};
    }
    std::vector<Object*> made;
    const MixerAssetObjects asset = MakeMixerAsset(GameMixerDescription(), kGameMixerName, made);
    master->mixer = ReravUveruv::As<ReravUveruv::Audio::AudioMixer>(Scripting::ScriptingWrapperFor(asset.mixer));
    for (size_t i = 0; i < std::size(kCategoryGroups); ++i)
        master->groups.Set(kCategoryGroups[i].slot, Wrapped(asset.groups[i + 1]));
    master->uiGroup = master->groups[kUISoundsSlot];
    master->musicGroup = master->groups[kMusicSlot];
    master->voiceOverGroup = master->groups[kVoiceOverSlot];
    return made;
}
