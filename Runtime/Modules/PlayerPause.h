#pragma once
// The player's pause state, as the player keeps it and the modules' interfaces pass it.

enum PlayerPause
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};
