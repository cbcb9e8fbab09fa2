#pragma once
// FleetTests: the fleet hub driven as a player would: joining, searching and leaving fleets, the
// message of the day and the enrollment status, creating fleets and squadrons, invitations sent
// and accepted from the mailbox, applying to a restricted fleet. Twelve of its tests are paired
// for two devices. The class is ignored in normal runs; its support coroutines serve the buddy
// command that leaves any fleet the player is in.
//
// The join test's join control is one of the listed open fleets' join buttons, at random. A
// squadron joined from the hub's list shows as the player's squadron.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <string>

namespace Game
{
namespace FleetTestTexts
{
inline constexpr char kIgnoreReason[] = "Feature subject to major changes at this time.";
inline constexpr char kCategory[] = "FleetsAndSquadrons";
inline constexpr char kSmokeTest[] = "SMOKETEST";
// The buddy keys the paired tests publish and read (the other player's id and name are the
// secondary's own details).
inline constexpr char kFleetNameKey[] = "fleetName";
inline constexpr char kRestrictedFleetKey[] = "restrictedFleetName";
inline constexpr char kPlayerIdKey[] = "id";
inline constexpr char kPlayerNameKey[] = "captain";
// What the suite reads in the hub's texts, lower-cased: a refused name, the enrollment state it
// creates fleets with (restricted: the other device applies to the restricted group's fleet, and
// invitations join it all the same) and the three states, an invitation sent.
inline constexpr char kTakenMarker[] = "taken";
inline constexpr char kTargetEnrollment[] = "restricted";
inline constexpr const char* kEnrollmentStates[] = {"open", "restricted", "closed"};
inline constexpr char kInviteSentMarker[] = "sent";
// The hub's answer to an application to a restricted fleet.
inline constexpr char kApplicationSentMarker[] = "sent";
// The captain level below which the hub is locked.
inline constexpr int32_t kFleetLevel = 9;
}

class FleetTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    int32_t maxNameAttempts = 3;
    std::string fleetName;
    std::string squadronName;

    IEnumeratorRef SetUp();

    IEnumeratorRef Fleets_Existing_Open_CanJoinViewAndLeave();
    IEnumeratorRef Fleets_JoinView_CanSearch();
    IEnumeratorRef Fleets_JoinView_AvailableFleetsShowExpectedDetails();
    IEnumeratorRef Fleets_MessageOfTheDay_CanModify();
    IEnumeratorRef Fleets_EnrollmentStatus_CanModify();
    IEnumeratorRef Fleets_CanInvite();
    IEnumeratorRef Fleets_Invitee_CanJoin();
    IEnumeratorRef Fleets_Invitee_AppearsInFleetAfterAccepting();
    IEnumeratorRef Fleets_Invitee_CanBeModified();
    IEnumeratorRef Fleets_Squad_CanCreateAndInvite();
    IEnumeratorRef Fleets_Squadron_Invitee_CanJoin_FromSquadronTab();
    IEnumeratorRef Fleets_Squadron_Invitee_CanJoin_FromEmailInvite();
    IEnumeratorRef Fleets_Squadron_CanKickMember();
    IEnumeratorRef Fleets_Squadron_CanDisband();
    IEnumeratorRef Fleets_Restricted_CanCreate();
    IEnumeratorRef Fleets_Restricted_CanApply();
    IEnumeratorRef Fleets_Restricted_Request_CanAccept();

    // [SECTION] Support
    IEnumeratorRef OpenFleetMenuIfNotAlreadyOpen();
    IEnumeratorRef CloseAndReOpenFleetMenu();
    IEnumeratorRef LeaveCurrentFleet();
    // Creates a fleet (true) or a squadron and keeps its name in fleetName or squadronName.
    IEnumeratorRef CreateFleetOrSquadron(bool createFleet);
    IEnumeratorRef AcceptInviteFromMail(std::string mailItemName);

private:
    IEnumeratorRef PollSquadronMembers();
};

// Registers the suite and installs the game's pages with the suite's fleet flows.
void RegisterFleetTestsClasses(ScriptRuntime::ImageBuilder& image);
}
