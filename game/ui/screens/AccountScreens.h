#pragma once
// The account panels' and the captain profile's screens: an overlay canvas with the panel's widgets, the panel component on
// the root with every field wired to them, and the scene's event system.
//   Switch account: "Email", "Password", "Submit", "Close", "SocialLogin", "NewAccount",
//     "ResetAccount", "WebAccount", "Version", "AccountStatus", "SocialDetails" (with "SocialName").
//   Update account: "Email", "Password", "Submit", "SocialSignup", "Close", "Back", "Version",
//     "SocialDetails" (with "SocialName").
//   Captain profile: tabs "ProfileTab" and "UnlocksTab" (buttons) over the pages "Profile" and
//     "Unlocks"; on the profile page "Name" in the group "NameDisplay" with "EditName", the group
//     "NameEdit" with "NameInput", "NameSave" and the error marker "NameError"; "Level",
//     "AvatarLevel", "Account", "SwitchAccount", "CreateAccount", "AvatarSave" and the group
//     "AvatarPicker"; "Close". The avatar list, the unlock list and the portrait are not built.
// The input fields each lie in a row of their own ("EmailRow", "PasswordRow"). The update account
// screen built without its event system goes into a scene that has one.
// The panel's Awake runs as its component is added, so the widgets exist before it and are wired
// before its Start.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kSwitchAccountScreenScene = "switch_account";
inline constexpr const char* kUpdateAccountScreenScene = "update_account";
inline constexpr const char* kCharacterScreenScene = "captain_profile";

BuiltScreen BuildSwitchAccountScreen(const ScreenStyle& style);
BuiltScreen BuildUpdateAccountScreen(const ScreenStyle& style, bool ownEventSystem = true);
BuiltScreen BuildCharacterScreen(const ScreenStyle& style);
}
