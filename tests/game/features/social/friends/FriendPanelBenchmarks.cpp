// Drawing the friends screen's list of 500 friends (one row made per friend with its name, online
// state or last-seen text and colours, and the count text) against a bare loop filling the same
// row data into plain strings. Both sides end with the frame that frees the rows.
#include "tests/Shared/game/kit/BenchmarkCanvas.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/Friends.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Seen = Protocol::PlayerInspector;

constexpr int kFriends = 500;

GameTests::GameBenchmarkWorld& World() { return GameTests::CanvasBenchmarkWorld(); }

Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent) { return GameTests::BenchmarkLabel(name, parent); }

struct PanelFixture
{
    Ref<Account> account;
    Ref<FriendPanel> panel;
    PanelFixture()
    {
        account = GameTests::FileAccount();
        for (int i = 0; i < kFriends; ++i)
        {
            const Ref<Friends::Player> player = ScriptRuntime::New<Friends::Player>();
            player->playerId = 100 + i;
            player->dbid = 9000000000 + i;
            player->displayName = String("captain " + std::to_string(i));
            player->online = i % 4 == 0;
            player->lastHeartbeat = i % 9 == 0 ? 0 : 1766275200 - int64_t(i) * 3607;
            account->friendsSummary->friends->Add(player);
            if (player->online)
                account->friendsSummary->onlineFriends->Add(player);
        }
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        panel = ReravUveruv::GameObject::New(String("Friends"))->AddComponent<FriendPanel>();
        const Ref<ReravUveruv::GameObject> content = ReravUveruv::GameObject::New(String("Content"));
        content->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        panel->friendsList = content->get_transform();
        panel->countText = Label("Count", canvas);
        const Ref<ReravUveruv::GameObject> row = ReravUveruv::GameObject::New(String("Row"));
        row->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        row->SetActive(false);
        const Ref<FriendListItemPrefab> prefab = row->AddComponent<FriendListItemPrefab>();
        prefab->nameText = Label("Name", row);
        prefab->statusText = Label("Status", row);
        prefab->inspectButton = ReravUveruv::GameObject::New(String("Inspect"))->AddComponent<ReravUveruv::UI::Button>();
        prefab->inspectButton->get_transform()->SetParent(row->get_transform(), false);
        panel->friendRowPrefab = prefab;
        World().Loop().Frame();
    }
};

PanelFixture& Fixture()
{
    World(); // the images and the loop first
    static PanelFixture s_Fixture;
    return s_Fixture;
}

void BM_DrawFriendRows(benchmark::State& state)
{
    PanelFixture& fixture = Fixture();
    for (auto _ : state)
    {
        fixture.panel->DisplayFriends();
        state.counters["rows"] = double(fixture.panel->friendsList->get_childCount());
        TransformExtensions::DestroyAllChildren(fixture.panel->friendsList);
        World().Loop().Frame();
    }
}
BENCHMARK(BM_DrawFriendRows);

struct RowData
{
    std::string name, status;
    ReravUveruv::Color nameColour, statusColour;
    int64_t dbid = 0;
    int32_t playerId = -1;
    bool online = false;
};

void BM_BareFriendRowFill(benchmark::State& state)
{
    PanelFixture& fixture = Fixture();
    const ReravUveruv::Color online(97 / 255.0f, 138 / 255.0f, 182 / 255.0f), green(71 / 255.0f, 133 / 255.0f, 60 / 255.0f),
        grey(93 / 255.0f, 99 / 255.0f, 111 / 255.0f);
    std::vector<RowData> rows;
    std::string count;
    for (auto _ : state)
    {
        rows.clear();
        const Ref<Friends::Summary> summary = fixture.account->friendsSummary;
        for (int32_t i = 0; i < summary->friends->Count(); ++i)
        {
            const Ref<Friends::Player>& player = (*summary->friends)[i];
            RowData row;
            row.name = player->displayName.ToUTF8();
            row.online = player->online;
            row.dbid = player->dbid;
            row.playerId = player->playerId;
            row.nameColour = player->online ? online : grey;
            row.statusColour = player->online ? green : grey;
            row.status = (player->online ? LanguageManager::Get(String(Seen::kOnlineKey)) : FriendListItemPrefab::LastSeen(player->lastHeartbeat)).ToUTF8();
            rows.push_back(std::move(row));
        }
        count = std::to_string(summary->FriendOnlineCount()) + Protocol::FriendScreen::kCountSeparator + std::to_string(summary->FriendTotalCount());
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(count.data());
        state.counters["rows"] = double(rows.size());
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BareFriendRowFill);
} // namespace
