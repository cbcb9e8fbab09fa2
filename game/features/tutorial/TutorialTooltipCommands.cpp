#include "game/features/tutorial/TutorialTooltipCommands.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UIReaction.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;
namespace TText = Protocol::TutorialText;

namespace
{
bool NoText(const String& text) { return text.IsNull() || text.IsEmpty(); }
std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
void WarnOfTarget(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

bool Contains(const ModelessTooltipCommand::Ids& ids, const String& id)
{
    for (int32_t i = 0; ids && i < ids->Count(); ++i)
        if (!(*ids)[i].IsNull() && !id.IsNull() && (*ids)[i].ToUTF8() == id.ToUTF8())
            return true;
    return false;
}

std::vector<String> Entries(const ModelessTooltipCommand::Ids& ids)
{
    std::vector<String> out;
    for (int32_t i = 0; ids && i < ids->Count(); ++i)
        out.push_back((*ids)[i]);
    return out;
}

template <class Panel>
void ClosePanel()
{
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->ClosePanel<Panel>();
}

// The mask panel entered with its hole over the id (null: the whole screen).
void MaskAround(const String& id)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (!ui)
        return;
    ui->GotoPanel<TutorialMaskPanel>();
    if (const Ref<TutorialMaskPanel> panel = ui->FindPanel<TutorialMaskPanel>())
        panel->SetTarget(id);
}
}

// [SECTION] The modeless tooltip

void ModelessTooltipCommand::Serialize(IStreamSerializer& stream)
{
    TutorialCommand::Serialize(stream);
    stream.Serialize(Key::kMessageKey, message);
    stream.Serialize(Key::kInstructionKey, instruction);
    stream.Serialize(Key::kPositionKey, position);
    stream.Serialize(Key::kTargetKey, target);
    stream.Serialize(Key::kHighlightsKey, highlights);
    stream.Serialize(Key::kTriggersKey, triggers);
    // Without its key, or of another kind, the mask follows the target.
    if (stream.isLoading())
        mask = !NoText(target);
    stream.Serialize(Key::kMaskKey, mask);
    stream.Serialize(Key::kShowEarlyKey, showEarly);
    stream.Serialize(Key::kImmediateKey, immediate);
}

std::string ModelessTooltipCommand::Info() const { return TutorialCommand::Info() + Key::kInfoDetailSeparator + Utf8(target); }

void ModelessTooltipCommand::Execute(Done onComplete)
{
    m_OnComplete = std::move(onComplete);
    std::vector<String> ids;
    if (!NoText(target))
        ids.push_back(target);
    for (const Ids& list : {highlights, triggers})
        for (const String& id : Entries(list))
            ids.push_back(id);
    if (ids.empty())
    {
        DoExecute();
        return;
    }
    if (showEarly)
    {
        if (mask)
            MaskAround(String());
        ShowUI();
    }
    if (const Ref<TutorialManager> manager = TutorialManager::get_instance())
        manager->StartCoroutine(WaitForUIElements(std::move(ids)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ModelessTooltipCommand::WaitForUIElements(std::vector<String> ids)
{
    const Ref<ModelessTooltipCommand> self(this);
    while (!AreValidTargets(ids))
    {
        co_yield Ref<ScriptingObject>(Yielders::Seconds(kPollSeconds).Get());
        if (!self->get_Running())
            co_return; // completed meanwhile (a skip, an interrupt)
    }
    if (self->get_Running())
        self->DoExecute();
}

void ModelessTooltipCommand::DoExecute()
{
    const Ref<ModelessTooltipCommand> self(this);
    Subscribe(true);
    m_TargetObject = nullptr;
    m_TargetButton = nullptr;
    m_TargetToggle = nullptr;
    if (!NoText(target))
        if ((m_TargetObject = FindTarget(target)))
        {
            m_TargetButton = m_TargetObject->GetComponent<ReravUveruv::UI::Button>();
            m_TargetToggle = m_TargetObject->GetComponent<ReravUveruv::UI::Toggle>();
        }
    ShowHighlights(true);
    for (const String& id : Entries(triggers))
        AddTriggerListener(id, nullptr);
    ShowUI();
    if (!get_Running())
        return;
    if (m_TargetObject)
        Listen(m_TargetObject, true);
    bool listened = m_TargetButton || m_TargetToggle;
    for (const String& id : Entries(triggers))
    {
        const TutorialManager::Objects objects = TutorialManager::GetTutorialObjects(id);
        if (!objects.empty())
            listened |= objects.front()->GetComponent<ReravUveruv::UI::Button>() || objects.front()->GetComponent<ReravUveruv::UI::Toggle>();
    }
    if (!listened)
        m_CompleteOnInterrupt = true;
}

void ModelessTooltipCommand::ShowUI()
{
    if (!NoText(message) || !NoText(instruction))
        TutorialTooltipPanel::Build().Message(message).Instruction(instruction).Position(position).Show();
    if (mask && m_TargetObject)
        MaskAround(target);
}

void ModelessTooltipCommand::Listen(const GameObjectRef& object, bool on)
{
    if (!IsLiveObject(object.Get()))
        return;
    const Ref<ModelessTooltipCommand> self(this);
    const auto click = ReravUveruv::KorvoAction<>::Bind<&ModelessTooltipCommand::OnButtonClicked>(self);
    const auto flip = ReravUveruv::KorvoAction<bool>::Bind<&ModelessTooltipCommand::OnToggleFlipped>(self);
    const Ref<ReravUveruv::UI::Button> button = object->GetComponent<ReravUveruv::UI::Button>();
    const Ref<ReravUveruv::UI::Toggle> toggle = object->GetComponent<ReravUveruv::UI::Toggle>();
    if (!on)
    {
        if (button)
            button->get_onClick()->RemoveListener(click);
        if (toggle && toggle->onValueChanged)
            toggle->onValueChanged->RemoveListener(flip);
        return;
    }
    if (button)
    {
        button->get_onClick()->RemoveListener(click); // one listener however often it is attached
        button->get_onClick()->AddListener(click);
    }
    else if (toggle && toggle->onValueChanged)
    {
        toggle->onValueChanged->RemoveListener(flip);
        toggle->onValueChanged->AddListener(flip);
    }
}

void ModelessTooltipCommand::AddTriggerListener(const String& id, GameObjectRef object)
{
    if (!object)
        object = FindTarget(id);
    if (!IsLiveObject(object.Get()))
        return;
    if (!object->GetComponent<ReravUveruv::UI::Button>() && !object->GetComponent<ReravUveruv::UI::Toggle>())
    {
        WarnOfTarget(FormatLogLine(TText::kTriggerWithoutControl, {Utf8(id)}));
        return;
    }
    Listen(object, true);
}

void ModelessTooltipCommand::RemoveTriggerListener(const String& id)
{
    for (const GameObjectRef& object : TutorialManager::GetTutorialObjects(id))
        Listen(object, false);
}

void ModelessTooltipCommand::ShowHighlights(bool on)
{
    if (m_TargetObject)
        SetTargetHighlight(m_TargetObject, on);
    for (const String& id : Entries(highlights))
        SetTargetsHighlight(id, on);
}

void ModelessTooltipCommand::SetTargetHighlight(const GameObjectRef& object, bool on)
{
    if (!IsLiveObject(object.Get()))
        return;
    const Ref<ScriptRuntime::Array<Ref<TutorialHighlight>>> found = object->GetComponentsInChildren<TutorialHighlight>(true);
    for (size_t i = 0; found && i < found->GetLength(); ++i)
        if (const Ref<TutorialHighlight> highlight = (*found)[i]; IsLiveObject(highlight.Get()))
            on ? highlight->Show() : highlight->Hide();
}

void ModelessTooltipCommand::SetTargetsHighlight(const String& id, bool on)
{
    for (const GameObjectRef& object : TutorialManager::GetTutorialObjects(id))
        SetTargetHighlight(object, on);
}

void ModelessTooltipCommand::OnTutorialIDRegistered(String id, GameObjectRef object)
{
    if (!get_Running() || !IsLiveObject(object.Get()) || id.IsNull())
        return;
    if (!NoText(target) && id.ToUTF8() == target.ToUTF8())
    {
        Listen(object, true);
        SetTargetHighlight(object, true);
        return;
    }
    if (Contains(triggers, id))
        AddTriggerListener(id, object);
    if (Contains(highlights, id))
        SetTargetHighlight(object, true);
}

bool ModelessTooltipCommand::HasTrigger(const String& id) const
{
    return !id.IsNull() && ((!NoText(target) && id.ToUTF8() == target.ToUTF8()) || Contains(triggers, id));
}

void ModelessTooltipCommand::OnForceFire(const String& id)
{
    if (HasTrigger(id))
        Complete();
}

void ModelessTooltipCommand::CheckInterrupt()
{
    if (m_CompleteOnInterrupt)
        Complete();
}

void ModelessTooltipCommand::Subscribe(bool on)
{
    if (on == m_Subscribed)
        return;
    m_Subscribed = on;
    const Ref<ModelessTooltipCommand> self(this);
    const auto registered = TutorialManager::RegisteredHandler::Bind<&ModelessTooltipCommand::OnTutorialIDRegistered>(self);
    const auto deregistered = TutorialManager::DeregisteredHandler::Bind<&ModelessTooltipCommand::OnTutorialIDDeregistered>(self);
    if (on)
    {
        TutorialManager::OnTutorialIDRegistered() += registered;
        TutorialManager::OnTutorialIDDeregistered() += deregistered;
    }
    else
    {
        TutorialManager::OnTutorialIDRegistered() -= registered;
        TutorialManager::OnTutorialIDDeregistered() -= deregistered;
    }
}

void ModelessTooltipCommand::Complete()
{
    const Ref<ModelessTooltipCommand> self(this);
    Subscribe(false);
    if (!m_OnComplete)
        return;
    ShowHighlights(false);
    ClosePanel<TutorialMaskPanel>();
    ClosePanel<TutorialTooltipPanel>();
    if (m_TargetObject)
        Listen(m_TargetObject, false);
    for (const String& id : Entries(triggers))
        RemoveTriggerListener(id);
    const Done done = std::move(m_OnComplete);
    m_OnComplete = Done();
    m_TargetObject = nullptr;
    m_TargetButton = nullptr;
    m_TargetToggle = nullptr;
    done();
}

ModelessTooltipCommand::GameObjectRef ModelessTooltipCommand::FindTarget(const String& id)
{
    const TutorialManager::Objects found = TutorialManager::GetTutorialObjects(id);
    if (found.empty())
    {
        WarnOfTarget(FormatLogLine(TText::kTargetMissing, {Utf8(id)}));
        return nullptr;
    }
    if (found.size() > 1)
        WarnOfTarget(FormatLogLine(TText::kTargetSeveral, {Utf8(id), std::to_string(found.size())}));
    return found.front();
}

bool ModelessTooltipCommand::IsValidTarget(const String& id)
{
    const GameObjectRef object = FindTarget(id);
    if (!IsLiveObject(object.Get()) || !object->get_activeInHierarchy())
        return false;
    if (const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(object->get_transform().Get()))
        if (rect->get_sizeDelta().sqrMagnitude() < 1e-10f)
            return false;
    if (const Ref<UIReaction> reaction = object->GetComponent<UIReaction>())
        if (reaction->isRunning())
            return false;
    if (const Ref<ReravUveruv::CanvasGroup> group = object->GetComponent<ReravUveruv::CanvasGroup>())
        if (!group->get_interactable() || group->get_alpha() == 0.0f)
            return false;
    const Ref<UIPanel> panel = object->GetComponentInParent<UIPanel>();
    return !panel || panel->get_Entered();
}

bool ModelessTooltipCommand::AreValidTargets(const std::vector<String>& ids)
{
    return std::all_of(ids.begin(), ids.end(), [](const String& id) { return IsValidTarget(id); });
}

// [SECTION] The dialogue and the full mask

void ModalTooltipCommand::Serialize(IStreamSerializer& stream)
{
    TutorialCommand::Serialize(stream);
    stream.Serialize(Key::kMessageKey, message);
    stream.Serialize(Key::kCharacterPortraitKey, characterPortrait);
    stream.Serialize(Key::kCharacterNameKey, characterName);
    stream.Serialize(Key::kVoiceOverKey, voiceOver);
}

void ModalTooltipCommand::Execute(Done onComplete)
{
    TutorialTooltipPanel::Build()
        .UseDialog()
        .Message(message)
        .PlayVO(voiceOver)
        .CharacterPortrait(characterPortrait)
        .CharacterName(characterName)
        .OnContinue(std::move(onComplete))
        .Show();
}

std::string ModalTooltipCommand::Info() const { return TutorialCommand::Info() + Key::kInfoDetailSeparator + Utf8(characterName); }

void MaskUntilNextCommand::Execute(Done onComplete)
{
    m_OnComplete = std::move(onComplete);
    const Ref<TutorialManager> manager = TutorialManager::get_exists() ? TutorialManager::get_instance() : nullptr;
    if (manager && manager->QueueSize() >= 1)
    {
        CheckInterrupt();
        return;
    }
    MaskAround(String());
}

void MaskUntilNextCommand::CheckInterrupt()
{
    const Ref<MaskUntilNextCommand> self(this);
    if (!m_OnComplete)
        return;
    ClosePanel<TutorialMaskPanel>();
    const Done done = std::move(m_OnComplete);
    m_OnComplete = Done();
    done();
}

void RegisterTutorialTooltipCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<ModelessTooltipCommand>("", "ModelessTooltipCommand")
        .Field("message", &ModelessTooltipCommand::message)
        .Field("instruction", &ModelessTooltipCommand::instruction)
        .Field("position", &ModelessTooltipCommand::position)
        .Field("target", &ModelessTooltipCommand::target)
        .Field("highlights", &ModelessTooltipCommand::highlights)
        .Field("triggers", &ModelessTooltipCommand::triggers)
        .Field("mask", &ModelessTooltipCommand::mask)
        .Field("showEarly", &ModelessTooltipCommand::showEarly)
        .Field("immediate", &ModelessTooltipCommand::immediate)
        .Method<&ModelessTooltipCommand::OnButtonClicked>("OnButtonClicked")
        .Method<&ModelessTooltipCommand::OnToggleFlipped>("OnToggleFlipped")
        .Method<&ModelessTooltipCommand::OnTutorialIDRegistered>("OnTutorialIDRegistered")
        .Method<&ModelessTooltipCommand::OnTutorialIDDeregistered>("OnTutorialIDDeregistered");
    image.Class<ModalTooltipCommand>("", "ModalTooltipCommand")
        .Field("message", &ModalTooltipCommand::message)
        .Field("characterPortrait", &ModalTooltipCommand::characterPortrait)
        .Field("characterName", &ModalTooltipCommand::characterName)
        .Field("voiceOver", &ModalTooltipCommand::voiceOver);
    image.Class<MaskUntilNextCommand>("", "MaskUntilNextCommand");
    RegisterCommandType<ModelessTooltipCommand>("ModelessTooltipCommand");
    RegisterCommandType<ModalTooltipCommand>("ModalTooltipCommand");
    RegisterCommandType<MaskUntilNextCommand>("MaskUntilNextCommand");
}
}
