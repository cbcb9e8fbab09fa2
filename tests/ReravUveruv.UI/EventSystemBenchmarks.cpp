// The event system's per-pointer costs against their plain forms:
// - RaycastAll over one overlay canvas of 500 graphics in a 25 x 20 grid, against a bare loop of the
//   same rect-contains tests over the same rects;
// - one handler call through ExecuteEvents::Execute, against a direct virtual call;
// - the standalone module's per-touch step for 10 held touches (pointer data, raycast, press,
//   hover and drag), against the ten raycasts alone;
// - one event-system frame without input over a screen of 200 buttons, against the same frame over
//   an empty screen (the idle cost of a screen).

#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/TestScreenManager.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
using namespace ReravUveruv::EventSystems;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class PlainGraphic final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(PlainGraphic, ReravUveruv::UI::Graphic)
};

class ClickCounter final : public UIBehaviour, public IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(ClickCounter, UIBehaviour)
public:
    int64_t clicks = 0;
    void OnPointerClick(PointerEventData*) override { ++clicks; }
};

constexpr int kColumns = 25;
constexpr int kRows = 20;

// The script world with one overlay canvas of graphics, drawn once so that each has its depth.
struct CanvasWorld
{
    ZamoManager* manager = nullptr;
    TestScreenManager screen;
    Ref<GameObject> root;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    std::vector<Ref<ReravUveruv::RectTransform>> rects;
    Ref<ReravUveruv::Canvas> canvas;

    explicit CanvasWorld(int cells = kColumns * kRows)
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        ScriptComponentTests::ScriptComponentExtraClasses() = [] {
            UI::RegisterClass_Canvas();
            UI::RegisterClass_CanvasGroup();
            UI::RegisterClass_CanvasRenderer();
            RegisterClass_Mesh();
            RegisterClass_InputManager();
        };
        ScriptComponentTests::InitializeScriptComponentWorld();
        ObjectApiTests::InitializeObjectApiWorld();
        ReravUveruv::UI::RegisterUILibraryClasses();
        if (!ScriptRuntime::FindImage("EventSystemBench.dll"))
            ScriptRuntime::RegisterImage("EventSystemBench.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<PlainGraphic>("UIBench", "PlainGraphic");
                image.Class<ClickCounter>("UIBench", "ClickCounter").Implements<IPointerClickHandler>();
            });
        manager = ObjectApiTests::MakeObjectApiManager();
        screen.width = 800;
        screen.height = 600;
        SetScreenManager(&screen);

        root = GameObject::New(String("Root"));
        system = root->AddComponent<EventSystem>();
        pointer = PointerEventData::Create(system);
        Ref<GameObject> canvasObject = GameObject::New(String("Canvas"));
        canvasObject->AddComponent<ReravUveruv::RectTransform>();
        canvas = canvasObject->AddComponent<ReravUveruv::Canvas>();
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvasObject->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
        canvasObject->get_transform()->SetParent(root->get_transform(), false);
        for (int i = 0; i < cells; ++i)
        {
            Ref<GameObject> go = GameObject::New(String("Cell"));
            go->AddComponent<ReravUveruv::RectTransform>();
            go->get_transform()->SetParent(canvasObject->get_transform(), false);
            Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
            rect->set_sizeDelta(Vector2(32, 30));
            go->get_transform()->set_position(Vector3(16.0f + 32.0f * float(i % kColumns), 15.0f + 30.0f * float(i / kColumns), 0));
            go->AddComponent<PlainGraphic>();
            rects.push_back(rect);
        }
        static_cast<UI::Canvas*>(canvas->GetCachedPtr())->UpdateBatchOrder();
        pointer->position = Vector2(410, 290);
    }
    ~CanvasWorld()
    {
        rects.clear();
        canvas = nullptr;
        pointer = nullptr;
        system = nullptr;
        ReravUveruv::Object::DestroyImmediate(root);
        root = nullptr;
        SetScreenManager(nullptr);
        DestroySingleObject(manager);
        ScriptRuntime::ResetForTests();
    }
};

void BM_RaycastAllOverOneCanvas(benchmark::State& state)
{
    CanvasWorld world;
    std::vector<RaycastResult> results;
    world.system->RaycastAll(world.pointer.Get(), results);
    if (results.size() != 1)
        state.SkipWithError("the pointer should be over one graphic");
    for (auto _ : state)
    {
        world.system->RaycastAll(world.pointer.Get(), results);
        benchmark::DoNotOptimize(results.data());
    }
    results.clear();
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_RaycastAllOverOneCanvas);

void BM_BareRectContainsOverTheSameRects(benchmark::State& state)
{
    CanvasWorld world;
    for (auto _ : state)
    {
        int hits = 0;
        for (const Ref<ReravUveruv::RectTransform>& rect : world.rects)
            hits += ReravUveruv::RectTransformUtility::RectangleContainsScreenPoint(rect, world.pointer->position, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_BareRectContainsOverTheSameRects);

void BM_ExecuteOneHandler(benchmark::State& state)
{
    CanvasWorld world;
    Ref<ClickCounter> counter = world.root->AddComponent<ClickCounter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExecuteEvents::Execute<IPointerClickHandler>(world.root, world.pointer.Get(), ExecuteEvents::get_pointerClickHandler()));
    if (counter->clicks != int64_t(state.iterations()))
        state.SkipWithError("every call should reach the handler");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteOneHandler);

void BM_DirectHandlerCall(benchmark::State& state)
{
    CanvasWorld world;
    Ref<ClickCounter> counter = world.root->AddComponent<ClickCounter>();
    IPointerClickHandler* handler = counter.Get();
    for (auto _ : state)
    {
        handler->OnPointerClick(world.pointer.Get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectHandlerCall);

constexpr int kTouches = 10;

ReravUveruv::Touch HeldTouch(int finger)
{
    ReravUveruv::Touch touch{};
    touch.m_FingerId = finger;
    touch.m_Position = Vector2(40.0f + 70.0f * float(finger), 290);
    touch.m_Phase = int32_t(ReravUveruv::TouchPhase::Stationary);
    return touch;
}

void BM_StandaloneStepForTenTouches(benchmark::State& state)
{
    CanvasWorld world;
    Ref<StandaloneInputModule> module = world.root->AddComponent<StandaloneInputModule>();
    for (auto _ : state)
    {
        for (int finger = 0; finger < kTouches; ++finger)
        {
            bool pressed = false;
            bool released = false;
            Ref<PointerEventData> data = module->GetTouchPointerEventData(HeldTouch(finger), pressed, released);
            module->ProcessTouchPress(data.Get(), pressed, released);
            module->ProcessMove(data.Get());
            module->ProcessDrag(data.Get());
        }
    }
    if (module->PointerCount() != size_t(kTouches))
        state.SkipWithError("every touch should keep its pointer data");
    state.SetItemsProcessed(state.iterations() * kTouches);
}
BENCHMARK(BM_StandaloneStepForTenTouches);

void BM_TenRaycastsAlone(benchmark::State& state)
{
    CanvasWorld world;
    std::vector<RaycastResult> results;
    for (auto _ : state)
    {
        for (int finger = 0; finger < kTouches; ++finger)
        {
            world.pointer->position = HeldTouch(finger).m_Position;
            world.system->RaycastAll(world.pointer.Get(), results);
            benchmark::DoNotOptimize(results.data());
        }
    }
    results.clear();
    state.SetItemsProcessed(state.iterations() * kTouches);
}
BENCHMARK(BM_TenRaycastsAlone);
constexpr int kButtonColumns = 10;

// The standalone module's frame with no touch and a still mouse, over a screen of that many 80 x 30
// buttons (each with its image) in rows of ten.
void BM_IdleEventSystemFrame(benchmark::State& state)
{
    const int buttons = int(state.range(0));
    CanvasWorld world(0);
    InputManager* input = ProduceObject<InputManager>();
    input->Reset();
    input->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kInputManager, input);
    Ref<StandaloneInputModule> module = world.root->AddComponent<StandaloneInputModule>();
    Ref<ReravUveruv::Transform> parent = world.canvas->get_transform();
    for (int i = 0; i < buttons; ++i)
    {
        Ref<GameObject> go = GameObject::New(String("Button"));
        go->AddComponent<ReravUveruv::RectTransform>();
        go->get_transform()->SetParent(parent, false);
        ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get())->set_sizeDelta(Vector2(80, 30));
        go->get_transform()->set_position(
            Vector3(40.0f + 80.0f * float(i % kButtonColumns), 15.0f + 30.0f * float(i / kButtonColumns), 0));
        go->AddComponent<ReravUveruv::UI::Image>();
        go->AddComponent<ReravUveruv::UI::Button>();
    }
    static_cast<UI::Canvas*>(world.canvas->GetCachedPtr())->UpdateBatchOrder();
    world.system->Update(); // elects the module
    if (world.system->get_currentInputModule().Get() != module.Get())
        state.SkipWithError("the standalone module should be current");
    for (auto _ : state)
        world.system->Update();
    state.SetItemsProcessed(state.iterations());
    module = nullptr;
    SetManagerPtrInContext(kInputManager, nullptr);
    DestroySingleObject(input);
}
BENCHMARK(BM_IdleEventSystemFrame)->Arg(200)->Arg(0);
} // namespace
