#pragma once
// The stasis vault's requests, texts and localisation keys.

namespace Game::Protocol::StasisVault
{
inline constexpr char kDismissedImmortalsPath[] = "/stasis_vault/immortals";
inline constexpr char kRestoreInfoPath[] = "/stasis_vault/immortal_restore_info";
inline constexpr char kRestorePath[] = "/stasis_vault/restore_immortal";
// The progress label: immortals, the separator, entries.
inline constexpr char kProgressSeparator[] = " / ";
inline constexpr char kCommonStatusKey[] = "stasis_vault_status";
inline constexpr char kRosterFullKey[] = "stasis_vault_roster_full";
inline constexpr char kReviveLabelKey[] = "stasis_vault_revive";
// The store layout the more-crew button opens.
inline constexpr char kCrewStoreLayout[] = "crew";
inline constexpr char kNoSkillsWarning[] = "StasisVault: the restore info of {0} has no skills";
inline constexpr char kDuplicateArchetype[] = "StasisVault: the archetype {0} is listed twice; the first entry wins";
inline constexpr char kGoToVaultLog[] = "ImmortalizePopup: go to vault";
inline constexpr char kCloseLog[] = "ImmortalizePopup: close";
// The popup's texts.
inline constexpr char kImmortalizedTitleKey[] = "IMMORTALIZED_TITLE";
inline constexpr char kImmortalizedMessageKey[] = "IMMORTALIZED_MESSAGE";
inline constexpr char kGoToVaultKey[] = "IMMORTALIZED_GO_TO_VAULT";
inline constexpr char kCloseKey[] = "IMMORTALIZED_CLOSE";
}
