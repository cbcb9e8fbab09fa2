// Typing 1,000 characters into a single-line alphanumeric field, each key through the GUI event
// queue with its validation, label window and caret mesh, against the same appends to a plain
// string; and one key (typed, then erased, then the frame's safe point) on a field that holds
// 1,000 characters.

#include "tests/ReravUveruv.UI/UITextTestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/ScriptApi/GUI.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using ReravUveruv::UI::InputField;
using ScriptRuntime::Ref;

constexpr int kKeys = 1000;

char16_t KeyAt(int i) { return char16_t(u'a' + i % 26); }

struct InputFieldBenchWorld : UILibraryTests::UITextTest
{
    void TestBody() override {}

    Ref<InputField> field;
    Ref<ReravUveruv::EventSystems::EventSystem> system;
    Ref<ReravUveruv::EventSystems::BaseEventData> data;

    void Build()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        system = Add<ReravUveruv::EventSystems::EventSystem>(Make("Events"));
        data = ReravUveruv::EventSystems::BaseEventData::Create(system);
        Ref<ObjectApiTests::GameObject> go = MakeRect("Field", canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(160, 30));
        Ref<ReravUveruv::UI::Text> label = MakeText("", ReravUveruv::Vector2(160, 30), "Text", go);
        field = Add<InputField>(go);
        field->set_textComponent(label);
        field->set_shouldHideMobileInput(true);
        field->set_contentType(InputField::ContentType::Alphanumeric);
        field->set_enabled(false);
        field->set_enabled(true);
        field->ActivateInputField();
        field->LateUpdate();
    }
    void Key(char16_t c, unsigned short keycode = 0)
    {
        InputEvent e;
        e.type = int(ReravUveruv::EventType::KeyDown);
        e.character = c;
        e.keycode = keycode;
        GetGUIEventManager().QueueEvent(e);
        field->OnUpdateSelected(data.Get());
        ReravUveruv::UI::CanvasUpdateRegistry::get_instance()->PerformUpdate();
    }
};

InputFieldBenchWorld& World()
{
    static InputFieldBenchWorld* s_World = [] {
        auto* world = new InputFieldBenchWorld();
        world->Build();
        return world;
    }();
    return *s_World;
}

void BM_TypingIntoASingleLineField(benchmark::State& state)
{
    InputFieldBenchWorld& world = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.field->set_text(ScriptRuntime::String(""));
        world.field->set_caretPosition(0);
        state.ResumeTiming();
        for (int i = 0; i < kKeys; ++i)
            world.Key(KeyAt(i));
        benchmark::DoNotOptimize(world.field->get_text().Length());
        state.PauseTiming();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TypingIntoASingleLineField)->Unit(benchmark::kMillisecond);

void BM_KeyOnAThousandCharacterField(benchmark::State& state)
{
    InputFieldBenchWorld& world = World();
    std::u16string full;
    for (int i = 0; i < kKeys; ++i)
        full.push_back(KeyAt(i));
    world.field->set_text(ScriptRuntime::String(full));
    world.field->set_caretPosition(kKeys);
    world.Key(u'x');
    world.Key(0, 8); // backspace: the field holds the 1,000 characters again, caret at the end
    // The frame's safe point frees what the keys let go of, as a frame would (without it the
    // released strings pile up and the heap grows with every iteration).
    for (auto _ : state)
    {
        world.Key(u'x');
        world.Key(0, 8);
        ScriptRuntime::SafePoint();
    }
    if (world.field->get_text().Length() != kKeys)
        state.SkipWithError("the field does not hold 1,000 characters");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyOnAThousandCharacterField)->Unit(benchmark::kMicrosecond);

void BM_AppendingToAPlainString(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::u16string text;
        for (int i = 0; i < kKeys; ++i)
            text.push_back(KeyAt(i));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_AppendingToAPlainString)->Unit(benchmark::kMillisecond);
} // namespace
