#pragma once
// The tutorial tests' commands: a probe that records its runs and completes when the test says
// (or at once), and a targeted probe that records the objects its action reached. Both are made
// by their type texts too, for command batches.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialManager.h"

#include <string>
#include <vector>

namespace GameTests
{
class ProbeCommand final : public Game::TutorialCommand
{
    KORVO_SCRIPT_CLASS(ProbeCommand, Game::TutorialCommand)
public:
    static constexpr char kType[] = "ProbeCommand";
    static constexpr char kNameKey[] = "name";

    ScriptRuntime::String name;
    bool immediate = false;
    bool completeAtOnce = false;
    int executed = 0;
    int interrupts = 0;
    Done done;
    // Every probe's runs, by name, in order (class-wide; cleared by the fixture).
    static std::vector<std::string>& Runs();

    static ScriptRuntime::Ref<ProbeCommand> Make(const std::string& name, const std::string& tutorial = "", bool immediate = false);
    void Execute(Done onComplete) override;
    void Serialize(Game::IStreamSerializer& stream) override;
    bool SupportsImmediateExecution() override { return immediate; }
    void CheckInterrupt() override { ++interrupts; }
    void Complete() { done(); }
};

class ProbeTargetCommand final : public Game::UITargetedCommand
{
    KORVO_SCRIPT_CLASS(ProbeTargetCommand, Game::UITargetedCommand)
public:
    static constexpr char kType[] = "ProbeTargetCommand";
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> reached;
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override { reached.push_back(object); }
};

// Registers the probes' classes and type texts (once per process for the classes).
void RegisterProbeCommands();

class TutorialWorld : public GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;
    static ScriptRuntime::Ref<Game::TutorialManager> Manager() { return Game::TutorialManager::get_instance(); }
    // The names of the queued commands, head first.
    static std::vector<std::string> QueuedNames();
    // How many queue-emptied events the state machines were handed.
    static int QueueEmptiedEvents();
};
}
