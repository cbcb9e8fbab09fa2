// The stasis vault built for 2,000 archetypes with 1,000 owned crew (the best copy per symbol, the
// frozen immortals, the entries in avatar order and the progress of each entry), against one pass
// over the 2,000 archetypes with a map lookup each in the same run.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/StasisVault.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kArchetypes = 2000, kCrew = 1000, kFrozen = 100;

GameTests::GameBenchmarkWorld& World()
{
    GameTests::AddCanvasClasses();
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Symbol(int archetype) { return "crew" + std::to_string(archetype); }

// 2,000 avatars; 1,000 owned crew over 700 archetypes (some twice); 100 frozen immortals.
struct VaultFixture
{
    Ref<Account> account;
    Ref<StasisVaultPanel> panel;
    VaultFixture()
    {
        World();
        account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        const Ref<Character> captain = account->character;
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->storedImmortals = ScriptRuntime::New<ScriptRuntime::List<Ref<Character::StoredImmortal>>>();
        account->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        std::mt19937 random(11);
        for (int i = 0; i < kArchetypes; ++i)
        {
            Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
            avatar->id = i + 1;
            avatar->symbol = avatar->name = String(Symbol(i + 1));
            avatar->maxRarity = 1 + int32_t(random() % 5);
            account->crewAvatars->Add(avatar);
        }
        for (int i = 0; i < kCrew; ++i)
        {
            const int archetype = 1 + int(random() % 700);
            Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
            crew->Init();
            crew->id = i + 1;
            crew->archetypeId = archetype;
            crew->symbol = String(Symbol(archetype));
            crew->maxRarity = 5;
            crew->rarity = 1 + int32_t(random() % 5);
            crew->level = 1 + int32_t(random() % 100);
            crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
            for (size_t slot = 0; slot < 4; ++slot)
                (*crew->equipment)[slot] = int32_t(random() % 2);
            captain->crew->Add(crew);
        }
        for (int i = 0; i < kFrozen; ++i)
        {
            Ref<Character::StoredImmortal> stored = ScriptRuntime::New<Character::StoredImmortal>();
            stored->archetypeId = 1000 + i;
            stored->quantity = 1;
            captain->storedImmortals->Add(stored);
        }
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Vault"));
        host->AddComponent<ReravUveruv::CanvasGroup>();
        panel = host->AddComponent<StasisVaultPanel>();
    }
};

VaultFixture& Vault()
{
    static VaultFixture s_Fixture;
    return s_Fixture;
}

void BM_StasisVaultBuild(benchmark::State& state)
{
    VaultFixture& fixture = Vault();
    float progress = 0;
    for (auto _ : state)
    {
        fixture.panel->BuildEntries(fixture.account->character, fixture.account->crewAvatars);
        for (const Ref<Crew>& entry : fixture.panel->get_Entries())
            if (entry->id > 0)
                progress += StasisVaultPanel::crewProgress(*entry);
        benchmark::DoNotOptimize(progress);
        ScriptRuntime::SafePoint(); // the mocks of the previous build go
    }
    if (fixture.panel->get_Count() != kArchetypes)
        state.SkipWithError("the vault does not list every archetype");
    state.counters["entries"] = double(fixture.panel->get_Count());
    state.counters["immortals"] = double(fixture.panel->get_ImmortalCount());
}
BENCHMARK(BM_StasisVaultBuild);

void BM_ArchetypePassWithMapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> owned;
    for (int i = 0; i < kCrew; ++i)
        owned[Symbol(1 + i % 700)] = i;
    std::vector<std::string> symbols;
    for (int i = 0; i < kArchetypes; ++i)
        symbols.push_back(Symbol(i + 1));
    for (auto _ : state)
    {
        int found = 0;
        for (const std::string& symbol : symbols)
            found += owned.count(symbol) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ArchetypePassWithMapLookup);
} // namespace
