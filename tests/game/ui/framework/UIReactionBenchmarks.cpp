// A panel of 500 reacting children entering at once: one frame of the tween kit's update over their
// fades and scales, against the same count of bare float lerps.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/UIReaction.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/Tween/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kChildren = 500;
constexpr float kLongSeconds = 1.0e6f; // no tween ends during a run
constexpr double kFrameSeconds = 1.0 / 60.0;

// The UI harness outside a test, made once.
class ReactionWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}
    int32_t tweens = 0;

    ReactionWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        const Ref<UITransition> transition = ScriptRuntime::New<UITransition>();
        transition->duration = kLongSeconds;
        transition->fade = UITransition::Fade;
        transition->scale = true;
        transition->scaleFrom = ReravUveruv::Vector3(0.5f, 0.5f, 0.5f);
        const Ref<UITransitionSet> set = ReravUveruv::ScriptableObject::CreateInstance<UITransitionSet>();
        set->enter = set->exit = set->show = set->hide = set->activate = set->deactivate = transition;
        const Ref<ReravUveruv::GameObject> panel = Rect("Panel", nullptr);
        panel->SetActive(false);
        const Ref<UIReaction> root = panel->AddComponent<UIReaction>();
        root->transitions = set;
        for (int i = 0; i < kChildren; ++i)
            Rect("Child", panel)->AddComponent<UIReaction>()->transitions = set;
        panel->SetActive(true);
        root->DoReaction(int32_t(ReactionKind::Enter), 0);
        Tween::TickAll(kFrameSeconds, kFrameSeconds); // the tweens made in the call start
        tweens = Tween::Tweens::ActiveCount();
        if (tweens < kChildren)
            std::abort();
    }

private:
    Ref<ReravUveruv::GameObject> Rect(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::GameObject> go = MakeRect(name, parent);
        go->AddComponent<ReravUveruv::CanvasGroup>();
        return go;
    }
};

ReactionWorld& Shared()
{
    static ReactionWorld* s_World = new ReactionWorld(); // kept to the end of the process
    return *s_World;
}

void BM_ReactionTweenFrame(benchmark::State& state)
{
    const int32_t tweens = Shared().tweens;
    for (auto _ : state)
        Tween::TickAll(kFrameSeconds, kFrameSeconds);
    state.counters["tweens"] = double(tweens);
    state.SetItemsProcessed(state.iterations() * tweens);
}
BENCHMARK(BM_ReactionTweenFrame)->Unit(benchmark::kMicrosecond);

void BM_BareFloatLerps(benchmark::State& state)
{
    const int32_t count = Shared().tweens;
    std::vector<float> from(size_t(count), 0.0f), to(size_t(count), 1.0f), values(size_t(count), 0.0f);
    double position = 0.0;
    for (auto _ : state)
    {
        position += kFrameSeconds;
        const float t = float(position / kLongSeconds);
        for (int32_t i = 0; i < count; ++i)
            values[size_t(i)] = from[size_t(i)] + (to[size_t(i)] - from[size_t(i)]) * t;
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareFloatLerps)->Unit(benchmark::kMicrosecond);
}
