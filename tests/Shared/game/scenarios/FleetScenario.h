#pragma once
// The road's "fleet" scenario (RoadScenario.h): captains past the fleet hub's level gate, in no
// fleet, on a game server that keeps the fleet state of two captains: the first token the road
// sees signs in as the first of kCaptainIds (and kCaptainNames), the next distinct token as the
// second, so two devices play two captains of one fleet world (a further token is answered the
// server's token refusal, GameServerDouble::TokenRefusal).
//   fleets     the open fleets of kOpenFleets (three members each besides the captains) and those
//              the captains create (from kCreatedFleetId, the creator its leader; a "restricted"
//              type takes members by invitation or application); the search lists those whose
//              name holds the query (ignoring case) but the caller's own; the name check refuses
//              the fleets' and squadrons' names and passes any other
//   joins      an open fleet takes the caller in; a restricted one mails its leader the
//              application (kJoinRequestTitle) and refuses the join with the hub's code 220
//              (the application sent), and the leader's accept carries it out; leaving
//              is the kick of one's own id (a leader's leave or disband ends a created fleet and
//              its squadrons); a leader kicks the others
//   invites    an invitation by player id lands in that captain's mailbox (kFleetInviteTitle,
//              or kSquadronInviteTitle when the id is the caller's squadron); its accept joins;
//              the invite counts and the fleets that invited a captain follow the mailbox
//   squadrons  the account's environment turns the feature on; a fleet member creates one (from
//              kFirstSquadId, as its leader) and others of the fleet join it; kicks and disbands
//              empty it; the fleet's members in no squadron are the ones it can invite (inviting a
//              member, the inviter too, is refused as already in; accepting an invitation to the
//              squadron one is in changes nothing); the squad-leader check names the squadron a
//              player leads
// Details and member lists answer from the state, so both captains see what the other did.

#include "tests/Shared/game/scenarios/RoadFeature.h"

namespace GameTests::FleetScenario
{
inline constexpr int kCaptainLevel = 12;
inline constexpr int kCaptains = 2;
inline constexpr int kCaptainIds[kCaptains] = {42, 43};
inline constexpr const char* kCaptainNames[kCaptains] = {"Jan", "Tavi"};
inline constexpr int kCreatedFleetId = 7001;
inline constexpr int kFirstOpenFleetId = 7101;
inline constexpr int kFirstSquadId = 7601;
inline constexpr const char* kOpenFleets[] = {"Vanguard Wing", "Ember Reach", "Silent Orbit"};
inline constexpr char kFleetInviteTitle[] = "Fleet Invitation";
inline constexpr char kSquadronInviteTitle[] = "Squadron Invitation";
inline constexpr char kJoinRequestTitle[] = "Fleet Join Request";

RoadFeature Road();
}
