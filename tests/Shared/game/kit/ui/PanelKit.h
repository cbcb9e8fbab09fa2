#pragma once
// The panel test kit over the UI harness and the game world:
//
//   IsShown(panel)          what a player sees: entered, active and shown, its canvas (if any)
//                           enabled and its canvas group's alpha above 0
//   IsInteractable(object)  what a tap can reach: the object's selectable (if any) interactable and
//                           every canvas group from the object up to the root (or the first that
//                           ignores its parents) interactable
//   LayerSlots()            the class name of the panel in each of the manager's 16 layer slots
//                           ("" for an empty slot)
//
// The standard panels themselves come from their builders (game/ui/screens/StandardPanels.h), and
// a panel that instantiates its prefab finds it in a ResourceRegistry (GameTestKit.h).

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <string>
#include <vector>

namespace Game
{
class UIReactionRoot;
}

namespace GameTests
{
bool IsShown(const ScriptRuntime::Ref<Game::UIReactionRoot>& panel);
bool IsInteractable(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object);
std::vector<std::string> LayerSlots();
} // namespace GameTests
