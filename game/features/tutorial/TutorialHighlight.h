#pragma once
// A marker on a tutorial target: hidden on Start, shown with its pulse. In the tutorial's core
// library, so a screen below the tutorial's own screens (the location panel) can hide its marker.

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class UIPulse;

class TutorialHighlight final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialHighlight, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<UIPulse> pulse;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;

    void Start();
    void Show();
    void Hide();

private:
    bool m_Shown = false;
};
} // namespace Game
