#pragma once
// The scene's one access point to the game's audio mixer: the mixer asset and its output groups by
// slot, and the voice-over switch. A scene singleton, never made on request. Muting sets the
// mixer's exposed voice-over volume to -80 dB; unmuting clears it, so the active snapshot's level
// applies again (however often it was muted). Without a mixer asset the switch does nothing.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Audio.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace Game
{
// The mixer's output groups, one per sound category, in a fixed order of at least kSlotCount
// slots: 0 and 1 the ship model's loops and effects, 5, 7 and 8 the UI sounds (see MasterMixer's
// named groups), 9 the directors' one-shots and 10 their loops.
class GroupList
{
public:
    static constexpr size_t kSlotCount = 11;
    static constexpr size_t kDirectorOneShot = 9;
    static constexpr size_t kDirectorLoop = 10;

    using Group = ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup>;
    using Slots = ScriptRuntime::Ref<ScriptRuntime::Array<Group>>;

    GroupList() = default;
    // The first slots in order; the rest stay empty.
    GroupList(std::initializer_list<Group> first)
    {
        size_t slot = 0;
        for (const Group& group : first)
            Set(slot++, group);
    }
    // At least kSlotCount; a scene's longer list counts whole.
    size_t size() const { return std::max(kSlotCount, slots ? size_t(slots->GetLength()) : size_t(0)); }
    // None outside the list or in an empty slot.
    Group operator[](size_t slot) const { return slots && slot < size_t(slots->GetLength()) ? (*slots)[slot] : nullptr; }
    void Set(size_t slot, Group group)
    {
        const size_t length = slots ? size_t(slots->GetLength()) : 0;
        if (slot >= length)
        {
            const Slots grown = ScriptRuntime::NewArray<Group>(std::max(kSlotCount, slot + 1));
            for (size_t i = 0; i < length; ++i)
                (*grown)[i] = (*slots)[i];
            slots = grown;
        }
        (*slots)[slot] = std::move(group);
    }

    // The scene's list; made on the first Set.
    Slots slots;
};

class MasterMixer final : public SingletonViroZizuvadez<MasterMixer, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(MasterMixer, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixer> mixer;
    GroupList groups;
    // The UI sound manager's groups.
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> uiGroup;
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> musicGroup;
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> voiceOverGroup;

    void muteVoiceOvers();
    void unmuteVoiceOvers();
    // Routes the source to the music group; nothing without a mixer in the scene.
    static void RouteToMusic(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // Routes the source to that slot of groups; nothing without a mixer in the scene.
    static void RouteToGroup(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source, size_t slot);
};

void RegisterMasterMixerClasses(ScriptRuntime::ImageBuilder& image);
}
