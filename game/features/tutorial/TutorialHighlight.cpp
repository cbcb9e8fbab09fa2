#include "game/features/tutorial/TutorialHighlight.h"

#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"

namespace Game
{
void TutorialHighlight::Start()
{
    // A marker shown before its first frame (its target registered on Awake) stays shown.
    if (!m_Shown && IsLiveObject(canvasGroup.Get()))
        canvasGroup->set_alpha(0.0f);
}

void TutorialHighlight::Show()
{
    m_Shown = true;
    if (IsLiveObject(canvasGroup.Get()))
        canvasGroup->set_alpha(1.0f);
    if (IsLiveObject(pulse.Get()))
        pulse->StartPulse();
}

void TutorialHighlight::Hide()
{
    m_Shown = false;
    if (IsLiveObject(canvasGroup.Get()))
        canvasGroup->set_alpha(0.0f);
    if (IsLiveObject(pulse.Get()))
        pulse->StopPulse(false);
}
} // namespace Game
