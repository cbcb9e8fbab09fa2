// UIMgr's layers, masks, lock, escape and queries, and the entered, active and shown states of the
// panels and reaction roots.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/presentation/Presentation.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "game/ui/screens/ScreenParts.h"
#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::vector<std::string> g_PanelCalls;

#define KORVO_TEST_PANEL(Name, Layer)                                                          \
    class Name : public UIPanel                                                                \
    {                                                                                          \
        KORVO_SCRIPT_CLASS(Name, UIPanel)                                                      \
    public:                                                                                    \
        int32_t get_Layer() override { return Layer; }                                         \
        void OnEnter() override { g_PanelCalls.push_back(#Name ".enter"); }                         \
        void OnExit() override { g_PanelCalls.push_back(#Name ".exit"); }                           \
        void OnActivate() override { g_PanelCalls.push_back(#Name ".activate"); }                   \
        void OnDeactivate() override { g_PanelCalls.push_back(#Name ".deactivate"); }               \
        void OnShow() override { g_PanelCalls.push_back(#Name ".show"); }                           \
        void OnHide() override { g_PanelCalls.push_back(#Name ".hide"); }                           \
    };
KORVO_TEST_PANEL(Hideable0, 0)
KORVO_TEST_PANEL(Map1, 1)
KORVO_TEST_PANEL(Hud2, 2)
KORVO_TEST_PANEL(Top3, 3)
KORVO_TEST_PANEL(Side4, 4)
KORVO_TEST_PANEL(Empty5, 5)
KORVO_TEST_PANEL(Screen6, 6)
KORVO_TEST_PANEL(OtherScreen6, 6)
KORVO_TEST_PANEL(Popup8, 8)
KORVO_TEST_PANEL(Info9, 9)
KORVO_TEST_PANEL(Error15, 15)
KORVO_TEST_PANEL(Beside9, 9)
KORVO_TEST_PANEL(Outside16, 16)
#undef KORVO_TEST_PANEL

void RegisterManagerPanels(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Hideable0>("", "Hideable0");
    image.Class<Map1>("", "Map1");
    image.Class<Hud2>("", "Hud2");
    image.Class<Top3>("", "Top3");
    image.Class<Side4>("", "Side4");
    image.Class<Empty5>("", "Empty5");
    image.Class<Screen6>("", "Screen6");
    image.Class<OtherScreen6>("", "OtherScreen6");
    image.Class<Popup8>("", "Popup8");
    image.Class<Info9>("", "Info9");
    image.Class<Error15>("", "Error15");
    image.Class<Beside9>("", "Beside9");
    image.Class<Outside16>("", "Outside16");
}

class PanelManagerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("PanelManagerTestPanels.dll"))
            ScriptRuntime::RegisterImage("PanelManagerTestPanels.dll", &RegisterManagerPanels);
        g_PanelCalls.clear();
        manager = UIMgr::get_Instance();
    }
    void TearDown() override
    {
        manager = nullptr;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            EXPECT_NE(int(entry.type), 0) << "unexpected error: " << entry.message;
        GameUITest::TearDown();
    }
    template <class T>
    Ref<T> Panel(bool exclusive = true)
    {
        Ref<T> panel = MakePanel<T>(std::string(ScriptRuntime::ClassOf<T>()->name).c_str());
        panel->ExclusiveToLayer = exclusive;
        return panel;
    }
    Ref<ReravUveruv::GameObject> MakeInactive(const char* name)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect(name);
        host->SetActive(false);
        return host;
    }
    static bool Interactive(const Ref<UIPanel>& panel) { return IsInteractable(panel->get_gameObject()); }
    Ref<UIMgr> manager;
    // Takes the first logged line of the type (0 error, 2 warning) holding the text.
    static bool Logged(int type, const std::string& text)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        for (auto at = entries.begin(); at != entries.end(); ++at)
            if (int(at->type) == type && at->message.find(text) != std::string::npos)
            {
                entries.erase(at);
                return true;
            }
        return false;
    }
    static void ForgetLog() { UILibraryTests::RecordingLogHandler::Entries().clear(); }
};

// [SECTION] The mask table
TEST_F(PanelManagerTest, TheMaskTableHidesAndBlocksAsDeclared)
{
    for (int32_t layer = 0; layer < UIMgr::LayerCount; ++layer)
    {
        int32_t hidden = 0;
        bool blocks = false;
        switch (layer)
        {
        case 4: hidden = 11; break;
        case 6: hidden = 31, blocks = true; break;
        case 7: hidden = 95, blocks = true; break;
        case 8: case 15: hidden = 4, blocks = true; break;
        default: break;
        }
        EXPECT_EQ(UIMgr::kMasks[size_t(layer)].hiddenLayers, hidden) << layer;
        EXPECT_EQ(UIMgr::kMasks[size_t(layer)].blocksBelow, blocks) << layer;
    }
}

// [SECTION] Layers, lock and escape
TEST_F(PanelManagerTest, AScreenHidesAndBlocksTheLayersBelowAndAPopupBlocksTheScreen)
{
    const auto hideable = Panel<Hideable0>();
    const auto hud = Panel<Hud2>();
    const auto side = Panel<Side4>();
    const auto empty = Panel<Empty5>();
    const auto screen = Panel<Screen6>();
    const auto popup = Panel<Popup8>();
    manager->GotoPanel<Hideable0>();
    manager->GotoPanel<Hud2>();
    manager->GotoPanel<Side4>();
    manager->GotoPanel<Empty5>();
    manager->GotoPanel<Screen6>();
    for (const Ref<UIPanel>& below : {Ref<UIPanel>(hideable.Get()), Ref<UIPanel>(hud.Get()), Ref<UIPanel>(side.Get()), Ref<UIPanel>(empty.Get())})
        EXPECT_FALSE(below->get_Active()) << below->get_gameObject()->get_name().ToUTF8();
    EXPECT_FALSE(hideable->get_Shown());
    EXPECT_FALSE(hud->get_Shown());
    EXPECT_FALSE(side->get_Shown());
    EXPECT_TRUE(empty->get_Shown()) << "layer 5 is not in the mask";
    EXPECT_TRUE(screen->get_Active() && screen->get_Shown());
    EXPECT_TRUE(manager->get_isCoveringWorld());

    manager->GotoPanel<Popup8>();
    EXPECT_FALSE(screen->get_Active());
    EXPECT_TRUE(screen->get_Shown());
    EXPECT_FALSE(Interactive(screen));
    EXPECT_TRUE(popup->get_Active() && Interactive(popup));
    EXPECT_TRUE(empty->get_Shown()) << "the popup hides nothing more";

    manager->CloseLayer(6);
    EXPECT_TRUE(side->get_Shown());
    EXPECT_FALSE(hud->get_Shown()) << "the popup alone hides the HUD";
    EXPECT_FALSE(side->get_Active());
    EXPECT_TRUE(manager->IsWorldBlocked());
}

TEST_F(PanelManagerTest, TheEdgeCasesOfTheStack)
{
    const auto hideable = Panel<Hideable0>();
    const auto map = Panel<Map1>();
    const auto hud = Panel<Hud2>();
    const auto top = Panel<Top3>();
    const auto side = Panel<Side4>();
    const auto info = Panel<Info9>();
    for (const Ref<UIPanel>& panel : {Ref<UIPanel>(hideable.Get()), Ref<UIPanel>(map.Get()), Ref<UIPanel>(top.Get())})
        panel->Open();
    manager->GotoPanel<Side4>();
    manager->GotoPanel<Info9>();
    EXPECT_FALSE(hideable->get_Shown());
    EXPECT_FALSE(map->get_Shown());
    EXPECT_FALSE(top->get_Shown());
    for (const Ref<UIPanel>& panel : {Ref<UIPanel>(hideable.Get()), Ref<UIPanel>(map.Get()), Ref<UIPanel>(top.Get()), Ref<UIPanel>(side.Get()),
                                      Ref<UIPanel>(info.Get())})
        EXPECT_TRUE(panel->get_Active()) << "neither 4 nor 9 blocks";

    // Locking keeps the popup shown and not interactive; unlocking runs no enter hook again.
    g_PanelCalls.clear();
    manager->set_IsUILocked(true);
    EXPECT_TRUE(info->get_Shown());
    EXPECT_FALSE(Interactive(info));
    EXPECT_FALSE(manager->IsWorldBlocked()) << "false while locked";
    manager->OnEscapeKeyPressed();
    EXPECT_TRUE(info->get_Entered()) << "escape while locked does nothing";
    manager->set_IsUILocked(false);
    EXPECT_TRUE(Interactive(info));
    EXPECT_EQ(std::count(g_PanelCalls.begin(), g_PanelCalls.end(), "Info9.enter"), 0);

    // Reopening the panel on its layer re-enters it and keeps the records; raises nothing.
    EXPECT_EQ(manager->previousPanelType, ScriptRuntime::ClassOf<Side4>());
    g_PanelCalls.clear();
    EXPECT_EQ(manager->GotoPanel<Info9>().Get(), info.Get());
    EXPECT_TRUE(g_PanelCalls.empty());
    EXPECT_EQ(manager->previousPanelType, ScriptRuntime::ClassOf<Side4>());

    // Ties go to the first registered; a panel on a lower layer is not the highest.
    const auto beside = Panel<Beside9>(false);
    beside->Open();
    EXPECT_TRUE(manager->IsPanelHighestShown(info.Get()));
    EXPECT_FALSE(manager->IsPanelHighestShown(beside.Get()));
    EXPECT_FALSE(manager->IsPanelHighestShown(side.Get()));

    // CloseTopLayer skips the HUD.
    manager->CloseLayer(9);
    manager->CloseLayer(4);
    manager->CloseLayer(3);
    manager->CloseLayer(1);
    manager->GotoPanel<Hud2>();
    manager->CloseTopLayer();
    EXPECT_FALSE(hideable->get_Entered());
    EXPECT_TRUE(hud->get_Entered());
    manager->CloseTopLayer();
    EXPECT_TRUE(hud->get_Entered()) << "only the HUD is left";
}

TEST_F(PanelManagerTest, CoveringFollowsTheMasksAndIsAnnouncedOnChange)
{
    std::vector<bool> covered;
    UIMgr::OnCoveredChanged() += UIMgr::CoveredChangedHandler::From([&](bool value) { covered.push_back(value); });
    const auto side = Panel<Side4>();
    side->CoversScreen = true;
    const auto hud = Panel<Hud2>();
    hud->CoversScreen = false;
    manager->GotoPanel<Side4>();
    manager->GotoPanel<Hud2>();
    const auto screen = Panel<Screen6>();
    screen->CoversScreen = false;
    manager->GotoPanel<Screen6>();
    EXPECT_FALSE(manager->get_isCoveringWorld()) << "the covering side menu is hidden by layer 6";
    manager->CloseLayer(6);
    manager->CloseLayer(2);
    EXPECT_EQ(covered, (std::vector<bool>{true, false, true}));
}

TEST_F(PanelManagerTest, EscapeAsksTheTopExclusivePanel)
{
    const auto beside = Panel<Beside9>(false);
    beside->escapeEventEnabled = true;
    beside->onEscape = ScriptRuntime::New<ReravUveruv::KorvoEvent<>>();
    beside->onEscape->Init();
    int escapes = 0;
    beside->onEscape->AddListener(ReravUveruv::KorvoAction<>::From([&] { ++escapes; }));
    beside->Open();
    manager->OnEscapeKeyPressed();
    EXPECT_EQ(escapes, 0) << "non-exclusive panels are never asked";

    const auto info = Panel<Info9>();
    info->Open();
    int clicks = 0;
    const Ref<ReravUveruv::GameObject> buttonObject = MakeRect("back", info->get_gameObject());
    info->backButton = Add<ReravUveruv::UI::Button>(buttonObject);
    info->backButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([&] { ++clicks; }));
    manager->OnEscapeKeyPressed();
    EXPECT_EQ(clicks, 1);

    // An unusable back button falls through to onEscape only when it is enabled.
    info->escapeEventEnabled = true;
    info->onEscape = beside->onEscape;
    info->backButton->set_interactable(false);
    manager->OnEscapeKeyPressed();
    EXPECT_EQ(escapes, 1);
    info->backButton->set_interactable(true);
    buttonObject->AddComponent<ReravUveruv::CanvasGroup>()->set_alpha(0);
    manager->OnEscapeKeyPressed();
    EXPECT_EQ(escapes, 2);
    info->escapeEventEnabled = false;
    buttonObject->SetActive(false);
    manager->OnEscapeKeyPressed();
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelManagerTest, TheBackKeyEscapesOncePerRelease)
{
    MakeRect("Back")->AddComponent<AndroidBackButton>();
    const auto info = Panel<Info9>();
    info->escapeEventEnabled = true;
    info->onEscape = ScriptRuntime::New<ReravUveruv::KorvoEvent<>>();
    info->onEscape->Init();
    int escapes = 0;
    info->onEscape->AddListener(ReravUveruv::KorvoAction<>::From([&] { ++escapes; }));
    info->Open();
    Back();
    EXPECT_EQ(escapes, 1);
    RunFrames(3);
    EXPECT_EQ(escapes, 1) << "nothing while the key stays up";
    Back();
    EXPECT_EQ(escapes, 2);
}

TEST_F(PanelManagerTest, TheLockEventsAndTheQuietLock)
{
    std::vector<bool> changes;
    UIMgr::OnUILockedChanged() += ScriptRuntime::Delegate<void(bool)>::From([&](bool value) { changes.push_back(value); });
    UIMgr::OnUILockedChanged() += ScriptRuntime::Delegate<void(bool)>::From([](bool) { throw std::runtime_error("handler"); });
    UIMgr::OnUILockedChanged() += ScriptRuntime::Delegate<void(bool)>::From([&](bool value) { changes.push_back(!value); });
    manager->LockUIQuiet();
    EXPECT_TRUE(manager->get_IsUILocked());
    manager->set_IsUILocked(true);
    EXPECT_TRUE(changes.empty());
    manager->set_IsUILocked(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true})) << "a failing handler does not stop the next";
    EXPECT_TRUE(Logged(4, "handler")) << "logged as an exception";
}

// [SECTION] Lookups and bad input
TEST_F(PanelManagerTest, LookupsOfMissingDestroyedAndMisdeclaredPanels)
{
    EXPECT_FALSE(manager->GotoPanel<Screen6>());
    EXPECT_TRUE(Logged(0, "Screen6"));
    EXPECT_FALSE(manager->GotoPreviousPanel());
    EXPECT_EQ(manager->currentPanelType, nullptr);

    const auto screen = Panel<Screen6>();
    EXPECT_EQ(manager->FindPanelByName("Screen6").Get(), screen.Get());
    screen->Open();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(screen->get_gameObject().Get()));
    EXPECT_FALSE(manager->FindPanel<Screen6>());
    EXPECT_FALSE(manager->PanelOnLayer(6));
    manager->SetTopLayerActive();
    EXPECT_FALSE(manager->get_isCoveringWorld());

    // Registered twice, or declaring a layer outside 0..15.
    const auto other = Panel<OtherScreen6>();
    manager->Register(Ref<UIPanel>(other.Get()));
    EXPECT_EQ(std::count_if(manager->get_Panels().begin(), manager->get_Panels().end(),
                            [&](const Ref<UIPanel>& p) { return p.Get() == other.Get(); }),
              1);
    const auto outside = Panel<Outside16>();
    EXPECT_TRUE(Logged(0, "Outside16"));
    EXPECT_FALSE(manager->FindPanel<Outside16>());
    EXPECT_FALSE(manager->GotoPanel<Outside16>());
    ForgetLog();

    // Another screen on the layer replaces the first; the previous-panel record follows.
    const auto screen2 = Panel<Screen6>();
    screen2->Open();
    other->Open();
    EXPECT_FALSE(screen2->get_Entered());
    EXPECT_EQ(manager->GotoPreviousPanel().Get(), screen2.Get());
}

// [SECTION] Reaction roots
TEST_F(PanelManagerTest, EnteringForcesTheStatesAndAChangeRunsHooksEventsAudioAndAnalytics)
{
    namespace Ui = Protocol::Ui;
    const Ref<MasterMixer> mixer = ReravUveruv::GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->mixer = audio->Mixer();
    const auto voice = [&] {
        RunFrames(30); // past the transition
        return audio->MixerValue(Protocol::Presentation::Mixer::kVoiceOverVolume);
    };
    ASSERT_EQ(voice(), 0.0f);
    ClearCustomEvents();
    const auto panelEvents = [] {
        std::vector<std::string> out;
        for (const PendingCustomEvent& e : PendingCustomEvents())
            out.push_back(e.name + " " + e.category + " " + e.subcategory + " " + e.value);
        return out;
    };
    const auto info = Panel<Info9>();
    info->enterSnapshot = String("Quiet");
    info->exitSnapshot = String("missing");
    int entered = 0;
    info->OnEntered += ScriptRuntime::Delegate<void()>::From([&] { ++entered; });
    info->Open();
    EXPECT_EQ(g_PanelCalls, (std::vector<std::string>{"Info9.enter"}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(voice(), -20.0f) << "the asset's snapshot reached the mixer";
    const std::string enter = std::string("Info9 ") + Ui::kPanelAnalyticsCategory + " " + Ui::kPanelAnalyticsSubcategory + " ";
    EXPECT_EQ(panelEvents(), (std::vector<std::string>{enter + Ui::kPanelAnalyticsEnter})) << "in the analytics batch";

    info->canvasGroup->set_interactable(false);
    info->set_Entered(true);
    EXPECT_TRUE(Interactive(info));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(panelEvents().size(), 1u);

    info->set_Shown(false);
    info->set_Active(true);
    EXPECT_FALSE(Interactive(info)) << "hidden: not interactive";
    info->set_Shown(true);
    EXPECT_TRUE(Interactive(info));

    info->Close();
    EXPECT_FALSE(info->get_Entered());
    EXPECT_EQ(info->canvasGroup->get_alpha(), 0);
    EXPECT_TRUE(Logged(2, "missing")) << "a snapshot the mixer lacks";
    EXPECT_EQ(voice(), -20.0f) << "the mixer stays";
    EXPECT_EQ(panelEvents(), (std::vector<std::string>{enter + Ui::kPanelAnalyticsEnter, enter + Ui::kPanelAnalyticsExit}));

    // A scene stores no snapshot as an empty name.
    info->enterSnapshot = String("");
    info->exitSnapshot = String("");
    info->Open();
    info->Close();
    EXPECT_FALSE(Logged(2, "asks for the mixer snapshot")) << "an empty name is no snapshot";
    EXPECT_EQ(voice(), -20.0f);

    info->enterSnapshot = String("Quiet");
    mixer->mixer = nullptr;
    info->Open();
    EXPECT_TRUE(Logged(2, "Quiet")) << "no mixer asset: no snapshot";
    ClearCustomEvents();
}

TEST_F(PanelManagerTest, WakingSortsRegistersAndPreparesTheChildren)
{
    const Ref<ReravUveruv::GameObject> host = MakeInactive("Error15");
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<ReravUveruv::Canvas> canvas = host->AddComponent<ReravUveruv::Canvas>();
    const Ref<ReravUveruv::GameObject> child = MakeRect("child", host);
    const Ref<Error15> panel = Add<Error15>(host);
    host->SetActive(true);
    EXPECT_EQ(canvas->get_sortingOrder(), 15);
    EXPECT_EQ(manager->FindPanel<Error15>().Get(), panel.Get());
    ASSERT_TRUE(host->get_transform()->get_parent());
    EXPECT_EQ(host->get_transform()->get_parent()->get_gameObject()->get_name().ToUTF8(), "UIRoot");
    EXPECT_FALSE(panel->get_isInitialized()) << "an active child waits two frames";
    RunFrames(3);
    EXPECT_TRUE(panel->get_isInitialized());
    EXPECT_FALSE(child->get_activeSelf()) << "not opened by the third frame";

    const auto info = Panel<Info9>();
    EXPECT_TRUE(info->get_isInitialized()) << "no active child";

    const Ref<ReravUveruv::GameObject> early = MakeInactive("Screen6");
    early->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<ReravUveruv::GameObject> kept = MakeRect("kept", early);
    Add<Screen6>(early);
    early->SetActive(true);
    manager->GotoPanel<Screen6>();
    RunFrames(3);
    EXPECT_TRUE(kept->get_activeSelf()) << "opened in its first frame";

    const auto beside = Panel<Beside9>(false);
    beside->Open();
    info->Open();
    beside->Close();
    EXPECT_TRUE(info->get_Entered()) << "a non-exclusive close leaves only itself";
    info->Close();
    EXPECT_FALSE(manager->PanelOnLayer(9));
}

// [SECTION] The panel kit
TEST_F(PanelManagerTest, TheKitReadsWhatIsShownAndInteractableAndTheSlots)
{
    const auto hud = Panel<Hud2>();
    const auto screen = Panel<Screen6>();
    const Ref<ReravUveruv::GameObject> host = MakeRect("Popup8");
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<ReravUveruv::Canvas> canvas = host->AddComponent<ReravUveruv::Canvas>();
    const Ref<Popup8> popup = Add<Popup8>(host);
    const Ref<ReravUveruv::GameObject> button = MakeRect("button", host);
    const Ref<ReravUveruv::UI::Button> selectable = button->AddComponent<ReravUveruv::UI::Button>();
    const Ref<ReravUveruv::GameObject> below = MakeRect("below", screen->get_gameObject());
    below->AddComponent<ReravUveruv::UI::Button>();
    manager->GotoPanel<Hud2>();
    manager->GotoPanel<Screen6>();
    EXPECT_TRUE(IsShown(screen));
    EXPECT_FALSE(IsShown(hud)) << "hidden by the screen's mask";
    manager->GotoPanel<Popup8>();

    std::vector<std::string> slots(static_cast<size_t>(UIMgr::LayerCount));
    slots[2] = "Hud2", slots[6] = "Screen6", slots[8] = "Popup8";
    EXPECT_EQ(LayerSlots(), slots);

    EXPECT_TRUE(IsShown(popup));
    EXPECT_TRUE(screen->get_Entered() && screen->get_Shown());
    EXPECT_FALSE(IsShown(screen)) << "entered and shown, but not active under the popup";
    popup->canvasGroup->set_alpha(0);
    EXPECT_FALSE(IsShown(popup)) << "alpha 0";
    popup->canvasGroup->set_alpha(1);
    canvas->set_enabled(false);
    EXPECT_FALSE(IsShown(popup)) << "canvas disabled";
    canvas->set_enabled(true);

    EXPECT_TRUE(IsInteractable(button));
    selectable->set_interactable(false);
    EXPECT_FALSE(IsInteractable(button)) << "the selectable itself";
    selectable->set_interactable(true);
    EXPECT_FALSE(IsInteractable(below)) << "the screen's group under the popup";
    manager->set_IsUILocked(true);
    EXPECT_FALSE(IsInteractable(button)) << "locked";
    manager->set_IsUILocked(false);
    EXPECT_TRUE(IsInteractable(button));
}

TEST_F(PanelManagerTest, TheErrorPanelIsMadeFromTheBuiltPrefabInTheRegistry)
{
    ResourceRegistry resources;
    const Screens::BuiltScreen prefab = Screens::BuildErrorPanel(Screens::ScreenStyle(), false);
    resources.Add(Protocol::Ui::kErrorPanelResource, Ref<ReravUveruv::Object>(prefab.root.Get()));
    EXPECT_TRUE(LayerSlots()[15].empty());

    const Ref<ErrorPanel> made = ErrorPanel::DoStandardError(String("t"), String("m"));
    ASSERT_TRUE(made);
    EXPECT_NE(made->get_gameObject().Get(), prefab.root.Get());
    EXPECT_EQ(LayerSlots()[15], "ErrorPanel");
    EXPECT_TRUE(IsShown(made));
    ASSERT_TRUE(made->firstButton);
    EXPECT_NE(made->firstButton->get_gameObject().Get(), prefab.Find("first").Get()) << "the copy's own button";
    EXPECT_TRUE(IsInteractable(made->firstButton->get_gameObject()));
    RunFrames(1); // Start wires the buttons
    Click(made->firstButton->get_gameObject());
    EXPECT_FALSE(made->get_Entered()) << "the first button closes";
}

// The stack drawn on OpenGL ES: a layer 6 screen (blue) under a layer 8 popup (orange), the HUD
// (a green strip on layer 2) hidden behind them.
class PanelPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    template <class T>
    Ref<T> Drawn(const char* name, ReravUveruv::Color color, ReravUveruv::Vector2 size)
    {
        const Ref<ReravUveruv::GameObject> canvas = Game::Screens::NewCanvas(name, ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Game::Screens::AddCanvasGroup(canvas);
        const Ref<ReravUveruv::GameObject> content = Game::Screens::NewPanel("content", canvas);
        const Ref<ReravUveruv::GameObject> fill = Game::Screens::NewPanel("fill", content);
        Game::Screens::Place(fill, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), size);
        fill->AddComponent<ReravUveruv::UI::Image>()->set_color(color);
        return canvas->AddComponent<T>();
    }
};

TEST_P(PanelPictureTest, AScreenWithAPopupOverItAndTheHudHidden)
{
    if (glesMissing)
        return;
    if (!ScriptRuntime::FindImage("PanelManagerTestPanels.dll"))
        ScriptRuntime::RegisterImage("PanelManagerTestPanels.dll", &RegisterManagerPanels);
    const auto hud = Drawn<Hud2>("HUD", ReravUveruv::Color(0.2f, 0.8f, 0.3f, 1), ReravUveruv::Vector2(180, 40));
    const auto screen = Drawn<Screen6>("Screen", ReravUveruv::Color(0.15f, 0.3f, 0.8f, 1), ReravUveruv::Vector2(160, 300));
    const auto popup = Drawn<Popup8>("Popup", ReravUveruv::Color(0.95f, 0.55f, 0.1f, 1), ReravUveruv::Vector2(120, 80));
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    manager->GotoPanel<Hud2>();
    manager->GotoPanel<Screen6>();
    manager->GotoPanel<Popup8>();
    RunFrames(3);
    EXPECT_FALSE(hud->get_Shown());
    EXPECT_TRUE(screen->get_Shown() && popup->get_Shown());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/ui/framework/golden", "panel_stack"));
}

INSTANTIATE_TEST_SUITE_P(Levels, PanelPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
