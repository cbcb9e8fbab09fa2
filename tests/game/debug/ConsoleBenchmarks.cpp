// AddNewOutputLine with its redraw over 10,000 kept lines, against joining 15 strings (per line).
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/debug/console/ConsoleWindow.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

void BM_ConsoleAddLineWith10000Kept(benchmark::State& state)
{
    World();
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Console"));
    host->SetActive(false);
    const Ref<Game::ConsoleUI> ui = host->AddComponent<Game::ConsoleUI>();
    ui->outputText = ReravUveruv::GameObject::New(String("Output"))->AddComponent<ReravUveruv::UI::Text>();
    ui->outputScrollbar = ReravUveruv::GameObject::New(String("Scrollbar"))->AddComponent<ReravUveruv::UI::Scrollbar>();
    const String line("a console output line of ordinary length");
    for (int i = 0; i < 10000; ++i)
        ui->AddNewOutputLine(line);
    for (auto _ : state)
        ui->AddNewOutputLine(line);
    benchmark::DoNotOptimize(ui->outputText->get_text().Length());
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
}
BENCHMARK(BM_ConsoleAddLineWith10000Kept);

void BM_Join15Strings(benchmark::State& state)
{
    const std::vector<std::u16string> lines(15, u"a console output line of ordinary length");
    for (auto _ : state)
    {
        std::u16string joined;
        for (const std::u16string& line : lines)
        {
            joined += line;
            joined += u'\n';
        }
        benchmark::DoNotOptimize(joined.data());
    }
}
BENCHMARK(BM_Join15Strings);
}
