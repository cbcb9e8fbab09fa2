#pragma once
// The engine's particle module for a widget test on the UI harness: while an instance lives,
// particle systems can be added and their script fronts play, stop and report as the engine does;
// mesh renderers, lights, text meshes and legacy animations (with their clips) can be added too.
// Made in a test's SetUp after the harness's; destroyed before the harness's TearDown. It takes the
// harness's one extra-class hook (UIExtraClasses), so a program links it without other users of it.

namespace GameUITests
{
class GameParticles
{
public:
    GameParticles();
    // Waits for the particle jobs and takes the module down.
    ~GameParticles();
    GameParticles(const GameParticles&) = delete;
    GameParticles& operator=(const GameParticles&) = delete;
};
} // namespace GameUITests
