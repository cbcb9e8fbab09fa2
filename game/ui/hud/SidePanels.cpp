#include "game/ui/hud/SidePanels.h"

#include "game/features/ships/ShipsPanels.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void CreditsPanel::Start()
{
    if (!closeButton)
        return;
    const ScriptRuntime::WeakRef<CreditsPanel> weak(this);
    closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<CreditsPanel> self = weak.Lock())
            self->Close();
    }));
}

void CinematicBarsPanel::OnEnter()
{
    if (fastForwardButton)
    {
        // Without a ship the button shows, as in normal space.
        const Ref<SpaceShip> ship = SpaceShip::get_exists() ? SpaceShip::get_instance() : nullptr;
        const bool travelling = ship && (ship->get_inSubspaceTravel() || ship->get_inWarp());
        fastForwardButton->get_gameObject()->SetActive(!travelling);
    }
    if (SpaceCamera::get_exists())
    {
        SpaceCamera::get_instance()->StopCoroutine(String(SpaceCamera::kLetterboxCoroutine));
        StartCoroutine(SpaceCamera::LetterboxCameraWithDelay(kLetterboxSize, kLetterboxDelay));
    }
}

void CinematicBarsPanel::OnExit()
{
    StopPulse();
    if (SpaceCamera::get_exists())
    {
        const Ref<SpaceCamera> camera = SpaceCamera::get_instance();
        camera->StopCoroutine(String(SpaceCamera::kLetterboxCoroutine));
        camera->LetterboxCamera(0);
    }
}

void CinematicBarsPanel::OnHide() { StopPulse(); }
void CinematicBarsPanel::OnDeactivate() { StopPulse(); }

void CinematicBarsPanel::StopPulse()
{
    if (fastForwardButton)
        fastForwardButton->StopPulse();
}

void RegisterSidePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CreditsPanel>("", "CreditsPanel").Field("closeButton", &CreditsPanel::closeButton).Method<&CreditsPanel::Start>("Start");
    image.Class<CinematicBarsPanel>("", "CinematicBarsPanel").Field("fastForwardButton", &CinematicBarsPanel::fastForwardButton);
}
}
