// The admin commands that open and close the on-screen debug displays: the hierarchy browser and
// the tutorial-queue overlay.
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/DebugOverlays.h"
#include "game/debug/displays/HierarchyDebugger.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

String TolvariCommands::Inspector(const ConsoleArguments&)
{
    if (HierarchyDebugger::get_exists())
    {
        ReravUveruv::Object::DestroyImmediate(HierarchyDebugger::get_instance()->get_gameObject());
        return String("");
    }
    ReravUveruv::GameObject::New(String(Protocol::DebugDisplays::Hierarchy::kObjectName))->AddComponent<HierarchyDebugger>();
    return String("");
}

String TolvariCommands::TutorialDebug(const ConsoleArguments&)
{
    DebugDisplay::ToggleTutorialQueueInfo();
    return String("");
}
}
