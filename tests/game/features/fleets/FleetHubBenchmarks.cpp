// Binding 40 searched fleets and 40 invitations into the fleet hub's list (the replies read,
// one row made and filled per fleet) against a bare loop reading the same replies and filling
// the same row data into plain strings. Both sides end with the frame that frees the rows.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/KitFont.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/text/canvas/LumitextUI.h"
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

GameTests::GameBenchmarkWorld& World()
{
    static const bool s_Canvas = (GameTests::AddCanvasClasses(), true);
    (void)s_Canvas;
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Reply(int64_t invitationBase)
{
    namespace K = Protocol::Fleets;
    std::string list;
    for (int i = 0; i < Protocol::FleetRequest::kSearchCount; ++i)
        list += std::string(i ? "," : "") + "{\"" + Protocol::Response::kIdMember + "\":" + std::to_string(100 + i) + ",\"" + K::kName +
                "\":\"fleet " + std::to_string(i) + "\",\"" + K::kEnrollment + "\":\"" + (i % 3 ? K::kOpen : K::kRestricted) + "\",\"" +
                K::kMemberCount + "\":" + std::to_string(i % 50) + ",\"" + K::kMaxMembers + "\":50,\"" + K::kMinLevel + "\":" +
                std::to_string(i % 4 * 10) + ",\"" + K::kDescription + "\":\"a fleet\",\"" + K::kInvitationId + "\":" +
                std::to_string(invitationBase ? invitationBase + i : 0) + "}";
    return "{\"" + std::string(K::kFleets) + "\":[" + list + "]}";
}

Ref<NetMsgResponse> Response(const std::string& text)
{
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    response->AddResponseData(Json::Read(text));
    return response;
}

Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
{
    static const Ref<Text::LumitextFont> s_Font = GameUITests::MakeKitFont(nullptr, true, "0123456789/+-_ ");
    const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(name));
    go->AddComponent<ReravUveruv::RectTransform>()->SetParent(parent->get_transform(), false);
    const Ref<Text::LumitextUI> label = go->AddComponent<Text::LumitextUI>();
    label->set_font(s_Font);
    return label;
}

struct ListFixture
{
    Ref<Account> account;
    Ref<FleetHubSearchableList> list;
    Ref<NetMsgResponse> search = Response(Reply(0));
    Ref<NetMsgResponse> invites = Response(Reply(5000));
    ListFixture()
    {
        account = GameTests::FileAccount();
        account->character->level = 25;
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        list = ReravUveruv::GameObject::New(String("List"))->AddComponent<FleetHubSearchableList>();
        const Ref<ReravUveruv::GameObject> content = ReravUveruv::GameObject::New(String("Content"));
        content->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        list->listContainer = content->get_transform();
        const Ref<ReravUveruv::GameObject> row = ReravUveruv::GameObject::New(String("Row"));
        row->AddComponent<ReravUveruv::RectTransform>()->SetParent(canvas->get_transform(), false);
        row->SetActive(false);
        const Ref<FleetHubListBoxPrefab> prefab = row->AddComponent<FleetHubListBoxPrefab>();
        prefab->joinButton = ReravUveruv::GameObject::New(String("Join"))->AddComponent<ReravUveruv::UI::Button>();
        prefab->joinButton->get_transform()->SetParent(row->get_transform(), false);
        prefab->joinLabel = Label("JoinLabel", row);
        prefab->nameText = Label("Name", row);
        prefab->memberCountText = Label("Members", row);
        prefab->rankText = Label("Rank", row);
        prefab->minLevelText = Label("MinLevel", row);
        prefab->descriptionText = Label("Description", row);
        prefab->starbaseLevelText = Label("Starbase", row);
        list->fleetRowPrefab = prefab;
        World().Loop().Frame();
    }
};

ListFixture& Fixture()
{
    World(); // the images and the loop first
    static ListFixture s_Fixture;
    return s_Fixture;
}

void BM_BindFleetLists(benchmark::State& state)
{
    ListFixture& fixture = Fixture();
    for (auto _ : state)
    {
        fixture.list->ParseFleetListResponse(fixture.search);
        fixture.list->ParseFleetListResponse(fixture.invites);
        state.counters["rows"] = double(fixture.list->listContainer->get_childCount());
        TransformExtensions::DestroyAllChildren(fixture.list->listContainer);
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BindFleetLists);

struct RowData
{
    std::string name, members, rank, minLevel, description, starbase;
    bool request = false, joinable = true;
};

void BM_BareFleetRowFill(benchmark::State& state)
{
    ListFixture& fixture = Fixture();
    std::vector<RowData> rows;
    std::vector<std::string> declineIds;
    for (auto _ : state)
    {
        rows.clear();
        declineIds.clear();
        for (const Ref<NetMsgResponse>& response : {fixture.search, fixture.invites})
        {
            const Ref<SearchFleetResponse> reply = ScriptRuntime::New<SearchFleetResponse>();
            response->DeserializeInto(reply.Get());
            for (int32_t i = 0; i < reply->fleets->Count(); ++i)
            {
                const Ref<FleetDetails>& details = (*reply->fleets)[i];
                declineIds.push_back(std::to_string(details->invitationId));
                if (details->memberCount == details->maxMembers)
                    continue;
                RowData row;
                row.name = details->name.ToUTF8();
                for (char& c : row.name)
                    if (c >= 'a' && c <= 'z')
                        c = char(c - 'a' + 'A');
                row.members = std::to_string(details->memberCount) + "/" + std::to_string(details->maxMembers);
                row.rank = details->GetRankString().ToUTF8();
                row.minLevel = details->MinLevelString().ToUTF8();
                row.description = details->description.ToUTF8();
                row.starbase = "SB " + std::to_string(details->starbaseLevel);
                row.request = !details->IsInvitation() && details->IsRestricted();
                row.joinable = 25 >= details->minLevel;
                rows.push_back(std::move(row));
            }
        }
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = double(rows.size());
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BareFleetRowFill);
} // namespace

