#include "game/features/crew/SelectCrewPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/CrewWidgetProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/TextCompare.h"

#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cwctype>
#include <exception>
#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;
namespace Keys = Protocol::CrewWidgets;

namespace
{
void LogLine(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text.c_str()).Get())); }

// A host delegate that throws ends the refresh that called it; the picker stays usable.
template <class F>
void Guarded(const char* step, F&& work)
{
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        LogLine(std::string("SelectCrewPanel: ") + step + " stopped: " + error.what());
    }
}

// Lower-cased code points (the C library's case mapping), for ordinal containment.
std::u32string Lower(const String& text)
{
    std::u32string out;
    const std::string utf8 = text.IsNull() ? std::string() : text.ToUTF8();
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0))
        {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t point = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        out.push_back(char32_t(std::towlower(wint_t(point))));
        i += size_t(extra) + 1;
    }
    return out;
}

int32_t OverflowLast(const Ref<Crew>& a, const Ref<Crew>& b)
{
    const bool inA = a->get_InOverFlow(), inB = b->get_InOverFlow();
    return inA == inB ? 0 : (inA ? 1 : -1);
}

int32_t Descending(int32_t a, int32_t b) { return a == b ? 0 : (a > b ? -1 : 1); }

// The picker as the list's source of counts, cells and prefabs, held weakly.
class PickerSource final : public IListSource, public IPrefabSource
{
public:
    explicit PickerSource(SelectCrewPanel* panel) : m_Panel(panel) {}
    int32_t get_Count() override
    {
        const Ref<SelectCrewPanel> panel = m_Panel.Lock();
        return panel ? panel->get_Count() : 0;
    }
    void SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (const Ref<SelectCrewPanel> panel = m_Panel.Lock())
            panel->SetItem(std::move(cell), index);
    }
    Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) override
    {
        const Ref<SelectCrewPanel> panel = m_Panel.Lock();
        return panel ? panel->PrefabAt(index) : nullptr;
    }

private:
    ScriptRuntime::WeakRef<SelectCrewPanel> m_Panel;
};

constexpr const char* kDefaultModeKeys[] = {"crew_picker_sort_default", "crew_picker_sort_level", "crew_picker_sort_rarity",
                                            "crew_picker_sort_name"};
constexpr const char* kSkillModeKeys[] = {"crew_picker_sort_base", "crew_picker_sort_proficiency", "crew_picker_sort_combined"};
} // namespace

// [SECTION] Builder

float SelectCrewPanel::Builder::EvaluateSkillDefault(const Ref<Crew>& crew, Skill skill) { return crew->GetSkillValue(skill, true); }

float SelectCrewPanel::Builder::EvaluateSkillMaxProficiency(const Ref<Crew>& crew, Skill skill)
{
    const Ref<SkillValue> value = crew->GetSkill(skill);
    return value ? float(value->max) : 0.0f;
}

float SelectCrewPanel::Builder::EvaluateSkillCombined(const Ref<Crew>& crew, Skill skill)
{
    const Ref<SkillValue> value = crew->GetSkill(skill);
    return value ? crew->GetSkillValue(skill, true) + float(value->max) : 0.0f;
}

void SelectCrewPanel::Builder::Show()
{
    SelectCrewPanel* panel = m_Panel.Get();
    if (!panel)
        return;
    panel->m_CrewFilter = m_Filter;
    panel->m_CrewSorter = m_Sorter;
    panel->m_CardDecorator = m_Decorator;
    panel->m_OnSelected = m_OnSelected;
    panel->m_OnClose = m_OnClose;
    panel->m_UseDeselect = m_UseDeselect;
    panel->m_ForceSkillDisplay = m_ForceSkillDisplay;
    panel->m_HasForceSkillDisplay = m_HasForceSkillDisplay;
    panel->m_ShowActiveStatus = m_ShowActiveStatus;
    panel->m_ShowOverflow = m_ShowOverflow;
    panel->m_ExtraCrew = m_ExtraCrew;
    panel->m_ForceSortByToggle = m_ForceSortByToggle;
    panel->m_CurrentSkill = m_DefaultSkill;
    panel->m_CrewSkillEvaluator = m_Evaluator ? m_Evaluator : Game::CrewSkillEvaluator(&EvaluateSkillDefault);
    if (panel->closeButton)
        panel->closeButton->get_gameObject()->SetActive(m_ShowCloseButton);
    if (!m_Title.IsNull() && panel->titleText)
        panel->titleText->set_text(m_Title);
    panel->Open(m_CurrentCrew, m_AutoSelect);
    if (m_DefaultSkill != Skill::None)
        panel->SetToggle(m_DefaultSkill);
    if (m_CurrentCrewIsSelected)
    {
        panel->m_SelectedCrew = m_CurrentCrew;
        panel->EachCrewCard([panel](const Ref<CrewCard>& card) { panel->UpdateCardSelection(card); });
    }
}

// [SECTION] Opening

void SelectCrewPanel::OnEnable()
{
    if (m_CloseWired || !closeButton)
        return;
    m_CloseWired = true;
    const ScriptRuntime::WeakRef<SelectCrewPanel> weak(this);
    closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<SelectCrewPanel> panel = weak.Lock())
            panel->OnCloseClick();
    }));
}

void SelectCrewPanel::OnDestroy() { ListenCrewCount(false); }

void SelectCrewPanel::AttachControls()
{
    const ScriptRuntime::WeakRef<SelectCrewPanel> weak(this);
    auto call = [weak](void (SelectCrewPanel::*method)()) {
        return ReravUveruv::KorvoAction<>::From([weak, method] {
            if (const Ref<SelectCrewPanel> panel = weak.Lock())
                (panel.Get()->*method)();
        });
    };
    for (const Ref<UIL::Toggle>& toggle : SkillToggles())
        if (toggle)
            toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool) {
                if (const Ref<SelectCrewPanel> panel = weak.Lock())
                    panel->OnSkillToggleValueChanged();
            }));
    if (!showSearchButton)
        return;
    showSearchButton->get_onClick()->AddListener(call(&SelectCrewPanel::OpenSearch));
    if (clearSearchButton)
        clearSearchButton->get_onClick()->AddListener(call(&SelectCrewPanel::ClearSearch));
    if (hideSearchButton)
        hideSearchButton->get_onClick()->AddListener(call(&SelectCrewPanel::CloseSearch));
    if (searchInput)
        searchInput->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
            if (const Ref<SelectCrewPanel> panel = weak.Lock())
                panel->RefreshList(true, true, true, true);
        }));
}

void SelectCrewPanel::Open(const Ref<Crew>& currentCrew, bool autoSelect)
{
    m_LastSkill = m_CurrentSkill;
    if (extraObject)
        extraObject->SetActive(showExtraObject);
    const bool first = !m_ControlsAttached;
    m_ControlsAttached = true;
    for (const Ref<UIL::Toggle>& toggle : SkillToggles())
        if (toggle)
            toggle->set_isOn(false);
    if (first)
        AttachControls();
    m_CurrentSkill = Skill::None;
    CreateSortingDropDown();
    m_HasDeselectEntry = m_UseDeselect && deselectPrefab;
    ListenCrewCount(true);
    m_SelectedCrew = nullptr;
    RefreshList(true, true, true, false);
    if (autoSelect)
    {
        if (currentCrew)
            SelectCrew(currentCrew, false);
        else if (!m_AllCrew.empty())
            SelectCrew(m_AllCrew.front(), false);
    }
    set_Entered(true);
}

void SelectCrewPanel::ListenCrewCount(bool on)
{
    const Delegate<void()> handler = Delegate<void()>::Bind<&SelectCrewPanel::OnCrewCountChanged>(Ref<SelectCrewPanel>(this));
    if (m_Captain)
        m_Captain->remove_CrewCountChanged(handler);
    m_Captain = nullptr;
    m_ListeningCrewCount = false;
    if (!on)
        return;
    m_Captain = Account::get_Captain();
    if (m_Captain)
    {
        m_Captain->add_CrewCountChanged(handler);
        m_ListeningCrewCount = true;
    }
}

// [SECTION] Candidates

bool SelectCrewPanel::SearchMatch(const Ref<Crew>& crew) const
{
    if (crew->frozen)
        return false;
    const std::u32string text = Lower(searchInput ? searchInput->get_text() : String(""));
    if (text.empty())
        return true;
    if (Lower(crew->name).find(text) != std::u32string::npos)
        return true;
    if (!crew->traits)
        return false;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    for (int32_t i = 0; i < crew->traits->Count(); ++i)
    {
        const String symbol = (*crew->traits)[i];
        if (Lower(config ? config->NameForTrait(symbol) : symbol).find(text) != std::u32string::npos)
            return true;
    }
    return false;
}

bool SelectCrewPanel::CanShowCrew(const Ref<Crew>& crew) const
{
    if (!crew)
        return false;
    if (m_SearchMode)
        return SearchMatch(crew);
    if (m_BuyBackMode || crew->frozen)
        return m_BuyBackMode && crew->frozen;
    if (!crew->get_Available() && !m_ShowOverflow)
        return false;
    if (m_CrewFilter && !m_CrewFilter(crew))
        return false;
    return m_CurrentSkill == Skill::None || crew->GetSkillValue(m_CurrentSkill, true) > 0.0f;
}

void SelectCrewPanel::PopulateCandidates()
{
    m_AllCrew.clear();
    CrewList source;
    if (const Ref<Character> captain = Account::get_Captain(); captain && captain->crew)
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            source.push_back(Ref<Crew>((*captain->crew)[i]));
    source.insert(source.end(), m_ExtraCrew.begin(), m_ExtraCrew.end());
    for (const Ref<Crew>& crew : source)
        if (CanShowCrew(crew))
            m_AllCrew.push_back(crew);
}

// [SECTION] Sorting

int32_t SelectCrewPanel::DefaultSort(const Ref<Crew>& a, const Ref<Crew>& b) const { return m_CrewSorter ? m_CrewSorter(a, b) : 0; }

int32_t SelectCrewPanel::SortCrewByLevel(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (const int32_t c = OverflowLast(a, b))
        return c;
    if (const int32_t c = Descending(a->level, b->level))
        return c;
    return Descending(a->maxRarity, b->maxRarity);
}

int32_t SelectCrewPanel::SortCrewByRarity(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (const int32_t c = OverflowLast(a, b))
        return c;
    if (const int32_t c = Descending(a->maxRarity, b->maxRarity))
        return c;
    return Descending(a->level, b->level);
}

int32_t SelectCrewPanel::SortAlphabetical(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (const int32_t c = OverflowLast(a, b))
        return c;
    if (const int32_t c = TextCompare::Compare(a->shortName, b->shortName))
        return c;
    if (const int32_t c = TextCompare::Compare(a->name, b->name))
        return c;
    return Descending(a->level, b->level);
}

int32_t SelectCrewPanel::CrewSkillSorter(const Game::CrewSkillEvaluator& evaluator, const Ref<Crew>& a, const Ref<Crew>& b, Skill skill)
{
    if (const int32_t c = OverflowLast(a, b))
        return c;
    if (skill != Skill::None)
    {
        const float va = evaluator(a, skill), vb = evaluator(b, skill);
        if (va != vb)
            return va > vb ? -1 : 1;
        return -TextCompare::Compare(a->symbol, b->symbol);
    }
    if (const int32_t c = Descending(a->maxRarity, b->maxRarity))
        return c;
    if (const int32_t c = Descending(a->rarity, b->rarity))
        return c;
    if (const int32_t c = Descending(a->level, b->level))
        return c;
    return -TextCompare::Compare(a->symbol, b->symbol);
}

int32_t SelectCrewPanel::SkillAndProficiencyValue(const Ref<Crew>& crew, Skill skill)
{
    if (!crew->get_Available() || crew->get_ActiveStatus() == CrewActiveStatus::ChoosingVoyage)
        return 0;
    const Ref<SkillValue> value = crew->GetSkill(skill);
    return value ? value->core + (value->min + value->max) / 2 : 0;
}

void SelectCrewPanel::SortCandidates()
{
    if (m_BuyBackMode)
        return;
    Comparison comparison;
    const Skill skill = m_CurrentSkill;
    if (m_SearchMode)
        comparison = [this](const Ref<Crew>& a, const Ref<Crew>& b) { return DefaultSort(a, b); };
    else if (sortDropdown && !m_SortComparisons.empty())
    {
        const int32_t index = skill != Skill::None ? m_SkillSortIndex : m_DefaultSortIndex;
        comparison = m_SortComparisons[size_t(std::clamp(index, 0, int32_t(m_SortComparisons.size()) - 1))];
    }
    else if (m_ForceSortByToggle)
    {
        const Skill last = m_LastSkill;
        comparison = [last](const Ref<Crew>& a, const Ref<Crew>& b) {
            if (const int32_t c = Descending(SkillAndProficiencyValue(a, last), SkillAndProficiencyValue(b, last)))
                return c;
            return Crew::CompareByCoreSum(a, b);
        };
    }
    else if (skill != Skill::None)
    {
        const Game::CrewSkillEvaluator evaluator = m_CrewSkillEvaluator;
        comparison = [evaluator, skill](const Ref<Crew>& a, const Ref<Crew>& b) { return CrewSkillSorter(evaluator, a, b, skill); };
    }
    else
        comparison = [this](const Ref<Crew>& a, const Ref<Crew>& b) { return DefaultSort(a, b); };
    // A stable sort: a host order that is not a strict weak order still leaves a valid permutation.
    // A throwing host order may leave moved-from entries behind, so the list goes back as it was.
    const CrewList before = m_AllCrew;
    try
    {
        std::stable_sort(m_AllCrew.begin(), m_AllCrew.end(), [&](const Ref<Crew>& a, const Ref<Crew>& b) { return comparison(a, b) < 0; });
    }
    catch (...)
    {
        m_AllCrew = before;
        throw;
    }
}

void SelectCrewPanel::CreateSortingDropDown()
{
    if (!sortDropdown)
        return;
    sortDropdown->ClearOptions();
    const Ref<ScriptRuntime::List<String>> labels = ScriptRuntime::New<ScriptRuntime::List<String>>();
    m_SortComparisons.clear();
    if (m_CurrentSkill == Skill::None)
    {
        for (const char* key : kDefaultModeKeys)
            labels->Add(LanguageManager::Get(String(key)));
        m_SortComparisons = {[this](const Ref<Crew>& a, const Ref<Crew>& b) { return DefaultSort(a, b); }, &SortCrewByLevel,
                             &SortCrewByRarity, &SortAlphabetical};
    }
    else
    {
        for (const char* key : kSkillModeKeys)
            labels->Add(LanguageManager::Get(String(key)));
        for (auto evaluator : {&Builder::EvaluateSkillDefault, &Builder::EvaluateSkillMaxProficiency, &Builder::EvaluateSkillCombined})
            m_SortComparisons.push_back([this, evaluator](const Ref<Crew>& a, const Ref<Crew>& b) {
                return CrewSkillSorter(evaluator, a, b, m_CurrentSkill);
            });
    }
    sortDropdown->AddOptions(labels);
    sortDropdown->get_onValueChanged()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<SelectCrewPanel> weak(this);
    sortDropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([weak](int32_t index) {
        if (const Ref<SelectCrewPanel> panel = weak.Lock())
            panel->HandleDropdownChange(index);
    }));
    // Setting the value may call the handler; the stored index is what it would store.
    sortDropdown->set_value(m_CurrentSkill != Skill::None ? m_SkillSortIndex : m_DefaultSortIndex);
    sortDropdown->RefreshShownValue();
}

void SelectCrewPanel::HandleDropdownChange(int32_t index)
{
    (m_CurrentSkill != Skill::None ? m_SkillSortIndex : m_DefaultSortIndex) = index;
    RefreshList(false, true, true, true);
}

// [SECTION] Toggles and search

void SelectCrewPanel::OnSkillToggleValueChanged()
{
    Skill skill = Skill::None;
    const auto skillToggles = SkillToggles();
    for (size_t i = 0; i < skillToggles.size(); ++i)
        if (skillToggles[i] && skillToggles[i]->get_isOn())
        {
            skill = kToggleSkills[i];
            break;
        }
    if (skill != Skill::None)
        m_LastSkill = skill;
    if (skill == m_CurrentSkill)
        return;
    m_CurrentSkill = skill;
    CreateSortingDropDown();
    RefreshList(true, true, true, true);
}

void SelectCrewPanel::SetToggle(Skill skill)
{
    m_LastSkill = m_CurrentSkill;
    int32_t on = -1;
    for (size_t i = 0; i < kToggleSkills.size(); ++i)
        if (kToggleSkills[i] == skill)
            on = int32_t(i);
    const auto skillToggles = SkillToggles();
    // Every other toggle off first, quietly, so the handler below sees one toggle on.
    for (size_t i = 0; i < skillToggles.size(); ++i)
        if (skillToggles[i] && int32_t(i) != on)
            skillToggles[i]->Set(false, false);
    if (on >= 0 && skillToggles[size_t(on)])
        skillToggles[size_t(on)]->Set(true, false);
    OnSkillToggleValueChanged();
}

void SelectCrewPanel::OpenSearch()
{
    m_SearchMode = true;
    if (searchGroup)
        searchGroup->SetActive(true);
    if (headerGroup)
        headerGroup->SetActive(false);
    RefreshList(true, true, true, true);
}

void SelectCrewPanel::CloseSearch()
{
    m_SearchMode = false;
    if (searchGroup)
        searchGroup->SetActive(false);
    if (headerGroup)
        headerGroup->SetActive(true);
    RefreshList(true, true, true, true);
}

void SelectCrewPanel::ClearSearch()
{
    if (searchInput)
        searchInput->set_text(String(""));
    RefreshList(true, true, true, true);
}

// [SECTION] Refreshing

void SelectCrewPanel::RefreshList(bool populate, bool sort, bool relist, bool resetScroll)
{
    Guarded("the crew list refresh", [&] {
        if (populate)
            PopulateCandidates();
        if (sort)
            SortCandidates();
    });
    if (relist)
        ListCrew();
    if (resetScroll)
        ResetScroll();
}

void SelectCrewPanel::ListCrew()
{
    if (list)
        list->SetSource(std::make_shared<PickerSource>(this));
}

void SelectCrewPanel::ResetScroll()
{
    if (list && list->scrollRect)
        list->scrollRect->set_verticalNormalizedPosition(1.0f);
}

void SelectCrewPanel::SetBuyBackMode(bool value)
{
    m_BuyBackMode = value;
    RefreshList(true, true, true, true);
}

void SelectCrewPanel::SetExtraCrew(CrewList crew)
{
    m_ExtraCrew = std::move(crew);
    RefreshList(true, true, true, false);
}

void SelectCrewPanel::ResortCrew(bool skipWhenSkillChosen)
{
    if (skipWhenSkillChosen && m_CurrentSkill != Skill::None)
        return;
    RefreshList(true, true, true, false);
}

void SelectCrewPanel::UpdateCardDecoration()
{
    if (!get_Entered() || !m_CardDecorator)
        return;
    EachCrewCard([this](const Ref<CrewCard>& card) { m_CardDecorator(card); });
}

void SelectCrewPanel::Cleanup(bool clearSource)
{
    if (list)
    {
        if (clearSource)
            list->SetSource(nullptr);
        else
            list->Clear();
    }
    if (auxiliaryButton)
        auxiliaryButton->get_onClick()->RemoveAllListeners();
    m_SelectedCrew = nullptr;
    ListenCrewCount(false);
}

void SelectCrewPanel::OnCloseClick()
{
    if (m_OnClose)
        m_OnClose();
    set_Entered(false);
}

// [SECTION] Selection

void SelectCrewPanel::SelectCrew(const Ref<Crew>& crew, bool playVoice)
{
    const auto at = crew ? std::find(m_AllCrew.begin(), m_AllCrew.end(), crew) : m_AllCrew.end();
    m_LastIndex = at == m_AllCrew.end() ? -1 : int32_t(at - m_AllCrew.begin());
    if (crew.Get() == m_SelectedCrew.Get())
        return;
    m_SelectedCrew = crew;
    EachCrewCard([this](const Ref<CrewCard>& card) { UpdateCardSelection(card); });
    if (m_OnSelected)
        m_OnSelected(crew);
    if (!m_SelectedCrew)
        return;
    if (playVoice && crew)
        crew->PlayVOClip(String(Protocol::Crew::kVoiceClipSuffix));
}

void SelectCrewPanel::SelectFirstCandidate()
{
    if (!m_AllCrew.empty())
        SelectCrew(m_AllCrew.front(), false);
}

void SelectCrewPanel::SelectNextCandidate()
{
    if (m_AllCrew.empty())
        return;
    const int32_t next = m_LastIndex + 1;
    SelectCrew(next >= 0 && next < int32_t(m_AllCrew.size()) ? m_AllCrew[size_t(next)] : m_AllCrew.front(), true);
}

void SelectCrewPanel::SelectPrevCandidate()
{
    if (m_AllCrew.empty())
        return;
    const int32_t count = int32_t(m_AllCrew.size());
    SelectCrew(m_LastIndex > 0 && m_LastIndex <= count ? m_AllCrew[size_t(m_LastIndex - 1)] : m_AllCrew.back(), true);
}

void SelectCrewPanel::ReselectLastIndex()
{
    if (m_AllCrew.empty())
        return;
    SelectCrew(m_AllCrew[size_t(std::clamp(m_LastIndex, 0, int32_t(m_AllCrew.size()) - 1))], false);
}

// [SECTION] Cells

Ref<ReravUveruv::GameObject> SelectCrewPanel::PrefabAt(int32_t index) const
{
    return m_HasDeselectEntry && index < 1 ? deselectPrefab : nullptr;
}

void SelectCrewPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell)
        return;
    const int32_t d = m_HasDeselectEntry ? 1 : 0;
    const ScriptRuntime::WeakRef<SelectCrewPanel> weak(this);
    if (index < d)
    {
        if (const Ref<UIL::Button> button = cell->GetComponentInChildren<UIL::Button>())
        {
            button->get_onClick()->RemoveAllListeners();
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<SelectCrewPanel> panel = weak.Lock())
                    panel->SelectCrew(nullptr, true);
            }));
        }
        return;
    }
    const size_t at = size_t(index - d);
    if (at >= m_AllCrew.size())
        return;
    if (const Ref<CrewCard> card = cell->GetComponent<CrewCard>())
        UpdateCrewCard(card, m_AllCrew[at]);
}

void SelectCrewPanel::UpdateCrewCard(const Ref<CrewCard>& card, const Ref<Crew>& crew)
{
    card->showActiveStatus = m_ShowActiveStatus;
    card->set_crew(crew);
    if (card->button)
    {
        card->button->get_onClick()->RemoveAllListeners();
        if (crew)
        {
            const ScriptRuntime::WeakRef<SelectCrewPanel> weak(this);
            const ScriptRuntime::WeakRef<Crew> weakCrew(crew.Get());
            card->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, weakCrew] {
                const Ref<SelectCrewPanel> panel = weak.Lock();
                const Ref<Crew> picked = weakCrew.Lock();
                if (panel && picked)
                    panel->SelectCrew(picked, true);
            }));
        }
    }
    UpdateCardSelection(card);
    if (m_CardDecorator)
        Guarded("the card decorator", [&] { m_CardDecorator(card); });
    if (m_HasForceSkillDisplay)
        for (size_t i = 0; i < m_ForceSkillDisplay.size(); ++i)
            if (card->skillDisplays && i < card->skillDisplays->GetLength())
                card->ShowSkillAtIndex(m_ForceSkillDisplay[i], int32_t(i));
}

void SelectCrewPanel::UpdateCardSelection(const Ref<CrewCard>& card) const
{
    const bool selected = card->get_crew() && card->get_crew().Get() == m_SelectedCrew.Get();
    if (card->button)
        card->button->set_interactable(!selected);
    card->set_selected(selected);
}

void SelectCrewPanel::EachCrewCard(const std::function<void(const Ref<CrewCard>&)>& action) const
{
    if (!list)
        return;
    for (int32_t i = list->get_StartIndex(); i < list->get_EndIndex(); ++i)
        if (const Ref<ReravUveruv::GameObject> cell = list->GetCell(i))
            if (const Ref<CrewCard> card = cell->GetComponent<CrewCard>())
                action(card);
}

void RegisterSelectCrewPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SelectCrewPanel>("", "SelectCrewPanel")
        .Field("list", &SelectCrewPanel::list)
        .Field("auxiliaryButton", &SelectCrewPanel::auxiliaryButton)
        .Field("extraObject", &SelectCrewPanel::extraObject)
        .Field("closeButton", &SelectCrewPanel::closeButton)
        .Field("headerGroup", &SelectCrewPanel::headerGroup)
        .Field("searchGroup", &SelectCrewPanel::searchGroup)
        .Field("titleText", &SelectCrewPanel::titleText)
        .Field("skillToggleGroup", &SelectCrewPanel::skillToggleGroup)
        .Field("skillToggle1", &SelectCrewPanel::skillToggle1)
        .Field("skillToggle2", &SelectCrewPanel::skillToggle2)
        .Field("skillToggle3", &SelectCrewPanel::skillToggle3)
        .Field("skillToggle4", &SelectCrewPanel::skillToggle4)
        .Field("skillToggle5", &SelectCrewPanel::skillToggle5)
        .Field("skillToggle6", &SelectCrewPanel::skillToggle6)
        .Field("showSearchButton", &SelectCrewPanel::showSearchButton)
        .Field("clearSearchButton", &SelectCrewPanel::clearSearchButton)
        .Field("hideSearchButton", &SelectCrewPanel::hideSearchButton)
        .Field("sortDropdown", &SelectCrewPanel::sortDropdown)
        .Field("searchInput", &SelectCrewPanel::searchInput)
        .Field("deselectPrefab", &SelectCrewPanel::deselectPrefab)
        .Field("showExtraObject", &SelectCrewPanel::showExtraObject)
        .Method<&SelectCrewPanel::OnEnable>("OnEnable")
        .Method<&SelectCrewPanel::OnDestroy>("OnDestroy")
        .Method<&SelectCrewPanel::OnCrewCountChanged>("OnCrewCountChanged");
}
}
