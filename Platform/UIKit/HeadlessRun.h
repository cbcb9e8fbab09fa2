#pragma once
// The options of a headless run, read from the process arguments by UIApplicationMain:
//
//   --frames N        end the run after N display-link ticks
//   --seconds S       end the run once S seconds of the process clock have passed
//   --scenario FILE   life-cycle events at given ticks (format below)
//   --virtual-clock   run on a virtual clock: no waiting, exact timestamps
//   --screen WxH@S    main-screen size in points and scale (default 375x667@2); "none" for no screen
//   --os-version V    the device's operating-system version (default 9.3.5)
//   --bundle DIR      the application bundle folder (its "Data" folder holds the player data)
//   --home DIR        the folder that holds Documents and Library
//   --dump-frames DIR every presented frame of the main display written there as a PNG (as with
//                     KORVO_DUMP_FRAMES=DIR)
//   --launch-local-notification KEY=VALUE
//                     the application is launched by a local notification: one of its fields
//                     (alertBody, alertAction, alertLaunchImage, soundName, timeZone, hasAction
//                     "true"/"false", applicationIconBadgeNumber); any other key is a text entry of
//                     its user information (repeat for more)
//   --launch-remote-notification JSON
//                     the application is launched by a remote notification with that payload (a
//                     JSON object; numbers become "q" or "d", true and false "c"; the last one holds)
//   --launch-url LINK the application is opened by a link: its "url" entry in the launch options
//   --record-screen DIR
//                     the screen recorder is present: recordings of the presented frames go there
//   --audio-route NAME
//                     the audio route at launch (default "Speaker"; "Headphones" for a headset)
// Every other argument, the engine's own ("-batchmode", ...) included, is left to the engine.
//
// Scenario format: one event per line, "<tick> <event>", '#' starts a comment. Events:
// resign-active, enter-background, enter-foreground, become-active, memory-warning, terminate;
// touch-begin, touch-move, touch-end, touch-cancel with "<finger> <x> <y>" (window points; one
// finger per line, its touch object kept from begin to end or cancel); orientation with "<1..4>"
// (the device turns: the root view controller rotates to that interface orientation when it may);
// accelerate with "<x> <y> <z>" (one accelerometer sample, in g); open-url with "<link>" (the rest of
// the line, '#' included: a link opens the running application); audio-route with "<name>" (a
// headset is plugged in or out); remote-notification with "<JSON payload>" (the rest of the line: a
// remote notification arrives while the application runs).
// Motion sensors (the latest values the poll reads): gyro "<x> <y> <z>" (rad/s), and the device
// motion's rotation-rate, gravity and user-acceleration "<x> <y> <z>", attitude "<x> <y> <z> <w>".
// Location: location "<latitude> <longitude> <altitude> <horizontal-accuracy> <vertical-accuracy>",
// heading "<magnetic> <true> <x> <y> <z>", location-fail (both stamped with the process clock).
// Game controllers: controller-connect "extended|gamepad [motion]" (appended to the list),
// controller-disconnect "<index>", controller-button "<index> <control> <value 0..1>" (a, b, x, y,
// up, right, down, left, left-shoulder, right-shoulder, left-trigger, right-trigger),
// controller-pad "<index> dpad|left-stick|right-stick <x> <y>", controller-pause "<index>".
// An event at tick N is delivered once N display-link ticks have fired (tick 0: on the first
// pass after launch); events of one tick in file order. A run without --frames, --seconds or a
// terminate event runs until the process is interrupted (SIGINT/SIGTERM terminate it).

#include "Platform/UIKit/UILocalNotification.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

enum HeadlessEvent
{
    kEventResignActive,
    kEventEnterBackground,
    kEventEnterForeground,
    kEventBecomeActive,
    kEventMemoryWarning,
    kEventTerminate,
    kEventTouchBegan,
    kEventTouchMoved,
    kEventTouchEnded,
    kEventTouchCancelled,
    kEventOrientation,
    kEventAccelerate,
    kEventOpenURL,
    kEventAudioRoute,
    kEventGyro,
    kEventRotationRate,
    kEventGravity,
    kEventUserAcceleration,
    kEventAttitude,
    kEventLocation,
    kEventHeading,
    kEventLocationFail,
    kEventControllerConnect,
    kEventControllerDisconnect,
    kEventControllerButton,
    kEventControllerPad,
    kEventControllerPause,
    kEventRemoteNotification,
};

struct ScenarioEvent
{
    unsigned long long tick;
    HeadlessEvent event;
    int finger = 0;      // touches: the finger's number
    int orientation = 0; // orientation: 1..4
    float x = 0, y = 0, z = 0;
    std::string text; // open-url: the link; audio-route: the route's name; remote-notification: the JSON
    float values[5] = {}; // attitude: w; location and heading: the five numbers; pads: x, y
    int index = 0;        // controllers: the list index
    std::string control;  // controllers: the profile, control or pad name
    bool motion = false;  // controller-connect: with a motion profile
};

// The launch options' keys of a notification that launched the application (the values themselves
// are the run options' launchLocalNotification and launchRemoteNotification). Each value is its name.
extern const char* const UIApplicationLaunchOptionsLocalNotificationKey;
extern const char* const UIApplicationLaunchOptionsRemoteNotificationKey;
// The link that opened the application, under "url".
extern const char* const UIApplicationLaunchOptionsURLKey;
typedef std::map<std::string, std::map<std::string, std::string>> UILaunchOptions;

struct HeadlessRunOptions
{
    long long frames = -1;   // -1: no limit
    double seconds = -1.0;   // < 0: no limit
    bool virtualClock = false;
    std::vector<ScenarioEvent> scenario;
    std::string bundleDir, homeDir, dumpFramesDir, screenRecorderDir;
    std::string audioRoute = "Speaker";
    UILaunchOptions launchOptions; // by key: the link's dictionary
    std::optional<UILocalNotification> launchLocalNotification;
    std::optional<NSPropertyList> launchRemoteNotification;
};

const char* HeadlessEventName(HeadlessEvent event);
bool ParseHeadlessEventName(const std::string& name, HeadlessEvent& event);

// Parses scenario text; on failure returns false with error naming the line.
bool ParseScenario(const std::string& text, std::vector<ScenarioEvent>& events, std::string& error);

// Reads the headless options out of the arguments (the engine's are skipped); applies the screen
// and OS-version options. Without readScenario the scenario file is not read (options.scenario
// stays empty). False with error on a malformed or unreadable option.
bool ParseHeadlessRunOptions(int argc, const char* const* argv, HeadlessRunOptions& options, std::string& error,
                             bool readScenario = true);

// Parses the options and sets up the simulated device from them: the screen, the OS version, and the
// bundle and home folders (KORVO_APPLICATION_DIR, KORVO_HOME_DIR). On a device the system fixes these
// before the process starts, so the player calls this first thing in main (without reading the
// scenario, which only the run needs); UIApplicationMain calls it again for the whole run. False with
// error on a malformed or unreadable option.
bool PrepareHeadlessDevice(int argc, const char* const* argv, HeadlessRunOptions& options, std::string& error,
                           bool readScenario = true);
