#pragma once
// Panels opened one after the other in the signed-in game on the road, as a player opens them:
// once the game is entered, one step a kStepFrames frames (a panel has entered by then), each
// checking the panel the previous step opened and opening the next; after the last the player is
// asked to quit. Call Frame from the player loop's frame callback.
//
//     PanelStepsRun run;
//     run.Frame(frame, Steps()); // in the frame callback

#include "tests/Shared/game/scenarios/RoadEntry.h"

#include "Runtime/Interfaces/IPlatformServices.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
struct PanelStepsRun
{
    static constexpr int kStepFrames = 90;

    RoadEntry entry;
    int nextStepFrame = -1;
    size_t step = 0;
    bool done = false;
    std::vector<std::string> panelsShown;
    // Every look-up that did not answer, with the raised error's type.
    std::vector<std::string> missing;

    void Frame(int frame, const std::vector<std::function<void()>>& steps)
    {
        if (!entry.Step(frame) || done)
            return;
        if (nextStepFrame < 0)
            nextStepFrame = entry.enteredFrame + kStepFrames;
        if (frame < nextStepFrame)
            return;
        steps[step]();
        nextStepFrame = frame + kStepFrames;
        if (++step == steps.size())
        {
            done = true;
            GetPlatformServices().SetQuitFlag(true);
        }
    }
    // Notes the page's panel as shown when it has entered.
    template <class Page>
    void Shown(const char* name)
    {
        if (const auto panel = Page::get_primary(); panel && panel->get_Entered())
            panelsShown.push_back(name);
    }
    // Whether the member answers; a raised script error counts as no answer.
    void Finds(const std::string& member, const std::function<bool()>& answer)
    {
        std::string error;
        bool found = false;
        try
        {
            found = answer();
        }
        catch (const ScriptRuntime::ThrownScriptException& raised)
        {
            error = " (" + raised.GetTypeName() + ")";
        }
        if (!found)
            missing.push_back(member + error);
    }
    static void Press(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button)
    {
        if (button)
            button->Press();
    }
};
}
