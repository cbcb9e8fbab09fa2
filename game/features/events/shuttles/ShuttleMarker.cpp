#include "game/features/events/shuttles/ShuttleMarker.h"

#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/WidgetHelpers.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;
using WidgetHelpers::Alive;

void ShowShuttleCompletion(const Ref<CompleteResponse>& completion, bool markShuttle)
{
    if (!completion)
        return;
    RewardsPanel::Builder builder = RewardsPanel::Build();
    if (const Ref<Shuttles::Results> results = completion->results)
    {
        if (results->crew)
        {
            RewardsPanel::CrewArray crew;
            for (int32_t i = 0; i < results->crew->Count(); ++i)
                crew.push_back((*results->crew)[i]);
            builder.Crew(std::move(crew));
        }
        builder.Success(results->success).NarrativeText(results->narrativeText);
    }
    builder.Rewards(completion->rewards);
    if (markShuttle)
        builder.IsShuttle(true);
    builder.Show();
}

// [SECTION] Marker

void ShuttleStatusMarker::Start()
{
    const WeakRef<ShuttleStatusMarker> weak(this);
    WidgetHelpers::Wire(markerButton, [weak] {
        if (const Ref<ShuttleStatusMarker> self = weak.Lock(); Alive(self))
            self->OnClicked();
    });
}

void ShuttleStatusMarker::Set(const Ref<Shuttle>& shown)
{
    shuttle = shown;
    if (shuttle)
        ShowState(shuttle->get_State());
}

void ShuttleStatusMarker::ShowTimeLeft()
{
    if (Alive(timerLabel) && shuttle)
        timerLabel->set_text(shuttle->returnsAt.FormatSecondsFromNow());
}

void ShuttleStatusMarker::ShowState(ShuttleState state)
{
    const Ref<ReravUveruv::UI::Image> image = Alive(markerButton) ? markerButton->GetComponent<ReravUveruv::UI::Image>() : nullptr;
    const Ref<ReravUveruv::CanvasGroup> group = Alive(markerButton) ? markerButton->GetComponent<ReravUveruv::CanvasGroup>() : nullptr;
    if (Alive(markerButton))
        markerButton->set_interactable(false);
    if (Alive(image))
        image->set_raycastTarget(false);
    switch (state)
    {
    case ShuttleState::Complete:
        WidgetHelpers::Show(waitingMarker, false);
        WidgetHelpers::Show(returnedMarker, true);
        if (Alive(group))
            group->set_alpha(1.0f);
        if (Alive(pulse))
            pulse->StartPulse();
        if (Alive(markerButton))
            markerButton->set_interactable(true);
        if (Alive(image))
            image->set_raycastTarget(true);
        break;
    case ShuttleState::InProgress:
        WidgetHelpers::Show(waitingMarker, true);
        WidgetHelpers::Show(returnedMarker, false);
        if (Alive(group))
            group->set_alpha(1.0f);
        if (Alive(pulse))
            pulse->StopImmediate();
        ShowTimeLeft();
        break;
    case ShuttleState::Opened:
        WidgetHelpers::Show(waitingMarker, true);
        WidgetHelpers::Show(returnedMarker, false);
        if (Alive(group))
            group->set_alpha(0.0f);
        ShowTimeLeft();
        break;
    default:
        break;
    }
}

void ShuttleStatusMarker::Update()
{
    if (shuttle && shuttle->get_State() == ShuttleState::InProgress && shuttle->returnsAt.get_IsIncomplete())
        ShowTimeLeft();
}

void ShuttleStatusMarker::OnClicked()
{
    if (!shuttle)
        return;
    const ShuttleState state = shuttle->get_State();
    const bool timeLeft = shuttle->returnsAt.get_IsIncomplete();
    if (state == ShuttleState::Complete || (state == ShuttleState::InProgress && !timeLeft))
        CompleteShuttle();
    else if (state == ShuttleState::Opened || state == ShuttleState::InProgress)
        OpenShuttlePanel();
}

void ShuttleStatusMarker::OpenShuttlePanel()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager || !shuttle)
        return;
    if (const Ref<ShuttlePanel> panel = manager->FindPanel<ShuttlePanel>())
        panel->SetShuttle(shuttle);
    manager->GotoPanel<ShuttlePanel>();
}

void ShuttleStatusMarker::CompleteShuttle()
{
    if (shuttle)
        shuttle->Complete(CompletionHandler::From([](Ref<CompleteResponse> completion) { ShowShuttleCompletion(completion, false); }));
}

void ShuttleStatusMarker::OpenShuttleBay()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<ShuttleBayPanel>();
}

// [SECTION] Deploy panel

void DeployShuttlePanel::OnEnter()
{
    UIPanel::OnEnter();
    if (get_isActiveAndEnabled())
        StartCoroutine(Depart());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DeployShuttlePanel::Depart()
{
    WidgetHelpers::Show(shuttleObject, true);
    if (Alive(particles))
        particles->Play();
    float length = 0.0f;
    if (Alive(departure))
        if (const Ref<ReravUveruv::AnimationClip> clip = departure->get_clip())
        {
            departure->Play(clip->get_name());
            length = clip->get_length();
        }
    co_yield Yielders::Seconds(length);
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        StopShuttle();
}

void DeployShuttlePanel::StopShuttle()
{
    if (Alive(particles))
        particles->Stop();
    if (get_Entered())
        Close();
}

void RegisterShuttleMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShuttleStatusMarker>("", "ShuttleStatusMarker")
        .Messages()
        .Field("waitingMarker", &ShuttleStatusMarker::waitingMarker)
        .Field("returnedMarker", &ShuttleStatusMarker::returnedMarker)
        .Field("timerLabel", &ShuttleStatusMarker::timerLabel)
        .Field("pulse", &ShuttleStatusMarker::pulse)
        .Field("markerButton", &ShuttleStatusMarker::markerButton);
    image.Class<DeployShuttlePanel>("", "DeployShuttlePanel")
        .Messages()
        .Field("shuttleObject", &DeployShuttlePanel::shuttleObject)
        .Field("particles", &DeployShuttlePanel::particles)
        .Field("departure", &DeployShuttlePanel::departure);
}
}
