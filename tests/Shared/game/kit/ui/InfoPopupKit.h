#pragma once
// The item info popup of its screen builder for the tests of what opens it, and what it shows in
// one line: "closed", else the groups shown with their headline, in the popup's order, e.g.
// "item:Visor", "crew:Ensign", "message:Info", "loot:3", "ship:Cutter".

#include "game/features/items/results/ItemInfoPopup.h"
#include "game/ui/screens/ResultScreens.h"

#include <string>

namespace GameTests
{
class InfoPopupProbe
{
public:
    InfoPopupProbe();
    std::string Shown() const;
    void Close() const;

    Game::Screens::BuiltScreen screen;
    ScriptRuntime::Ref<Game::ItemInfoPopup> popup;
};
} // namespace GameTests
