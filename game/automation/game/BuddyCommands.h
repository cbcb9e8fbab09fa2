#pragma once
// BuddyCommands: the secondary buddy's table of preparation commands that the primary asks for
// before an action test. Each request runs a coroutine made for it, so a command asked for twice
// runs twice.

#include "game/automation/framework/BuddyHandler.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class BuddyCommands : public ReravUveruv::ViroZizuvadez, public IBuddyCommandTable
{
    KORVO_SCRIPT_CLASS(BuddyCommands, ReravUveruv::ViroZizuvadez)
public:
    using Maker = std::function<ReravUveruv::IEnumeratorRef()>;

    void Start() { SetCommands(); }
    // Appends the table's entries.
    void SetCommands();
    ReravUveruv::IEnumeratorRef HandleCommand(std::vector<std::string> names) override;
    // Fills the table when it is empty, then runs the first entry of the name; an unknown name
    // does nothing.
    ReravUveruv::IEnumeratorRef HandleCommand(std::string name);
    // Leaves the fleet the player is in; BuddyCommandFailure names the command when it could not.
    ReravUveruv::IEnumeratorRef LeaveAnyEnrolledFleet();

    const std::vector<std::pair<std::string, Maker>>& get_Commands() const { return m_Commands; }

private:
    std::vector<std::pair<std::string, Maker>> m_Commands;
};

void RegisterBuddyCommandsClasses(ScriptRuntime::ImageBuilder& image);
}
