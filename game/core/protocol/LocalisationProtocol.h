#pragma once
// Localisation's fixed texts: where the language tables are, the stored choice, the loader's
// object and the log lines.

namespace Game::Protocol::Localisation
{
// The built-in table of a language: this resource prefix and the lower-case code ("Languages/lang_fr").
inline constexpr char kResourcePrefix[] = "Languages/lang_";
// The language bundle, and its one asset, of a language: this prefix and the lower-case code.
inline constexpr char kBundlePrefix[] = "lang_";
// PlayerPrefs: the member name of the language last loaded ("FR").
inline constexpr char kPreferenceKey[] = "language";
inline constexpr char kLoaderObject[] = "LanguageLoader";
// What the keyword formatter makes of a null text.
inline constexpr char kKeywordNullText[] = "";
// Log lines.
inline constexpr char kNoBuiltInTable[] = "Localisation: no built-in table for {0}; loading EN";
inline constexpr char kUnknownCode[] = "Localisation: '{0}' names no language";
inline constexpr char kUnknownStoredChoice[] = "Localisation: the stored language '{0}' names no language; using the system language";
inline constexpr char kLengthMismatch[] = "Localisation: {0} keys against {1} values; the table is left as it was";
inline constexpr char kDamagedBuiltIn[] = "Localisation: the built-in table of {0} is damaged (lengths or key order)";
inline constexpr char kBadBundleTable[] = "Localisation: the bundle {0} holds no usable language table; keeping the built-in texts";
}

namespace Game::Protocol::LanguagePreference
{
// The request that stores the player's chosen language on the server: the path and its two pairs.
inline constexpr char kPath[] = "/player/language";
inline constexpr char kLanguageKey[] = "lang";
inline constexpr char kApplyKey[] = "apply";
inline constexpr char kApplyValue[] = "restart";
}
