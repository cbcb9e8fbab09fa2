#pragma once
// What the gauntlet screens' tests share: a world on the UI harness against the loopback game
// server whose captain has one running gauntlet (id 7) with five contest crew (ids 100-104, the
// second debuffed by 7, the third by 1), a pool of one opponent (id 40, chosen) and costs; widget
// makers, the calls the server received, and game time in small frames. Every test ends unlocked.

#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class GauntletScreensWorld : public ItemScreensWorld
{
protected:
    using UIText = ReravUveruv::UI::Text;

    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        Game::GauntletClassState::Reset();
        account->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::CrewAvatar>>>();
        for (const char* symbol : {"pilot", "medic"})
        {
            const Ref<Game::CrewAvatar> avatar = ScriptRuntime::New<Game::CrewAvatar>();
            avatar->symbol = String(symbol);
            avatar->name = String(symbol);
            avatar->fullBodyImage = ImageRef::New(String(std::string("crew/") + symbol));
            account->crewAvatars->Add(avatar);
        }
        gauntlet = ScriptRuntime::New<Game::Gauntlet>();
        gauntlet->gauntletId = 7;
        gauntlet->state = Game::GauntletState::Running;
        gauntlet->endTime = Game::Timestamp::FromOffset(3600);
        gauntlet->crewRefreshTime = Game::Timestamp::FromOffset(600);
        gauntlet->reviveCost = Game::Cost::Make(20, Game::Currency::Veltrium);
        gauntlet->preserveStreakCost = Game::Cost::Make(50, Game::Currency::Veltrium);
        gauntlet->refreshCost = Game::Cost::Make(30, Game::Currency::Veltrium);
        gauntlet->winStreak = 3;
        gauntlet->contest = ScriptRuntime::New<Game::ContestData>();
        gauntlet->contest->primarySkill = Game::Skill(1);
        gauntlet->contest->secondarySkill = Game::Skill(2);
        gauntlet->contest->crew = ScriptRuntime::NewArray<Ref<Game::ContestCrew>>(5);
        for (int32_t i = 0; i < 5; ++i)
            (*gauntlet->contest->crew)[i] = Member(100 + i, i == 1 ? 7 : i == 2 ? 1 : 0);
        captain->gauntlets = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Gauntlet>>>();
        captain->gauntlets->Add(gauntlet);
        Ref<Game::GauntletOpponent> opponent = ScriptRuntime::New<Game::GauntletOpponent>();
        opponent->id = 40;
        opponent->contestData = ScriptRuntime::New<Game::CrewContestOpponentData>();
        opponent->contestData->crew = ScriptRuntime::NewArray<Ref<Game::ContestCrew>>(1);
        (*opponent->contestData->crew)[0] = Member(900, 0);
        (*opponent->contestData->crew)[0]->selected = true;
        gauntlet->opponents = ScriptRuntime::NewArray<Ref<Game::GauntletOpponent>>(1);
        (*gauntlet->opponents)[0] = opponent;
        gauntlet->ChooseOpponent(40);
        canvas = MakeCanvas("canvas")->get_gameObject();
    }
    void TearDown() override
    {
        EXPECT_FALSE(Locked()) << "every path ends unlocked";
        gauntlet = nullptr;
        canvas = nullptr;
        Game::GauntletClassState::Reset();
        ItemScreensWorld::TearDown();
    }
    // A contest crew member with skill 1 at 10-20 and a critical chance of 25.
    static Ref<Game::ContestCrew> Member(int32_t id, int32_t debuff)
    {
        Ref<Game::ContestCrew> crew = ScriptRuntime::New<Game::ContestCrew>();
        crew->id = id;
        crew->symbol = String("pilot");
        crew->debuff = debuff;
        crew->critChance = 25;
        crew->skills = ScriptRuntime::NewArray<Ref<Game::ContestCrewSkill>>(1);
        Ref<Game::ContestCrewSkill> skill = ScriptRuntime::New<Game::ContestCrewSkill>();
        skill->skill = Game::Skill(1);
        skill->minProficiency = 10;
        skill->maxProficiency = 20;
        (*crew->skills)[0] = skill;
        return crew;
    }
    Ref<ReravUveruv::GameObject> Child(const char* name, const Ref<ReravUveruv::GameObject>& parent) { return MakeRect(name, parent); }
    // Frames of at most 0.01 s until the seconds have passed (a wait ends at the first frame past it).
    void Advance(double seconds)
    {
        for (; seconds > 1e-6; seconds -= 0.01)
            RunFrames(1, std::min(seconds, 0.01));
    }
    static bool Locked() { return Game::UIMgr::get_Instance()->get_IsUILocked(); }
    static bool ShownIn(const Ref<ReravUveruv::GameObject>& object) { return object && object->get_activeSelf(); }
    template <class T>
    static bool ShownIn(const Ref<T>& component)
    {
        return component && component->get_gameObject()->get_activeSelf();
    }

    Ref<Game::Gauntlet> gauntlet;
    Ref<ReravUveruv::GameObject> canvas;
};
}
