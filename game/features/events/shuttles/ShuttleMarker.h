#pragma once
// A shuttle mission's marker on the sector map (waiting or returned, the launched mission's time
// left, a pulse once it returned; a tap opens or completes the mission), the short panel that plays
// the departure once, and the rewards screen of a completed mission.

#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class UIPulse;

// The rewards screen of a completion answer: the results' crew, the rewards, the success and the
// narrative; markShuttle also marks it as a shuttle's.
void ShowShuttleCompletion(const ScriptRuntime::Ref<CompleteResponse>& completion, bool markShuttle);

class ShuttleStatusMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShuttleStatusMarker, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Shuttle> shuttle;
    ScriptRuntime::Ref<ReravUveruv::GameObject> waitingMarker, returnedMarker;
    ScriptRuntime::Ref<Text::LumitextUI> timerLabel; // may be absent
    ScriptRuntime::Ref<UIPulse> pulse;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> markerButton; // with an image and a canvas group

    void Start();
    void Set(const ScriptRuntime::Ref<Shuttle>& shown);
    void ShowState(ShuttleState state);
    // Counts a launched mission down; the look changes only with the next Set.
    void Update();
    void OnClicked();
    void OpenShuttlePanel();
    void CompleteShuttle();
    void OpenShuttleBay();

private:
    void ShowTimeLeft();
};

class DeployShuttlePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DeployShuttlePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<ReravUveruv::GameObject> shuttleObject;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particles;
    ScriptRuntime::Ref<ReravUveruv::Animation> departure; // its default clip is the departure

    int32_t get_Layer() override { return kLayer; }
    void Start() {}
    void OnEnter() override;
    void StopShuttle();
    // Plays the default clip once, waits its length (scaled time) and stops.
    ScriptRuntime::IEnumeratorRef Depart();
};

void RegisterShuttleMarkerClasses(ScriptRuntime::ImageBuilder& image);
}
