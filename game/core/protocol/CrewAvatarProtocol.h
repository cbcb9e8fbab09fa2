#pragma once
// The crew avatar display's and the trait marker's fixed values.

namespace Game::Protocol::CrewAvatarDisplay
{
// The member of the inspect answer that holds the player's public profile.
inline constexpr char kPlayerPublicMember[] = "player";
inline constexpr char kNoInspectButton[] = "CrewAvatarDisplay {0}: no inspect button";
}
