#pragma once
// What the player installs before its process entry runs: the engine core with its services, the
// script runtime, the device's input and platform services, and the seams between built
// subsystems that no single one of them owns (the threaded device client's factory, the script
// camera's render and skybox clear, and the script side of unloading unused assets). Everything
// else a subsystem installs itself when it starts (the script runtime at its start, the render
// loops at graphics start-up, modules at class set-up).

class EngineCore;

EngineCore& KorvoInstallPlayer();
