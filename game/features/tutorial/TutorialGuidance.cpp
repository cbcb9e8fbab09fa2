#include "game/features/tutorial/TutorialGuidance.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/tutorial/TutorialAutoPlay.h"
#include "game/features/tutorial/TutorialElementCommands.h"
#include "game/features/tutorial/TutorialEnterConditions.h"
#include "game/features/tutorial/TutorialFlowCommands.h"
#include "game/features/tutorial/TutorialMapCommands.h"
#include "game/features/tutorial/TutorialMissionCommands.h"
#include "game/features/tutorial/TutorialReset.h"
#include "game/features/tutorial/TutorialStoreCommands.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialTooltipCommands.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::TutorialText;

namespace
{
void Warn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

void Place(const TutorialMaskPanel::RectRef& strip, Vector2 size, Vector3 position)
{
    if (!IsLiveObject(strip.Get()))
        return;
    strip->set_sizeDelta(size);
    strip->set_position(position);
}

String OrEmpty(const String& text) { return text.IsNull() ? String("") : text; }

void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLiveObject(label.Get()))
        label->set_text(text);
}
}

// [SECTION] The mask

void TutorialMaskPanel::FindLayoutParts()
{
    if (!IsLiveObject(m_Rect.Get()))
        m_Rect = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get());
    if (!IsLiveObject(m_Scaler.Get()))
        m_Scaler = GetComponentInParent<ReravUveruv::UI::CanvasScaler>();
}

void TutorialMaskPanel::Start() { FindLayoutParts(); }

void TutorialMaskPanel::Update()
{
    if (TargetRect && !IsLiveObject(TargetRect.Get()))
        TargetRect = nullptr; // a target destroyed is looked for again under its id
    if (TargetRect)
    {
        CheckForMaskUpdate(false);
        return;
    }
    if (TargetId.IsNull())
        return;
    if (!TargetWarned)
    {
        TargetWarned = true;
        Warn(FormatLogLine(Texts::kMaskTargetMissing, {TargetId.ToUTF8()}));
    }
    TryAcquireTarget();
}

void TutorialMaskPanel::SetTarget(const String& tutorialId)
{
    TargetId = tutorialId;
    TargetCamera = nullptr;
    TargetWarned = false;
    if (tutorialId.IsNull())
        MaskAll();
    else
        TryAcquireTarget();
}

void TutorialMaskPanel::MaskAll()
{
    FindLayoutParts();
    TargetId = String();
    TargetRect = nullptr;
    const Vector2 reference = IsLiveObject(m_Scaler.Get()) ? m_Scaler->get_referenceResolution()
                                                   : Vector2(float(ReravUveruv::Screen::get_width()), float(ReravUveruv::Screen::get_height()));
    Place(LeftMask, reference, Vector3());
}

void TutorialMaskPanel::TryAcquireTarget()
{
    const TutorialManager::Objects found = TutorialManager::GetTutorialObjects(TargetId);
    if (found.empty())
        return;
    if (found.size() > 1)
        Warn(FormatLogLine(Texts::kMaskTargetSeveral, {TargetId.ToUTF8(), std::to_string(found.size())}));
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(found.front()->get_transform().Get());
    if (!rect)
        return;
    TargetRect = rect;
    TargetWarned = false;
    TargetCamera = nullptr;
    if (Ref<ReravUveruv::Canvas> canvas = found.front()->GetComponentInParent<ReravUveruv::Canvas>())
    {
        if (const Ref<ReravUveruv::Canvas> root = canvas->get_rootCanvas())
            canvas = root;
        if (canvas->get_renderMode() == ReravUveruv::RenderMode::ScreenSpaceCamera)
            TargetCamera = canvas->get_worldCamera();
    }
    CheckForMaskUpdate(true);
}

void TutorialMaskPanel::CheckForMaskUpdate(bool force)
{
    if (!IsLiveObject(TargetRect.Get()))
        return;
    if (!m_CornerBuffer)
        m_CornerBuffer = ScriptRuntime::NewArray<Vector3>(4);
    TargetRect->GetWorldCorners(m_CornerBuffer);
    bool moved = false;
    for (size_t i = 0; i < 4; ++i)
    {
        CurrentCorners[i] = (*m_CornerBuffer)[i];
        moved |= (CurrentCorners[i] - PreviousCorners[i]).sqrMagnitude() >= kMovedSquaredDistance;
        PreviousCorners[i] = CurrentCorners[i];
    }
    if (!moved && !force)
        return;
    MaskCorners = CurrentCorners;
    UpdateMask();
}

void TutorialMaskPanel::UpdateMask()
{
    FindLayoutParts();
    ++m_MaskUpdates;
    const float screenWidth = float(std::max(1, int(ReravUveruv::Screen::get_width())));
    const Vector2 reference = IsLiveObject(m_Scaler.Get()) ? m_Scaler->get_referenceResolution()
                                                   : Vector2(screenWidth, float(ReravUveruv::Screen::get_height()));
    const float W = reference.x, H = reference.y;
    const float s = W / screenWidth;
    for (size_t i = 0; i < 4; ++i)
    {
        const Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(TargetCamera, MaskCorners[i]);
        Vector3 world(screen.x, screen.y, MaskCorners[i].z);
        if (IsLiveObject(m_Rect.Get()))
            ReravUveruv::RectTransformUtility::ScreenPointToWorldPointInRectangle(m_Rect, screen, nullptr, world);
        MaskCorners[i] = world;
        ScaledCorners[i] = Vector3(s * world.x, s * world.y, world.z);
    }
    ClampToScreen(MaskCorners, 1.0f);
    ClampToScreen(ScaledCorners, s);
    const float L = MaskCorners[0].x, B = MaskCorners[0].y, R = MaskCorners[2].x, T = MaskCorners[2].y;
    const float L2 = ScaledCorners[0].x, B2 = ScaledCorners[0].y, R2 = ScaledCorners[2].x, T2 = ScaledCorners[2].y;
    Place(TopMask, Vector2(R2, H - T2), Vector3(0, T, 0));
    Place(RightMask, Vector2(W - R2, H - B2), Vector3(R, B, 0));
    Place(BottomMask, Vector2(W - L2, B2), Vector3(L, 0, 0));
    Place(LeftMask, Vector2(L2, T2), Vector3(0, 0, 0));
}

void TutorialMaskPanel::ClampToScreen(Corners& corners, float scale)
{
    const float width = scale * float(ReravUveruv::Screen::get_width()), height = scale * float(ReravUveruv::Screen::get_height());
    for (Vector3& corner : corners)
    {
        corner.x = std::clamp(corner.x, 0.0f, std::max(0.0f, width));
        corner.y = std::clamp(corner.y, 0.0f, std::max(0.0f, height));
    }
}

void TutorialMaskPanel::OnExit()
{
    UIPanel::OnExit();
    TargetId = String();
    TargetRect = nullptr;
    TargetCamera = nullptr;
}

bool TutorialMaskPanel::ToggleVisible()
{
    MaskVisible = !MaskVisible;
    const float alpha = MaskVisible ? kVisibleAlpha : 0.0f;
    for (const RectRef& strip : {TopMask, RightMask, LeftMask, BottomMask})
        SetImageAlpha(strip, alpha);
    return MaskVisible;
}

void TutorialMaskPanel::SetImageAlpha(const RectRef& transform, float alpha)
{
    if (!IsLiveObject(transform.Get()))
        return;
    if (const Ref<ReravUveruv::UI::Image> image = transform->GetComponent<ReravUveruv::UI::Image>())
    {
        ReravUveruv::Color color = image->get_color();
        color.a = alpha;
        image->set_color(color);
    }
}

// [SECTION] The tooltip

TutorialTooltipPanel::Builder TutorialTooltipPanel::Build()
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    return Builder(ui ? ui->FindPanel<TutorialTooltipPanel>() : nullptr);
}

void TutorialTooltipPanel::Start()
{
    const Ref<TutorialTooltipPanel> self(this);
    if (IsLiveObject(ContinueButton.Get()))
        ContinueButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&TutorialTooltipPanel::OnContinue>(self));
    if (IsLiveObject(ContinueButton.Get()) && IsLiveObject(ScreenButton.Get()))
        ScreenButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&TutorialTooltipPanel::OnScreenClick>(self));
}

void TutorialTooltipPanel::OnScreenClick()
{
    if (IsLiveObject(DialogOnlyObject.Get()) && DialogOnlyObject->get_activeInHierarchy() && IsLiveObject(ContinueButton.Get()))
        ContinueButton->get_onClick()->Invoke();
}

void TutorialTooltipPanel::OnContinue()
{
    const Ref<TutorialTooltipPanel> self(this);
    Close();
    // The callback may queue the next dialogue on this panel: it runs after the close.
    if (const Action callback = continueCallback)
        callback();
}

void TutorialTooltipPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_VoBundle.IsEmpty())
        UISoundMgr::PlayExclusive(m_VoBundle, kVoiceChannel);
}

void TutorialTooltipPanel::OnExit()
{
    if (!m_VoBundle.IsEmpty())
        UISoundMgr::StopExclusive(kVoiceChannel);
    if (IsLiveObject(PortraitImage.Get()))
        PortraitImage->set_ImageRef(nullptr);
    UIPanel::OnExit();
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::UseDialog()
{
    m_Dialog = true;
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::PlayVO(const String& sound)
{
    m_VoiceOver = sound;
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::Message(const String& text)
{
    m_Message = OrEmpty(text);
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::Instruction(const String& text)
{
    m_Instruction = OrEmpty(text);
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::Position(Vector2 position)
{
    m_Position = position;
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::CharacterName(const String& text)
{
    m_CharacterName = OrEmpty(text);
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::CharacterPortrait(const Ref<ImageRef>& image)
{
    m_Portrait = image;
    return *this;
}

TutorialTooltipPanel::Builder& TutorialTooltipPanel::Builder::OnContinue(Action callback)
{
    m_OnContinue = std::move(callback);
    return *this;
}

Vector2 TutorialTooltipPanel::Builder::GetPaddingMultiplier(Vector2 position)
{
    const auto multiplier = [](float value) { return value >= 1.0f ? -1.0f : value <= 0.0f ? 1.0f : 0.0f; };
    return Vector2(multiplier(position.x), multiplier(position.y));
}

void TutorialTooltipPanel::Builder::Show()
{
    const Ref<TutorialTooltipPanel> panel = m_Panel;
    if (!IsLiveObject(panel.Get()))
        return;
    UIExtensions::SetVisible(panel->DialogGroup, m_Dialog);
    UIExtensions::SetVisible(panel->TooltipGroup, !m_Dialog);
    if (IsLiveObject(panel->DialogOnlyObject.Get()))
        panel->DialogOnlyObject->SetActive(m_Dialog);
    panel->set_vo_bundle(m_VoiceOver);
    if (m_Dialog)
    {
        panel->BlockWorld = true;
        SetLabel(panel->CharacterNameText, m_CharacterName);
        SetLabel(panel->DialogMessageText, m_Message);
        if (IsLiveObject(panel->PortraitImage.Get()))
            panel->PortraitImage->set_ImageRef(m_Portrait);
        panel->continueCallback = m_OnContinue;
        panel->Open();
        return;
    }
    panel->BlockWorld = false;
    if (IsLiveObject(panel->TooltipBox.Get()))
    {
        panel->TooltipBox->set_pivot(m_Position);
        panel->TooltipBox->set_anchorMin(m_Position);
        panel->TooltipBox->set_anchorMax(m_Position);
        const Vector2 m = GetPaddingMultiplier(m_Position);
        panel->TooltipBox->set_anchoredPosition(Vector2(panel->Padding.x * m.x, panel->Padding.y * m.y));
    }
    SetLabel(panel->TooltipMessageText, m_Message);
    if (IsLiveObject(panel->InstructionText.Get()))
    {
        panel->InstructionText->get_gameObject()->SetActive(!m_Instruction.IsEmpty());
        panel->InstructionText->set_text(m_Instruction);
    }
    panel->Open();
}

void RegisterTutorialGuidanceClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialTooltipCommandClasses(image);
    RegisterTutorialElementCommandClasses(image);
    RegisterTutorialEnterConditionClasses(image);
    RegisterTutorialFlowCommandClasses(image);
    RegisterTutorialStoreCommandClasses(image);
    RegisterTutorialMapCommandClasses(image);
    RegisterTutorialMissionCommandClasses(image);
    RegisterTutorialResetClasses(image);
    TutorialAutoPlay::Install();
    image.Class<TutorialMaskPanel>("", "TutorialMaskPanel")
        .Field("TopMask", &TutorialMaskPanel::TopMask)
        .Field("RightMask", &TutorialMaskPanel::RightMask)
        .Field("LeftMask", &TutorialMaskPanel::LeftMask)
        .Field("BottomMask", &TutorialMaskPanel::BottomMask)
        .Method<&TutorialMaskPanel::Start>("Start")
        .Method<&TutorialMaskPanel::Update>("Update");
    image.Class<TutorialHighlight>("", "TutorialHighlight")
        .Field("pulse", &TutorialHighlight::pulse)
        .Field("canvasGroup", &TutorialHighlight::canvasGroup)
        .Method<&TutorialHighlight::Start>("Start");
    image.Class<NPESubtitlesPanel>("", "NPESubtitlesPanel").Field("subtitleText", &NPESubtitlesPanel::subtitleText);
    image.Class<TutorialTooltipPanel>("", "TutorialTooltipPanel")
        .Field("TooltipGroup", &TutorialTooltipPanel::TooltipGroup)
        .Field("TooltipBox", &TutorialTooltipPanel::TooltipBox)
        .Field("TooltipMessageText", &TutorialTooltipPanel::TooltipMessageText)
        .Field("InstructionText", &TutorialTooltipPanel::InstructionText)
        .Field("DialogGroup", &TutorialTooltipPanel::DialogGroup)
        .Field("DialogMessageText", &TutorialTooltipPanel::DialogMessageText)
        .Field("CharacterNameText", &TutorialTooltipPanel::CharacterNameText)
        .Field("PortraitImage", &TutorialTooltipPanel::PortraitImage)
        .Field("DialogOnlyObject", &TutorialTooltipPanel::DialogOnlyObject)
        .Field("ContinueButton", &TutorialTooltipPanel::ContinueButton)
        .Field("ScreenButton", &TutorialTooltipPanel::ScreenButton)
        .Field("Padding", &TutorialTooltipPanel::Padding)
        .Method<&TutorialTooltipPanel::Start>("Start")
        .Method<&TutorialTooltipPanel::OnContinue>("OnContinue")
        .Method<&TutorialTooltipPanel::OnScreenClick>("OnScreenClick");
}
}
