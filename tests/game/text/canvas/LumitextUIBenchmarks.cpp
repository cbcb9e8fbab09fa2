// The canvas text's pre-render step: 500 labels on one canvas where 10 change each frame, against
// the same step with nothing changed (the change flags keep the unchanged labels almost free).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/text/canvas/LumitextUI.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game::Text;
using ScriptRuntime::Ref;

Ref<ReravUveruv::GameObject> MakeRect(const char* name, Korvo::GameObject* parent)
{
    Korvo::GameObject* native = ProduceObject<Korvo::GameObject>();
    native->SetName(name);
    UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
    native->AddComponentInternal(rect);
    if (parent)
        rect->SetParent(static_cast<::Transform*>(parent->QueryComponentTransform()));
    native->Activate();
    return Ref<ReravUveruv::GameObject>(static_cast<ReravUveruv::GameObject*>(Scripting::ScriptingWrapperFor(native)));
}

struct Screen
{
    std::vector<Ref<LumitextUI>> labels;
    int frame = 0;
};

Screen& FiveHundredLabels()
{
    static Screen* s_Screen = [] {
        GameTests::AddCanvasClasses();
        static GameTests::GameBenchmarkWorld s_World;
        auto* screen = new Screen();
        Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
        Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 32;
        face->ascender = 24;
        face->descender = -8;
        face->lineHeight = 38;
        face->atlasWidth = face->atlasHeight = 512;
        font->AddFaceInfo(face);
        Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(95);
        for (int i = 0; i < 95; ++i)
        {
            Ref<GlyphInfo> g = ScriptRuntime::New<GlyphInfo>();
            g->id = 32 + i;
            g->width = i == 0 ? 0 : 14;
            g->height = 20;
            g->yOffset = 20;
            g->xAdvance = 16;
            (*glyphs)[size_t(i)] = g;
        }
        font->AddGlyphInfo(glyphs);
        font->ReadFontDefinition();
        Ref<ReravUveruv::GameObject> canvasObject = MakeRect("Canvas", nullptr);
        UI::Canvas* canvas = ProduceObject<UI::Canvas>();
        static_cast<Korvo::GameObject*>(canvasObject->GetCachedPtr())->AddComponentInternal(canvas);
        for (int i = 0; i < 500; ++i)
        {
            Ref<ReravUveruv::GameObject> go =
                MakeRect("Label", static_cast<Korvo::GameObject*>(canvasObject->GetCachedPtr()));
            go->AddComponent<ReravUveruv::CanvasRenderer>();
            Ref<LumitextUI> label = go->AddComponent<LumitextUI>();
            label->set_font(font);
            label->set_text(ScriptRuntime::String("Label " + std::to_string(i) + " of the screen"));
            screen->labels.push_back(label);
        }
        ReravUveruv::Canvas::SendWillRenderCanvases(); // the first layout of every label
        return screen;
    }();
    return *s_Screen;
}

void BM_PreRenderTenOfFiveHundredChanged(benchmark::State& state)
{
    Screen& screen = FiveHundredLabels();
    for (auto _ : state)
    {
        for (int k = 0; k < 10; ++k)
            screen.labels[size_t((screen.frame * 10 + k) % 500)]->set_text(
                ScriptRuntime::String("Changed " + std::to_string(screen.frame)));
        ++screen.frame;
        ReravUveruv::Canvas::SendWillRenderCanvases();
    }
}
BENCHMARK(BM_PreRenderTenOfFiveHundredChanged)->Unit(benchmark::kMicrosecond);

void BM_PreRenderNoneOfFiveHundredChanged(benchmark::State& state)
{
    FiveHundredLabels();
    for (auto _ : state)
        ReravUveruv::Canvas::SendWillRenderCanvases();
}
BENCHMARK(BM_PreRenderNoneOfFiveHundredChanged)->Unit(benchmark::kMicrosecond);
} // namespace
