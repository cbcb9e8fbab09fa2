// AddNewOutputLine with its redraw over 10,000 kept lines, against joining 15 strings (per line);
// ExecuteCommand over the 214 names of the full admin set typed in mixed case, against a
// case-sensitive std::unordered_map lookup of the same names.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/AdminProtocol.h"

#include "game/debug/console/ConsoleWindow.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <functional>

#include <string>
#include <unordered_map>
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

std::vector<std::string> AdminNames()
{
    std::vector<std::string> names;
    const auto add = [&](const Game::Protocol::Admin::CommandRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i)
            for (size_t n = 0; n < rows[i].NameCount(); ++n)
                names.push_back(rows[i].names[n]);
    };
    add(Game::Protocol::Admin::kAdCommands, std::size(Game::Protocol::Admin::kAdCommands));
    add(Game::Protocol::Admin::kVoyageCommands, std::size(Game::Protocol::Admin::kVoyageCommands));
    add(Game::Protocol::Admin::kCommands, Game::Protocol::Admin::kCommandCount);
    return names;
}

// Every other letter upper-cased.
std::string MixedCase(std::string name)
{
    for (size_t i = 0; i < name.size(); i += 2)
        name[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    return name;
}

void BM_ExecuteCommandMixedCase214(benchmark::State& state)
{
    World();
    Game::ConsoleCommandsDatabase::ClearAll();
    const String answer("ok");
    std::vector<String> typed;
    for (const std::string& name : AdminNames())
    {
        Game::ConsoleCommandsDatabase::RegisterCommand(String(name), [answer](const Game::ConsoleArguments&) { return answer; });
        typed.emplace_back(MixedCase(name));
    }
    const Game::ConsoleArguments none = Game::MakeConsoleArguments({});
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Game::ConsoleCommandsDatabase::ExecuteCommand(typed[i], none).Get());
        i = (i + 1) % typed.size();
    }
    Game::ConsoleCommandsDatabase::ClearAll();
}
BENCHMARK(BM_ExecuteCommandMixedCase214);

void BM_UnorderedMapLookup214(benchmark::State& state)
{
    std::unordered_map<std::u16string, std::function<std::u16string()>> table;
    std::vector<std::u16string> keys;
    for (const std::string& name : AdminNames())
    {
        std::u16string key(name.begin(), name.end());
        table.emplace(key, [] { return std::u16string(u"ok"); });
        keys.push_back(key);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.find(keys[i])->second().size());
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_UnorderedMapLookup214);
}
