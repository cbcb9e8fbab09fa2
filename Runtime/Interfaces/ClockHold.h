#pragma once
// The virtual clock's hold: while it reports true (a web transfer is on the wire), the headless
// player's virtual clock waits in real time before it moves, so game time does not pass while a
// request is being answered. The web layer installs it when it first sends; null: never held.

typedef bool (*ClockHoldFunction)();

void SetClockHold(ClockHoldFunction hold);
bool IsClockHeld();
