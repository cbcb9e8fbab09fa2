#include "game/features/missions/MissionResponsePanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/ScreenIds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIReaction.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

// [SECTION] Paths
void NarrativePaths::AppendStep(std::string& path, std::string_view screenId, int32_t index)
{
    path.append(screenId);
    path.append(kChoiceSeparator);
    path.append(std::to_string(index));
}

namespace
{
// Whether the entry's units begin with the path and go on after it. An ASCII path (the server's
// ids and separators) is compared unit by byte without converting it.
class PathPrefix
{
public:
    explicit PathPrefix(std::string_view path) : m_Path(path)
    {
        if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            m_Wide = String(std::string(path));
    }
    size_t Units() const { return m_Wide.IsNull() ? m_Path.size() : m_Wide.Units().size(); }
    bool Continues(std::u16string_view entry) const
    {
        if (!m_Wide.IsNull())
            return entry.size() > m_Wide.Units().size() && entry.substr(0, m_Wide.Units().size()) == m_Wide.Units();
        if (entry.size() <= m_Path.size())
            return false;
        const char16_t* units = entry.data();
        return std::equal(m_Path.begin(), m_Path.end(), units,
                          [](char byte, char16_t unit) { return unit == char16_t(static_cast<unsigned char>(byte)); });
    }

private:
    std::string_view m_Path;
    String m_Wide; // the path's units when it is not ASCII
};
}

NarrativePaths::Next NarrativePaths::FindNext(const ScriptRuntime::List<String>* constPaths, std::string_view path)
{
    auto* paths = const_cast<ScriptRuntime::List<String>*>(constPaths); // read only
    Next next;
    const PathPrefix prefix(path);
    std::u16string_view chosen;
    const int32_t count = paths ? paths->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const std::u16string_view entry = (*paths)[i].Units();
        if (!prefix.Continues(entry))
            continue;
        ++next.matches;
        chosen = entry;
    }
    if (next.matches == 0)
        return next;
    const size_t from = prefix.Units() + 1;
    const size_t end = from <= chosen.size() ? chosen.find(char16_t(kEntryEnd), from) : std::u16string_view::npos;
    next.unterminated = end == std::u16string_view::npos;
    if (from <= chosen.size())
    {
        const std::u16string_view id = chosen.substr(from, next.unterminated ? std::u16string_view::npos : end - from);
        next.screenId = ScriptRuntime::UTF16ToUTF8(id.data(), id.size());
    }
    return next;
}

Ref<NarrativeResponse> NarrativePaths::ResponseAt(const NarrativeQuest& quest, const String& screenId, int32_t index)
{
    const std::vector<int32_t> ids = NarrativeQuest::GetScreenResponseIds(screenId);
    if (index < 0 || size_t(index) >= ids.size() || !quest.screens)
        return nullptr;
    const int32_t screenIndex = NarrativeQuest::GetScreenIndex(screenId);
    if (screenIndex < 0 || screenIndex >= quest.screens->Count())
        return nullptr;
    const Ref<NarrativeText> screen = (*quest.screens)[screenIndex];
    const int32_t at = ids[size_t(index)];
    return screen && screen->responses && at >= 0 && at < screen->responses->Count() ? (*screen->responses)[at] : nullptr;
}

bool NarrativePaths::NamesAScreen(const String& screenId)
{
    if (screenId.IsEmpty())
        return true;
    size_t from = 0;
    int32_t index = 0;
    return ScreenIds::FindNumber(screenId.ToUTF8(), ScreenIds::kScreenMark, from, index);
}

namespace
{
void ShowArea(const Ref<ReravUveruv::GameObject>& go, bool active)
{
    if (IsLive(go))
        go->SetActive(active);
}

void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLive(label))
        label->set_text(text.IsNull() ? String("") : text);
}

void SetButtonOn(const Ref<ReravUveruv::UI::Button>& button, bool value)
{
    if (IsLive(button))
        button->set_interactable(value);
}

bool HasRewards(const Ref<QuestRewards>& rewards) { return rewards && rewards->Count() > 0; }

// The text's own or "" for none.
bool NoText(const String& text) { return text.IsNull() || text.IsEmpty(); }

void LogDataError(const std::string& what) { IStreamSerializer::LogError(what); }
}

// [SECTION] Option buttons
void NarrativeOptionButton::Reset()
{
    showingParaphrase = false;
    if (IsLive(factionPoints))
        factionPoints->get_gameObject()->SetActive(false);
}

void NarrativeOptionButton::ShowDisputePoints(const Ref<Dispute>& dispute, const Ref<QuestRewards>& rewards)
{
    for (int32_t i = 0; rewards && i < rewards->Count(); ++i)
    {
        const Ref<Reward> reward = (*rewards)[i];
        if (!reward || reward->type != Reward::Type::Influence)
            continue;
        if (!IsLive(factionPoints))
            return;
        factionPoints->get_gameObject()->SetActive(true);
        factionPoints->Set(dispute, dispute ? dispute->GetFactionDataByName(reward->symbol) : nullptr, float(reward->quantity), true);
        return;
    }
}

// [SECTION] Opening
void MissionResponsePanel::ShowNarrative(Ref<NarrativeQuest> shown, ScriptRuntime::Delegate<void()> close)
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<MissionResponsePanel> panel = manager ? manager->FindPanel<MissionResponsePanel>() : nullptr;
    if (!panel)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("No mission response panel is registered").Get()));
        return;
    }
    panel->quest = std::move(shown);
    panel->confirmContext = nullptr;
    panel->onClose = std::move(close);
    panel->Open();
}

void MissionResponsePanel::ShowConfirm(Ref<ConfirmContext> context)
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<MissionResponsePanel> panel = manager ? manager->FindPanel<MissionResponsePanel>() : nullptr;
    if (!panel)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("No mission response panel is registered").Get()));
        return;
    }
    panel->quest = nullptr;
    panel->confirmContext = std::move(context);
    panel->Open();
}

void MissionResponsePanel::Start()
{
    if (!elements)
        return;
    const WeakRef<MissionResponsePanel> weak(this);
    const auto wire = [&weak](const Ref<ReravUveruv::UI::Button>& button, std::function<void(MissionResponsePanel&)> handler) {
        if (!IsLive(button))
            return;
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, handler] {
            if (const Ref<MissionResponsePanel> self = weak.Lock(); self && IsLive(self))
                handler(*self);
        }));
    };
    for (size_t i = 0; elements->optionButtons && i < elements->optionButtons->GetLength(); ++i)
        if (const Ref<NarrativeOptionButton> option = (*elements->optionButtons)[i])
            wire(option->button, [i](MissionResponsePanel& self) { self.OnButtonClick(int32_t(i)); });
    wire(elements->confirmButton, [](MissionResponsePanel& self) { self.OnButtonClick(0); });
    wire(elements->continueButton, [](MissionResponsePanel& self) { self.OnButtonClick(0); });
    wire(elements->closeButton, [](MissionResponsePanel& self) { self.Close(); });
    wire(elements->tapArea, [](MissionResponsePanel& self) {
        const Ref<ReravUveruv::UI::Button> next = self.elements ? self.elements->continueButton : nullptr;
        if (IsLive(next) && next->get_interactable())
            next->get_onClick()->Invoke();
    });
}

void MissionResponsePanel::OnEnter()
{
    ++m_Visit;
    pendingChoice = -1;
    revealedChoice = -1;
    awaitingResponse = false;
    if (quest)
    {
        path.clear();
        if (quest->status == int32_t(QuestStatus::NotStarted))
        {
            awaitingResponse = true;
            if (const Ref<Character> captain = Account::get_Captain(); captain && !m_Subscribed)
            {
                if (!m_QuestChanged)
                {
                    // Held weakly: the captain's event must not keep the panel.
                    const WeakRef<MissionResponsePanel> weak(this);
                    m_QuestChanged = ScriptRuntime::Delegate<void()>::From([weak] {
                        if (const Ref<MissionResponsePanel> self = weak.Lock(); self && IsLive(self))
                            self->OnQuestChanged();
                    });
                }
                captain->add_QuestsChanged(m_QuestChanged);
                m_Subscribed = true;
            }
        }
        const String walked = quest->narrativePath;
        if (!walked.IsNull() && walked.ToUTF8().find(NarrativePaths::kEntryEnd) != std::string::npos)
        {
            path = walked.ToUTF8();
            ProcessNextScreen();
            return;
        }
        currentScreenId = quest->GetCurrentQuestScreenId();
    }
    else
    {
        if (!confirmContext)
            return;
        PlayEnterAnimation();
    }
    ToUI();
}

void MissionResponsePanel::OnExit()
{
    if (m_Subscribed)
    {
        if (const Ref<Character> captain = Account::get_Captain())
            captain->remove_QuestsChanged(m_QuestChanged);
        m_Subscribed = false;
    }
    StopVoiceOver();
    if (elements && IsLive(elements->portraitImage))
        elements->portraitImage->set_ImageRef(nullptr);
    quest = nullptr;
    onClose = nullptr;
    confirmContext = nullptr;
}

void MissionResponsePanel::PlayVoiceOver()
{
    if (!NoText(voiceOver))
        UISoundMgr::PlayExclusive(voiceOver, kVoiceChannel);
}

void MissionResponsePanel::StopVoiceOver()
{
    if (!NoText(voiceOver))
        UISoundMgr::StopExclusive(kVoiceChannel);
}

// [SECTION] Showing
void MissionResponsePanel::PrepareUI()
{
    if (!elements)
        return;
    for (const Ref<ReravUveruv::GameObject>& area : {elements->rewardsArea, elements->continueArea, elements->confirmArea, elements->optionsArea,
                                                     elements->factionArea, elements->hiddenA, elements->hiddenB})
        ShowArea(area, false);
    SetButtonOn(elements->continueButton, false);
    for (size_t i = 0; elements->optionButtons && i < elements->optionButtons->GetLength(); ++i)
        if (const Ref<NarrativeOptionButton> option = (*elements->optionButtons)[i]; IsLive(option))
            option->Reset();
}

Ref<NarrativeResponse> MissionResponsePanel::ShownResponse(int32_t index) const
{
    return quest ? NarrativePaths::ResponseAt(*quest, currentScreenId, index) : nullptr;
}

void MissionResponsePanel::ToUI()
{
    PrepareUI();
    if (quest)
    {
        const std::string id = currentScreenId.IsNull() ? std::string() : currentScreenId.ToUTF8();
        if (!NarrativePaths::NamesAScreen(currentScreenId))
            return CloseOnDataError("quest " + std::to_string(quest->id) + ": the screen id \"" + id + "\" names no screen");
        const Ref<NarrativeText> screen = quest->GetQuestScreenById(currentScreenId);
        if (!screen)
            return CloseOnDataError("quest " + std::to_string(quest->id) + ": the screen id \"" + id + "\" lies outside its screens");
        const std::vector<int32_t> ids = NarrativeQuest::GetScreenResponseIds(currentScreenId);
        for (size_t i = 0; i < ids.size(); ++i)
            if (!ShownResponse(int32_t(i)))
                return CloseOnDataError("quest " + std::to_string(quest->id) + ": the screen \"" + id + "\" names answer " +
                                        std::to_string(ids[i]) + " it does not have");
        SetNarrator(screen->text, screen->narrator, screen->portrait, screen->voiceOver);
        const size_t buttons = elements && elements->optionButtons ? elements->optionButtons->GetLength() : 0;
        if (ids.empty())
            ShowContinue();
        else if (ids.size() == 1)
        {
            const Ref<NarrativeResponse> r = ShownResponse(0);
            const bool paraphrase = !NoText(r->paraphrase);
            if (paraphrase && buttons > 0)
                (*elements->optionButtons)[0]->showingParaphrase = true;
            const String label = paraphrase ? r->paraphrase : r->text;
            if (HasRewards(r->rewards))
                SetConfirm(label, r->rewards);
            else
                ShowContinue();
        }
        else
        {
            ShowArea(elements ? elements->optionsArea : nullptr, true);
            for (size_t i = 0; i < buttons; ++i)
            {
                const Ref<NarrativeOptionButton> option = (*elements->optionButtons)[i];
                if (!IsLive(option))
                    continue;
                SetButtonOn(option->button, i < ids.size());
                if (i >= ids.size())
                {
                    if (IsLive(option->group))
                        option->group->set_alpha(0);
                    continue;
                }
                const Ref<NarrativeResponse> r = ShownResponse(int32_t(i));
                if (IsLive(option->group))
                    option->group->set_alpha(1);
                option->showingParaphrase = !NoText(r->paraphrase);
                SetLabel(option->label, option->showingParaphrase ? r->paraphrase : r->text);
                if (IsLive(option->rewardStrip))
                    option->rewardStrip->get_gameObject()->SetActive(option->showingParaphrase);
                if (!HasRewards(r->rewards))
                    continue;
                const Ref<Mission> mission = quest->mission.Lock();
                if (option->showingParaphrase && mission)
                    option->ShowDisputePoints(mission->GetDispute(), r->rewards);
                else if (IsLive(option->rewardStrip))
                    option->rewardStrip->Set(r->rewards, true, 0);
            }
        }
    }
    else if (confirmContext)
    {
        SetNarrator(confirmContext->text, confirmContext->narrator, confirmContext->portrait, confirmContext->voiceOver);
        SetConfirm(confirmContext->confirmText, confirmContext->rewards);
    }
    PlayVoiceOver();
}

void MissionResponsePanel::SetNarrator(const String& text, const String& narrator, const Ref<ImageRef>& portrait, const String& voice)
{
    if (!elements)
        return;
    SetLabel(elements->bodyText, text);
    const bool named = !NoText(narrator);
    if (IsLive(elements->narratorName))
    {
        const Ref<ReravUveruv::Transform> box = elements->narratorName->get_transform()->get_parent();
        if (box)
            box->get_gameObject()->SetActive(named);
    }
    SetLabel(elements->narratorName, named ? narrator : String(""));
    voiceOver = named ? voice : String();
    if (IsLive(elements->portraitImage))
        elements->portraitImage->set_ImageRef(portrait);
}

void MissionResponsePanel::SetConfirm(const String& label, const Ref<QuestRewards>& rewards)
{
    if (!elements)
        return;
    ShowArea(elements->confirmArea, true);
    SetLabel(elements->confirmLabel, label);
    if (HasRewards(rewards))
    {
        ShowArea(elements->rewardsArea, true);
        if (IsLive(elements->confirmRewards))
            elements->confirmRewards->Set(rewards, true, 0);
    }
    ShowContinue();
}

void MissionResponsePanel::ShowContinue()
{
    if (!elements)
        return;
    ShowArea(elements->continueArea, true);
    SetButtonOn(elements->continueButton, true);
}

void MissionResponsePanel::SetButtonsInteractable(bool value)
{
    if (!elements)
        return;
    for (size_t i = 0; elements->optionButtons && i < elements->optionButtons->GetLength(); ++i)
        if (const Ref<NarrativeOptionButton> option = (*elements->optionButtons)[i]; IsLive(option))
            SetButtonOn(option->button, value);
    SetButtonOn(elements->continueButton, value);
}

void MissionResponsePanel::PlayEnterAnimation()
{
    if (UIReaction* reaction = Reaction())
    {
        reaction->ResetToState(3, false);
        reaction->DoReaction(2, 0.0f);
    }
}

// [SECTION] Answers
void MissionResponsePanel::OnButtonClick(int32_t index)
{
    StopVoiceOver();
    SetButtonsInteractable(false);
    if (revealedChoice != -1)
    {
        NextScreen(std::exchange(revealedChoice, -1));
        return;
    }
    if (quest)
    {
        if (!awaitingResponse)
            SendQuestChoice(index);
        else if (pendingChoice == -1)
            pendingChoice = index;
        else
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("An answer is already waiting for the quest's response").Get()));
        return;
    }
    if (confirmContext)
    {
        const ScriptRuntime::Delegate<void()> confirm = confirmContext->onConfirm;
        Close();
        if (confirm)
            confirm();
    }
}

void MissionResponsePanel::SendQuestChoice(int32_t index)
{
    awaitingResponse = true;
    const WeakRef<MissionResponsePanel> weak(this);
    const int32_t visit = m_Visit;
    const String screenId = currentScreenId;
    const std::string pathBefore = path;
    quest->ChooseResponse(
        currentScreenId, index, ResponseCallback::From([weak, visit](Ref<NetMsgResponse>) {
            if (const Ref<MissionResponsePanel> self = weak.Lock(); self && IsLive(self) && self->m_Visit == visit)
                self->OnNarrativeResponseReceived();
        }),
        ResponseCallback::From([weak, visit, screenId, pathBefore](Ref<NetMsgResponse> response) {
            if (const Ref<MissionResponsePanel> self = weak.Lock(); self && IsLive(self))
                self->OnChoiceFailed(visit, screenId, pathBefore, response);
            else
                ErrorPanel::DoStandardError(response);
        }));
    const size_t buttons = elements && elements->optionButtons ? elements->optionButtons->GetLength() : 0;
    if (index >= 0 && size_t(index) < buttons && (*elements->optionButtons)[size_t(index)]->showingParaphrase)
        RevealFullText(index);
    else
        NextScreen(index);
}

void MissionResponsePanel::OnChoiceFailed(int32_t visit, const String& screenId, const std::string& pathBefore, const Ref<NetMsgResponse>& response)
{
    ErrorPanel::DoStandardError(response);
    if (visit != m_Visit || !get_Entered() || !quest)
        return;
    // The server never recorded the choice: back to its screen, ready to answer again.
    awaitingResponse = false;
    pendingChoice = -1;
    revealedChoice = -1;
    currentScreenId = screenId;
    path = pathBefore;
    ToUI();
}

void MissionResponsePanel::RevealFullText(int32_t index)
{
    const Ref<NarrativeResponse> r = ShownResponse(index);
    const Ref<NarrativeText> screen = quest ? quest->GetQuestScreenById(currentScreenId) : nullptr;
    const Ref<NarrativeOptionButton> option = (*elements->optionButtons)[size_t(index)];
    if (elements && IsLive(elements->factionItem) && IsLive(option->factionPoints))
        elements->factionItem->SetFrom(option->factionPoints);
    PrepareUI();
    if (r && screen)
        SetNarrator(r->text, screen->narrator, screen->portrait, screen->voiceOver);
    if (elements)
    {
        SetLabel(elements->narratorName, LanguageManager::Get(String(kCaptainLabelKey)));
        if (IsLive(elements->portraitImage))
            elements->portraitImage->set_ImageRef(ImageRef::New(String(kCaptainPicture), String(kCaptainAtlas)));
    }
    revealedChoice = index;
    ShowContinue();
    if (elements)
    {
        ShowArea(elements->factionArea, true);
        if (IsLive(elements->factionItem))
            elements->factionItem->AnimateAcquisition();
    }
    for (size_t i = 0; elements && elements->optionButtons && i < elements->optionButtons->GetLength(); ++i)
        if (const Ref<NarrativeOptionButton> each = (*elements->optionButtons)[i])
            each->showingParaphrase = false;
}

void MissionResponsePanel::NextScreen(int32_t index)
{
    NarrativePaths::AppendStep(path, currentScreenId.IsNull() ? std::string_view() : std::string_view(currentScreenId.ToUTF8()), index);
    ProcessNextScreen();
}

void MissionResponsePanel::ProcessNextScreen()
{
    const NarrativePaths::Next next = NarrativePaths::FindNext(quest ? quest->paths.Get() : nullptr, path);
    if (next.matches > 0 && next.unterminated)
        return CloseOnDataError("quest " + std::to_string(quest ? quest->id : 0) + ": a path entry continuing \"" + path +
                                "\" has no comma after its screen id");
    PlayEnterAnimation();
    if (next.matches > 0)
    {
        currentScreenId = String(next.screenId);
        ToUI();
        if (get_Entered() && quest)
            path.push_back(NarrativePaths::kStepSeparator);
        return;
    }
    Finish(true);
}

void MissionResponsePanel::CloseOnDataError(const std::string& what)
{
    LogDataError(what);
    Finish(false);
}

void MissionResponsePanel::Finish(bool continueMission)
{
    path.clear();
    const Ref<NarrativeQuest> played = quest;
    const ScriptRuntime::Delegate<void()> close = onClose;
    // Closed first: the mission may open its next quest on this very panel.
    Close();
    if (continueMission && played && played->mission.Lock())
        played->Continue();
    if (close)
        close();
}

void MissionResponsePanel::OnNarrativeResponseReceived()
{
    if (!awaitingResponse)
        return;
    awaitingResponse = false;
    if (pendingChoice != -1 && quest)
        SendQuestChoice(std::exchange(pendingChoice, -1));
}

void MissionResponsePanel::OnQuestChanged()
{
    if (!quest || quest->status == int32_t(QuestStatus::NotStarted))
        return;
    currentScreenId = quest->GetCurrentQuestScreenId();
    if (m_Subscribed)
    {
        if (const Ref<Character> captain = Account::get_Captain())
            captain->remove_QuestsChanged(m_QuestChanged);
        m_Subscribed = false;
    }
    OnNarrativeResponseReceived();
}

// The screen's parts as a written scene carries them, once the texts and pictures they hold are
// registered.
void RegisterMissionResponsePanelFields()
{
    ScriptRuntime::ClassBuilder<NarrativeOptionButton>(ScriptRuntime::ClassOf<NarrativeOptionButton>()).Field("label", &NarrativeOptionButton::label);
    ScriptRuntime::ClassBuilder<MissionResponsePanel::UIElements>(ScriptRuntime::ClassOf<MissionResponsePanel::UIElements>())
        .Serializable()
        .Field("bodyText", &MissionResponsePanel::UIElements::bodyText)
        .Field("narratorName", &MissionResponsePanel::UIElements::narratorName)
        .Field("confirmLabel", &MissionResponsePanel::UIElements::confirmLabel)
        .Field("portraitImage", &MissionResponsePanel::UIElements::portraitImage)
        .Field("rewardsArea", &MissionResponsePanel::UIElements::rewardsArea)
        .Field("factionArea", &MissionResponsePanel::UIElements::factionArea)
        .Field("continueArea", &MissionResponsePanel::UIElements::continueArea)
        .Field("confirmArea", &MissionResponsePanel::UIElements::confirmArea)
        .Field("optionsArea", &MissionResponsePanel::UIElements::optionsArea)
        .Field("hiddenA", &MissionResponsePanel::UIElements::hiddenA)
        .Field("hiddenB", &MissionResponsePanel::UIElements::hiddenB)
        .Field("confirmRewards", &MissionResponsePanel::UIElements::confirmRewards)
        .Field("factionItem", &MissionResponsePanel::UIElements::factionItem)
        .Field("continueButton", &MissionResponsePanel::UIElements::continueButton)
        .Field("confirmButton", &MissionResponsePanel::UIElements::confirmButton)
        .Field("closeButton", &MissionResponsePanel::UIElements::closeButton)
        .Field("tapArea", &MissionResponsePanel::UIElements::tapArea)
        .Field("optionButtons", &MissionResponsePanel::UIElements::optionButtons);
}

void RegisterMissionResponseClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConfirmContext>("", "ConfirmContext").Field("text", &ConfirmContext::text).Field("narrator", &ConfirmContext::narrator);
    image.Class<NarrativeOptionButton>("", "NarrativeOptionButton")
        .Field("button", &NarrativeOptionButton::button)
        .Field("rewardStrip", &NarrativeOptionButton::rewardStrip)
        .Field("factionPoints", &NarrativeOptionButton::factionPoints)
        .Field("group", &NarrativeOptionButton::group);
    image.Class<MissionResponsePanel::UIElements>("MissionResponsePanel", "UIElements");
    image.Class<MissionResponsePanel>("", "MissionResponsePanel")
        .Field("elements", &MissionResponsePanel::elements)
        .Method<&MissionResponsePanel::Start>("Start")
        .Method<&MissionResponsePanel::OnQuestChanged>("OnQuestChanged");
}
}
