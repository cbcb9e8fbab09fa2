#pragma once
// One road run inside the test process: the player's own engine and services on the game data
// (bin/Game beside the test program) through HeadlessShellRun on the 180 x 320 point screen, its
// home's preferences pointing at the road's doubles, a frame callback watching each frame. Its
// frames are written to a folder of their own when asked. (One run a process: a second one does
// not load.)

#include "Runtime/Misc/PlayerLoop.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <string>
#include <vector>

namespace GameTests
{
struct RoadPlayerRun
{
    int status = -1; // the player's exit status; -1 when the home could not be written
    std::string console;
    std::string frames; // the folder of the written frames; empty without them
};

// name names the run's temporary folders ("road-<name>-home", "road-<name>-frames").
inline RoadPlayerRun RunRoadPlayer(const RoadDoubles& road, const std::string& name, void (*watch)(int frame, double time),
                                   int frameLimit, bool dumpFrames)
{
    RoadPlayerRun run;
    const std::string home = korvotest::MakeTempDir(("road-" + name + "-home").c_str());
    if (!road.WriteOverrides(home + "/Library/Preferences/standard.defaults"))
        return run;
    korvotest::HeadlessShellRun shell;
    shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
    SetPlayerLoopFrameCallback(watch);
    std::vector<std::string> arguments{"--screen", "180x320@1", "--frames", std::to_string(frameLimit)};
    if (dumpFrames)
    {
        run.frames = korvotest::MakeTempDir(("road-" + name + "-frames").c_str());
        arguments.insert(arguments.end(), {"--dump-frames", run.frames});
    }
    run.status = shell.Run("", arguments);
    run.console = shell.Console();
    shell.Stop();
    return run;
}
}
