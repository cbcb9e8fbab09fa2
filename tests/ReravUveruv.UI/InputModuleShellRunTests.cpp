// The input modules end to end on the headless platform: scenario touches go through the shell,
// the engine's touch table and the script Input into an input module, which raycasts a real
// overlay canvas and sends its events to handler components and a button during the frames' Update.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/UI/Canvas.h"
#include "tests/Shared/HeadlessShellRun.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

std::string FramedEvent(ScriptingObject* self, const char* what)
{
    Ref<ReravUveruv::GameObject> go = static_cast<ReravUveruv::Component*>(self)->get_gameObject();
    return go->get_name().ToUTF8() + ":" + what + "@" + std::to_string(GetPlayerLoopFrameCount());
}

// Records "<object>:<event>@<frame>"; a press adds the pointer's pixel position.
class TapRecorder final : public UIBehaviour,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(TapRecorder, UIBehaviour)
public:
    void OnPointerDown(PointerEventData* data) override
    {
        ElementLog().push_back(FramedEvent(this, "down") + " " + std::to_string(std::lround(data->position.x)) + "," +
                               std::to_string(std::lround(data->position.y)));
    }
    void OnPointerUp(PointerEventData*) override { ElementLog().push_back(FramedEvent(this, "up")); }
    void OnPointerClick(PointerEventData*) override { ElementLog().push_back(FramedEvent(this, "click")); }
};

class SwipeRecorder final : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler
{
    KORVO_SCRIPT_CLASS(SwipeRecorder, UIBehaviour)
public:
    void OnBeginDrag(PointerEventData*) override { ElementLog().push_back(FramedEvent(this, "begin-drag")); }
    void OnDrag(PointerEventData*) override { ElementLog().push_back(FramedEvent(this, "drag")); }
    void OnEndDrag(PointerEventData*) override { ElementLog().push_back(FramedEvent(this, "end-drag")); }
};

// The game's side of a panel: a registered method a button's click event calls.
class ShellRunGameHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShellRunGameHandler, ReravUveruv::ViroZizuvadez)
public:
    void OnPlayTapped() { ElementLog().push_back(FramedEvent(this, "play")); }
};

// The object a test has the frame callback destroy at the start of frame 6.
Ref<ReravUveruv::GameObject> s_DestroyedInFrame6;
void DestroyInFrame6(int frame, double)
{
    if (frame == 6 && s_DestroyedInFrame6)
        ReravUveruv::Object::DestroyImmediate(s_DestroyedInFrame6);
}

// A 640 x 1136 pixel screen under the run's 375 x 667 point engine view: the canvas holds a button
// in the upper left and, lower down, a list that drags with an item inside it. The event system's
// own modules are added by each test.
class InputModuleShellRun : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("InputModuleShellRunTests.dll"))
            ScriptRuntime::RegisterImage("InputModuleShellRunTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<TapRecorder>("UITests", "TapRecorder")
                    .Implements<IPointerDownHandler>()
                    .Implements<IPointerUpHandler>()
                    .Implements<IPointerClickHandler>();
                image.Class<SwipeRecorder>("UITests", "SwipeRecorder")
                    .Implements<IBeginDragHandler>()
                    .Implements<IDragHandler>()
                    .Implements<IEndDragHandler>();
                image.Class<ShellRunGameHandler>("UITests", "ShellRunGameHandler")
                    .Method<&ShellRunGameHandler::OnPlayTapped>("OnPlayTapped");
            });
        shell.keepHostRuntime = true;
        shell.Start();
        input = InstallInputManager();
        shell.svc.screen.SetResolutionImmediate(640, 1136, true, 60);

        events = Make("EventSystem");
        system = Add<EventSystem>(events);
        Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Add<ReravUveruv::UI::GraphicRaycaster>(canvas->get_gameObject());
        button = Box("Button", canvas->get_gameObject(), {170, 800}, {200, 200});
        Add<TapRecorder>(button);
        Ref<GameObject> list = Box("List", canvas->get_gameObject(), {320, 300}, {600, 300});
        Add<SwipeRecorder>(list);
        Add<TapRecorder>(Box("Item", list, {170, 300}, {200, 200}));
        static_cast<UI::Canvas*>(canvas->GetCachedPtr())->UpdateBatchOrder(); // drawn: the graphics take hits
        ElementLog().clear();
    }
    void TearDown() override
    {
        s_DestroyedInFrame6 = nullptr;
        system = nullptr;
        events = button = nullptr;
        shell.Stop();
        RemoveInputManager(input);
        UILibraryTest::TearDown();
    }
    // An image of that size centred on the pixel.
    Ref<GameObject> Box(const char* name, const Ref<GameObject>& parent, Vector2 centre, Vector2 size)
    {
        Ref<GameObject> go = MakeRect(name, parent);
        RectOf(go)->set_sizeDelta(size);
        go->get_transform()->set_position(Vector3(centre.x, centre.y, 0));
        Add<ReravUveruv::UI::Image>(go);
        return go;
    }
    using Log = std::vector<std::string>;

    korvotest::HeadlessShellRun shell;
    InputManager* input = nullptr;
    Ref<GameObject> events, button;
    Ref<EventSystem> system;
};

// A tap on the button, then a swipe that starts on the item inside the list. The touch table
// publishes the tap as began in frame 4 and ended in frame 5, the swipe in frames 8 to 11.
const char* const kTapAndSwipe = "2 touch-begin 1 100 200\n3 touch-end 1 100 200\n"
                                 "6 touch-begin 2 100 500\n7 touch-move 2 150 500\n"
                                 "8 touch-move 2 200 500\n9 touch-end 2 200 500\n"
                                 "12 terminate\n";

// Each module on its own run: the standalone module (whose mouse pointers stay) and the touch module.
class InputModuleShellRunOfModule : public InputModuleShellRun, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(InputModuleShellRunOfModule, ScenarioTouchesTapAndSwipeThroughTheModule)
{
    const bool standalone = GetParam() == std::string("standalone");
    Ref<PointerInputModule> module = standalone ? Ref<PointerInputModule>(Add<StandaloneInputModule>(events))
                                                : Ref<PointerInputModule>(Add<TouchInputModule>(events));
    ASSERT_EQ(shell.Run(kTapAndSwipe), 0) << shell.Console();
    // Window points become pixels at 640 / 375 and 1136 / 667, y counted from the bottom: the tap
    // at (100, 200) is pixel (171, 795). The swipe's press on the item ends as the list begins to
    // drag (up, no click); drags come on the frames the finger moved.
    EXPECT_EQ(ElementLog(), (Log{"Button:down@4 171,795", "Button:up@5", "Button:click@5", "Item:down@8 171,284",
                                 "List:begin-drag@9", "Item:up@9", "List:drag@9", "List:drag@10", "List:end-drag@11"}));
    EXPECT_EQ(system->get_currentInputModule().Get(), module.Get());
    EXPECT_EQ(module->PointerCount(), standalone ? 3u : 0u) << "no touch's data outlives its touch";
}

INSTANTIATE_TEST_SUITE_P(Modules, InputModuleShellRunOfModule, ::testing::Values("standalone", "touch"));

TEST_F(InputModuleShellRun, ATapOnAButtonCallsTheGameOnceInTheFrameOfTheReleaseAndATapBesideItNothing)
{
    Add<StandaloneInputModule>(events);
    Ref<ReravUveruv::UI::Button> play = Add<ReravUveruv::UI::Button>(button);
    Ref<ShellRunGameHandler> game = Add<ShellRunGameHandler>(Make("Game"));
    play->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&ShellRunGameHandler::OnPlayTapped>(game));
    // The tap on the button is published in frames 4 and 5; the one beside it, at pixel (282, 795)
    // right of the button's 70-270, in frames 8 and 9.
    ASSERT_EQ(shell.Run("2 touch-begin 1 100 200\n3 touch-end 1 100 200\n"
                        "6 touch-begin 1 165 200\n7 touch-end 1 165 200\n"
                        "10 terminate\n"),
              0)
        << shell.Console();
    EXPECT_EQ(ElementLog(), (Log{"Button:down@4 171,795", "Button:up@5", "Button:click@5", "Game:play@5"}));
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
}

TEST_F(InputModuleShellRun, StrayManyAndCancelledTouchesLeaveNoPointerAndReachNoDestroyedObject)
{
    Ref<StandaloneInputModule> module = Add<StandaloneInputModule>(events);
    // Moves and ends of fingers that never began (the platform drops them); ten fingers in a row
    // across the button (the third to the fifth on it), which goes away while they are down; then
    // every other one ends and the rest are cancelled.
    std::string scenario = "2 touch-move 20 100 200\n2 touch-end 21 100 200\n";
    for (int i = 0; i < 10; ++i)
        scenario += "3 touch-begin " + std::to_string(i) + " " + std::to_string(10 + 30 * i) + " 200\n";
    for (int i = 0; i < 10; ++i)
        scenario += std::string(i % 2 ? "5 touch-cancel " : "5 touch-end ") + std::to_string(i) + " " +
                    std::to_string(10 + 30 * i) + " 200\n";
    scenario += "8 terminate\n";
    s_DestroyedInFrame6 = button;
    SetPlayerLoopFrameCallback(DestroyInFrame6);
    ASSERT_EQ(shell.Run(scenario.c_str()), 0) << shell.Console();
    EXPECT_EQ(ElementLog(), (Log{"Button:down@5 119,795", "Button:down@5 171,795", "Button:down@5 222,795"}));
    for (int32_t id = 0; id < 32; ++id)
        EXPECT_EQ(module->GetLastPointerEventData(id), nullptr) << id;
    EXPECT_EQ(module->PointerCount(), 3u); // the mouse's, once the touches are gone
}
} // namespace UILibraryTests
