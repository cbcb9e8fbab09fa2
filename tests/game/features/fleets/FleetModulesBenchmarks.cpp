// Rebuilding the hub's member list of 50 rows from the reply after a promotion (the reply read, one
// row made and set per member with its rank, icon, labels and three action buttons) against a bare
// loop reading the same replies and filling the same row data into plain values. The two replies
// alternate (one member promoted, then back); both sides end with the frame that frees the rows.
// Also: the member activity page's rows under all four orderings for 50 members in 10 squadrons
// against one bare std::sort of the same members.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/KitFont.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace K = Protocol::Fleets;

constexpr int kMembers = Protocol::FleetRequest::kMembersCount;

GameTests::GameBenchmarkWorld& World()
{
    static const bool s_Canvas = (GameTests::AddCanvasClasses(), true);
    (void)s_Canvas;
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// 50 members: the leader, four officers, the rest members; `promoted` is an officer in the second reply.
std::string Reply(int promoted)
{
    std::string list;
    for (int i = 0; i < kMembers; ++i)
    {
        const char* rank = i == 0 ? K::kLeaderRank : (i < 5 || i == promoted) ? K::kOfficerRank : K::kMemberRank;
        list += std::string(i ? "," : "") + "{\"dbid\":" + std::to_string(1000 + i) + ",\"pid\":" + std::to_string(200 + i) +
                ",\"display_name\":\"member " + std::to_string(i) + "\",\"" + K::kRank + "\":\"" + rank + "\"}";
    }
    return std::string("{\"") + Protocol::AccountMember::kFleet + "\":{\"" + K::kMembers + "\":[" + list + "]}}";
}

Ref<NetMsgResponse> Response(const std::string& text)
{
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    response->AddResponseData(Json::Read(text));
    return response;
}

Ref<ReravUveruv::GameObject> Child(const char* name, const Ref<ReravUveruv::GameObject>& parent)
{
    const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(name));
    go->AddComponent<ReravUveruv::RectTransform>()->SetParent(parent->get_transform(), false);
    return go;
}
Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
{
    static const Ref<Text::LumitextFont> s_Font = GameUITests::MakeKitFont(nullptr, true, "0123456789/+-_ ");
    const Ref<Text::LumitextUI> label = Child(name, parent)->AddComponent<Text::LumitextUI>();
    label->set_font(s_Font);
    return label;
}
Ref<ReravUveruv::UI::Button> ActionButton(const char* name, const Ref<ReravUveruv::GameObject>& parent, Ref<ReravUveruv::CanvasGroup>& group)
{
    const Ref<ReravUveruv::GameObject> go = Child(name, parent);
    group = go->AddComponent<ReravUveruv::CanvasGroup>();
    return go->AddComponent<ReravUveruv::UI::Button>();
}

struct MembersFixture
{
    Ref<Account> account;
    Ref<FleetMemberModule> module;
    Ref<NetMsgResponse> before = Response(Reply(-1));
    Ref<NetMsgResponse> after = Response(Reply(17));
    MembersFixture()
    {
        account = GameTests::FileAccount();
        account->fleet->id = 77;
        account->fleet->rank = String(K::kLeaderRank);
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        module = Child("Members", canvas)->AddComponent<FleetMemberModule>();
        module->memberCountText = Label("Count", module->get_gameObject());
        module->leaderNameText = Label("Leader", module->get_gameObject());
        module->listParent = Child("Content", canvas)->get_transform();
        const Ref<ReravUveruv::GameObject> row = Child("Row", canvas);
        row->SetActive(false);
        const Ref<FleetHubListMembersPrefab> prefab = row->AddComponent<FleetHubListMembersPrefab>();
        prefab->nameText = Label("Name", row);
        prefab->rankLabel = Label("Rank", row);
        prefab->expandMarker = Child("Expand", row);
        prefab->collapseMarker = Child("Collapse", row);
        prefab->manageMarker = Child("Manage", row);
        prefab->selfMarker = Child("Self", row);
        prefab->actionGroup = Child("Actions", row);
        prefab->rowButton = Child("RowButton", row)->AddComponent<ReravUveruv::UI::Button>();
        prefab->inspectButton = Child("Inspect", row)->AddComponent<ReravUveruv::UI::Button>();
        prefab->dismissButton = ActionButton("Dismiss", prefab->actionGroup, prefab->dismissGroup);
        prefab->promoteButton = ActionButton("Promote", prefab->actionGroup, prefab->promoteGroup);
        prefab->demoteButton = ActionButton("Demote", prefab->actionGroup, prefab->demoteGroup);
        module->rowTemplate = prefab;
        World().Loop().Frame();
    }
};

MembersFixture& Fixture()
{
    World(); // the images and the loop first
    static MembersFixture s_Fixture;
    return s_Fixture;
}

void BM_RebuildHubMemberList(benchmark::State& state)
{
    MembersFixture& fixture = Fixture();
    bool promoted = false;
    for (auto _ : state)
    {
        fixture.module->ShowMembers(promoted ? fixture.after : fixture.before);
        promoted = !promoted;
        state.counters["rows"] = double(fixture.module->listParent->get_childCount());
        TransformExtensions::DestroyAllChildren(fixture.module->listParent);
        World().Loop().Frame();
    }
}
BENCHMARK(BM_RebuildHubMemberList);

struct RowData
{
    int64_t memberId = 0;
    int32_t inspectId = -1;
    std::string name, label, icon;
    bool self = false, manage = false;
    float dismiss = 0.3f, promote = 0.3f, demote = 0.3f;
};

void BM_BareHubMemberRowFill(benchmark::State& state)
{
    MembersFixture& fixture = Fixture();
    std::vector<RowData> rows;
    bool promoted = false;
    for (auto _ : state)
    {
        rows.clear();
        const Ref<GetFleetMembersResponse> reply = ScriptRuntime::New<GetFleetMembersResponse>();
        (promoted ? fixture.after : fixture.before)->DeserializeInto(reply.Get());
        promoted = !promoted;
        std::string count;
        for (int32_t i = 0; i < reply->fleet->members->Count(); ++i)
        {
            const Ref<FleetMember>& member = (*reply->fleet->members)[i];
            RowData row;
            row.memberId = member->dbid;
            row.inspectId = member->inspectId;
            row.self = member->inspectId == 31;
            row.manage = true;
            row.name = member->displayName.ToUTF8();
            const int32_t index = FleetRankIndex(member->rank);
            row.icon = index == 0 ? "rank_leader" : index == 1 ? "rank_officer" : "rank_member";
            row.label = index == 0 ? K::kLeaderLabelKey : index == 1 ? K::kOfficerLabelKey : K::kMemberLabelKey;
            row.dismiss = index == 0 ? 0.3f : 1.0f;
            row.promote = index == 2 ? 1.0f : 0.3f;
            row.demote = index == 1 ? 1.0f : 0.3f;
            rows.push_back(std::move(row));
        }
        count = std::to_string(rows.size());
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(count.data());
        state.counters["rows"] = double(rows.size());
        World().Loop().Frame();
    }
}
BENCHMARK(BM_BareHubMemberRowFill);

// [SECTION] The member activity page's four orderings against one bare sort of the same members.
Ref<GetFleetAllMembersAllSquadsResponse> Roster()
{
    const Ref<GetFleetAllMembersAllSquadsResponse> reply = ScriptRuntime::New<GetFleetAllMembersAllSquadsResponse>();
    reply->members = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetMember>>>();
    reply->squads = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetDetails>>>();
    for (int s = 0; s < 10; ++s)
    {
        const Ref<FleetDetails> squad = ScriptRuntime::New<FleetDetails>();
        squad->id = 100 + s;
        squad->name = String("squad " + std::to_string(s));
        squad->enrollment = String(s % 2 ? K::kOpen : K::kRestricted);
        squad->leaderboardRank = s + 1;
        reply->squads->Add(squad);
    }
    for (int i = 0; i < 50; ++i)
    {
        const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
        member->dbid = 1000 + i;
        member->displayName = String("member " + std::to_string(i));
        member->rank = String(K::kMemberRank);
        member->squadId = i < 45 ? 100 + i % 10 : 0;
        member->squadRank = String(i < 10 ? K::kLeaderRank : K::kMemberRank);
        member->lastActive = Timestamp::FromOffset(float((i * 7919) % 86400));
        member->dailyActivity = (i * 31) % 97;
        member->leaderboardRank = (i * 13) % 50;
        reply->members->Add(member);
    }
    return reply;
}

void BM_BuildMemberActivityOrderings(benchmark::State& state)
{
    World();
    const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String("activity"));
    go->AddComponent<ReravUveruv::RectTransform>();
    const Ref<FleetMemberActivityModule> module = go->AddComponent<FleetMemberActivityModule>();
    module->orderingDropdown = Child("ordering", go)->AddComponent<ReravUveruv::UI::Dropdown>();
    const Ref<ScriptRuntime::List<String>> options = ScriptRuntime::New<ScriptRuntime::List<String>>();
    for (const char* text : Protocol::MemberActivity::kOrderingTexts)
        options->Add(String(text));
    module->orderingDropdown->AddOptions(options);
    module->lastReply = Roster();
    int64_t rows = 0;
    for (auto _ : state)
        for (int ordering = 0; ordering < FleetMemberActivityModule::kOrderings; ++ordering)
        {
            module->orderingDropdown->set_value(ordering); // redraws through the value listener when wired
            module->_drawList();
            rows += module->get_Count();
        }
    benchmark::DoNotOptimize(rows);
    ReravUveruv::Object::DestroyImmediate(go);
}
BENCHMARK(BM_BuildMemberActivityOrderings);

void BM_BareMemberScoreSort(benchmark::State& state)
{
    World();
    const Ref<GetFleetAllMembersAllSquadsResponse> reply = Roster();
    std::vector<std::pair<int32_t, int64_t>> scores;
    for (auto _ : state)
    {
        scores.clear();
        for (int32_t i = 0; i < reply->members->Count(); ++i)
        {
            const Ref<FleetMember> member = (*reply->members)[i];
            scores.emplace_back(member->dailyActivity, member->dbid);
        }
        std::sort(scores.begin(), scores.end());
        benchmark::DoNotOptimize(scores.data());
    }
}
BENCHMARK(BM_BareMemberScoreSort);
} // namespace
