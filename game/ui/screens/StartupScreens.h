#pragma once
// The start-up scenes' builders, which the content build writes as the game's own scenes.
//
// The first scene: "Persistent" (the start-up component and the admin command set, which fills the
// console's registry once the account holds the admin right; the restart destroys this object), "LoadLoginScene" (the login scene's
// loader, which goes once the login scene is active), "MasterMixer" (the game's mixer, its asset
// the content's), and the overlay canvas "Loading" holding the
// loading bar "LoadingBar" (its group hidden, task, error and header labels and the progress
// slider in its own group) and the wait overlay "Wait" with its prefab of six bars; and the
// event system. The login scene: the canvas "Login" holding its panel (`AutoSignInPanel`, every
// field wired) and the intro: "Backdrop", the logos "Logo1" and "Logo2" (hidden until they fade
// in), "Title", the "Play" button (in its own group), the player id label "PlayerId" and the two
// intro audio sources "IntroA" and "IntroB". A UI scene: the canvas named after the scene holding
// its panels: "UI_Main" the HUD, the top menu panel and the sector map with its panel; "UI_Panels"
// the menu, the ship battle panel, the voyage screens, the registration screen and the feature panels the HUD, the map overlay
// and the menu open (some stand-ins); the map overlay holds the voyage button; "UI_Chat" the chat
// panel; "UI_Overlay" the toast popup, the spending confirmation, the confirmation popup and the error panel. A location scene: the world root "World" (the space scene's root component)
// holding "Location", its feature setup with one ship slot "Slot", its postcard view "Postcard" and
// its feature "Feature" (a feature prefab with its director and legacy animation), and "Sun", its
// light; the space camera is not the scene's own.

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr const char* kFirstScene = "level0";
inline constexpr const char* kLoginScene = "login";
inline constexpr const char* kMasterMixerObject = "MasterMixer";
inline constexpr int kWaitOverlayBars = 6;

BuiltScreen BuildFirstScene(const ScreenStyle& style);
BuiltScreen BuildLoginScene(const ScreenStyle& style);
BuiltScreen BuildUIScene(const char* sceneName, const ScreenStyle& style);
// The fleet hub of "UI_Panels": its content and its close button; its row templates under "templates".
BuiltScreen BuildPanelsFleetHub(const ScreenStyle& style);
BuiltScreen BuildMapScene();
}
