#pragma once
// Events as tests build them by hand: phases that end at given moments.

#include "game/features/events/EventsRecords.h"

namespace GameTests
{
// Appends a phase of the next index to the event, ending at the moment.
inline ScriptRuntime::Ref<Game::Phase> AddPhaseEndingAt(Game::GameEvent& event, Game::Timestamp end)
{
    if (!event.phases)
        event.phases = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Game::Phase>>>();
    const ScriptRuntime::Ref<Game::Phase> phase = ScriptRuntime::New<Game::Phase>();
    phase->id = event.phases->Count() + 1;
    phase->index = event.phases->Count();
    phase->end = end;
    event.phases->Add(phase);
    return phase;
}

// The event with one phase ending at the moment, instead of any it had.
inline void SetOnlyPhaseEnd(Game::GameEvent& event, Game::Timestamp end)
{
    event.phases = nullptr;
    AddPhaseEndingAt(event, end);
}
}
