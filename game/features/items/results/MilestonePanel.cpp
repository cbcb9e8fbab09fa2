#include "game/features/items/results/MilestonePanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Results;

MilestonePanel::Builder MilestonePanel::Build()
{
    return Builder(UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<MilestonePanel>() : nullptr);
}

void MilestonePanel::Builder::Show()
{
    const Ref<MilestonePanel> panel = m_Panel;
    if (!panel)
        return;
    Results::SetText(panel->nameText, m_Name);
    Results::SetText(panel->messageText, m_Message);
    if (panel->portrait)
        panel->portrait->set_ImageRef(m_Portrait);
    panel->displayTime = m_DisplayTime;
    if (m_Type >= 0 && m_Type < int32_t(std::size(Texts::kMilestoneHeaderKeys)))
        Results::SetText(panel->headerText, LanguageManager::Get(String(Texts::kMilestoneHeaderKeys[m_Type])));
    // A notice that already stands is not entered again: its time starts over here.
    if (panel->get_Entered())
        panel->StartCloseTimer();
    panel->Open();
}

void MilestonePanel::StartCloseTimer()
{
    CancelCloseCoroutine();
    m_CloseTimer = StartCoroutine(CloseAfter(displayTime, m_TimerGeneration));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MilestonePanel::CloseAfter(float seconds, uint32_t generation)
{
    co_yield ReravUveruv::WaitForSeconds::Create(seconds);
    if (generation != m_TimerGeneration)
        co_return;
    m_CloseTimer = nullptr;
    Close();
}

void MilestonePanel::CancelCloseCoroutine()
{
    ++m_TimerGeneration;
    if (m_CloseTimer)
        StopCoroutine(m_CloseTimer);
    m_CloseTimer = nullptr;
}

void MilestonePanel::DismissPanel()
{
    CancelCloseCoroutine();
    Close();
}

void MilestonePanel::OnEnter()
{
    StartCloseTimer();
    Results::Wire(dismissButton, this, &MilestonePanel::DismissPanel);
}

void MilestonePanel::OnExit()
{
    CancelCloseCoroutine();
    Results::Unwire(dismissButton);
}

void RegisterMilestonePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MilestonePanel>("", "MilestonePanel")
        .Field("headerText", &MilestonePanel::headerText)
        .Field("nameText", &MilestonePanel::nameText)
        .Field("messageText", &MilestonePanel::messageText)
        .Field("portrait", &MilestonePanel::portrait)
        .Field("dismissButton", &MilestonePanel::dismissButton)
        .Field("displayTime", &MilestonePanel::displayTime);
}
}
