#pragma once
// Audio mixer assets for our own content and tests: a plain description of groups, effects,
// snapshots and exposed parameters, built into a mixer constant on an allocator, and the asset's
// objects made from it (the mixer holding the constant as its stored form gives it, its snapshots
// and its groups, each group with its GUID). Header only, so every test target can use it.
//
//   MixerDescription d;
//   d.groups = {{"Master", -1, 0}, {"Music", 0, 1}};    // group 0 is the master
//   d.snapshots = {{"Snapshot", {0, 0}}};               // one value per parameter index
//   d.exposed = {{"MusicVolume", 1}};                   // name, parameter index
//   std::vector<Object*> made;
//   MixerAssetObjects asset = MakeMixerAsset(d, "Mixer", made);

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstantTransfer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

struct MixerDescription
{
    struct Group
    {
        std::string name;
        int32_t parent = -1;
        uint32_t volume = audio::mixer::kNoIndex;
        uint32_t pitch = audio::mixer::kNoIndex;
        bool mute = false, solo = false, bypassEffects = false;
    };
    struct Effect
    {
        int32_t type = -1;
        uint32_t group = 0;
        uint32_t sendTarget = audio::mixer::kNoIndex;
        uint32_t wetLevel = audio::mixer::kNoIndex;
        uint32_t previous = audio::mixer::kNoIndex;
        bool bypass = false;
        std::vector<uint32_t> parameters;
    };
    struct Snapshot
    {
        std::string name;
        std::vector<float> values{};
        std::vector<uint32_t> types{}, indices{};
    };
    std::vector<Group> groups;
    std::vector<Effect> effects;
    std::vector<Snapshot> snapshots;
    uint32_t sideChainBuffers = 0;
    std::vector<std::string> plugins;
    std::vector<std::pair<std::string, uint32_t>> exposed;

    // Group g's GUID is {0x100 + g, 1, 2, 3}; effects {0x200 + e, ...}, snapshots {0x300 + s, ...}.
    static KorvoGUID GroupGUID(uint32_t g) { return KorvoGUID(0x100 + g, 1, 2, 3); }
};

namespace mixer_detail
{
template <class T>
bool Put(arkimo::memory::Allocator& allocator, OffsetPtr<T>& ptr, uint32_t& count, const std::vector<T>& values)
{
    count = uint32_t(values.size());
    if (values.empty())
        return true;
    T* p = allocator.ConstructArray<T>(values.size());
    std::copy(values.begin(), values.end(), p);
    return ptr.Reset(p);
}
inline std::vector<char> Names(const std::vector<std::string>& names)
{
    std::vector<char> buffer;
    for (const std::string& name : names)
        buffer.insert(buffer.end(), name.c_str(), name.c_str() + name.size() + 1);
    return buffer;
}
template <class T>
T* MakeNamed(const char* name, std::vector<Object*>& made)
{
    T* object = ProduceObject<T>();
    object->SetName(name);
    made.insert(made.begin(), object);
    return object;
}
}

// Every array on `allocator` (a chained allocator keeps them within 32-bit offsets of each other).
inline audio::mixer::AudioMixerConstant* BuildMixerConstant(const MixerDescription& d, arkimo::memory::Allocator& allocator)
{
    using namespace audio::mixer;
    using mixer_detail::Put;
    AudioMixerConstant* c = allocator.Construct<AudioMixerConstant>();
    std::vector<GroupConstant> groups;
    std::vector<KorvoGUID> groupGUIDs, effectGUIDs, snapshotGUIDs;
    std::vector<std::string> groupNames, snapshotNames;
    for (size_t g = 0; g < d.groups.size(); ++g)
    {
        const MixerDescription::Group& in = d.groups[g];
        GroupConstant out;
        out.parentConstantIndex = in.parent;
        out.volumeIndex = in.volume;
        out.pitchIndex = in.pitch;
        out.mute = in.mute, out.solo = in.solo, out.bypassEffects = in.bypassEffects;
        groups.push_back(out);
        groupGUIDs.push_back(MixerDescription::GroupGUID(uint32_t(g)));
        groupNames.push_back(in.name);
    }
    Put(allocator, c->groups, c->groupCount, groups);
    Put(allocator, c->groupGUIDs, c->groupGUIDCount, groupGUIDs);

    EffectConstant* effects = d.effects.empty() ? nullptr : allocator.ConstructArray<EffectConstant>(d.effects.size());
    for (size_t e = 0; e < d.effects.size(); ++e)
    {
        const MixerDescription::Effect& in = d.effects[e];
        EffectConstant& out = effects[e];
        out.type = in.type;
        out.groupConstantIndex = in.group;
        out.sendTargetEffectIndex = in.sendTarget;
        out.wetMixLevelIndex = in.wetLevel;
        out.prevEffectIndex = in.previous;
        out.bypass = in.bypass;
        Put(allocator, out.parameterIndices, out.parameterCount, in.parameters);
        effectGUIDs.push_back(KorvoGUID(0x200 + uint32_t(e), 1, 2, 3));
    }
    c->effectCount = uint32_t(d.effects.size());
    c->effects.Reset(effects);
    Put(allocator, c->effectGUIDs, c->effectGUIDCount, effectGUIDs);
    c->numSideChainBuffers = d.sideChainBuffers;

    SnapshotConstant* snapshots =
        d.snapshots.empty() ? nullptr : allocator.ConstructArray<SnapshotConstant>(d.snapshots.size());
    for (size_t s = 0; s < d.snapshots.size(); ++s)
    {
        const MixerDescription::Snapshot& in = d.snapshots[s];
        SnapshotConstant& out = snapshots[s];
        out.nameHash = HashName(in.name.c_str());
        Put(allocator, out.values, out.valueCount, in.values);
        Put(allocator, out.transitionTypes, out.transitionCount, in.types);
        Put(allocator, out.transitionIndices, out.transitionIndexCount, in.indices);
        snapshotGUIDs.push_back(KorvoGUID(0x300 + uint32_t(s), 1, 2, 3));
        snapshotNames.push_back(in.name);
    }
    c->snapshotCount = uint32_t(d.snapshots.size());
    c->snapshots.Reset(snapshots);
    Put(allocator, c->snapshotGUIDs, c->snapshotGUIDCount, snapshotGUIDs);
    Put(allocator, c->groupNameBuffer, c->groupNameBufferSize, mixer_detail::Names(groupNames));
    Put(allocator, c->snapshotNameBuffer, c->snapshotNameBufferSize, mixer_detail::Names(snapshotNames));
    Put(allocator, c->pluginEffectNameBuffer, c->pluginEffectNameBufferSize, mixer_detail::Names(d.plugins));
    std::vector<uint32_t> names, indices;
    for (const auto& [name, index] : d.exposed)
        names.push_back(HashName(name.c_str())), indices.push_back(index);
    Put(allocator, c->exposedParameterNames, c->exposedParameterCount, names);
    Put(allocator, c->exposedParameterIndices, c->exposedParameterIndexCount, indices);
    return c;
}

// The constant's stored form, as the mixer's field writes it.
inline dynamic_array<uint8_t> WriteMixerConstant(audio::mixer::AudioMixerConstant& constant)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    writer.Transfer(constant, "m_MixerConstant");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

struct MixerAssetObjects
{
    AudioMixer* mixer = nullptr;
    std::vector<AudioMixerGroup*> groups;       // in the description's order, the master first
    std::vector<AudioMixerSnapshot*> snapshots; // the first is the start snapshot
};

// The asset's objects, not woken; `made` gets every object made, newest first, so that destroying
// them in order leaves the mixer last. `stored`, when given, is the constant's stored form in place
// of the description's.
inline MixerAssetObjects MakeMixerAsset(const MixerDescription& d, const char* name, std::vector<Object*>& made,
                                        const dynamic_array<uint8_t>* stored = nullptr)
{
    using mixer_detail::MakeNamed;
    MixerAssetObjects asset;
    AudioMixer* mixer = asset.mixer = MakeNamed<AudioMixer>(name, made);
    mixer->Reset();
    for (const MixerDescription::Snapshot& s : d.snapshots)
    {
        AudioMixerSnapshot* snapshot = MakeNamed<AudioMixerSnapshot>(s.name.c_str(), made);
        snapshot->m_AudioMixer = mixer;
        snapshot->m_SnapshotID = KorvoGUID(0x300 + uint32_t(asset.snapshots.size()), 1, 2, 3);
        mixer->m_Snapshots.push_back(snapshot);
        asset.snapshots.push_back(snapshot);
    }
    for (size_t g = 0; g < d.groups.size(); ++g)
    {
        AudioMixerGroup* group = MakeNamed<AudioMixerGroup>(d.groups[g].name.c_str(), made);
        group->m_AudioMixer = mixer;
        group->m_GroupID = MixerDescription::GroupGUID(uint32_t(g));
        asset.groups.push_back(group);
    }
    for (size_t g = 0; g < d.groups.size(); ++g)
        if (d.groups[g].parent >= 0 && size_t(d.groups[g].parent) < d.groups.size())
            asset.groups[size_t(d.groups[g].parent)]->m_Children.push_back(asset.groups[g]);
    if (!asset.groups.empty())
        mixer->m_MasterGroup = asset.groups[0];
    mixer->CheckConsistency();

    // The stored mixer ends with its constant: write it, put the wanted constant there, read it back.
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        mixer->Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    audio::mixer::AudioMixerConstant empty;
    bytes.resize_uninitialized(bytes.size() - WriteMixerConstant(empty).size());
    arkimo::memory::ChainedAllocator scratch;
    const dynamic_array<uint8_t> constant = stored != nullptr ? *stored : WriteMixerConstant(*BuildMixerConstant(d, scratch));
    bytes.insert(bytes.end(), constant.begin(), constant.end());
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    mixer->Transfer(reader);
    reader.GetCachedReader().End();
    return asset;
}
