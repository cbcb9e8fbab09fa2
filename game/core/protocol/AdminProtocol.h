#pragma once
// The fixed texts of the admin command set: its command table (names, descriptions, usages, in
// registration order), the ad and voyage sets' names, and the shared texts of its handlers.

#include <cstddef>
#include <cstdint>

namespace Game::Protocol::Admin
{
struct CommandRow
{
    const char* handler;      // the method of TolvariCommands that handles it
    const char* names[3];     // the names it is registered under; the unused ones are null
    const char* description;
    const char* usage;
    size_t NameCount() const { return names[2] ? 3 : names[1] ? 2 : 1; }
};

// The admin set, in registration order.
inline constexpr CommandRow kCommands[] = {
    {"ShowAchievementsOverlay", {"achievements", nullptr, nullptr}, "Show the platform's achievements overlay", "achievements"},
    {"ActiveCameras", {"cameras", nullptr, nullptr}, "List the active cameras", "cameras"},
    {"ShowAdvertisingIdentifier", {"adid", nullptr, nullptr}, "Show the advertising identifier", "adid"},
    {"ApptentiveDebug", {"feedback", nullptr, nullptr}, "Drive the feedback kit", "feedback <initialized|engage EVENT|messages>"},
    {"AssetBundlesShow", {"bundles", nullptr, nullptr}, "List the loaded asset bundles", "bundles"},
    {"AssetBundlesClear", {"bundlesclear", nullptr, nullptr}, "Unload every asset bundle", "bundlesclear"},
    {"AssetServerCommand", {"assetserver", nullptr, nullptr}, "Show the asset server settings", "assetserver"},
    {"AssetVariantCommand", {"assetvariant", nullptr, nullptr}, "Show or set the asset variant", "assetvariant [VARIANT]"},
    {"BossFightCommand", {"bossfight", "boss", nullptr}, "Drive a boss fight", "bossfight <start|win|lose> [ID]"},
    {"Background", {"background", "bg", nullptr}, "Send the game to the background", "background"},
    {"ButtonHelperCommand", {"buttonhelper", nullptr, nullptr}, "Toggle the button helper", "buttonhelper"},
    {"GiveCharacterXp", {"charxp", "captainxp", nullptr}, "Give the captain experience", "charxp AMOUNT"},
    {"CauseError", {"causeerror", nullptr, nullptr}, "Raise an error on purpose", "causeerror"},
    {"ChatHistoryCommand", {"chathistory", nullptr, nullptr}, "Fetch a chat channel's history", "chathistory CHANNEL [COUNT]"},
    {"Kairons", {"kairons", "kai", nullptr}, "Give kairons", "kairons AMOUNT"},
    {"ClearCache", {"clearcache", "cc", nullptr}, "Clear the download cache", "clearcache"},
    {"ClearQuestProgress", {"clearquest", "cqp", nullptr}, "Clear a quest's progress", "clearquest QUEST_ID"},
    {"ConfigCommand", {"config", nullptr, nullptr}, "List, read, override or reset configuration keys", "config <list|get KEY|set KEY VALUE|reset [KEY]>"},
    {"StartConflict", {"conflict", nullptr, nullptr}, "Start a conflict", "conflict CONFLICT_ID"},
    {"ConflictGod", {"conflictgod", "cgod", nullptr}, "Win every conflict at once", "conflictgod"},
    {"CrashlyticsTest", {"crashtest", nullptr, nullptr}, "Test the crash reporter", "crashtest <crash|exception|initialized>"},
    {"CreateUsers", {"createusers", nullptr, nullptr}, "Create test users", "createusers COUNT [FILE [PREFIX]]"},
    {"Crew", {"crew", nullptr, nullptr}, "List the crew", "crew"},
    {"CrewNotificationDebug", {"crewnotify", nullptr, nullptr}, "Show the crew notification state", "crewnotify"},
    {"CrewStats", {"crewstats", nullptr, nullptr}, "Show a crew member's stats", "crewstats CREW_ID"},
    {"CadetTickets", {"cadettickets", nullptr, nullptr}, "Give cadet tickets", "cadettickets AMOUNT"},
    {"CompleteStarbaseRoom", {"completeroom", "sbroom", nullptr}, "Complete a starbase room", "completeroom ROOM_ID"},
    {"ZelboReset", {"zelboreset", nullptr, nullptr}, "Reset the wheel", "zelboreset [NUMBER]"},
    {"DailyRewardsIncrementOverride", {"dailyincrement", nullptr, nullptr}, "Override the daily reward increment", "dailyincrement"},
    {"DailyRewardsOverride", {"dailyrewards", nullptr, nullptr}, "Override the daily rewards", "dailyrewards FIRST SECOND THIRD"},
    {"ShowDBID", {"dbid", nullptr, nullptr}, "Show the player's ids", "dbid"},
    {"DeepLinkValue", {"deeplink", nullptr, nullptr}, "Show the deep links received", "deeplink"},
    {"SetDebuffs", {"debuffs", nullptr, nullptr}, "Set a crew member's debuffs in the current event", "debuffs CREW COUNT"},
    {"DestroyGUI", {"destroygui", nullptr, nullptr}, "Destroy the game's UI", "destroygui"},
    {"AdvanceDispute", {"advancedispute", nullptr, nullptr}, "Advance a dispute", "advancedispute DISPUTE <points TARGET N|complete|leaderboard N>"},
    {"DonateAmountTo", {"donate", "donateto", nullptr}, "Donate an amount to a fleet project", "donate PROJECT_ID AMOUNT"},
    {"DisputePanel", {"disputepanel", nullptr, nullptr}, "Open a dispute on a quest", "disputepanel EPISODE QUEST_INDEX [NUMBER]"},
    {"SkipDispute", {"skipdispute", "sd", nullptr}, "Skip a dispute, or the current one", "skipdispute [DISPUTE]"},
    {"Echo", {"echo", nullptr, nullptr}, "Print the words given", "echo WORDS..."},
    {"EchoAPI", {"echoapi", nullptr, nullptr}, "Send words to the server's echo", "echoapi WORDS..."},
    {"EtPhoneHome", {"phonehome", nullptr, nullptr}, "Ask the server who it is", "phonehome"},
    {"EventCommand", {"event", nullptr, nullptr}, "Inspect or drive a game event", "event <list|victory EVENT N|squad points EVENT N|communal EVENT GOAL N|vote [EVENT] VOTE N|playervote [EVENT] N|speedup [EVENT]|abandon [EVENT]>"},
    {"ExpireFactionWinnerCommand", {"expirewinner", "efw", nullptr}, "Expire the faction winners", "expirewinner NUMBER"},
    {"Foreground", {"foreground", "fg", nullptr}, "Bring the game back to the foreground", "foreground"},
    {"FleetEligibilityCommand", {"fleeteligibility", nullptr, nullptr}, "Show or set fleet eligibility", "fleeteligibility [on|off]"},
    {"FleetActivityCommand", {"fleetactivity", nullptr, nullptr}, "Give fleet activity progress", "fleetactivity ACTIVITY AMOUNT"},
    {"FleetEStateCommand", {"fleetestate", nullptr, nullptr}, "Set a fleet event's state", "fleetestate STATE"},
    {"FleetBoss", {"fleetboss", nullptr, nullptr}, "Drive the fleet boss", "fleetboss <spawn|kill|damage> [AMOUNT]"},
    {"FleetV2Command", {"fleetv2", nullptr, nullptr}, "Toggle the second fleet screens", "fleetv2"},
    {"ForceRestart", {"restart", nullptr, nullptr}, "Restart the game", "restart"},
    {"ForceSeeError", {"seeerror", "forceerror", nullptr}, "Show the error panel's text", "seeerror"},
    {"FuseCrew", {"fuse", nullptr, nullptr}, "Fuse two crew members", "fuse CREW_ID OTHER_ID"},
    {"FuseCrewWithItem", {"fuseitem", "fusewithitem", nullptr}, "Fuse a crew member with an item", "fuseitem CREW_ID ITEM_ID"},
    {"StartTheGame", {"startgame", nullptr, nullptr}, "Start the game from the login scene", "startgame"},
    {"GauntletCommands", {"gauntlet", nullptr, nullptr}, "Inspect or drive the gauntlet", "gauntlet <status|start|end|reset>"},
    {"GCCollect", {"gc", nullptr, nullptr}, "Run a full garbage collection", "gc"},
    {"Give", {"give", nullptr, nullptr}, "Give anything by symbol", "give SYMBOL [AMOUNT]"},
    {"GiveRandomItems", {"giverandom", nullptr, nullptr}, "Give random items", "giverandom COUNT [RARITY]"},
    {"GiveCrew", {"givecrew", "gc2", nullptr}, "Give a crew member", "givecrew SYMBOL [RARITY]"},
    {"GiveBuff", {"givebuff", "buff", "addbuff"}, "Give a buff", "givebuff SYMBOL [SECONDS]"},
    {"GiveDailyActivityProgress", {"dailyprogress", nullptr, nullptr}, "Give daily activity progress", "dailyprogress ACTIVITY_ID"},
    {"GivePlace", {"giveplace", nullptr, nullptr}, "Unlock a place", "giveplace SYMBOL"},
    {"GiveShipLoadout", {"giveloadout", nullptr, nullptr}, "Give a ship loadout", "giveloadout SHIP_ID LOADOUT"},
    {"GiveStarbaseItems", {"givesbitems", nullptr, nullptr}, "Give starbase items", "givesbitems SYMBOL AMOUNT"},
    {"Grant", {"grant", nullptr, nullptr}, "Grant an entitlement", "grant SYMBOL [QUALIFIER]"},
    {"AssetHammer", {"assethammer", nullptr, nullptr}, "Load assets again and again", "assethammer COUNT [BUNDLE]"},
    {"Help", {"help", nullptr, nullptr}, "List the commands, or describe one", "help [COMMAND]"},
    {"GiveHonor", {"honor", nullptr, nullptr}, "Give honor", "honor AMOUNT"},
    {"Info", {"info", nullptr, nullptr}, "Show a crew member's name", "info CREW_ID"},
    {"InGameNoteCommand", {"note", nullptr, nullptr}, "Send an in-game note", "note TEXT..."},
    {"Inspector", {"inspector", nullptr, nullptr}, "Open the object inspector", "inspector"},
    {"ItemGod", {"itemgod", "igod", nullptr}, "Give every item", "itemgod [AMOUNT]"},
    {"Items", {"items", nullptr, nullptr}, "List the items", "items"},
    {"Language", {"language", nullptr, nullptr}, "Show or set the language", "language [set CODE]"},
    {"PrintLastError", {"lasterror", "le", nullptr}, "Print the last error logged", "lasterror"},
    {"ShowLevelUpRewards", {"levelup", nullptr, nullptr}, "Show the level-up rewards popup", "levelup"},
    {"LiveClone", {"liveclone", nullptr, nullptr}, "Clone a live account", "liveclone ACCOUNT_ID"},
    {"ListBuffs", {"buffs", nullptr, nullptr}, "List the active buffs", "buffs"},
    {"LocationTest", {"locationtest", nullptr, nullptr}, "List or fetch the players at a location", "locationtest list | locationtest fetch ID"},
    {"SetLogPlay", {"logplay", nullptr, nullptr}, "Log play to the server", "logplay on|off"},
    {"MapWithZoom", {"mapzoom", nullptr, nullptr}, "Open the map at a zoom", "mapzoom ZOOM"},
    {"ForceMastery", {"mastery", nullptr, nullptr}, "Force a mission's mastery", "mastery MISSION [LEVEL [NUMBER]]"},
    {"ToggleMovieCapture", {"movie", nullptr, nullptr}, "Start or stop the movie capture", "movie"},
    {"NavigateToPlace", {"navigate", "nav", nullptr}, "Travel to a place", "navigate PLACE"},
    {"NotificationCommand", {"notification", nullptr, nullptr}, "Send a local notification", "notification <list|send|clear> [TEXT]"},
    {"GiveNonpremium", {"credits", nullptr, nullptr}, "Give credits", "credits AMOUNT"},
    {"PaymentDebug", {"payment", nullptr, nullptr}, "Finish the store's pending purchases", "payment finish"},
    {"GivePremiumEarnable", {"earnable", nullptr, nullptr}, "Give earnable premium currency", "earnable AMOUNT"},
    {"PerformanceMgr", {"performance", nullptr, nullptr}, "Open the performance options", "performance"},
    {"ShowPlayerEnvironment", {"playerenv", "env", nullptr}, "Show the player environment", "playerenv"},
    {"PlayerInspect", {"player", nullptr, nullptr}, "Inspect a player", "player PLAYER_ID"},
    {"GivePremiumPurchasable", {"premium", nullptr, nullptr}, "Give purchased premium currency", "premium AMOUNT"},
    {"PresenceCommand", {"presence", nullptr, nullptr}, "Show or set presence", "presence [STATE]"},
    {"PrintLoadingProfile", {"loadprofile", nullptr, nullptr}, "Print the load-time profile", "Print the load-time profile"},
    {"PrintLoadingState", {"loadstate", nullptr, nullptr}, "Print the loading state", "loadstate [bundles]"},
    {"ShowPurchasePopup", {"purchasepopup", nullptr, nullptr}, "Show the purchase popup", "purchasepopup PRODUCT"},
    {"ShipBattleCommand", {"shipbattle", nullptr, nullptr}, "Drive a ship battle", "shipbattle <win|lose|start> [ID]"},
    {"StartQuest", {"quest", nullptr, nullptr}, "Start a quest", "quest QUEST_ID"},
    {"ForceQuest", {"forcequest", nullptr, nullptr}, "Force a quest's state", "forcequest QUEST_ID STATE"},
    {"RemoveBuff", {"removebuff", "unbuff", "rmbuff"}, "Remove a buff", "removebuff SYMBOL"},
    {"RemoveStarbaseItems", {"removesbitems", nullptr, nullptr}, "Remove starbase items", "removesbitems SYMBOL AMOUNT"},
    {"Reputation", {"reputation", nullptr, nullptr}, "List factions or change a reputation", "reputation [FACTION AMOUNT]"},
    {"Replicator", {"replicator", "rep", nullptr}, "Reset the replicator", "replicator reset"},
    {"Reset", {"reset", nullptr, nullptr}, "Reset the account", "reset [conflict|quiet]"},
    {"ResetStarbaseRooms", {"resetrooms", nullptr, nullptr}, "Reset the starbase rooms", "resetrooms"},
    {"ResetDailyActivities", {"resetdaily", nullptr, nullptr}, "Reset the daily activities", "resetdaily [number N] [flag]"},
    {"Revoke", {"revoke", nullptr, nullptr}, "Revoke an entitlement", "revoke SYMBOL [QUALIFIER]"},
    {"ShowRewards", {"rewards", nullptr, nullptr}, "Show the rewards popup", "rewards"},
    {"ServerOverrideCommand", {"server", nullptr, nullptr}, "Show, override or reset the game server", "server <list|set ADDRESS|reset>"},
    {"ShowServerRewards", {"serverrewards", nullptr, nullptr}, "Show rewards from the server", "serverrewards SYMBOL..."},
    {"SetCadetChallenge", {"cadet", "cadetchallenge", nullptr}, "List or choose the next cadet challenge", "cadet [INDEX]"},
    {"DoScan", {"scan", nullptr, nullptr}, "Scan a place", "scan PLACE"},
    {"Starbase", {"starbase", nullptr, nullptr}, "Show the starbase", "starbase"},
    {"SetSteamDebugPurchase", {"steampurchase", "sdp", nullptr}, "Set the desktop store's debug purchase", "steampurchase"},
    {"ToggleMask", {"mask", nullptr, nullptr}, "Toggle the UI mask", "mask"},
    {"GiveMission", {"givemission", nullptr, nullptr}, "Give a mission", "givemission MISSION_ID"},
    {"SkipMission", {"skipmission", "sm", nullptr}, "Skip the current mission", "skipmission"},
    {"SetScroll", {"scroll", nullptr, nullptr}, "Set a scroll list's position", "scroll VALUE"},
    {"RunScript", {"run", nullptr, nullptr}, "Run a console script", "run [-OPTION...] NAME [ARGUMENTS...]"},
    {"TestShare", {"share", nullptr, nullptr}, "Share a screenshot with three texts", "share TEXT TEXT TEXT"},
    {"ListShips", {"ships", nullptr, nullptr}, "List the ships", "ships"},
    {"OverrideCompletedShuttleMissionCount", {"shuttlecount", "scount", nullptr}, "Override the completed shuttle count", "shuttlecount FACTION COUNT"},
    {"SuperSkip", {"superskip", nullptr, nullptr}, "Skip the tutorial and the first missions", "superskip"},
    {"SpaceCameraInfo", {"spacecamera", nullptr, nullptr}, "Show the space camera", "spacecamera"},
    {"SquadronOps", {"squadron", nullptr, nullptr}, "Drive a squadron", "squadron <create|join|leave> [ID]"},
    {"StartDispute", {"startdispute", nullptr, nullptr}, "Start a dispute", "startdispute DISPUTE"},
    {"Stim", {"stim", nullptr, nullptr}, "Give a stim", "stim SYMBOL"},
    {"Storefront", {"storefront", nullptr, nullptr}, "Open a store front", "storefront NAME"},
    {"Support", {"support", nullptr, nullptr}, "Send a support ticket", "support EMAIL MESSAGE..."},
    {"ListTextures", {"textures", nullptr, nullptr}, "List the loaded textures", "textures"},
    {"ThrottleTextures", {"throttle", nullptr, nullptr}, "Throttle the texture uploads", "throttle"},
    {"Tickets", {"tickets", "tix", nullptr}, "Give tickets", "tickets AMOUNT"},
    {"Timescale", {"timescale", "ts", nullptr}, "Show or set the time scale", "timescale [SCALE]"},
    {"ToggleGUI", {"gui", nullptr, nullptr}, "Show or hide the UI", "gui [on|off]"},
    {"TutorialDebug", {"tutorialdebug", nullptr, nullptr}, "Show the tutorial state", "tutorialdebug"},
    {"TutorialRun", {"tutorialrun", nullptr, nullptr}, "Run the tutorial again", "tutorialrun"},
    {"TutorialSkip", {"tutorialskip", nullptr, nullptr}, "Skip a tutorial", "tutorialskip [TUTORIAL]"},
    {"SetUtcOffset", {"utcoffset", nullptr, nullptr}, "Set the server clock offset", "utcoffset <reset|boost|MINUTES>"},
    {"Vegas", {"vegas", nullptr, nullptr}, "Switch the device to a new guest account", "vegas [now]"},
    {"Version", {"version", nullptr, nullptr}, "Show the build version", "version"},
    {"VipCommand", {"vip", nullptr, nullptr}, "Set the VIP level", "vip LEVEL"},
    {"WhereAmI", {"whereami", "where", nullptr}, "Show where the captain is", "whereami"},
    {"GiveXp", {"xp", nullptr, nullptr}, "Give the captain experience points", "xp AMOUNT"},
    {"EmitEvent", {"emitevent", nullptr, nullptr}, "Emit test analytics events", "emitevent <sample|tutorial|custom> COUNT"},
    {"RunTest", {"runtest", "rt", nullptr}, "Run an automation test", "runtest NAME"},
    {"ReturnAutomationRequest", {"automationreply", "ar", nullptr}, "Answer an automation request", "automationreply QUERY [COUNT]"},
};
inline constexpr size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

// The ad set (registered first).
inline constexpr CommandRow kAdCommands[] = {
    {"AdsCheats", {"ads", nullptr, nullptr}, "Rewarded video cheats", "ads <debug|info|reset|give|video>"},
    {"AdsDebug", {"adsdebug", nullptr, nullptr}, "Open the ad provider's test screen", "adsdebug"},
    {"VideoAdGive", {"videoadgive", "vag", nullptr}, "Show a rewarded video", "videoadgive"},
    {"VideoAdInfo", {"videoadinfo", nullptr, nullptr}, "Show the rewarded video state", "videoadinfo"},
    {"VideoAdReset", {"videoadreset", nullptr, nullptr}, "Reset the rewarded video timers", "videoadreset"},
};
// The voyage set (registered second).
inline constexpr CommandRow kVoyageCommands[] = {
    {"VoyageCheats", {"voyage", nullptr, nullptr}, "Voyage cheats", "voyage <describe|start|summary|refresh|revive|recall|speedup|complete|hp|panel|fill|select|ff|dilemma> ..."},
    {"DescribeVoyage", {"voyagedescribe", "vdesc", nullptr}, "Describe a voyage", "voyagedescribe SYMBOL"},
    {"StartVoyage", {"voyagestart", "vstart", nullptr}, "Start a voyage", "voyagestart SYMBOL SHIP_ID CREW_ID..."},
    {"SummarizeVoyage", {"voyagesummary", "vsum", nullptr}, "Summarize the active voyage", "vsum"},
    {"RefreshVoyage", {"voyagerefresh", "vref", nullptr}, "Refresh the active voyage", "vref"},
    {"ReviveVoyage", {"voyagerevive", "vrev", nullptr}, "Revive the active voyage", "vrev"},
    {"RecallVoyage", {"voyagerecall", "vrec", nullptr}, "Recall the active voyage", "vrec"},
    {"SpeedupVoyage", {"voyagespeedup", "vspeed", nullptr}, "Speed the active voyage up", "vspeed"},
    {"CompleteVoyage", {"voyagecomplete", "vcomp", nullptr}, "Complete the active voyage", "vcomp"},
    {"ChangeVoyageHP", {"voyagehp", "vhp", nullptr}, "Change the active voyage's HP", "voyagehp AMOUNT"},
    {"LaunchVoyagesPrototype", {"voyagepanel", "vpanel", nullptr}, "Open the voyage panel", "vpanel"},
    {"FillCrewSlots", {"voyagefill", "vfill", nullptr}, "Fill the voyage crew slots", "vfill"},
    {"OpenVoyageSelect", {"voyageselect", "vsel", nullptr}, "Open the voyage selection", "vsel"},
    {"FastForward", {"voyageff", "vff", nullptr}, "Fast-forward the active voyage", "voyageff SECONDS"},
    {"QueueDilemma", {"voyagedilemma", "vdil", nullptr}, "Queue a dilemma on the active voyage", "voyagedilemma SYMBOL"},
};

// The help texts: the header, one listing line per name ({0} usage, {1} description), one
// command's detail ({0} the name in upper case, {1} description, {2} usage) and the unknown name.
inline constexpr char kHelpHeader[] = "Commands:";
inline constexpr char kHelpListingFormat[] = "{0} - {1}\n";
inline constexpr char kHelpDetailFormat[] = "{0}: {1}\nUsage: {2}";
inline constexpr char kHelpNoSuchCommandFormat[] = "No such command: {0}";
// Printed when the console opens; {0} is the build revision.
inline constexpr char kOpenMessageFormat[] = "Admin console, revision {0}";
inline constexpr char kRequestSucceeded[] = "Request succeeded.";
inline constexpr char kRequestFailed[] = "Request failed:";
// The console's scene object.
inline constexpr char kConsoleObjectName[] = "DebugConsole";
// The three-finger drag that toggles the console.
inline constexpr int kDragTouchCount = 3;
inline constexpr float kDragThresholdPixels = 20.0f;
}

// The grant commands' words and texts ({0}, {1}... in the order each handler fills them).
namespace Game::Protocol::Admin::Grant
{
inline constexpr char kMissingArgument[] = "Missing argument.";
inline constexpr char kTooManyArguments[] = "Too many arguments.";
inline constexpr char kMissingCount[] = "Missing count.";
inline constexpr char kGrantUsage[] = "Usage: grant ENTITLEMENT";
inline constexpr char kRevokeUsage[] = "Usage: revoke ENTITLEMENT";
inline constexpr char kGrantedFormat[] = "Granted {0}.";
inline constexpr char kRevokedFormat[] = "Revoked {0}.";
inline constexpr char kRandomItemsFormat[] = "Giving {0} random items.";
inline constexpr char kItemGivenFormat[] = "Giving {0} x{1}.";
inline constexpr char kNoStarbase[] = "No starbase: join a fleet with a starbase first.";
inline constexpr char kStarbaseItemsFormat[] = "Giving {0}x{1} each.";
inline constexpr char kStarbaseItemSeparator[] = ", ";
inline constexpr char kRemoveUsage[] = "Usage: removestarbaseitems (takes no arguments)";
inline constexpr char kRemovedItemsFormat[] = "Removing {0}";
inline constexpr char kRemovedItemSeparator[] = "; ";
inline constexpr char kBuffListFormat[] = "{0} buffs:\n{1}";
inline constexpr char kBuffRowFormat[] = "{0}: {1}\n";
inline constexpr char kBuffGivenFormat[] = "Giving buff {0}.";
inline constexpr char kBuffRemovedFormat[] = "Removing buff {0}.";
inline constexpr char kRoomUsage[] = "Usage: completeroom (takes no arguments)";
inline constexpr char kRoomCompleted[] = "Completing the starbase room.";
inline constexpr char kDonateUsage[] = "Usage: donate AMOUNT ITEM ROOM, or donate AMOUNT N ITEM1 ... ITEMN ROOM";
inline constexpr char kDonatedFormat[] = "Donating {0} of {1} to room {2}.\n";
inline constexpr char kCrewGivenFormat[] = "Giving crew {0} at level {1} ({2}).";
inline constexpr char kCrewNotFound[] = "No such crew member.";
inline constexpr char kCrewXp[] = "Giving crew experience.";
inline constexpr char kPlayerXp[] = "Giving player experience.";
inline constexpr char kFuse[] = "Fusing crew.";
inline constexpr char kFuseWithItem[] = "Fusing crew with citations.";
inline constexpr char kFallbackNoticeStart[] = "No crew member with id ";
inline constexpr char kFallbackNoticeEnd[] = "; looking it up as a symbol.";
inline constexpr char kCurrencyUsage[] = "Usage: COMMAND AMOUNT";
inline constexpr char kNonpremiumFormat[] = "Giving {0} credits.";
inline constexpr char kPurchasableFormat[] = "Giving {0} veltrium.";
inline constexpr char kEarnableFormat[] = "Giving {0} merits.";
inline constexpr char kHonorFormat[] = "Giving {0} honor.";
// The VIP words: info, then the points and level words, which are the admin API's keys.
inline constexpr char kInfoWord[] = "info";
inline constexpr char kVipStatusFormat[] = "VIP level {0}, {1} points.";
inline constexpr char kVipPointsFormat[] = "Adding {0} VIP points.";
inline constexpr char kVipPointsUsage[] = "Usage: vip points NUMBER";
inline constexpr char kVipLevelFormat[] = "Setting the VIP level to {0}.";
inline constexpr char kVipLevelUsage[] = "Usage: vip level NUMBER";
inline constexpr char kBoostResetWord[] = "resetboost";
inline constexpr char kBoostReset[] = "Resetting the energy boost.";
inline constexpr char kEnergySetFormat[] = "Setting the energy to {0}.";
inline constexpr char kBadArgumentFormat[] = "Bad argument {0}.\n{1}";
inline constexpr char kTicketResetWord[] = "reset";
inline constexpr char kTicketsResetFormat[] = "Resetting {0} tickets.";
inline constexpr char kTicketsAddedFormat[] = "Adding {0} tickets.";
inline constexpr char kCadetReset[] = "Resetting cadet tickets.";
inline constexpr char kCadetAdded[] = "Adding cadet tickets.";
inline constexpr char kMissionUsage[] = "Usage: givemission MISSION";
inline constexpr char kMissionGiven[] = "Giving the mission.";
inline constexpr char kSkipCurrent[] = "Skipping the current mission.";
inline constexpr char kSkipped[] = "Skipping mission ";
inline constexpr char kPlaceGiven[] = "Giving the place.";
inline constexpr char kLoadoutGiven[] = "Giving the ship loadout.";
}

// The account and configuration commands' texts.
namespace Game::Protocol::Admin::Account
{
inline constexpr char kWordSeparator[] = " ";
inline constexpr char kEchoSent[] = "Asked the server for an echo.";
inline constexpr char kForwardingOn[] = "Console lines now go to the server.";
inline constexpr char kForwardingOff[] = "Console lines no longer go to the server.";
// CreateUsers: the file of access tokens in the private data folder, a header line, then one line
// per finished registration.
inline constexpr char kCreateUsersUsage[] = "Usage: createusers COUNT [FILE [PREFIX]]";
inline constexpr char kDefaultUserFile[] = "test_users.txt";
inline constexpr char kDefaultUserPrefix[] = "testuser";
inline constexpr char kUserNameFormat[] = "{0}{1}@test.invalid";
inline constexpr char kUserFileHeader[] = "# access tokens of test users";
inline constexpr char kBadUserFile[] = "The file must be a plain name inside the data folder.";
inline constexpr char kBadUserPrefix[] = "The prefix may not hold blanks, separators or '@'.";
// The operator's setting holding the test accounts' password.
inline constexpr char kPasswordVariable[] = "KORVO_TEST_ACCOUNT_PASSWORD";
inline constexpr char kNoPassword[] = "No test account password: set KORVO_TEST_ACCOUNT_PASSWORD.";
inline constexpr char kFileError[] = "Could not write the user file: ";
inline constexpr char kNoDataFolder[] = "There is no private data folder to keep the user file in.";
// ConfigCommand and ServerOverrideCommand; their list, set and reset words are one set.
inline constexpr char kListWord[] = "list";
inline constexpr char kGetWord[] = "get";
inline constexpr char kSetWord[] = "set";
inline constexpr auto& kResetWord = Grant::kTicketResetWord;
inline constexpr char kKeyValueSeparator[] = " = ";
inline constexpr char kConfigHeader[] = "Configuration:";
inline constexpr char kConfigLineStart[] = "\n  ";
inline constexpr char kAllReset[] = "Every override removed.";
inline constexpr char kConfigError[] = "Configuration error: ";
inline constexpr char kUnknownConfigWord[] = "Unknown config operation '";
inline constexpr char kUnknownServerWord[] = "Unknown server operation '";
inline constexpr char kUnknownSuffix[] = "'.\n";
// ShowPlayerEnvironment.
inline constexpr char kElementSeparator[] = " ";
inline constexpr char kLineEnd[] = "\n";
// ShowDBID's labels.
inline constexpr char kPlayerIdLabel[] = "Player id: ";
inline constexpr char kCaptainIdLabel[] = ", captain id: ";
inline constexpr char kAccountIdLabel[] = ", account id: ";
// Info.
inline constexpr char kCrewNotFoundFormat[] = "No crew member with id {0}.";
inline constexpr char kCrewInfoFormat[] = "{0} (id {1})";
// Vegas; the cancel text is ForceRestart's too.
inline constexpr char kVegasMessage[] = "Switch this device to a brand-new guest account?";
inline constexpr char kVegasConfirm[] = "Switch";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kVegasDoneTitle[] = "New account";
inline constexpr char kVegasDoneMessage[] = "This device now plays as a new guest.";
}

// The event, faction and dispute commands' words and texts.
namespace Game::Protocol::Admin::Events
{
// EventCommand's sub-operations; the squadron points take two words.
inline constexpr char kListWord[] = "list";
inline constexpr char kVictoryWord[] = "victory";
inline constexpr char kSquadWord[] = "squad";
inline constexpr char kSquadPointsWord[] = "points";
inline constexpr char kCommunalWord[] = "communal";
inline constexpr char kVoteWord[] = "vote";
inline constexpr char kPlayerVoteWord[] = "playervote";
inline constexpr char kSpeedupWord[] = "speedup";
inline constexpr char kAbandonWord[] = "abandon";
// The event word naming the captain's current event.
inline constexpr char kCurrentEventWord[] = "current";
inline constexpr char kListHeader[] = "Events:\n";
// Between an id and its name; the boss-fight listing uses it too.
inline constexpr char kListSeparator[] = " - ";
inline constexpr char kStartsIn[] = ", starts in ";
inline constexpr char kEndsIn[] = ", ends in ";
inline constexpr char kEnded[] = ", ended";
inline constexpr char kLineEnd[] = "\n";
inline constexpr char kPointsRequested[] = "Asked for the event points.";
inline constexpr char kSquadPointsRequested[] = "Asked for the squadron points.";
inline constexpr char kVotePointsRequested[] = "Asked for the vote points.";
inline constexpr char kPlayerVoteRequested[] = "Asked for the player's vote points.";
inline constexpr char kSpeedupRequested[] = "Speeding up the expedition attempt.";
inline constexpr char kAbandonRequested[] = "Abandoning the expedition attempt.";
inline constexpr char kNoSuchEvent[] = "No such event: ";
inline constexpr char kNoVoteEvent[] = "No event to vote in.";
inline constexpr char kNoExpeditionEvent[] = "No event with an expedition.";
inline constexpr char kBadEventWord[] = "Unknown event operation: ";
inline constexpr char kExpireRequested[] = "Asked to expire the faction winners.";
// Reputation's, the shuttle count's and the conflict start's reply.
inline constexpr char kChangeRequested[] = "Change requested.";
inline constexpr char kFactionsHeader[] = "Factions:";
inline constexpr char kNoFactions[] = "No factions.";
inline constexpr char kFactionRowFormat[] = "{0}. {1}: {2}";
inline constexpr char kDisputeStarted[] = "Dispute started.";
inline constexpr char kDisputeAdvanced[] = "Dispute advanced:";
// AdvanceDispute's modes.
inline constexpr char kPointsMode[] = "points";
inline constexpr char kCompleteMissionsMode[] = "complete";
inline constexpr char kLeaderboardMode[] = "leaderboard";
inline constexpr char kBadModeWord[] = "Unknown dispute mode: ";
inline constexpr char kSkipDisputePrefix[] = "Skipping dispute ";
inline constexpr char kSkipCurrentDispute[] = "Skipping the current dispute.";
}

// The reset, time-offset and progression commands' words and texts.
namespace Game::Protocol::Admin::Progress
{
// The reset keyword shared with the tickets, fleet-activity, scan and stimpack commands.
inline constexpr auto& kResetKeyword = Grant::kTicketResetWord;
inline constexpr char kBoostWord[] = "boost";
inline constexpr char kOffsetUsage[] = "Usage: utcoffset <reset|boost|MINUTES>";
inline constexpr char kOffsetResetFormat[] = "Setting the offset to the device's {0} minutes.";
inline constexpr char kAlreadyInWindow[] = "Already inside an unused boost window.";
inline constexpr char kOffsetAdvancedFormat[] = "Moving the clock {0} minutes ahead.";
inline constexpr char kOffsetSetFormat[] = "Setting the offset to {0} minutes.";
inline constexpr char kInvalidOffset[] = "The offset must be a whole number of minutes.";
// Reset's options; the conflicts word is the admin API's conflict key.
inline constexpr char kQuietWord[] = "quiet";
inline constexpr char kResetSent[] = "Resetting the account.";
inline constexpr char kConflictsReset[] = "Resetting the conflicts.";
inline constexpr char kQuietReset[] = "Resetting the account quietly.";
inline constexpr char kUnknownOption[] = "Unknown option: ";
inline constexpr char kQuietResetDone[] = "Quiet reset done.";
// The scene a reset reloads.
inline constexpr char kResetScene[] = "level0";
inline constexpr char kDailyReset[] = "Resetting the daily activities.";
// The separator between a caught error and the help text, and the command whose help follows it.
inline constexpr char kErrorSeparator[] = "\n";
inline constexpr char kErrorHelpCommand[] = "fleetactivity";
inline constexpr char kRoomsUsage[] = "Usage: resetrooms (takes no arguments)";
inline constexpr char kStarbaseCleared[] = "Clearing the starbase.";
inline constexpr char kReplicatorReset[] = "Resetting the replicator.";
inline constexpr char kInvalidNumber[] = "Not a number.";
inline constexpr char kZelboReset[] = "Resetting the wheel.";
inline constexpr char kMasteryFormat[] = "Forcing mastery of {0} to {1} ({2}).";
inline constexpr char kProgressGiven[] = "Giving daily activity progress.";
inline constexpr char kActivityUsage[] = "Usage: progressonetime ACTIVITY_ID";
inline constexpr char kActivityNotFound[] = "No such daily activity.";
inline constexpr char kActivityProgressed[] = "Progressing the daily activity.";
inline constexpr char kCadetListHeader[] = "Cadet challenges:\n";
inline constexpr char kCadetListColumns[] = "index: challenge\n";
inline constexpr char kCadetIndexSeparator[] = ": ";
inline constexpr char kCadetEntryEnd[] = "\n";
inline constexpr char kCadetChosenFormat[] = "Next cadet challenge: {0}";
inline constexpr char kCadetBadIndexFormat[] = "No cadet challenge {0}.";
inline constexpr char kOverrideSent[] = "Daily rewards override sent.";
inline constexpr char kOverrideApplied[] = "Daily rewards override applied.";
inline constexpr char kIncrementApplied[] = "Daily rewards increment applied.";
inline constexpr char kNoEvent[] = "No current event.";
inline constexpr char kDebuffCrewNotFoundFormat[] = "No crew member {0}.";
inline constexpr char kDebuffsSet[] = "Setting the debuffs of crew ";
inline constexpr char kDisputeOpening[] = "Opening the dispute.";
inline constexpr char kNoDispute[] = "No dispute has that episode.";
inline constexpr char kNoErrorPanel[] = "No error panel is available.";
inline constexpr char kNoError[] = "No error logged.";
}

// The console script interpreter.
namespace Game::Protocol::Admin::Script
{
inline constexpr char16_t kOptionPrefix = u'-';
inline constexpr char kVerboseOption[] = "verbose";
inline constexpr char kFolderPrefix[] = "ConsoleScripts/";
inline constexpr char kFileSuffix[] = ".txt"; // four characters, dropped from a name ending in it
inline constexpr char kCommentMarker[] = "//";
inline constexpr char kClearKeyword[] = "clear";
inline constexpr char kNoScript[] = "No script given. Usage: run [-OPTION...] NAME [ARGUMENTS...]";
inline constexpr char kNotFound[] = "Script not found: ";
inline constexpr char kFinished[] = "Script finished.";
inline constexpr char kLineEchoPrefix[] = "script> ";
inline constexpr char16_t kDirectiveMarker = u':';
inline constexpr char16_t kAssignment = u'=';
}
