#include "game/ui/screens/StartupScreens.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/Map.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

namespace Game::Screens
{
using ReravUveruv::Vector2;

namespace
{
Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style)
{
    return NewLabel(name, parent, "", style)->GetComponent<Text::LumitextUI>();
}
}

BuiltScreen BuildFirstScene(const ScreenStyle& style)
{
    BuiltScreen screen;
    // The restart destroys this object, so the reloaded scene's start-up component takes over.
    screen.root = ReravUveruv::GameObject::New(ScriptRuntime::String(Protocol::Startup::kPersistentObjectName));
    screen.root->AddComponent<GameInit>();
    const Ref<ReravUveruv::GameObject> loader = ReravUveruv::GameObject::New(ScriptRuntime::String("LoadLoginScene"));
    loader->AddComponent<LoadLoginScene>();

    const Ref<ReravUveruv::GameObject> canvas = NewCanvas("Loading", ReravUveruv::RenderMode::ScreenSpaceOverlay, 100);
    const Ref<ReravUveruv::GameObject> bar = NewPanel("LoadingBar", canvas);
    Place(bar, Vector2(0.5f, 0.0f), Vector2(0, 60), Vector2(300, 80));
    const Ref<LoadingBarPanel> panel = bar->AddComponent<LoadingBarPanel>();
    panel->barGroup = AddCanvasGroup(bar);
    UIExtensions::SetVisible(panel->barGroup, false); // hidden until a task starts
    const Ref<ReravUveruv::GameObject> progress = NewPanel("Progress", bar);
    panel->progressGroup = AddCanvasGroup(progress);
    panel->progressSlider = progress->AddComponent<ReravUveruv::UI::Slider>();
    panel->taskLabel = Label("Task", bar, style);
    panel->errorLabel = Label("Error", bar, style);
    panel->headerLabel = Label("Header", bar, style);

    const Ref<ReravUveruv::GameObject> wait = NewPanel("Wait", canvas);
    const Ref<ReravUveruv::GameObject> prefabObject = NewPanel("Prefab", wait);
    const Ref<LoadingServerPrefab> prefab = prefabObject->AddComponent<LoadingServerPrefab>();
    prefab->label = Label("Label", prefabObject, style);
    prefab->bars = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(size_t(kWaitOverlayBars));
    for (size_t i = 0; i < size_t(kWaitOverlayBars); ++i)
    {
        const Ref<ReravUveruv::GameObject> step = NewPanel("Bar", prefabObject);
        Place(step, Vector2(0.5f, 0.5f), Vector2(-50.0f + 20.0f * float(i), 0), Vector2(12, 30));
        (*prefab->bars)[i] = step->AddComponent<ReravUveruv::UI::Image>();
    }
    wait->AddComponent<LoadingServerPanel>()->prefab = prefab;

    screen.named = {{"LoadLoginScene", loader}, {"Loading", canvas}, {"LoadingBar", bar}, {"Wait", wait}, {"EventSystem", NewEventSystem()}};
    return screen;
}

BuiltScreen BuildLoginScene(const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Login", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const Ref<ReravUveruv::GameObject> title = NewLabel("Title", screen.root, "Korvo", style);
    Place(title, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(240, 40));
    screen.named = {{"Title", title}};
    return screen;
}

BuiltScreen BuildUIScene(const char* sceneName)
{
    BuiltScreen screen;
    screen.root = NewCanvas(sceneName, ReravUveruv::RenderMode::ScreenSpaceOverlay);
    return screen;
}

BuiltScreen BuildMapScene()
{
    BuiltScreen screen;
    screen.root = ReravUveruv::GameObject::New(ScriptRuntime::String("World"));
    screen.root->AddComponent<SpaceWorld>();
    const Ref<ReravUveruv::GameObject> camera = ReravUveruv::GameObject::New(ScriptRuntime::String("Map Camera"));
    camera->AddComponent<ReravUveruv::Camera>();
    screen.named = {{"Map Camera", camera}};
    return screen;
}
} // namespace Game::Screens
