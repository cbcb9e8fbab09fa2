#pragma once
// The tutorial's fixture: the signed-in captain of the first-load player fixture, a test image
// with a recording state storage and a condition whose answers the test gives, machines read from
// hand-written definitions, and the command queue left collecting (processing not started) so a
// test sees what the states queued.

#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
// Saves "symbol=state" in order and answers the saved state from its map.
class RecordingStorage final : public ScriptingObject, public Game::ITutorialStateStorage
{
    KORVO_SCRIPT_CLASS(RecordingStorage, ScriptingObject)
public:
    std::map<std::string, std::string> saved;
    std::vector<std::string> saves;

    void SetTutorialState(const String& symbol, const String& stateId) override;
    String GetTutorialState(const String& symbol) override;
};

// Fills the arrived-at-place slot while a test holds it: Poll keeps the answer for the test.
class HeldCondition final : public Game::TutorialCondition
{
    KORVO_SCRIPT_CLASS(HeldCondition, Game::TutorialCondition)
public:
    static std::vector<Answer>& Pending();
    void Poll(Answer answer) override { Pending().push_back(answer); }
};

// A machine definition: states "<symbol>_<n>" of order n entered by the enter objects, each with
// two no-op commands and the restore list [no-op, enter-state marker, no-op]; one skip command.
std::string MachineJson(const std::string& symbol, const std::vector<std::string>& enters);

class TutorialMachineWorld : public PlayerWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A machine read from its definition (not registered or initialised).
    static Ref<Game::TutorialStateMachine> Read(const std::string& json);
    // Read, registered with the manager and initialised with the storage.
    Ref<Game::TutorialStateMachine> Start(const std::string& json);
    static bool Fire(const Game::TutorialEventMap& event);
    // The captain's progress records, replaced by these (symbol, state).
    static void SetProgress(const std::vector<std::pair<std::string, std::string>>& records);
    // What the command queue holds, oldest first.
    static std::vector<Ref<Game::TutorialCommand>> Queued();
    // "<state>" of each queued command, oldest first.
    static std::vector<std::string> QueuedStates();
    // The payloads of the tutorial state analytics events waiting in the tracker's batch.
    static std::vector<Game::Json::Value> StateReports();
    static Ref<Game::TutorialStateMachine> Active();

    Ref<RecordingStorage> storage;
};
}
