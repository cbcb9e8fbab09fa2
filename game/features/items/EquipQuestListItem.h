#pragma once
// EquipQuestListItem: one entry of a where-to-get list: a source turned into a title, an icon and
// one action; the replicate entry; and the debug grant entry, shown only in the item debug mode.
// OnFollow is raised exactly when the entry sends the player to another screen.

#include "game/core/config/WebSprite.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/features/missions/QuestDetails.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class DisplayRec;
class EquipmentArchetype;
class Quest;
class QuestContext;
class StarDisplay;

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
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StarDisplay>>> stars; // mastery stars
    ScriptRuntime::Ref<QuestContext> context;
    bool showHint = false;
    bool canPlay = false;
    bool isDispute = false;      // the quest source belongs to a dispute
    bool missionStarted = false; // the record's mission has begun
    ScriptRuntime::String actionLabel, hintText;
    ScriptRuntime::Ref<DisplayRec> sourceRecord;
    ScriptRuntime::Ref<EquipmentArchetype> archetype;
    ScriptRuntime::Ref<QuestDetailContainer> detailContainer; // shared detail view; may be absent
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

    // The debug entry, the replicate entry, then one entry per prepared source once they arrive
    // (while `current` still answers true), each raising `follow` when it sends the player on.
    static void AddSourceEntries(const ScriptRuntime::Ref<ReravUveruv::Transform>& container,
                                 const ScriptRuntime::Ref<EquipQuestListItem>& prefab,
                                 const ScriptRuntime::Ref<EquipmentArchetype>& wanted, const ScriptRuntime::Ref<QuestContext>& returnTo,
                                 Action give, Event follow, std::function<bool()> current,
                                 const ScriptRuntime::Ref<QuestDetailContainer>& details = nullptr);

    void SetSource(const ScriptRuntime::Ref<EquipmentArchetype>& wanted, const ScriptRuntime::Ref<DisplayRec>& record,
                   const ScriptRuntime::Ref<QuestContext>& returnTo, const ScriptRuntime::Ref<QuestDetailContainer>& details);
    void SetReplicateSource(const ScriptRuntime::Ref<EquipmentArchetype>& wanted, const ScriptRuntime::Ref<QuestContext>& returnTo);
    void GoReplicate();
    void SetPlayOrShowMe();
    // Selects the entry's button; shows the source in the detail view, whose action button runs
    // `action`, or without a live detail view runs `action` at once.
    void PopulateDetailsGroup();
    // Shows the star group; lights as many stars as the record's quest has at the source's mastery
    // level (none without the quest).
    void UpdateStars();
    void GotoMission();
    void ShowMission();
    // Without the token: at the home of the token's faction its store opens; elsewhere, after the
    // travel confirmation, the HUD's faction store button is highlighted on arrival. Nothing without
    // the server's token information; a warning when the captain lacks its faction.
    void ShowTokenSource();
    // Replays at once where the quest may be played, else after a successful travel there (the
    // HUD's pending action on arrival); a failed travel shows the standard error.
    void TravelToAndReplayQuest(const ScriptRuntime::Ref<Quest>& quest, MasteryLevel level);
    // A ship-battle quest opens its start screen, an away-team quest its own screen, others nothing.
    void ReplayQuest(const ScriptRuntime::Ref<Quest>& quest, MasteryLevel level);
    static void ReplayQuest(const ScriptRuntime::Ref<Quest>& quest, const ScriptRuntime::Ref<QuestContext>& returnTo, MasteryLevel level);
    void Follow() { OnFollow.Invoke(); }

private:
    void SetButton(ScriptRuntime::String label, Action run);
};

// The stand-alone where-to-get list of one archetype: the debug entry, the replicate entry and the
// prepared sources.
class ItemGetPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(ItemGetPanel, UIReactionRoot)
public:
    using Event = ScriptRuntime::Delegate<void()>;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;
    ScriptRuntime::Ref<EquipQuestListItem> entryPrefab;
    ScriptRuntime::Ref<QuestDetailContainer> detailContainer;
    ScriptRuntime::Ref<QuestContext> context;
    ScriptRuntime::Ref<EquipmentArchetype> archetype;
    Event OnClose, OnFollowSource;
    void add_OnClose(const Event& e) { OnClose += e; }
    void remove_OnClose(const Event& e) { OnClose -= e; }
    void add_OnFollowSource(const Event& e) { OnFollowSource += e; }
    void remove_OnFollowSource(const Event& e) { OnFollowSource -= e; }

    void Start();
    void Open(const ScriptRuntime::Ref<QuestContext>& returnTo, const ScriptRuntime::Ref<EquipmentArchetype>& wanted);
    void Populate();
    void Close();
    void Cleanup();
    void HideDetailPanel();
    void GiveItemCheat();
};

void RegisterEquipQuestListItemClasses(ScriptRuntime::ImageBuilder& image);
}
