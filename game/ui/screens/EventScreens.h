#pragma once
// The builders of the event screens and of the HUD event button's face.
//   Every event screen carries the shared header on its root: "header.back", "header.title",
//   "header.timeLabel", "header.timeValue", "header.icon" (the content icon), "header.rules" and
//   "header.close".
//   Events panel (root "EventsPanel", layer 6): the main page "main" with its module list
//   "main.content" holding the squadron module "squadron" ("squadron.noSquad" with
//   "squadron.join"; "squadron.inSquad" with "squadron.change", the card "squadron.card.",
//   "squadron.member", "squadron.leader", "squadron.noCrew", "squadron.bonus",
//   "squadron.memberTitle", "squadron.memberText"), the ranking page "ranking" (its tabs
//   "ranking.solo" and "ranking.squadron", "ranking.yourRank" and the list "ranking.list"), the
//   rewards page "rewards" (the tabs "rewards.soloRank", "rewards.squadronRank",
//   "rewards.soloThreshold", "rewards.goalThreshold", the caption "rewards.caption" and the lists
//   "rewards.rankList" and "rewards.thresholdList"), the
//   threshold footer "footer" ("footer.state", "footer.points", "footer.threshold",
//   "footer.progress", "footer.claim", "footer.reward." and the groups "footer.next",
//   "footer.claimGroup", "footer.allClaimed"), the buttons "rankingButton", "rewardsButton",
//   "continueButton" and the squadron module's crew picker "picker.". The lists' row templates
//   ("templates.rankRow", "templates.bracketRow", "templates.thresholdRow") wait under the
//   inactive "templates", which the caller moves out of the panel. The pages' roots sit under
//   "pages", closed until opened.
//   Events intro (root "EventsIntroPanel", layer 6): "splash" with "phaseImage", "description",
//   "intro", "firstReward" and "firstRarity", "secondReward" and "secondRarity", "particles",
//   "rewardsButton", "winnerButton", "winner" with "winnerHide"; the page "rewards" (as the events
//   panel's, its templates under "templates"); the store
//   insert "store" with "store.content".
//   Expedition panel (root "ExpeditionPanel", layer 6): "image", "panelText", "description",
//   "rules", "specialCrew", "vote" with "vote.text" and the begin button "begin".

#include "game/ui/screens/ScreenParts.h"

namespace Game
{
class EventHUDBtn;
}

namespace Game::Screens
{
BuiltScreen BuildEventsPanel(const ScreenStyle& style);
BuiltScreen BuildEventsIntroPanel(const ScreenStyle& style);
BuiltScreen BuildExpeditionPanel(const ScreenStyle& style);

// The HUD event button's face on its box: the label "Event.Label" under the box, the icon
// "Event.Icon" in it and the unclaimed-rewards marker "Event.Marker" at its corner.
void BuildEventHUDButtonFace(BuiltScreen& screen, const Ref<EventHUDBtn>& button, const ScreenStyle& style);
} // namespace Game::Screens
