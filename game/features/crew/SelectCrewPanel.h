#pragma once
// SelectCrewPanel: the crew picker a host screen carries in its prefab and opens through the fluent
// Builder. It lists the captain's crew and any extra crew through the host's filter, a skill toggle
// or a search text, ordered by the sort dropdown (or the host's order), as crew cards in a virtual
// list, and rebuilds on the captain's crew-count event.
//
//   SelectCrewPanel::Build(picker).CurrentCrew(crew).OnSelected(pick).UseDeselect().Show();
//
// Sorting is stable, so a host order that is not a strict weak order cannot corrupt the list, and
// crew that compare equal keep their population order. A host delegate that throws ends that refresh
// with a logged exception; the picker stays usable.

#include "game/features/crew/CrewPickerDelegates.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ReravUveruv::UI
{
class Dropdown;
class InputField;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Character;
class CrewCard;

class SelectCrewPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(SelectCrewPanel, UIReactionRoot)
public:
    using CrewList = std::vector<ScriptRuntime::Ref<Crew>>;
    using Comparison = std::function<int32_t(const ScriptRuntime::Ref<Crew>&, const ScriptRuntime::Ref<Crew>&)>;
    static constexpr int32_t kToggleCount = 6;
    // Toggle 1..6 stand for these skills.
    static constexpr std::array<Skill, kToggleCount> kToggleSkills = {Skill(1), Skill(2), Skill(3), Skill(4), Skill(6), Skill(5)};
    static constexpr int32_t kDefaultModeEntries = 4;
    static constexpr int32_t kSkillModeEntries = 3;

    class Builder
    {
    public:
        Builder& CurrentCrew(ScriptRuntime::Ref<Crew> crew) { m_CurrentCrew = std::move(crew); return *this; }
        Builder& AutoSelectInitialCrew(bool value) { m_AutoSelect = value; return *this; }
        Builder& CurrentCrewIsSelected() { m_CurrentCrewIsSelected = true; return *this; }
        Builder& UseDeselect() { m_UseDeselect = true; return *this; }
        Builder& OnSelected(std::function<void(const ScriptRuntime::Ref<Crew>&)> action) { m_OnSelected = std::move(action); return *this; }
        Builder& OnClose(std::function<void()> action) { m_OnClose = std::move(action); return *this; }
        Builder& CrewFilter(Game::CrewFilter filter) { m_Filter = std::move(filter); return *this; }
        Builder& ForceSortByToggle(bool value) { m_ForceSortByToggle = value; return *this; }
        Builder& CrewSkillEvaluator(Game::CrewSkillEvaluator evaluator) { m_Evaluator = std::move(evaluator); return *this; }
        Builder& CrewSorter(Game::CrewSorter sorter) { m_Sorter = std::move(sorter); return *this; }
        Builder& CardDecorator(std::function<void(const ScriptRuntime::Ref<CrewCard>&)> action) { m_Decorator = std::move(action); return *this; }
        Builder& ShowOverflow(bool value) { m_ShowOverflow = value; return *this; }
        Builder& ShowCloseButton() { m_ShowCloseButton = true; return *this; }
        Builder& ForceSkillDisplay(std::vector<Skill> skills) { m_ForceSkillDisplay = std::move(skills); m_HasForceSkillDisplay = true; return *this; }
        Builder& ExtraCrew(CrewList crew) { m_ExtraCrew = std::move(crew); return *this; }
        Builder& ShowActiveStatus(bool value) { m_ShowActiveStatus = value; return *this; }
        Builder& DefaultSkillToggle(Skill skill) { m_DefaultSkill = skill; return *this; }
        Builder& Title(ScriptRuntime::String text) { m_Title = std::move(text); return *this; }
        void Show();

        static float EvaluateSkillDefault(const ScriptRuntime::Ref<Crew>& crew, Skill skill);
        static float EvaluateSkillMaxProficiency(const ScriptRuntime::Ref<Crew>& crew, Skill skill);
        static float EvaluateSkillCombined(const ScriptRuntime::Ref<Crew>& crew, Skill skill);

    private:
        friend class SelectCrewPanel;
        explicit Builder(ScriptRuntime::Ref<SelectCrewPanel> panel) : m_Panel(std::move(panel)) {}

        ScriptRuntime::Ref<SelectCrewPanel> m_Panel;
        ScriptRuntime::Ref<Crew> m_CurrentCrew;
        std::function<void(const ScriptRuntime::Ref<Crew>&)> m_OnSelected;
        std::function<void()> m_OnClose;
        Game::CrewFilter m_Filter;
        Game::CrewSorter m_Sorter;
        Game::CrewSkillEvaluator m_Evaluator;
        std::function<void(const ScriptRuntime::Ref<CrewCard>&)> m_Decorator;
        std::vector<Skill> m_ForceSkillDisplay;
        bool m_HasForceSkillDisplay = false;
        CrewList m_ExtraCrew;
        ScriptRuntime::String m_Title;
        Skill m_DefaultSkill = Skill::None;
        bool m_ForceSortByToggle = false, m_AutoSelect = false, m_CurrentCrewIsSelected = false, m_ShowCloseButton = false,
             m_UseDeselect = false, m_ShowActiveStatus = false, m_ShowOverflow = false;
    };

    // Scene references; only the list is required.
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> auxiliaryButton, closeButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> extraObject;
    bool showExtraObject = false;
    ScriptRuntime::Ref<ReravUveruv::GameObject> headerGroup, searchGroup;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::ToggleGroup> skillToggleGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> skillToggle1, skillToggle2, skillToggle3, skillToggle4, skillToggle5, skillToggle6;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> showSearchButton, clearSearchButton, hideSearchButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Dropdown> sortDropdown;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> searchInput;
    ScriptRuntime::Ref<ReravUveruv::GameObject> deselectPrefab;

    static Builder Build(const ScriptRuntime::Ref<SelectCrewPanel>& panel) { return Builder(panel); }

    // The six toggles in order (each may be absent).
    std::array<ScriptRuntime::Ref<ReravUveruv::UI::Toggle>, kToggleCount> SkillToggles() const
    {
        return {skillToggle1, skillToggle2, skillToggle3, skillToggle4, skillToggle5, skillToggle6};
    }
    const CrewList& get_AllCrew() const { return m_AllCrew; }
    ScriptRuntime::Ref<Crew> get_SelectedCrew() const { return m_SelectedCrew; }
    int32_t get_LastIndex() const { return m_LastIndex; }
    Skill get_CurrentSkill() const { return m_CurrentSkill; }
    Skill get_LastSkill() const { return m_LastSkill; }
    bool get_SearchMode() const { return m_SearchMode; }
    bool get_BuyBackMode() const { return m_BuyBackMode; }
    int32_t get_DefaultSortIndex() const { return m_DefaultSortIndex; }
    int32_t get_SkillSortIndex() const { return m_SkillSortIndex; }
    bool get_HasDeselectEntry() const { return m_HasDeselectEntry; }

    void SelectCrew(const ScriptRuntime::Ref<Crew>& crew, bool playVoice);
    void ClearSelectedCrew() { m_SelectedCrew = nullptr; }
    void SelectFirstCandidate();
    void SelectNextCandidate();
    void SelectPrevCandidate();
    void ReselectLastIndex();
    void SetBuyBackMode(bool value);
    void SetExtraCrew(CrewList crew);
    void SetToggle(Skill skill);
    void UpdateCrewFavorites() { RefreshList(false, true, true, false); }
    void ResortCrew(bool skipWhenSkillChosen);
    void UpdateCardDecoration();
    void ForceUseDefault(bool value) { m_ForceSortByToggle = value; }
    void RefreshList(bool populate, bool sort, bool relist, bool resetScroll);
    void ListCrew();
    void ResetScroll();
    void Cleanup(bool clearSource);
    void OnCloseClick();
    bool CanShowCrew(const ScriptRuntime::Ref<Crew>& crew) const;

    // The list source.
    int32_t get_Count() const { return int32_t(m_AllCrew.size()) + (m_HasDeselectEntry ? 1 : 0); }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) const;

    void OnSkillToggleValueChanged();
    void HandleDropdownChange(int32_t index);
    void OpenSearch();
    void CloseSearch();
    void ClearSearch();
    void OnCrewCountChanged() { RefreshList(true, true, true, false); }
    void OnEnable();
    void OnDestroy();

    // The sort orders, by the crew members' fields (also the benchmark's).
    static int32_t CrewSkillSorter(const Game::CrewSkillEvaluator& evaluator, const ScriptRuntime::Ref<Crew>& a,
                                   const ScriptRuntime::Ref<Crew>& b, Skill skill);
    static int32_t SortCrewByLevel(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    static int32_t SortCrewByRarity(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    static int32_t SortAlphabetical(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    // core + (min + max) / 2 of the skill; 0 for crew that are unavailable or chosen for a voyage.
    static int32_t SkillAndProficiencyValue(const ScriptRuntime::Ref<Crew>& crew, Skill skill);

private:
    void Open(const ScriptRuntime::Ref<Crew>& currentCrew, bool autoSelect);
    void AttachControls();
    void CreateSortingDropDown();
    void PopulateCandidates();
    void SortCandidates();
    bool SearchMatch(const ScriptRuntime::Ref<Crew>& crew) const;
    void UpdateCrewCard(const ScriptRuntime::Ref<CrewCard>& card, const ScriptRuntime::Ref<Crew>& crew);
    void UpdateCardSelection(const ScriptRuntime::Ref<CrewCard>& card) const;
    void EachCrewCard(const std::function<void(const ScriptRuntime::Ref<CrewCard>&)>& action) const;
    void ListenCrewCount(bool on);
    int32_t DefaultSort(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b) const;

    CrewList m_AllCrew;
    CrewList m_ExtraCrew;
    ScriptRuntime::Ref<Crew> m_SelectedCrew;
    int32_t m_LastIndex = -1;
    Skill m_CurrentSkill = Skill::None;
    Skill m_LastSkill = Skill::None;
    bool m_UseDeselect = false, m_HasDeselectEntry = false, m_ShowActiveStatus = false, m_ShowOverflow = false,
         m_BuyBackMode = false, m_ForceSortByToggle = false, m_SearchMode = false;
    bool m_ControlsAttached = false, m_CloseWired = false, m_ListeningCrewCount = false;
    std::function<void(const ScriptRuntime::Ref<Crew>&)> m_OnSelected;
    std::function<void(const ScriptRuntime::Ref<CrewCard>&)> m_CardDecorator;
    std::function<void()> m_OnClose;
    Game::CrewFilter m_CrewFilter;
    Game::CrewSorter m_CrewSorter;
    Game::CrewSkillEvaluator m_CrewSkillEvaluator;
    std::vector<Skill> m_ForceSkillDisplay;
    bool m_HasForceSkillDisplay = false;
    std::vector<Comparison> m_SortComparisons;
    int32_t m_SkillSortIndex = 0;
    int32_t m_DefaultSortIndex = 0;
    ScriptRuntime::Ref<Character> m_Captain; // whose crew-count event is listened to
};

void RegisterSelectCrewPanelClasses(ScriptRuntime::ImageBuilder& image);
}
