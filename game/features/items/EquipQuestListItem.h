#pragma once
// EquipQuestListItem: one entry of a where-to-get list: a source turned into a title, an icon and
// one action; the replicate entry; and the debug grant entry, shown only in the item debug mode.
// OnFollow is raised exactly when the entry sends the player to another screen.

#include "game/ui/framework/Popups.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class DisplayRec;
class EquipmentArchetype;
class QuestContext;
class WebSprite;

class EquipQuestListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EquipQuestListItem, ReravUveruv::ViroZizuvadez)
public:
    using Event = ScriptRuntime::Delegate<void()>;

    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<Text::LumitextUI> kindLabel, titleLabel, extraLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Text::LumitextUI> buttonLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> starsGroup;
    ScriptRuntime::Ref<QuestContext> context;
    bool showHint = false;
    bool canPlay = false;
    ScriptRuntime::String actionLabel, hintText;
    ScriptRuntime::Ref<DisplayRec> sourceRecord;
    ScriptRuntime::Ref<EquipmentArchetype> archetype;
    Action action;
    Event OnFollow;
    void add_OnFollow(const Event& e) { OnFollow += e; }
    void remove_OnFollow(const Event& e) { OnFollow -= e; }

    // A new entry of the prefab under the container; none without either.
    static ScriptRuntime::Ref<EquipQuestListItem> NewEntry(const ScriptRuntime::Ref<ReravUveruv::Transform>& container,
                                                           const ScriptRuntime::Ref<EquipQuestListItem>& prefab);
    // The debug entry, only while the item debug mode is on.
    static void AddCheatOption(const ScriptRuntime::Ref<ReravUveruv::Transform>& container,
                               const ScriptRuntime::Ref<EquipQuestListItem>& prefab, Action give);

    void SetSource(const ScriptRuntime::Ref<EquipmentArchetype>& wanted, const ScriptRuntime::Ref<DisplayRec>& record,
                   const ScriptRuntime::Ref<QuestContext>& returnTo, const ScriptRuntime::Ref<ScriptingObject>& detailContainer);
    void SetReplicateSource(const ScriptRuntime::Ref<EquipmentArchetype>& wanted, const ScriptRuntime::Ref<QuestContext>& returnTo);
    void GoReplicate();
    void Follow() { OnFollow.Invoke(); }

private:
    void SetButton(ScriptRuntime::String label, Action run);
};

void RegisterEquipQuestListItemClasses(ScriptRuntime::ImageBuilder& image);
}
