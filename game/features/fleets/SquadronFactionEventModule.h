#pragma once
// The events panel's squadron module, on events of content type 0 with squadron rankings: without
// a squadron a way to the fleet hub; a squadron leader shares one of his crew with the squadron and
// sees the event's bonus victory points; a member sees the crew his squadron offers to borrow.

#include "game/core/net/NetMsg.h"
#include "game/features/events/EventModule.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class Crew;
class CrewCard;
class GameEvent;
class OwnedCrew;
class SelectCrewPanel;
namespace Text
{
class LumitextUI;
}

class SquadronFactionEventModule final : public EventModule
{
    KORVO_SCRIPT_CLASS(SquadronFactionEventModule, EventModule)
public:
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    // [SECTION] Sections
    ObjectRef noSquadSection;
    ObjectRef inSquadSection;
    // [SECTION] No Squadron
    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    // [SECTION] In Squadron
    ScriptRuntime::Ref<ReravUveruv::UI::Button> changeCrewButton;
    ScriptRuntime::Ref<CrewCard> crewCard;
    ObjectRef memberOnly;
    ObjectRef leaderOnly;
    ObjectRef noCrewObject;
    TextRef bonusText;
    ScriptRuntime::Ref<SelectCrewPanel> crewPicker;
    // [SECTION] In Squadron - Member
    TextRef memberTitleText;
    TextRef memberDescriptionText;

    // [SECTION] State
    ScriptRuntime::Ref<GameEvent> shownEvent;
    bool leads = false;
    // The card holds its crew weakly; a borrowable crew member lives only in its reply.
    ScriptRuntime::Ref<Crew> boundCrew;

    bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Show(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Cleanup() override;
    void Start();

    static void OnJoinSquadronClick();
    static ScriptRuntime::Ref<OwnedCrew> FindCrewSharedBySelf();
    void SetCrew(const ScriptRuntime::Ref<Crew>& crew);
    void UpdateBonusVictoryPoints();
    void UpdateMemberText(bool crewAvailable);
    void RequestBorrowableCrew();
    void OnBorrowableCrewSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OpenCrewSelect();
    void ShareCrew(const ScriptRuntime::Ref<Crew>& crew);
    void OnShareSuccess();

private:
    ScriptRuntime::Delegate<void()> m_BonusChanged;
};

void RegisterSquadronEventClasses(ScriptRuntime::ImageBuilder& image);
}
