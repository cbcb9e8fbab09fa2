#pragma once
// Mixer constants for tests: a plain description of groups, effects, snapshots and exposed
// parameters, built into a constant on an allocator, written with the streamed writer and read back
// through the constant's own reader.

#include "Runtime/Audio/mixer/AudioMixerConstantTransfer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace korvotest
{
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

// A constant as a stored field reads and writes it, on its own chained allocator.
struct StoredMixerConstant
{
    arkimo::memory::ChainedAllocator allocator;
    audio::mixer::AudioMixerConstant* constant = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (constant == nullptr)
            constant = allocator.Construct<audio::mixer::AudioMixerConstant>();
        void* previous = transfer.GetUserData();
        arkimo::memory::SetTransferAllocator(transfer, &allocator);
        transfer.Transfer(*constant, "m_MixerConstant");
        transfer.SetUserData(previous);
    }
};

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

// False when the reader flagged the bytes.
inline bool ReadMixerConstant(StoredMixerConstant& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    stored.Transfer(reader);
    const bool ok = !reader.HasError();
    reader.GetCachedReader().End();
    return ok;
}
} // namespace korvotest
