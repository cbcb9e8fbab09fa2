#pragma once
// The virtual clock's hold: while one of its sources reports true (a web transfer is on the wire,
// the loading thread has work it can do alone), the headless player's virtual clock waits in real
// time before it moves, so game time does not pass while a request is being answered or a load is
// being read. Each source installs itself when it first has work; none installed: never held.
//
// The run gives up waiting after a cap of real time without progress (UIApplication.h). A source
// that waits on a peer (a server may never answer) notes its progress as bytes arrive; a source
// that only holds while it does work of its own ends by itself, and holding it counts as progress,
// so a machine too loaded to finish a load within the cap does not let game time run on.

#include <cstdint>

typedef bool (*ClockHoldFunction)();

enum class ClockHoldKind
{
    WaitsOnPeer, // capped from its last noted progress
    EndsByItself // progress while it holds
};

// Adds a source (once however often it is added; at most four sources).
void AddClockHold(ClockHoldFunction hold, ClockHoldKind kind = ClockHoldKind::WaitsOnPeer);
void RemoveClockHold(ClockHoldFunction hold);
bool IsClockHeld();
// Whether a source that ends by itself holds.
bool IsClockHeldByOwnWork();

// Any thread: a held source moved on (bytes arrived). The count only grows.
void NoteClockHoldProgress();
uint32_t ClockHoldProgress();
