#include "game/features/tutorial/TutorialElementCommands.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/widgets/DragAndDrop.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;
namespace TText = Protocol::TutorialText;

namespace
{
void WarnOfElement(const char* pattern, const String& target, const Ref<GameObject>& object)
{
    const std::string line = FormatLogLine(pattern, {target.IsNull() ? std::string() : target.ToUTF8(), object->get_name().ToUTF8()});
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(line).Get()));
}

// Visible or not: the canvas group's alpha alone, the whole group, or the object without a group.
void SetShown(const Ref<GameObject>& object, bool shown, bool alphaOnly)
{
    if (const Ref<ReravUveruv::CanvasGroup> group = object->GetComponent<ReravUveruv::CanvasGroup>())
    {
        if (alphaOnly)
            group->set_alpha(shown ? 1.0f : 0.0f);
        else
            UIExtensions::SetVisible(group, shown);
        return;
    }
    object->SetActive(shown);
}

void SetInteractable(const String& target, const Ref<GameObject>& object, bool interactable)
{
    const Ref<ReravUveruv::CanvasGroup> group = object->GetComponent<ReravUveruv::CanvasGroup>();
    const Ref<ReravUveruv::UI::Selectable> control = object->GetComponent<ReravUveruv::UI::Selectable>();
    if (group)
        group->set_interactable(interactable);
    if (control)
        control->set_interactable(interactable);
    if (!group && !control)
        WarnOfElement(TText::kNothingToEnable, target, object);
}
}

void ShowCommand::Serialize(IStreamSerializer& stream)
{
    UITargetedCommand::Serialize(stream);
    stream.Serialize(Key::kAlphaOnlyKey, alphaOnly);
}

void ShowCommand::ExecuteFor(const Ref<GameObject>& object) { SetShown(object, true, alphaOnly); }

void HideCommand::Serialize(IStreamSerializer& stream)
{
    UITargetedCommand::Serialize(stream);
    stream.Serialize(Key::kAlphaOnlyKey, alphaOnly);
}

void HideCommand::ExecuteFor(const Ref<GameObject>& object) { SetShown(object, false, alphaOnly); }

void EnableCommand::ExecuteFor(const Ref<GameObject>& object) { SetInteractable(Target, object, true); }

void DisableCommand::ExecuteFor(const Ref<GameObject>& object) { SetInteractable(Target, object, false); }

void SetDraggableCommand::Serialize(IStreamSerializer& stream)
{
    UITargetedCommand::Serialize(stream);
    stream.Serialize(Key::kDraggableKey, draggable);
}

void SetDraggableCommand::ExecuteFor(const Ref<GameObject>& object)
{
    if (const Ref<DragSource> source = object->GetComponent<DragSource>())
        source->set_enabled(draggable);
    else
        WarnOfElement(TText::kNothingToDrag, Target, object);
}

void DisableQuestUICommand::Serialize(IStreamSerializer& stream)
{
    TutorialCommand::Serialize(stream);
    stream.Serialize(Key::kSymbolKey, symbol);
}

void DisableQuestUICommand::Execute(Done onComplete)
{
    Quest::DisableAutoOpen(symbol);
    if (onComplete)
        onComplete();
}

void RegisterTutorialElementCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<ShowCommand>("", "ShowCommand").Field("alphaOnly", &ShowCommand::alphaOnly);
    image.Class<HideCommand>("", "HideCommand").Field("alphaOnly", &HideCommand::alphaOnly);
    image.Class<EnableCommand>("", "EnableCommand");
    image.Class<DisableCommand>("", "DisableCommand");
    image.Class<SetDraggableCommand>("", "SetDraggableCommand").Field("draggable", &SetDraggableCommand::draggable);
    image.Class<DisableQuestUICommand>("", "DisableQuestUICommand").Field("symbol", &DisableQuestUICommand::symbol);
    RegisterCommandType<ShowCommand>("ShowCommand");
    RegisterCommandType<HideCommand>("HideCommand");
    RegisterCommandType<EnableCommand>("EnableCommand");
    RegisterCommandType<DisableCommand>("DisableCommand");
    RegisterCommandType<SetDraggableCommand>("SetDraggableCommand");
    RegisterCommandType<DisableQuestUICommand>("DisableQuestUICommand");
}
}
