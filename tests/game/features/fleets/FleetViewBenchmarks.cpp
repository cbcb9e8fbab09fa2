// Binding a page of 50 members into the fleet view (the reply read, one row made and filled per
// member: avatar, name, rank label, ids, and the count text) against a bare loop reading the same
// reply and filling the same row data into plain strings. Both sides end with the frame that frees
// the rows.
#include "tests/Shared/game/kit/BenchmarkCanvas.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetViewPanel.h"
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
namespace K = Protocol::Fleets;

GameTests::GameBenchmarkWorld& World() { return GameTests::CanvasBenchmarkWorld(); }

std::string Reply()
{
    const char* ranks[] = {K::kLeaderRank, K::kOfficerRank, K::kMemberRank};
    std::string list;
    for (int i = 0; i < Protocol::FleetRequest::kMembersCount; ++i)
        list += std::string(i ? "," : "") + "{\"dbid\":" + std::to_string(9000 + i) + ",\"display_name\":\"member " + std::to_string(i) +
                "\",\"pid\":" + std::to_string(100 + i) + ",\"" + K::kRank + "\":\"" + ranks[i == 0 ? 0 : i % 7 == 0 ? 1 : 2] + "\"}";
    return "{\"fleet\":{\"" + std::string(K::kMembers) + "\":[" + list + "]}}";
}

Ref<NetMsgResponse> Response(const std::string& text)
{
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    response->AddResponseData(Json::Read(text));
    return response;
}

Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent) { return GameTests::BenchmarkLabel(name, parent); }

struct ViewFixture
{
    Ref<Account> account;
    Ref<FleetViewPanel> view;
    Ref<NetMsgResponse> members = Response(Reply());
    ViewFixture()
    {
        account = GameTests::FileAccount();
        account->fleet->id = 77;
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        view = ReravUveruv::GameObject::New(String("View"))->AddComponent<FleetViewPanel>();
        const Ref<ReravUveruv::GameObject> content = ReravUveruv::GameObject::New(String("Content"));
        content->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        view->memberListParent = content->get_transform();
        view->memberCountText = Label("Count", canvas);
        const Ref<ReravUveruv::GameObject> row = ReravUveruv::GameObject::New(String("Row"));
        row->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        row->SetActive(false);
        const Ref<FleetListMembersPrefab> prefab = row->AddComponent<FleetListMembersPrefab>();
        prefab->nameText = Label("Name", row);
        prefab->rankText = Label("Rank", row);
        const Ref<ReravUveruv::GameObject> avatar = ReravUveruv::GameObject::New(String("Avatar"));
        avatar->AddComponent<ReravUveruv::RectTransform>()->SetParent(row->get_transform(), false);
        prefab->avatar = avatar->AddComponent<CrewAvatarDisplay>();
        prefab->avatar->inspectButton = ReravUveruv::GameObject::New(String("Inspect"))->AddComponent<ReravUveruv::UI::Button>();
        prefab->avatar->inspectButton->get_transform()->SetParent(avatar->get_transform(), false);
        prefab->managementGroup = ReravUveruv::GameObject::New(String("Manage"));
        prefab->managementGroup->AddComponent<ReravUveruv::RectTransform>()->SetParent(row->get_transform(), false);
        view->memberRowTemplate = prefab;
        World().Loop().Frame();
    }
};

ViewFixture& Fixture()
{
    World(); // the images and the loop first
    static ViewFixture s_Fixture;
    return s_Fixture;
}

void BM_BindMemberPage(benchmark::State& state)
{
    ViewFixture& fixture = Fixture();
    for (auto _ : state)
    {
        fixture.view->ShowMembers(fixture.members);
        state.counters["rows"] = double(fixture.view->memberListParent->get_childCount());
        TransformExtensions::DestroyAllChildren(fixture.view->memberListParent);
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BindMemberPage);

struct RowData
{
    std::string name, rank;
    int64_t memberId = 0, fleetId = 0;
    int32_t inspectId = -1;
};

void BM_BareMemberRowFill(benchmark::State& state)
{
    ViewFixture& fixture = Fixture();
    std::vector<RowData> rows;
    std::string count;
    for (auto _ : state)
    {
        rows.clear();
        const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
        fixture.members->DeserializeInto(reply.Get());
        const FleetMemberList& members = reply->fleet->members;
        for (int32_t i = 0; i < members->Count(); ++i)
        {
            const Ref<FleetMember>& member = (*members)[i];
            RowData row;
            row.name = member->displayName.ToUTF8();
            row.rank = member->LocalizedRank().ToUTF8();
            row.memberId = member->dbid;
            row.fleetId = 77;
            row.inspectId = member->inspectId;
            rows.push_back(std::move(row));
        }
        count = LanguageManager::Get(String(Protocol::FleetPanel::kFleetLabelKey)).ToUTF8() + Protocol::FleetPanel::kCountSeparator +
                std::to_string(rows.size()) + Protocol::FleetPanel::kLimitSeparator + std::to_string(BasicFleetInfo::GetMaxFleetSize());
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(count.data());
        state.counters["rows"] = double(rows.size());
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BareMemberRowFill);
} // namespace
