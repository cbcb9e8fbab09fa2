#pragma once
// The fixed texts of the account panels: configuration keys, the social network's texts, reply
// members, text keys of the popups and labels, and log lines.

#include "game/core/protocol/PlatformProtocol.h"

namespace Game::Protocol::AccountPanels
{
// The local configuration's platform-accounts switch (1 = on).
inline constexpr char kPlatformAccountsKey[] = "platform_accounts";
inline constexpr int kPlatformAccountsOn = 1;
// The platform's own account page, from the service address.
inline constexpr char kWebAccountPattern[] = "{0}/account";
inline constexpr char kVersionFormat[] = "v{0}";
// The social network: the read permissions (the first is the e-mail member of platform user
// records), the graph query of the user's name and its name member.
inline constexpr char kSocialEmailPermission[] = "email";
inline constexpr char kSocialProfilePermission[] = "public_profile";
inline constexpr char kGraphQuery[] = "me?fields=id,name";
inline constexpr char kGraphNameMember[] = "name";
// The social sign-in failure that means no platform account knows the social user yet.
inline constexpr char kErrorCodeMember[] = "error_code";
inline constexpr char kUnknownSocialUserCode[] = "provider_user_unknown";
// Game server replies.
inline constexpr char kExistsMember[] = "exists";
inline constexpr char kSuccessMember[] = "success";
// The analytics event of a reset to a new guest.
inline constexpr char kResetEventName[] = "account_reset";
inline constexpr char kResetEventCategory[] = "account";
// The daily activities the sign-up completes: the account panel's is matched on the activity's
// second text, the registration panel's on its name.
inline constexpr char kSignupActivityType[] = "link_account";
inline constexpr char kSignupActivityName[] = "register_account";

// [SECTION] Text keys
inline constexpr char kSignedInAsKey[] = "ACCOUNT_SIGNED_IN_AS";   // {0}: a name or e-mail
inline constexpr char kSocialSignedOutKey[] = "ACCOUNT_SOCIAL_SIGNED_OUT";
inline constexpr char kGuestKey[] = "ACCOUNT_GUEST";
inline constexpr char kResetTitleKey[] = "ACCOUNT_RESET_TITLE";
inline constexpr char kResetMessageKey[] = "ACCOUNT_RESET_MESSAGE";
inline constexpr char kResetConfirmKey[] = "ACCOUNT_RESET_CONFIRM";
inline constexpr char kMergedTitleKey[] = "ACCOUNT_MERGED_TITLE";
inline constexpr char kMergedMessageKey[] = "ACCOUNT_MERGED_MESSAGE"; // {0}: the user name
inline constexpr char kSocialFailedTitleKey[] = "ACCOUNT_SOCIAL_FAILED_TITLE";
inline constexpr char kSocialFailedMessageKey[] = "ACCOUNT_SOCIAL_FAILED_MESSAGE";
// Fixed popup texts.
inline constexpr char kSignedInTitle[] = "Signed in";
inline constexpr char kSignedInMessage[] = "You are now signed in to your account.";
inline constexpr char kSignInFailedTitle[] = "Sign-in failed";
inline constexpr char kSignInFailedMessage[] = "We could not sign you in. Please check your details and try again.";
inline constexpr char kGuestFailedTitle[] = "New account failed";
inline constexpr char kGuestFailedMessage[] = "We could not start a new account. Please try again.";
inline constexpr char kPlatformFailedTitle[] = "Account service unavailable";
inline constexpr char kPlatformFailedMessage[] = "The account service did not answer. Please try again.";
inline constexpr char kSwitchTitle[] = "Switch account?";
inline constexpr char kSwitchMessage[] = "This account already has a captain. Switching leaves your current progress behind.";
inline constexpr char kSwitchConfirm[] = "Switch";
inline constexpr char kMergeTitle[] = "Account";
inline constexpr char kMergeRefusedMessage[] = "Your progress could not be moved to this account.";
inline constexpr char kMergeUnknownMessage[] = "The server did not say whether your progress was moved.";
inline constexpr char kMergeConfirm[] = "OK";
inline constexpr char kAssociateTitle[] = "Connect account?";
inline constexpr char kAssociateMessage[] = "No account uses this social login yet. Connect it to your current account?";
inline constexpr char kAssociateConfirm[] = "Connect";

// [SECTION] Registration
// The registration's members (the e-mail, the password and the provider's fields are the account
// service's own: Protocol::OAuth).
inline constexpr char kPasswordConfirmationMember[] = "password_confirmation";
inline constexpr char kRegisteredTitleKey[] = "ACCOUNT_REGISTERED_TITLE";
inline constexpr char kRegisteredMessageKey[] = "ACCOUNT_REGISTERED_MESSAGE";
inline constexpr char kConfirmKey[] = "ACCOUNT_OK";
inline constexpr char kRegisterFailedTitleKey[] = "ACCOUNT_REGISTER_FAILED_TITLE";
inline constexpr char kEmailRegisterFailedKey[] = "ACCOUNT_REGISTER_FAILED_MESSAGE";
inline constexpr char kSocialRegisterFailedKey[] = "ACCOUNT_CONNECT_FAILED_MESSAGE";
inline constexpr char kRegisteredTitle[] = "Account";
// The field errors: the lead text, then one line per message.
inline constexpr char kFieldErrorsLead[] = "Please check your details.";
inline constexpr char kFieldErrorLine[] = "\n{0}";

// [SECTION] Log lines
inline constexpr char kAccountsOffWarning[] = "Platform accounts are off: {0} does nothing";
inline constexpr char kSocialSignedOutLog[] = "Social sign-in: no signed-in social user";
inline constexpr char kSocialUserLog[] = "Social sign-in as user {0} with permissions {1}";
inline constexpr char kSocialFailedLog[] = "Social sign-in failed: {0}";
inline constexpr char kNoRegistrationPanelLog[] = "The registration panel is not registered";
inline constexpr char kSocialSignupCancelledLog[] = "Social sign-up: the social sign-in ended without a user";
}

// [SECTION] The captain's requests
namespace Game::Protocol::Captain
{
inline constexpr char kUpdateNamePath[] = "/character/update_name";
inline constexpr char kNameParameter[] = "name";
inline constexpr char kCrewAvatarsPath[] = "/character/crew_avatars";
inline constexpr char kUpdateCrewAvatarPath[] = "/character/update_crew_avatar";
inline constexpr char kAvatarParameter[] = "avatar";
inline constexpr char kDailyRefreshPath[] = "/character/update_daily_refresh_timers";
inline constexpr char kSkipNewPlayerContentPath[] = "/character/skip_npe";
inline constexpr char kRefreshFactionPath[] = "/character/refresh_faction";
inline constexpr char kFactionIdParameter[] = "faction_id";
inline constexpr char kRefreshAllFactionsPath[] = "/character/refresh_all_factions";
// The captain's members and a crew member's.
inline constexpr char kNameMember[] = "display_name";
inline constexpr char kLevelMember[] = "level";
inline constexpr char kCrewAvatarMember[] = "crew_avatar";
inline constexpr char kSymbolMember[] = "symbol";
}

// [SECTION] Crew avatars
// The avatar's members are the crew's (CrewProtocol.h).
namespace Game::Protocol::CrewAvatars
{
inline constexpr char kListMember[] = "crew_avatars";
// The placeholder images an avatar is never offered with.
inline constexpr const char* kPlaceholderImages[] = {"crew_icons_cm_empty", "crew_icons_cm_locked"};
}

// [SECTION] The captain profile
namespace Game::Protocol::CaptainProfile
{
inline constexpr char kLevelFormatKey[] = "CAPTAIN_LEVEL";            // {0}: the level
inline constexpr char kAvatarLevelFormatKey[] = "CAPTAIN_AVATAR_LEVEL"; // {0}: the minimum crew level
inline constexpr char kNewNameKey[] = "CAPTAIN_NEW_NAME";
inline constexpr char kUnsavedTitleKey[] = "CAPTAIN_UNSAVED_TITLE";
inline constexpr char kUnsavedMessageKey[] = "CAPTAIN_UNSAVED_MESSAGE";
// The account line's suffixes: after a social name, and after a platform account's e-mail.
inline constexpr char kSocialSuffix[] = " (social)";
inline constexpr char kEmailSuffix[] = " (e-mail)";
// The palette's entries of the active and the inactive tab.
inline constexpr int kActiveTabColour = 7;
inline constexpr int kInactiveTabColour = 8;
}

// [SECTION] Support
namespace Game::Protocol::Support
{
inline constexpr char kHelpCenterUrl[] = "https://support.korvo-game.net/hc";
inline constexpr char kPrivacyPolicyUrl[] = "https://www.korvo-game.net/privacy";
// The ticket form's defaults and popups.
inline constexpr char kDefaultSubjectKey[] = "SUPPORT_DEFAULT_SUBJECT";
inline constexpr char kDescriptionPromptKey[] = "SUPPORT_DESCRIPTION_PROMPT";
inline constexpr char kSentTitleKey[] = "SUPPORT_SENT_TITLE";
inline constexpr char kSentMessageKey[] = "SUPPORT_SENT_MESSAGE";
inline constexpr char kFailedTitleKey[] = "SUPPORT_FAILED_TITLE";
inline constexpr char kFailedMessageKey[] = "SUPPORT_FAILED_MESSAGE";
// The ticket body: the description, then each piece in its own format.
inline constexpr char kSeparatorFormat[] = "\n\n----------\n";
inline constexpr char kAccountIdFormat[] = "Account id: {0}\n";
inline constexpr char kPlatformFormat[] = "Platform: {0}\n";
inline constexpr char kDeviceNameFormat[] = "Device name: {0}\n";
inline constexpr char kDeviceModelFormat[] = "Device model: {0}\n";
inline constexpr char kVipLevelFormat[] = "VIP level: {0}\n";
inline constexpr char kErrorFormat[] = "Error: {0}";
// The help desk's ticket document.
inline constexpr char kEmailMember[] = "email";
inline constexpr char kSubjectMember[] = "subject";
inline constexpr char kBodyMember[] = "body";
}

// [SECTION] The embedded social login page
namespace Game::Protocol::SocialLoginPage
{
// Where the social network's login page finally sends the browser.
inline constexpr char kRedirectAddress[] = "https://social-login.korvo-game.net/done";
inline constexpr char kQuerySeparator = '?';
inline constexpr char kFragmentSeparator = '#';
inline constexpr char kParameterSeparator = '&';
inline constexpr char kValueSeparator = '=';
// The parameters read, in the order they are tested, with the preference key each is kept under;
// the access token goes to the secure store instead.
struct Parameter
{
    const char* name;
    const char* key;
    bool secure;
};
inline constexpr Parameter kQueryParameters[] = {
    {AccountPanels::kErrorCodeMember, "social_login.error_code", false},
    {"error_reason", "social_login.error_reason", false},
    {"error_description", "social_login.error_description", false},
    {OAuth::kErrorMember, "social_login.error", false},
};
inline constexpr Parameter kFragmentParameters[] = {
    {"state", "social_login.state", false},
    {OAuth::kAccessTokenMember, "social_login.access_token", true},
    {OAuth::kLifetimeMember, "social_login.expires_in", false},
};
}
