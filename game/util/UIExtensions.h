#pragma once
// Extensions of the UI classes.

#include "Runtime/ScriptApi/Canvas.h"

namespace Game
{
class UIExtensions
{
public:
    // Shown: alpha 1, interactable, blocking raycasts; hidden: alpha 0 and neither. A null group is
    // left alone.
    static void SetVisible(const ScriptRuntime::Ref<ReravUveruv::CanvasGroup>& group, bool visible);
};
}
