#pragma once
// The player's fleet screen (root "FleetPanel", layer 6) over its backdrop, its parts under
// "content": the header ("Title", "Subtitle", "Close") and the tabs "JoinTab" and "CreateTab"; the
// join view "JoinView" (the search field "FleetSearch" with "Search", the rows under "Fleets",
// "NothingFound"); the create view "CreateView" (the name field "FleetName", "NameStatus", the
// enrollment choice "OptionLeft", "OptionTitle", "OptionDescription", "OptionRight", "Create"); the
// fleet view "FleetView" (the member count "MemberCount" and rows under "Members", the message of
// the day "Motd" with "EditMotd" and its editor, the leader's enrollment tools under "Admin",
// "Invite" with its overlay, "Leave" and "Disband"). Each view starts hidden; the row templates
// go under "templates" (inactive; the caller keeps it outside the panel).

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
BuiltScreen BuildFleetPanel(const ScreenStyle& style);
}
