#pragma once
// The page objects on the game side's rig: panels of the game's classes registered with the UI
// manager as fixtures, plain fixture buttons, and the clicks logged so far.
//
//   FieldPanel<P>(name)  a panel on an inactive object: none of its own behaviour runs, and its
//                        controls are fields that may point anywhere
//   ShownPanel<P>(name)  a panel on an active object that woke with no children (so it keeps the
//                        ones a test adds afterwards)

#include "tests/Shared/game/automation/GameSideRig.h"

#include "game/ui/framework/UIMgr.h"

#include <string>
#include <vector>

namespace DriverTests
{
class PageSideRig : public GameSideRig
{
protected:
    template <class P>
    Ref<P> FieldPanel(const char* name)
    {
        const GameObjectRef object = Rect(name);
        object->SetActive(false);
        const Ref<P> panel = object->AddComponent<P>();
        Game::UIMgr::get_Instance()->Register(panel);
        return panel;
    }
    template <class P>
    Ref<P> ShownPanel(const char* name)
    {
        const Ref<P> panel = Rect(name)->AddComponent<P>();
        Seconds(1);
        return panel;
    }
    // A fixture button under the canvas: its Button component.
    Ref<ReravUveruv::UI::Button> UIButton(const char* name) { return Button(name, canvas)->GetComponent<ReravUveruv::UI::Button>(); }
    // The click events logged, without their times.
    static std::vector<std::string> Clicks()
    {
        std::vector<std::string> clicks;
        for (const std::string& entry : EventsStarting("click:"))
            clicks.push_back(entry.substr(0, entry.find('@')));
        return clicks;
    }
};
} // namespace DriverTests
