// Redrawing 12 room rows as the starbase screen does (the blocked-room check, then each row's
// texts, colours, cost rows and state group), against a bare loop over the same room data that
// derives each state and formats the same texts.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/ui/framework/AnimatedWidgets.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kRooms = 12;

Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> object = GameObject::New(String(name));
    object->AddComponent<ReravUveruv::RectTransform>();
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

Ref<ReravUveruv::UI::Text> Label(const char* name, const Ref<GameObject>& parent) { return Child(name, parent)->AddComponent<ReravUveruv::UI::Text>(); }

struct Screen
{
    StarbaseList<StarbaseRoomData> rooms;
    std::vector<Ref<StarbaseRoom>> rows;
};

Screen& Twelve()
{
    static Screen* s_Screen = [] {
        GameTests::AddCanvasClasses();
        static GameTests::GameBenchmarkWorld s_World;
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->fleet = ScriptRuntime::New<FleetInfo>();
        account->fleet->rank = String("OFFICER");
        auto* screen = new Screen();
        screen->rooms = ScriptRuntime::New<ScriptRuntime::List<Ref<StarbaseRoomData>>>();
        const Ref<GameObject> canvas = GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        for (int i = 0; i < kRooms; ++i)
        {
            const Ref<StarbaseRoomData> room = ScriptRuntime::New<StarbaseRoomData>();
            room->Init();
            room->name = String("room " + std::to_string(i));
            room->maxLevel = 5;
            room->level = i % 6;
            room->locked = i == 3;
            room->upgradedFinishTime = Timestamp::FromOffset(1e6f);
            room->recommended = i % 4 == 1;
            for (int level = 0; level <= room->maxLevel; ++level)
            {
                const Ref<StarbaseRoomUpgrade> upgrade = ScriptRuntime::New<StarbaseRoomUpgrade>();
                upgrade->Init();
                upgrade->timeToUpgrade = 3600;
                for (int c = 0; c < 2; ++c)
                {
                    const Ref<DonationCost> cost = ScriptRuntime::New<DonationCost>();
                    cost->itemSymbol = String(c ? "b" : "a");
                    cost->totalRequired = 40;
                    cost->currentPoints = i % 3 == 0 ? 40 : (i * 7 + c * 3) % 40;
                    upgrade->donationCosts->Add(cost);
                }
                room->upgrades->Add(upgrade);
            }
            screen->rooms->Add(room);

            const Ref<GameObject> object = Child("room", canvas);
            const Ref<StarbaseRoom> row = object->AddComponent<StarbaseRoom>();
            row->frames = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(1);
            (*row->frames)[0] = Child("frame", object)->AddComponent<ReravUveruv::UI::Image>();
            row->donationItems = ScriptRuntime::NewArray<Ref<StarbaseDonationItemPrefab>>(2);
            row->backgroundImage = Child("background", object)->AddComponent<ReravUveruv::UI::Image>();
            row->roomNameTxt = Label("name", object);
            row->levelText = Label("level", object);
            row->recommendedMarker = Child("recommended", object);
            row->donateGrp = Child("donate", object);
            row->completeGrp = Child("complete", object);
            row->messageGrp = Child("message", row->completeGrp);
            row->messageText = Label("messageText", row->messageGrp);
            row->upgradingGrp = Child("upgrading", object);
            for (int c = 0; c < 2; ++c)
            {
                const Ref<GameObject> cost = Child("cost", row->donateGrp);
                const Ref<StarbaseDonationItemPrefab> prefab = cost->AddComponent<StarbaseDonationItemPrefab>();
                prefab->progressText = Label("progress", cost);
                prefab->heldText = Label("held", cost);
                (*row->donationItems)[size_t(c)] = prefab;
            }
            screen->rows.push_back(row);
        }
        return screen;
    }();
    return *s_Screen;
}

void BM_RedrawTwelveRooms(benchmark::State& state)
{
    Screen& screen = Twelve();
    for (auto _ : state)
    {
        StarbaseMainPanel::CheckForBlockedRooms(screen.rooms);
        for (int i = 0; i < kRooms; ++i)
            screen.rows[size_t(i)]->Set((*screen.rooms)[i]);
        for (const Ref<StarbaseRoom>& row : screen.rows)
            row->OnDisable();
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_RedrawTwelveRooms);

void BM_BareLoopOverTwelveRooms(benchmark::State& state)
{
    Screen& screen = Twelve();
    std::vector<std::string> texts;
    for (auto _ : state)
    {
        texts.clear();
        for (int i = 0; i < kRooms; ++i)
        {
            const Ref<StarbaseRoomData>& room = (*screen.rooms)[i];
            texts.push_back(room->name.ToUTF8());
            texts.push_back(std::to_string(room->level));
            texts.push_back(std::to_string(int32_t(room->get_State())));
            const StarbaseList<DonationCost> costs = room->get_NextUpgrade()->donationCosts;
            for (int32_t c = 0; costs && c < costs->Count(); ++c)
                texts.push_back(StarbaseCountText((*costs)[c]->currentPoints, (*costs)[c]->totalRequired));
        }
        benchmark::DoNotOptimize(texts.data());
        state.PauseTiming();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_BareLoopOverTwelveRooms);
}
