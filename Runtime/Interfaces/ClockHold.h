#pragma once
// The virtual clock's hold: while one of its sources reports true (a web transfer is on the wire,
// the loading thread has work it can do alone), the headless player's virtual clock waits in real
// time before it moves, so game time does not pass while a request is being answered or a load is
// being read. Each source installs itself when it first has work; none installed: never held.

typedef bool (*ClockHoldFunction)();

// Adds a source (once however often it is added; at most four sources).
void AddClockHold(ClockHoldFunction hold);
void RemoveClockHold(ClockHoldFunction hold);
bool IsClockHeld();
