// The runner's hot readers against their plain forms: the attributes of one kind on a method
// against a C++ member, GetChildren of a 5,000-object tree against a bare walk of its transforms,
// a framework setting behind a wildcard key among 200 against a std::map look-up, and the driver's
// finds below a 5,000-object canvas by name and by text against a bare pre-order walk comparing
// names (nothing is cached: a page object pays this on every find).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/framework/TestAttributes.h"

#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;

class BenchTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BenchTests, ReravUveruv::ViroZizuvadez)
public:
    void Case() {}
};

GameTests::GameBenchmarkWorld& World()
{
    static const bool s_CanvasClasses = (GameTests::AddCanvasClasses(), true);
    (void)s_CanvasClasses;
    static GameTests::GameBenchmarkWorld s_World;
    static const bool s_Registered = (ScriptRuntime::RegisterImage("AutomationBenchmarks.dll", [](ScriptRuntime::ImageBuilder& image) {
        image.Class<BenchTests>("", "BenchTests")
            .Method<&BenchTests::Case>("Case")
            .KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
            .KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
            .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::TryContinueOnFailure})
            .KORVO_METHOD_ATTRIBUTE(Automation, "SMOKETEST");
    }), true);
    (void)s_Registered;
    return s_World;
}

void BM_AttributesOfOneKindOnAMethod(benchmark::State& state)
{
    World();
    const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<&BenchTests::Case>();
    for (auto _ : state)
    {
        std::vector<Ref<Automation>> found = GetCustomAttributes<Automation>(method);
        benchmark::DoNotOptimize(found.data());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_AttributesOfOneKindOnAMethod);

void BM_PlainMemberCategories(benchmark::State& state)
{
    struct Declared
    {
        std::vector<std::string> categories{"Debug", "SMOKETEST"};
    } declared;
    for (auto _ : state)
    {
        std::vector<std::string> found = declared.categories;
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_PlainMemberCategories);

// A tree of 5,000 objects below the root, ten children to a node.
Ref<GameObject> Tree()
{
    World();
    static Ref<GameObject> s_Root;
    if (s_Root)
        return s_Root;
    s_Root = GameObject::New(ScriptRuntime::String("root"));
    std::vector<Ref<GameObject>> parents = {s_Root};
    int made = 0;
    for (size_t p = 0; made < 5000; ++p)
        for (int c = 0; c < 10 && made < 5000; ++c, ++made)
        {
            Ref<GameObject> child = GameObject::New(ScriptRuntime::String("node"));
            child->get_transform()->SetParent(parents[p]->get_transform());
            parents.push_back(child);
        }
    return s_Root;
}

void BM_GetChildrenOfA5000ObjectTree(benchmark::State& state)
{
    Ref<GameObject> root = Tree();
    for (auto _ : state)
    {
        std::vector<Ref<GameObject>> children = AutomationExtensions::GetChildren(root);
        benchmark::DoNotOptimize(children.data());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_GetChildrenOfA5000ObjectTree);

void Walk(const Ref<ReravUveruv::Transform>& parent, std::vector<Ref<GameObject>>& into)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        into.push_back(child->get_gameObject());
        Walk(child, into);
    }
}

void BM_BareTransformWalk(benchmark::State& state)
{
    Ref<GameObject> root = Tree();
    for (auto _ : state)
    {
        std::vector<Ref<GameObject>> children;
        Walk(root->get_transform(), children);
        benchmark::DoNotOptimize(children.data());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_BareTransformWalk);

void BM_FrameworkSettingBehindAWildcard(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    std::string text = "heading\n";
    for (int i = 0; i < 199; ++i)
        text += "setting_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "*any_report_address=wild\n";
    world.AddTextResource(FrameworkConfigNames::kResource, text);
    ConfigReader::Set();
    for (auto _ : state)
    {
        std::string value = ConfigReader::GetString("report_address");
        benchmark::DoNotOptimize(value.data());
    }
}
BENCHMARK(BM_FrameworkSettingBehindAWildcard);

void BM_StdMapSetting(benchmark::State& state)
{
    std::map<std::string, std::string> settings;
    for (int i = 0; i < 199; ++i)
        settings["setting_" + std::to_string(i)] = std::to_string(i);
    settings["report_address"] = "wild";
    for (auto _ : state)
    {
        std::string value = settings.find("report_address")->second;
        benchmark::DoNotOptimize(value.data());
    }
}
BENCHMARK(BM_StdMapSetting);

// A canvas of 5,000 labelled rects below the root, ten children to a node; the one named "Target"
// (text "Target label") comes last in pre-order, so a find walks them all.
Ref<GameObject> LabelledCanvas()
{
    World();
    static Ref<GameObject> s_Root;
    if (s_Root)
        return s_Root;
    auto make = [](const char* name, const char* text) {
        Ref<GameObject> object = GameObject::New(ScriptRuntime::String(name));
        object->AddComponent<ReravUveruv::RectTransform>();
        object->AddComponent<ReravUveruv::UI::Text>()->set_text(ScriptRuntime::String(text));
        return object;
    };
    s_Root = make("canvas", "");
    std::vector<Ref<GameObject>> parents = {s_Root};
    for (int made = 0; made < 5000; ++made)
    {
        Ref<GameObject> child = made == 4999 ? make("Target", "Target label") : make("row", "Row label");
        child->get_transform()->SetParent(parents[size_t(made / 10)]->get_transform());
        parents.push_back(child);
    }
    return s_Root;
}

void BM_FindInBelowA5000ObjectCanvas(benchmark::State& state, By by, const char* value)
{
    Ref<GameObject> root = LabelledCanvas();
    const ScriptRuntime::String searched(value);
    for (auto _ : state)
    {
        Ref<GameObject> found = Driver::FindIn(root, by, searched, false);
        benchmark::DoNotOptimize(found.Get());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK_CAPTURE(BM_FindInBelowA5000ObjectCanvas, Name, By::Name, "Target")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindInBelowA5000ObjectCanvas, Text, By::TextContent, "TARGET LABEL")->Unit(benchmark::kMicrosecond);

// The first object in pre-order below the parent with that name.
Ref<GameObject> FirstNamed(const Ref<ReravUveruv::Transform>& parent, const std::u16string& name)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        Ref<GameObject> object = child->get_gameObject();
        if (object->get_name().Units() == name)
            return object;
        if (Ref<GameObject> below = FirstNamed(child, name))
            return below;
    }
    return nullptr;
}

void BM_BarePreOrderNameWalk(benchmark::State& state)
{
    Ref<GameObject> root = LabelledCanvas();
    const std::u16string name = u"Target";
    for (auto _ : state)
    {
        Ref<GameObject> found = FirstNamed(root->get_transform(), name);
        benchmark::DoNotOptimize(found.Get());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_BarePreOrderNameWalk)->Unit(benchmark::kMicrosecond);
}
