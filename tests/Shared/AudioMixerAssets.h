#pragma once
// A mixer asset as loaded from a file that holds a described constant (see
// AudioMixerConstantBuilder.h), with its snapshot objects and its group objects in the
// description's order (the first is the master), each group carrying its GUID.
//
//   LoadMixer(d, name, made)  the woken mixer; `made` gets every object made, newest first, so
//                             that destroying them in order leaves the mixer last

#include "tests/Shared/AudioMixerConstantBuilder.h"
#include "tests/Shared/StreamedTransfer.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/BaseObject.h"

#include <vector>

namespace korvotest
{
struct LoadedMixer
{
    AudioMixer* mixer = nullptr;
    std::vector<AudioMixerGroup*> groups;
    std::vector<AudioMixerSnapshot*> snapshots;
};

namespace mixer_detail
{
template <class T>
T* MakeNamed(const char* name, std::vector<Object*>& made)
{
    T* object = ProduceObject<T>();
    object->SetName(name);
    made.insert(made.begin(), object);
    return object;
}
} // namespace mixer_detail

// `stored`, when given, is the stored constant in place of the description's.
inline LoadedMixer LoadMixer(const MixerDescription& d, const char* name, std::vector<Object*>& made,
                             const dynamic_array<uint8_t>* stored = nullptr)
{
    LoadedMixer loaded;
    AudioMixer* mixer = loaded.mixer = mixer_detail::MakeNamed<AudioMixer>(name, made);
    mixer->Reset();
    for (const MixerDescription::Snapshot& s : d.snapshots)
    {
        AudioMixerSnapshot* snapshot = mixer_detail::MakeNamed<AudioMixerSnapshot>(s.name.c_str(), made);
        snapshot->m_AudioMixer = mixer;
        mixer->m_Snapshots.push_back(snapshot);
        loaded.snapshots.push_back(snapshot);
    }
    for (size_t g = 0; g < d.groups.size(); ++g)
    {
        AudioMixerGroup* group = mixer_detail::MakeNamed<AudioMixerGroup>(d.groups[g].name.c_str(), made);
        group->m_AudioMixer = mixer;
        group->m_GroupID = MixerDescription::GroupGUID(uint32_t(g));
        loaded.groups.push_back(group);
    }
    for (size_t g = 0; g < d.groups.size(); ++g)
        if (d.groups[g].parent >= 0 && size_t(d.groups[g].parent) < d.groups.size())
            loaded.groups[size_t(d.groups[g].parent)]->m_Children.push_back(loaded.groups[g]);
    if (!loaded.groups.empty())
        mixer->m_MasterGroup = loaded.groups[0];
    // The stored mixer ends with its constant: put the wanted one there.
    dynamic_array<uint8_t> bytes = WriteStreamed(*mixer);
    audio::mixer::AudioMixerConstant empty;
    bytes.resize_uninitialized(bytes.size() - WriteMixerConstant(empty).size());
    arkimo::memory::ChainedAllocator scratch;
    const dynamic_array<uint8_t> constant = stored != nullptr ? *stored : WriteMixerConstant(*BuildMixerConstant(d, scratch));
    bytes.insert(bytes.end(), constant.begin(), constant.end());
    ReadStreamed(*mixer, bytes);
    mixer->CheckConsistency();
    mixer->AwakeFromLoad(kDefaultAwakeFromLoad);
    return loaded;
}
} // namespace korvotest
