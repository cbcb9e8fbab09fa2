#include "game/presentation/MasterMixer.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/util/Extensions.h"

namespace Game
{
namespace Mixer = Protocol::Presentation::Mixer;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void MasterMixer::muteVoiceOvers()
{
    if (IsLiveObject(mixer.Get()))
        mixer->SetFloat(String(Mixer::kVoiceOverVolume), Mixer::kMutedDecibels);
}

void MasterMixer::unmuteVoiceOvers()
{
    if (IsLiveObject(mixer.Get()))
        mixer->ClearFloat(String(Mixer::kVoiceOverVolume));
}

void MasterMixer::RouteToMusic(const Ref<ReravUveruv::AudioSource>& source)
{
    if (source && get_exists())
        source->set_outputAudioMixerGroup(get_instance()->musicGroup);
}

void MasterMixer::RouteToGroup(const Ref<ReravUveruv::AudioSource>& source, size_t slot)
{
    if (source && get_exists())
        if (const Ref<ReravUveruv::Audio::AudioMixerGroup> group = get_instance()->groups[slot])
            source->set_outputAudioMixerGroup(group);
}

void RegisterMasterMixerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<GroupList>("", "GroupList").Serializable().Field("slots", &GroupList::slots);
    ScriptRuntime::ClassBuilder<MasterMixer> mixer = image.Class<MasterMixer>("", "MasterMixer");
    mixer.Field("mixer", &MasterMixer::mixer)
        .Field("groups", &MasterMixer::groups)
        .Field("uiGroup", &MasterMixer::uiGroup)
        .Field("musicGroup", &MasterMixer::musicGroup)
        .Field("voiceOverGroup", &MasterMixer::voiceOverGroup);
    SingletonMessages(mixer);
}
}
