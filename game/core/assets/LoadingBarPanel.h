#pragma once
// The one loading bar of the game. Code anywhere starts named tasks, moves their progress and
// changes their text; the bar shows the most recently started task, fades in (0.3 s after 0.1 s)
// when the first task starts and out (0.3 s) when the last ends, unless a header is set. Tasks
// live class-wide, so they outlive the panel; a panel that wakes later shows them at the next
// change. The error label keeps the last bundle failure.

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "ReravUveruv.UI/Slider.h"

namespace Game
{
class LoadingTask final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LoadingTask, ScriptingObject)
public:
    ScriptRuntime::String taskName;
    ScriptRuntime::String displayText;
    bool showProgress = false;
    float progress = 0.0f;
};

class LoadingBarPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoadingBarPanel, ReravUveruv::ViroZizuvadez)
public:
    using String = ScriptRuntime::String;
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    Ref<ReravUveruv::CanvasGroup> barGroup;
    Ref<Text::LumitextUI> taskLabel;
    Ref<Text::LumitextUI> errorLabel;
    Ref<ReravUveruv::UI::Slider> progressSlider;
    Ref<ReravUveruv::CanvasGroup> progressGroup;
    Ref<Text::LumitextUI> headerLabel;
    Ref<UIPulse> pulse;
    bool shown = false;

    void Awake();
    void Start();
    void OnDestroy();

    static void StartTask(String taskName, String display, bool showProgress, bool localize);
    static void EndTask(String taskName);
    static bool HasTask(String taskName);
    static Ref<LoadingTask> FindTask(String taskName);
    static void SetTaskProgress(String taskName, float value);
    static void SetTaskDisplay(String taskName, String text, bool localize);
    static void SetHeader(String text);
    // The panel that woke last, or none.
    static Ref<LoadingBarPanel> get_instance();
    static int32_t TaskCount();

private:
    void UpdateDisplay();
    void OnBundleFailed(String bundle, String error);
    static void Refresh();
};

void RegisterLoadingBarClasses(ScriptRuntime::ImageBuilder& image);
}
