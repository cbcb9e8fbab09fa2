#pragma once
// The cadet challenge screen and the scan button group as the UI scenes hold them.
//   Cadet challenges (root "CadetChallengePanel", layer 6): the buttons "Close", "Engage",
//     "ScheduleButton", "ScheduleBack"; the labels "Countdown", "Status", "NarratorName",
//     "NarratorText", "Headline", "Tickets", "TicketWaitText"; the narrator's picture
//     "NarratorPicture"; the groups "Challenge" (today's challenge "Today.") and "TicketWait";
//     "Schedule" with the entries "Entry.N." (N from 0); the top bar "TopBar" with its cadet ticket
//     counter "TopBar.Tickets". A challenge object "<prefix>" has "<prefix>Root", "<prefix>Info"
//     (its button), "<prefix>Picture", "<prefix>Name", "<prefix>InfoGroup", "<prefix>Details",
//     "<prefix>Day", "<prefix>Current".
//   Scan buttons (root "ScanButtons"): the buy buttons "Scan" and "Video" (each with ".label",
//     ".cost", ".amount", ".currency"), "VideoExtra" and the badge "Badge".

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr int kCadetScheduleEntries = 7;

BuiltScreen BuildCadetChallengePanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr,
                                     int scheduleEntries = kCadetScheduleEntries);
BuiltScreen BuildScanButtonPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
}
