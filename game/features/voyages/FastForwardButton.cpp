#include "game/features/voyages/FastForwardButton.h"

#include "game/core/protocol/VoyageProtocol.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Texts = Protocol::VoyageScreen;

void FastForwardButton::Start()
{
    if (!ToggleButton)
        return;
    const ScriptRuntime::WeakRef<FastForwardButton> weak(this);
    ToggleButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const ScriptRuntime::Ref<FastForwardButton> self = weak.Lock())
            self->Toggle();
    }));
}

void FastForwardButton::Toggle()
{
    if (ReravUveruv::Time::get_timeScale() > kNormalLimit)
    {
        StopPulse();
        return;
    }
    SetLabel(Texts::kFastForwardLabel);
    ReravUveruv::Time::set_timeScale(kFastScale);
    if (Pulse)
        Pulse->StartPulse();
    Raise(true);
}

void FastForwardButton::StopPulse()
{
    SetLabel(Texts::kNormalSpeedLabel);
    ReravUveruv::Time::set_timeScale(kNormalScale);
    if (Pulse)
        Pulse->StopPulse(true);
    Raise(false);
}

void FastForwardButton::SetLabel(const char* text)
{
    if (SpeedLabel)
        SpeedLabel->set_text(ScriptRuntime::String(text));
}

void FastForwardButton::Raise(bool fast)
{
    // A listener may remove itself; the copy keeps the list being raised.
    const FastForwardHandler listeners = OnFastForward;
    listeners(fast);
}

void RegisterFastForwardButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FastForwardButton>("", "FastForwardButton")
        .Field("SpeedLabel", &FastForwardButton::SpeedLabel)
        .Field("ToggleButton", &FastForwardButton::ToggleButton)
        .Field("Pulse", &FastForwardButton::Pulse)
        .Method<&FastForwardButton::Start>("Start");
}
}
