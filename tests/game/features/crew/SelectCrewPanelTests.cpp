// The crew picker on the UI harness, built by its screen builder with every optional reference and
// with none, over a captain of twelve crew (busy, frozen, in overflow, tired, favourite, with and
// without each skill): toggles, the filter rules, search, buy-back, the dropdown's two modes, the
// forced toggle order, selection and stepping, throwing hosts and crew leaving.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/screens/TileScreens.h"

#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct Member
{
    const char* name;
    std::vector<std::pair<int, int>> skills; // skill, core
    int activeStatus = 0;
    bool frozen = false;
    bool overflow = false;
    bool tired = false;
    bool favorite = false;
};

// Population order; the names sort alphabetically in this order.
const std::vector<Member> kCrew = {
    {"Alda", {{1, 100}, {2, 50}}},
    {"Bren", {{1, 80}}, 2},
    {"Cato", {{1, 90}}, 0, true},
    {"Dena", {{3, 40}}, 0, false, true},
    {"Egon", {{2, 70}}, 0, false, false, true},
    {"Fara", {{6, 30}}, 0, false, false, false, true},
    {"Gil", {{5, 20}}},
    {"Hale", {{4, 60}, {3, 10}}},
    {"Iris", {{2, 10}}, 0, true},
    {"Jory", {{1, 10}, {6, 5}}},
    {"Kell", {}},
    {"Lux", {{3, 200}}, 5},
};

class SelectCrewPanelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        const Ref<Account> account = FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        int level = 1;
        for (const Member& m : kCrew)
        {
            Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
            crew->Init();
            crew->symbol = crew->name = crew->shortName = String(m.name);
            crew->level = level++;
            crew->skills = Crew::SkillDictionary::New();
            for (auto [skill, core] : m.skills)
            {
                Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
                value->core = core;
                value->min = 2;
                value->max = 4;
                crew->skills->set_Item(SkillUtil::ToString(Skill(skill)), value);
            }
            crew->activeLocation.status = CrewActiveStatus(m.activeStatus);
            crew->frozen = m.frozen;
            if (m.frozen || m.overflow)
                crew->overflowTime = Timestamp::FromOffset(1000.0f);
            crew->SetTiredQuiet(m.tired);
            crew->favorite = m.favorite;
            captain->crew->Add(crew);
        }
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        captain = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<SelectCrewPanel> Picker(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildCrewPicker(Screens::ScreenStyle(), refs, MakeCanvas("canvas")->get_gameObject());
        RunFrames(1);
        return built.root->GetComponent<SelectCrewPanel>();
    }
    Ref<Crew> Named(const char* name) const
    {
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            if ((*captain->crew)[i]->name == String(name))
                return Ref<Crew>((*captain->crew)[i]);
        return nullptr;
    }
    static std::string Names(const SelectCrewPanel::CrewList& crew)
    {
        std::string text;
        for (const Ref<Crew>& member : crew)
            text += (text.empty() ? "" : " ") + member->name.ToUTF8();
        return text;
    }
    // The captain's first crew member leaves the list (as a response deleting it would).
    void RemoveFirstCrew()
    {
        std::vector<Ref<OwnedCrew>> rest;
        for (int32_t i = 1; i < captain->crew->Count(); ++i)
            rest.push_back((*captain->crew)[i]);
        captain->crew->Clear();
        for (const Ref<OwnedCrew>& crew : rest)
            captain->crew->Add(crew);
    }
    static int32_t ByNameDescending(const Ref<Crew>& a, const Ref<Crew>& b) { return -a->name.ToUTF8().compare(b->name.ToUTF8()); }

    Screens::BuiltScreen built;
    Ref<Character> captain;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(SelectCrewPanelTest, TogglesFilterTheirSkillsAndTheFifthAndSixthAreSwapped)
{
    const Ref<SelectCrewPanel> picker = Picker();
    SelectCrewPanel::Build(picker).Show();
    EXPECT_EQ(Names(picker->get_AllCrew()), "Alda Bren Egon Fara Gil Hale Jory Kell Lux") << "no frozen, no overflow";
    const char* expected[] = {"Alda Bren Jory", "Alda Egon", "Hale Lux", "Hale", "Fara Jory", "Gil"};
    for (int i = 0; i < SelectCrewPanel::kToggleCount; ++i)
    {
        picker->SkillToggles()[size_t(i)]->set_isOn(true);
        EXPECT_EQ(picker->get_CurrentSkill(), SelectCrewPanel::kToggleSkills[size_t(i)]) << "toggle " << i + 1;
        SelectCrewPanel::CrewList listed = picker->get_AllCrew();
        std::sort(listed.begin(), listed.end(), [](const Ref<Crew>& a, const Ref<Crew>& b) { return a->level < b->level; });
        EXPECT_EQ(Names(listed), expected[i]) << "toggle " << i + 1;
    }
    picker->SetToggle(Skill(5));
    EXPECT_TRUE(picker->SkillToggles()[5]->get_isOn());
    EXPECT_FALSE(picker->SkillToggles()[4]->get_isOn());
    EXPECT_EQ(picker->get_CurrentSkill(), Skill(5));
    picker->SetToggle(Skill(9));
    EXPECT_EQ(picker->get_CurrentSkill(), Skill::None) << "outside 1..6 every toggle goes off";
}

TEST_F(SelectCrewPanelTest, RulesApplyInOrderAndAnEmptySearchListsEveryoneNotFrozenInHostOrder)
{
    const Ref<SelectCrewPanel> picker = Picker();
    SelectCrewPanel::Build(picker)
        .CrewFilter([](const Ref<Crew>& crew) { return crew->name != String("Alda"); })
        .CrewSorter(&ByNameDescending)
        .Show();
    EXPECT_EQ(Names(picker->get_AllCrew()), "Lux Kell Jory Hale Gil Fara Egon Bren") << "the first dropdown entry: the host order";
    ASSERT_TRUE(picker->showSearchButton);
    Click(picker->showSearchButton->get_gameObject());
    EXPECT_TRUE(picker->get_SearchMode());
    EXPECT_TRUE(picker->searchGroup->get_activeSelf());
    EXPECT_FALSE(picker->headerGroup->get_activeSelf());
    EXPECT_EQ(Names(picker->get_AllCrew()), "Lux Kell Jory Hale Gil Fara Egon Dena Bren Alda")
        << "search passes the filter and overflow, never the frozen";
    picker->searchInput->set_text(String("AL"));
    picker->RefreshList(true, true, true, true);
    EXPECT_EQ(Names(picker->get_AllCrew()), "Hale Alda") << "lower-cased containment";
    picker->searchInput->set_text(String("<script>%s%n'\"; DROP"));
    picker->RefreshList(true, true, true, true);
    EXPECT_TRUE(picker->get_AllCrew().empty()) << "any text is compared as text";
    Click(picker->clearSearchButton->get_gameObject());
    EXPECT_EQ(picker->get_AllCrew().size(), 10u);
    Click(picker->hideSearchButton->get_gameObject());
    EXPECT_FALSE(picker->get_SearchMode());
    EXPECT_EQ(picker->get_AllCrew().size(), 8u);
}

TEST_F(SelectCrewPanelTest, BuyBackListsOnlyFrozenCrewInPopulationOrder)
{
    const Ref<SelectCrewPanel> picker = Picker();
    SelectCrewPanel::Build(picker).CrewFilter([](const Ref<Crew>& crew) { return crew->name != String("Cato"); }).CrewSorter(&ByNameDescending).Show();
    picker->SetToggle(Skill(4));
    picker->SetBuyBackMode(true);
    EXPECT_EQ(Names(picker->get_AllCrew()), "Cato Iris") << "neither the host filter nor the skill filter applies";
    SelectCrewPanel::Build(picker).Show();
    EXPECT_TRUE(picker->get_BuyBackMode()) << "kept across openings";
    EXPECT_EQ(Names(picker->get_AllCrew()), "Cato Iris");
}

TEST_F(SelectCrewPanelTest, TheDropdownHasAModePerToggleStateAndEachRemembersItsIndex)
{
    const Ref<SelectCrewPanel> picker = Picker();
    SelectCrewPanel::Build(picker).Show();
    ASSERT_TRUE(picker->sortDropdown);
    EXPECT_EQ(picker->sortDropdown->get_options()->Count(), 4);
    EXPECT_EQ(Names(picker->get_AllCrew()), "Alda Bren Egon Fara Gil Hale Jory Kell Lux") << "no host sorter: all equal";
    picker->sortDropdown->set_value(3);
    EXPECT_EQ(picker->get_DefaultSortIndex(), 3);
    picker->sortDropdown->set_value(1);
    EXPECT_EQ(Names(picker->get_AllCrew()), "Lux Kell Jory Hale Gil Fara Egon Bren Alda") << "by level";
    picker->sortDropdown->set_value(3);

    picker->SetToggle(Skill(1));
    EXPECT_EQ(picker->sortDropdown->get_options()->Count(), 3);
    picker->sortDropdown->set_value(2);
    EXPECT_EQ(picker->get_SkillSortIndex(), 2);
    picker->OnCloseClick();

    SelectCrewPanel::Build(picker).DefaultSkillToggle(Skill(2)).Show();
    EXPECT_EQ(picker->get_CurrentSkill(), Skill(2));
    EXPECT_EQ(picker->sortDropdown->get_value(), 2) << "skill mode lands on its own stored index";
    picker->SetToggle(Skill::None);
    EXPECT_EQ(picker->sortDropdown->get_options()->Count(), 4);
    EXPECT_EQ(picker->get_DefaultSortIndex(), 3);
    EXPECT_EQ(picker->sortDropdown->get_value(), 3);
}

TEST_F(SelectCrewPanelTest, TheForcedToggleOrderRanksByTheLastSkillEvenWithEveryToggleOff)
{
    const Ref<SelectCrewPanel> picker = Picker();
    picker->sortDropdown = nullptr;
    SelectCrewPanel::Build(picker).ForceSortByToggle(true).ShowOverflow(true).Show();
    picker->SetToggle(Skill(3));
    EXPECT_EQ(Names(picker->get_AllCrew()).substr(0, 4), "Hale") << "Lux (a voyage) and Dena (overflow) rank as 0";
    EXPECT_EQ(SelectCrewPanel::SkillAndProficiencyValue(Named("Hale"), Skill(3)), 13) << "10 + (2 + 4) / 2";
    EXPECT_EQ(SelectCrewPanel::SkillAndProficiencyValue(Named("Lux"), Skill(3)), 0);
    picker->SetToggle(Skill::None);
    EXPECT_EQ(picker->get_CurrentSkill(), Skill::None);
    EXPECT_EQ(picker->get_LastSkill(), Skill(3));
    EXPECT_EQ(picker->get_AllCrew().size(), 10u);
    EXPECT_EQ(Names(picker->get_AllCrew()).substr(0, 4), "Hale");
}

TEST_F(SelectCrewPanelTest, TheDeselectRowSelectsNullOnceAndSteppingWraps)
{
    const Ref<SelectCrewPanel> picker = Picker();
    std::vector<std::string> picks;
    SelectCrewPanel::Build(picker)
        .UseDeselect()
        .AutoSelectInitialCrew(true)
        .OnSelected([&picks](const Ref<Crew>& crew) { picks.push_back(crew ? crew->name.ToUTF8() : "null"); })
        .Show();
    picker->ResetScroll();
    RunFrames(2);
    ASSERT_TRUE(picker->get_HasDeselectEntry());
    EXPECT_EQ(picker->get_Count(), 10);
    EXPECT_EQ(picker->PrefabAt(0).Get(), picker->deselectPrefab.Get());
    EXPECT_FALSE(picker->PrefabAt(1));
    EXPECT_EQ(picks, std::vector<std::string>{"Alda"});
    const Ref<ReravUveruv::GameObject> row = picker->list->GetCell(0);
    ASSERT_TRUE(row) << picker->list->get_StartIndex() << " " << picker->list->get_EndIndex() << " " << picker->list->get_ActiveCells() << " " << picker->list->ItemCount();
    Click(row);
    EXPECT_EQ(picks, (std::vector<std::string>{"Alda", "null"}));
    EXPECT_EQ(picker->get_LastIndex(), -1);
    Click(row);
    EXPECT_EQ(picks.size(), 2u) << "selecting the selected (none) calls nothing";

    const Ref<CrewCard> second = picker->list->GetCell(2)->GetComponent<CrewCard>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_crew()->name, String("Bren"));
    Click(second->button->get_gameObject());
    EXPECT_EQ(picks.back(), "Bren");
    EXPECT_TRUE(second->get_selected());
    EXPECT_FALSE(second->button->get_interactable());
    picker->SelectCrew(Named("Bren"), true);
    EXPECT_EQ(picks.size(), 3u);

    picker->SelectCrew(picker->get_AllCrew().back(), false);
    picker->SelectNextCandidate();
    EXPECT_EQ(picker->get_SelectedCrew()->name, String("Alda")) << "next on the last wraps";
    picker->SelectPrevCandidate();
    EXPECT_EQ(picker->get_SelectedCrew()->name, String("Lux")) << "prev on the first wraps";
    picker->SelectCrew(nullptr, false);
    picker->SelectPrevCandidate();
    EXPECT_EQ(picker->get_SelectedCrew()->name, String("Lux")) << "prev with no index takes the last";
}

TEST_F(SelectCrewPanelTest, AThrowingHostEndsOneRefreshAndLeavingCrewDropOut)
{
    const Ref<SelectCrewPanel> picker = Picker();
    int calls = 0;
    SelectCrewPanel::Build(picker)
        .CrewFilter([&calls](const Ref<Crew>&) -> bool {
            if (++calls == 3)
                throw std::runtime_error("host filter");
            return true;
        })
        .Show();
    EXPECT_EQ(picker->get_AllCrew().size(), 2u) << "the refresh stopped at the throw";
    picker->ResortCrew(false);
    EXPECT_EQ(picker->get_AllCrew().size(), 9u) << "the next refresh runs";

    RemoveFirstCrew();
    captain->CrewCountChanged.Invoke();
    EXPECT_EQ(picker->get_AllCrew().size(), 8u);
    picker->ResetScroll();
    RunFrames(2);
    ASSERT_TRUE(picker->list->GetCell(0));
    EXPECT_EQ(picker->list->GetCell(0)->GetComponent<CrewCard>()->get_crew()->name, String("Bren")) << "no stale card";

    picker->Cleanup(false);
    RemoveFirstCrew();
    captain->CrewCountChanged.Invoke();
    EXPECT_EQ(picker->get_AllCrew().size(), 8u) << "a cleaned-up picker no longer listens";
}

TEST_F(SelectCrewPanelTest, ASorterThatThrowsOrIsNoOrderLeavesEveryCandidateListedOnce)
{
    const Ref<SelectCrewPanel> picker = Picker();
    int calls = 0;
    SelectCrewPanel::Build(picker)
        .CrewSorter([&calls](const Ref<Crew>&, const Ref<Crew>&) -> int32_t {
            if (++calls == 5)
                throw std::runtime_error("host sorter");
            return calls % 3 - 1; // no strict weak order
        })
        .Show();
    EXPECT_EQ(Names(picker->get_AllCrew()), "Alda Bren Egon Fara Gil Hale Jory Kell Lux") << "the throw leaves the population order";
    picker->UpdateCrewFavorites();
    SelectCrewPanel::CrewList listed = picker->get_AllCrew();
    ASSERT_EQ(listed.size(), 9u);
    std::sort(listed.begin(), listed.end(), [](const Ref<Crew>& a, const Ref<Crew>& b) { return a->level < b->level; });
    EXPECT_EQ(Names(listed), "Alda Bren Egon Fara Gil Hale Jory Kell Lux") << "a permutation, none lost";
}

TEST_F(SelectCrewPanelTest, TheListShowsItsFirstRowsOnOpeningAndAfterEachToggleWithoutAFrame)
{
    for (const Screens::TileRefs refs : {Screens::TileRefs::Full, Screens::TileRefs::Bare})
    {
        const Ref<SelectCrewPanel> picker = Picker(refs);
        const auto firstCard = [&]() -> std::string {
            const Ref<ReravUveruv::GameObject> cell = picker->list->GetCell(0);
            const Ref<CrewCard> card = cell ? cell->GetComponent<CrewCard>() : nullptr;
            return card && card->get_crew() ? card->get_crew()->name.ToUTF8() : "none";
        };
        SelectCrewPanel::Build(picker).CrewSorter(&ByNameDescending).Show();
        EXPECT_EQ(picker->list->get_StartIndex(), 0);
        EXPECT_EQ(firstCard(), "Lux") << "opened at the top";
        picker->SetToggle(Skill(1));
        EXPECT_EQ(picker->list->get_StartIndex(), 0);
        EXPECT_EQ(firstCard(), picker->get_AllCrew().front()->name.ToUTF8()) << "relisted from the top";
        RunFrames(2);
        EXPECT_EQ(firstCard(), picker->get_AllCrew().front()->name.ToUTF8()) << "and still there a frame later";
    }
}

TEST_F(SelectCrewPanelTest, ABarePickerRunsEveryOperation)
{
    const Ref<SelectCrewPanel> picker = Picker(Screens::TileRefs::Bare);
    SelectCrewPanel::Build(picker).UseDeselect().ShowCloseButton().Title(String("Pick")).DefaultSkillToggle(Skill(1)).AutoSelectInitialCrew(true).Show();
    EXPECT_FALSE(picker->get_HasDeselectEntry()) << "no deselect prefab";
    picker->SetToggle(Skill(2));
    picker->SelectNextCandidate();
    picker->SelectPrevCandidate();
    picker->ReselectLastIndex();
    picker->SetBuyBackMode(false);
    picker->SetExtraCrew({});
    picker->UpdateCrewFavorites();
    picker->UpdateCardDecoration();
    picker->OpenSearch();
    picker->ClearSearch();
    picker->CloseSearch();
    picker->OnCloseClick();
    picker->Cleanup(true);
    RunFrames(2);
    EXPECT_FALSE(picker->get_Entered());
}
} // namespace
} // namespace GameTests
