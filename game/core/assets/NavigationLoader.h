#pragma once
// NavigationLoader: takes a signed-in player into the game. It loads the four UI scenes from their
// bundles one after another under the loading bar's task, then the map scene of the captain's
// location and the ship, changing the bar's header at each step, and raises `loaded`. The bundle
// manager's polling budget is lifted while the player waits and restored afterwards.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class DENotification;
class UIPanel;
class UIPanelQueue;
using NotificationList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DENotification>>>;

// One UI bundle: its scene's name (the bundle is the name in lower case) and its fixed entries.
class SubScene final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SubScene, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> entries;
    ScriptRuntime::String name;

    static ScriptRuntime::Ref<SubScene> New(ScriptRuntime::String name, ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> entries);
    ScriptRuntime::String BundleName() const;
};

class NavigationLoader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NavigationLoader, ReravUveruv::ViroZizuvadez)
public:
    bool loaded = false;
    ScriptRuntime::Ref<UIPanelQueue> loginQueue;
    int32_t loadedFiles = 0;
    int32_t totalFiles = 0;

    // The UI bundles in load order.
    static ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<SubScene>>> GetScenes();

    void Start();
    ScriptRuntime::IEnumeratorRef Load();
    ScriptRuntime::IEnumeratorRef LoadUIFromBundle();
    ScriptRuntime::IEnumeratorRef EnterGame();
    void UpdateProgress(ScriptRuntime::String name, ScriptRuntime::String error);

    void Awake();
    // Fades in from black, builds the login queue and starts it.
    void OnLoadingComplete(NotificationList notifications);
    // The message of the day, packs, stimpack notice, events intro, special offer, then either the
    // conflict in progress (which ends the queue) or one launching notification.
    void BuildLoginQueue(NotificationList notifications);
    // At most one entry, for the first kind any notification matches (A > B > C/D > E).
    void ProcessNotificationPanelOpeners(NotificationList notifications);
    // Opens the sector map moved to the notification's point over 1 s (without a usable point:
    // opened where it is, with a warning).
    static ScriptRuntime::Ref<UIPanel> ShuttlePanelOpener(ScriptRuntime::Ref<DENotification> notification);
    // The purchase results panel showing the captain's unopened packs.
    static ScriptRuntime::Ref<UIPanel> OpenPacksOpener();
    // A toast with the stimpack notice; none.
    static ScriptRuntime::Ref<UIPanel> StimpackNotificationOpener();

private:
    bool Alive() const;
};

void RegisterNavigationLoaderClasses(ScriptRuntime::ImageBuilder& image);
}
