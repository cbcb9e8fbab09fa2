#pragma once
// The result screens' world: the UI harness with a filed account and captain, the screens built by
// their builders (all references or none), and rewards made in place.

#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/util/ImageRef.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ResultsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        account = FileAccount();
        captain = account->character;
        captain->level = 10;
        RunFrames(1);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        captain = nullptr;
        account = nullptr;
        Tween::Tweens::KillAll();
        particles.reset();
        GameUITest::TearDown();
    }
    // Builds the screen under the test canvas and keeps it.
    template <class T>
    Ref<T> Build(Screens::BuiltScreen (*builder)(const Screens::ScreenStyle&, Screens::TileRefs), Screens::TileRefs refs = Screens::TileRefs::Full,
                 const Screens::ScreenStyle& style = Screens::ScreenStyle())
    {
        built = builder(style, refs);
        RunFrames(1);
        return built.root->GetComponent<T>();
    }
    bool Active(const std::string& name) const { return built.Find(name) && built.Find(name)->get_activeInHierarchy(); }
    std::string Text(const std::string& name) const { return TextOf(built.Find(name)); }

    static Ref<Reward> MakeReward(Reward::Type type, const char* name, int32_t rarity, int32_t quantity, int32_t id = 7)
    {
        Ref<Reward> reward = ScriptRuntime::New<Reward>();
        reward->type = type;
        reward->id = id;
        reward->name = String(name);
        reward->icon = ImageRef::New(String(std::string("icons/") + name));
        reward->rarity = rarity;
        reward->quantity = quantity;
        return reward;
    }
    static Ref<Reward> MakeCurrency(Currency currency, int32_t quantity)
    {
        Ref<Reward> reward = MakeReward(Reward::Type::Currency, CurrencyUtils::ServerName(currency), -1, quantity, int32_t(currency));
        reward->symbol = String(CurrencyUtils::ServerName(currency));
        return reward;
    }
    static Ref<Reward::List> ListOf(const std::vector<Ref<Reward>>& rewards)
    {
        Ref<Reward::List> list = ScriptRuntime::New<Reward::List>();
        for (const Ref<Reward>& reward : rewards)
            list->Add(reward);
        return list;
    }

    // An entry of the feature-unlock table (the server configuration made when missing).
    static Ref<GameFeature> AddFeature(const char* symbol, int32_t unlockLevel) { return GameTests::AddUnlockFeature(symbol, unlockLevel); }

    std::unique_ptr<GameUITests::GameParticles> particles;
    Ref<Account> account;
    Ref<Character> captain;
    Screens::BuiltScreen built;
};
}
