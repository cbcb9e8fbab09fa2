// LateUpdate of 50 coasting scroll views (bounds from the content's corners, the coasting step, the
// content move and the change notification), against a bare loop of the same velocity and
// SmoothDamp arithmetic on plain floats.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::UI::ScrollRect;
using ScriptRuntime::Ref;

constexpr int kScrollViews = 50;
constexpr float kStartSpeed = 1000.0f;

struct ScrollBenchWorld : UILibraryTests::UILibraryTest
{
    void TestBody() override {}
    std::vector<Ref<ScrollRect>> views;

    ScrollBenchWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        for (int i = 0; i < kScrollViews; ++i)
        {
            Ref<ObjectApiTests::GameObject> root = MakeRect("List");
            RectOf(root)->set_sizeDelta(Vector2(200, 400));
            Ref<ReravUveruv::RectTransform> content = RectOf(MakeRect("Content", root));
            content->set_sizeDelta(Vector2(200, 4000));
            Ref<ScrollRect> view = Add<ScrollRect>(root);
            view->set_content(content);
            view->set_movementType(ScrollRect::MovementType::Unrestricted);
            views.push_back(view);
        }
        loop->Frames(2); // laid out once, and a steady frame time
    }
};

ScrollBenchWorld& World()
{
    static ScrollBenchWorld* s_World = new ScrollBenchWorld();
    return *s_World;
}

void BM_LateUpdateOf50CoastingScrollViews(benchmark::State& state)
{
    ScrollBenchWorld& world = World();
    for (auto _ : state)
        for (const Ref<ScrollRect>& view : world.views)
        {
            view->set_velocity(Vector2(0, kStartSpeed));
            view->LateUpdate();
        }
    if (!(world.views[0]->get_velocity().y > 0))
        state.SkipWithError("the scroll views are not coasting");
    state.SetItemsProcessed(state.iterations() * kScrollViews);
}
BENCHMARK(BM_LateUpdateOf50CoastingScrollViews);

// Per view: both axes decay and move, and one spring step.
void BM_BareCoastingArithmeticOf50Views(benchmark::State& state)
{
    World();
    const float dt = ReravUveruv::Time::get_unscaledDeltaTime();
    std::vector<float> position(2 * kScrollViews, 0.0f), velocity(2 * kScrollViews, 0.0f);
    std::vector<float> spring(kScrollViews, 0.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kScrollViews; ++i)
        {
            velocity[2 * i + 1] = kStartSpeed;
            for (int axis = 0; axis < 2; ++axis)
            {
                float& v = velocity[2 * i + axis];
                v *= std::pow(0.135f, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                position[2 * i + axis] += v * dt;
            }
            float springVelocity = 0;
            spring[i] = ReravUveruv::Mathf::SmoothDamp(spring[i], spring[i] + 10.0f, springVelocity, 0.1f,
                                                       std::numeric_limits<float>::infinity(), dt);
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(spring.data());
    }
    state.SetItemsProcessed(state.iterations() * kScrollViews);
}
BENCHMARK(BM_BareCoastingArithmeticOf50Views);
} // namespace
