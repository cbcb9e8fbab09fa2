#include "game/core/assets/LoadingBarPanel.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct BarState
{
    ScriptRuntime::WeakRef<LoadingBarPanel> instance;
    std::vector<Ref<LoadingTask>> tasks;
};
BarState& Bar()
{
    static BarState s_Bar;
    return s_Bar;
}
[[maybe_unused]] const bool s_BarReset = (ScriptRuntime::RegisterResetHook("LoadingBarPanel", [] { Bar() = BarState(); }), true);

String Localized(const String& text, bool localize)
{
    String found;
    if (localize && LanguageManager::get_instance()->TryGetValue(text, found))
        return found;
    return text;
}

bool Alive(const ScriptingObject* object)
{
    const auto* engineObject = static_cast<const ReravUveruv::Object*>(object);
    return engineObject && ReravUveruv::Object::IsNativeObjectAlive(engineObject);
}
}

Ref<LoadingBarPanel> LoadingBarPanel::get_instance()
{
    const Ref<LoadingBarPanel> panel = Bar().instance.Lock();
    return panel && Alive(panel.Get()) ? panel : nullptr;
}

void LoadingBarPanel::Awake() { Bar().instance = ScriptRuntime::WeakRef<LoadingBarPanel>(this); }

void LoadingBarPanel::Start()
{
    const ScriptRuntime::WeakRef<LoadingBarPanel> self(this);
    if (const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance())
        manager->onBundleFailed += AssetBundleManager::ResultEvent::From([self](String bundle, String error) {
            if (const Ref<LoadingBarPanel> panel = self.Lock(); panel && Alive(panel.Get()))
                panel->OnBundleFailed(bundle, error);
        });
    if (errorLabel)
        errorLabel->set_text(String(""));
}

void LoadingBarPanel::OnDestroy()
{
    if (barGroup)
        Tween::Tweens::Kill(barGroup.Get());
}

void LoadingBarPanel::OnBundleFailed(String bundle, String error)
{
    if (errorLabel)
        errorLabel->set_text(String(bundle.ToUTF8() + Protocol::Assets::kLoadingErrorSeparator + error.ToUTF8()));
}

void LoadingBarPanel::Refresh()
{
    if (const Ref<LoadingBarPanel> panel = get_instance())
        panel->UpdateDisplay();
}

void LoadingBarPanel::UpdateDisplay()
{
    const std::vector<Ref<LoadingTask>>& tasks = Bar().tasks;
    if (tasks.empty())
    {
        const bool hasHeader = headerLabel && !headerLabel->get_text().IsEmpty();
        if (shown && !hasHeader)
        {
            shown = false;
            if (barGroup)
            {
                Tween::Tweens::Kill(barGroup.Get());
                const Ref<ReravUveruv::CanvasGroup> group = barGroup;
                Tween::Tweens::Fade(barGroup, 0.0f, Protocol::Assets::kLoadingBarFadeSeconds)->OnComplete([group] {
                    UIExtensions::SetVisible(group, false);
                });
            }
            if (pulse)
                pulse->StopPulse(false);
        }
        return;
    }
    if (!shown)
    {
        if (barGroup)
        {
            Tween::Tweens::Kill(barGroup.Get());
            const Ref<ReravUveruv::CanvasGroup> group = barGroup;
            Tween::Tweens::Fade(barGroup, 1.0f, Protocol::Assets::kLoadingBarFadeSeconds)
                ->SetDelay(Protocol::Assets::kLoadingBarFadeInDelay)
                .OnComplete([group] { UIExtensions::SetVisible(group, true); });
        }
        shown = true;
    }
    const Ref<LoadingTask> task = tasks.back();
    if (taskLabel)
        taskLabel->set_text(task->displayText);
    if (progressGroup)
        progressGroup->set_alpha(task->showProgress ? 1.0f : 0.0f);
    if (progressSlider)
        progressSlider->set_value(task->progress);
    if (task->showProgress && pulse)
        pulse->StartPulse();
}

void LoadingBarPanel::StartTask(String taskName, String display, bool showProgress, bool localize)
{
    const Ref<LoadingTask> task = ScriptRuntime::New<LoadingTask>();
    task->taskName = taskName;
    task->displayText = Localized(display, localize);
    task->showProgress = showProgress;
    Bar().tasks.push_back(task);
    Refresh();
}

void LoadingBarPanel::EndTask(String taskName)
{
    std::vector<Ref<LoadingTask>>& tasks = Bar().tasks;
    for (auto it = tasks.begin(); it != tasks.end(); ++it)
        if ((*it)->taskName == taskName)
        {
            tasks.erase(it);
            Refresh();
            return;
        }
}

Ref<LoadingTask> LoadingBarPanel::FindTask(String taskName)
{
    for (const Ref<LoadingTask>& task : Bar().tasks)
        if (task->taskName == taskName)
            return task;
    return nullptr;
}

bool LoadingBarPanel::HasTask(String taskName) { return bool(FindTask(taskName)); }
int32_t LoadingBarPanel::TaskCount() { return int32_t(Bar().tasks.size()); }

void LoadingBarPanel::SetTaskProgress(String taskName, float value)
{
    if (const Ref<LoadingTask> task = FindTask(taskName))
    {
        task->progress = value;
        Refresh();
    }
}

void LoadingBarPanel::SetTaskDisplay(String taskName, String text, bool localize)
{
    if (const Ref<LoadingTask> task = FindTask(taskName))
    {
        task->displayText = Localized(text, localize);
        Refresh();
    }
}

void LoadingBarPanel::SetHeader(String text)
{
    const Ref<LoadingBarPanel> panel = get_instance();
    if (!panel)
        return;
    if (panel->headerLabel)
        panel->headerLabel->set_text(text);
    panel->UpdateDisplay();
}

void RegisterLoadingBarClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LoadingTask>("", "LoadingTask")
        .Field("taskName", &LoadingTask::taskName)
        .Field("displayText", &LoadingTask::displayText)
        .Field("showProgress", &LoadingTask::showProgress)
        .Field("progress", &LoadingTask::progress);
    image.Class<LoadingBarPanel>("", "LoadingBarPanel")
        .Messages()
        .Field("barGroup", &LoadingBarPanel::barGroup)
        .Field("taskLabel", &LoadingBarPanel::taskLabel)
        .Field("errorLabel", &LoadingBarPanel::errorLabel)
        .Field("progressSlider", &LoadingBarPanel::progressSlider)
        .Field("progressGroup", &LoadingBarPanel::progressGroup)
        .Field("headerLabel", &LoadingBarPanel::headerLabel)
        .Field("pulse", &LoadingBarPanel::pulse)
        .Field("shown", &LoadingBarPanel::shown);
}
}
