#include "Platform/UIKit/HeadlessRun.h"

#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
const size_t kMaxScenarioBytes = 1 << 20;
const char* const kEventNames[] = {"resign-active", "enter-background", "enter-foreground",
                                   "become-active", "memory-warning",   "terminate",
                                   "touch-begin",   "touch-move",       "touch-end",
                                   "touch-cancel",  "orientation",      "accelerate",
                                   "open-url",      "audio-route",
                                   "gyro",          "rotation-rate",    "gravity",
                                   "user-acceleration", "attitude",     "location",
                                   "heading",       "location-fail",    "controller-connect",
                                   "controller-disconnect", "controller-button", "controller-pad",
                                   "controller-pause", "remote-notification"};

bool ParseInteger(const std::string& text, long long& value);

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double v = strtod(text.c_str(), &end);
    if (errno || !end || *end || !std::isfinite(v) || std::fabs(v) > 1e7)
        return false;
    value = (float)v;
    return true;
}

// The arguments after the event's name; false when they do not fit the event.
bool ParseEventArguments(std::istringstream& fields, ScenarioEvent& event)
{
    std::vector<std::string> args;
    std::string arg;
    while (fields >> arg)
        args.push_back(arg);
    switch (event.event)
    {
    case kEventTouchBegan:
    case kEventTouchMoved:
    case kEventTouchEnded:
    case kEventTouchCancelled:
    {
        long long finger = 0;
        return args.size() == 3 && ParseInteger(args[0], finger) && finger < 1000 &&
               (event.finger = (int)finger, ParseFloat(args[1], event.x)) && ParseFloat(args[2], event.y);
    }
    case kEventOrientation:
    {
        long long o = 0;
        if (args.size() != 1 || !ParseInteger(args[0], o) || o < 1 || o > 4)
            return false;
        event.orientation = (int)o;
        return true;
    }
    case kEventAccelerate:
    case kEventGyro:
    case kEventRotationRate:
    case kEventGravity:
    case kEventUserAcceleration:
        return args.size() == 3 && ParseFloat(args[0], event.x) && ParseFloat(args[1], event.y) &&
               ParseFloat(args[2], event.z);
    case kEventAttitude:
        return args.size() == 4 && ParseFloat(args[0], event.x) && ParseFloat(args[1], event.y) &&
               ParseFloat(args[2], event.z) && ParseFloat(args[3], event.values[0]);
    case kEventLocation:
    case kEventHeading:
        if (args.size() != 5)
            return false;
        for (int i = 0; i < 5; ++i)
            if (!ParseFloat(args[i], event.values[i]))
                return false;
        return true;
    case kEventControllerConnect:
        if (args.empty() || args.size() > 2 || (args[0] != "extended" && args[0] != "gamepad") ||
            (args.size() == 2 && args[1] != "motion"))
            return false;
        event.control = args[0];
        event.motion = args.size() == 2;
        return true;
    case kEventControllerDisconnect:
    case kEventControllerPause:
    case kEventControllerButton:
    case kEventControllerPad:
    {
        const size_t want = event.event == kEventControllerButton ? 3 : event.event == kEventControllerPad ? 4 : 1;
        long long index = 0;
        if (args.size() != want || !ParseInteger(args[0], index) || index >= 64)
            return false;
        event.index = (int)index;
        if (want == 1)
            return true;
        event.control = args[1];
        if (want == 3)
            return ParseFloat(args[2], event.values[0]);
        return ParseFloat(args[2], event.values[0]) && ParseFloat(args[3], event.values[1]);
    }
    default: return args.empty();
    }
}

bool ParseInteger(const std::string& text, long long& value)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = strtoull(text.c_str(), &end, 10);
    if (errno || !end || *end || v > (unsigned long long)(1LL << 53))
        return false;
    value = (long long)v;
    return true;
}

bool ParseSeconds(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = strtod(text.c_str(), &end);
    return !errno && end && !*end && std::isfinite(value) && value >= 0.0;
}

bool ParseScreen(const std::string& text, UIScreen& screen)
{
    float w = 0, h = 0, s = 0;
    char tail = 0;
    if (sscanf(text.c_str(), "%fx%f@%f%c", &w, &h, &s, &tail) != 3)
        return false;
    if (!(w > 0 && h > 0 && s > 0 && w <= 100000 && h <= 100000 && s <= 16))
        return false;
    screen.bounds = UIRect{0, 0, w, h};
    screen.scale = s;
    return true;
}

// One KEY=VALUE of a launching local notification; false for a malformed number or flag.
bool SetLocalNotificationField(UILocalNotification& notification, const std::string& key, const std::string& value)
{
    if (key == "alertBody")
        notification.alertBody = value;
    else if (key == "alertAction")
        notification.alertAction = value;
    else if (key == "alertLaunchImage")
        notification.alertLaunchImage = value;
    else if (key == "soundName")
        notification.soundName = value;
    else if (key == "timeZone")
        notification.timeZone = value;
    else if (key == "hasAction")
    {
        if (value != "true" && value != "false")
            return false;
        notification.hasAction = value == "true";
    }
    else if (key == "applicationIconBadgeNumber")
    {
        const bool negative = !value.empty() && value[0] == '-';
        long long badge = 0;
        if (!ParseInteger(negative ? value.substr(1) : value, badge) || badge > INT32_MAX)
            return false;
        notification.applicationIconBadgeNumber = int(negative ? -badge : badge);
    }
    else
    {
        if (!notification.userInfo)
            notification.userInfo = NSPropertyList::MakeDictionary();
        notification.userInfo->dictionary()[key] = NSPropertyList::MakeString(value);
    }
    return true;
}
}

const char* const UIApplicationLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
const char* const UIApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
const char* const UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";

const char* HeadlessEventName(HeadlessEvent event) { return kEventNames[event]; }

bool ParseHeadlessEventName(const std::string& name, HeadlessEvent& event)
{
    for (int i = 0; i < (int)(sizeof(kEventNames) / sizeof(kEventNames[0])); ++i)
        if (name == kEventNames[i])
        {
            event = (HeadlessEvent)i;
            return true;
        }
    return false;
}

bool ParseScenario(const std::string& text, std::vector<ScenarioEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream in(text);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber)
    {
        // An opened link is the rest of its line, '#' included.
        {
            std::istringstream head(line);
            std::string tick, name;
            long long t = 0;
            const auto restOfLine = [](const std::string& n) {
                return n == kEventNames[kEventOpenURL] || n == kEventNames[kEventAudioRoute] ||
                       n == kEventNames[kEventRemoteNotification];
            };
            if (head >> tick >> name && restOfLine(name) && ParseInteger(tick, t))
            {
                std::string link;
                std::getline(head >> std::ws, link);
                while (!link.empty() && (link.back() == '\r' || link.back() == ' ' || link.back() == '\t'))
                    link.pop_back();
                if (link.empty())
                {
                    error = "scenario line " + std::to_string(lineNumber) + ": " + name + " needs a value";
                    events.clear();
                    return false;
                }
                HeadlessEvent kind = kEventOpenURL;
                ParseHeadlessEventName(name, kind);
                NSPropertyList payload;
                if (kind == kEventRemoteNotification && !(NSPropertyListFromJSON(link, payload) && payload.isDictionary()))
                {
                    error = "scenario line " + std::to_string(lineNumber) + ": remote-notification needs a JSON object";
                    events.clear();
                    return false;
                }
                ScenarioEvent event{(unsigned long long)t, kind};
                event.text = link;
                events.push_back(event);
                continue;
            }
        }
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string tick, name;
        if (!(fields >> tick))
            continue; // blank or comment
        long long t = 0;
        ScenarioEvent event{0, kEventTerminate};
        if (!(fields >> name) || !ParseInteger(tick, t) || !ParseHeadlessEventName(name, event.event) ||
            !ParseEventArguments(fields, event))
        {
            error = "scenario line " + std::to_string(lineNumber) + ": expected \"<tick> <event>\", got \"" + line + "\"";
            events.clear();
            return false;
        }
        event.tick = (unsigned long long)t;
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.tick < b.tick; });
    return true;
}

bool ParseHeadlessRunOptions(int argc, const char* const* argv, HeadlessRunOptions& options, std::string& error,
                             bool readScenario)
{
    options = HeadlessRunOptions();
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--virtual-clock")
        {
            options.virtualClock = true;
            continue;
        }
        const bool takesValue = arg == "--frames" || arg == "--seconds" || arg == "--scenario" ||
                                arg == "--screen" || arg == "--os-version" || arg == "--bundle" || arg == "--home" ||
                                arg == "--launch-local-notification" || arg == "--launch-remote-notification" ||
                                arg == "--dump-frames" || arg == "--launch-url" || arg == "--record-screen" ||
                                arg == "--audio-route";
        if (!takesValue)
            continue; // the engine's arguments, and anything else, are not ours
        if (i + 1 >= argc || !argv[i + 1])
        {
            error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--frames")
            ok = ParseInteger(value, options.frames);
        else if (arg == "--seconds")
            ok = ParseSeconds(value, options.seconds);
        else if (arg == "--scenario" && readScenario)
        {
            std::ifstream file(value, std::ios::binary);
            if (!file)
            {
                error = "cannot read the scenario file \"" + value + "\"";
                return false;
            }
            // Bounded, so a device or an endless file cannot hold the start-up.
            std::string text(kMaxScenarioBytes + 1, '\0');
            file.read(&text[0], (std::streamsize)text.size());
            text.resize((size_t)file.gcount());
            if (text.size() > kMaxScenarioBytes)
            {
                error = "the scenario file \"" + value + "\" is larger than 1 MiB";
                return false;
            }
            if (!ParseScenario(text, options.scenario, error))
            {
                error = value + ": " + error;
                return false;
            }
        }
        else if (arg == "--screen")
        {
            UIScreen screen;
            if (value == "none")
                UIScreen::SetMainScreen(nullptr);
            else if ((ok = ParseScreen(value, screen)))
                UIScreen::SetMainScreen(&screen);
        }
        else if (arg == "--os-version")
            SetUIDeviceSystemVersion(value.c_str());
        else if (arg == "--bundle")
            options.bundleDir = value;
        else if (arg == "--home")
            options.homeDir = value;
        else if (arg == "--dump-frames")
            options.dumpFramesDir = value;
        else if (arg == "--record-screen")
            options.screenRecorderDir = value;
        else if (arg == "--audio-route")
            options.audioRoute = value;
        else if (arg == "--launch-url")
            options.launchOptions[UIApplicationLaunchOptionsURLKey]["url"] = value;
        else if (arg == "--launch-local-notification")
        {
            const size_t eq = value.find('=');
            if ((ok = eq != std::string::npos && eq > 0))
            {
                if (!options.launchLocalNotification)
                    options.launchLocalNotification.emplace();
                ok = SetLocalNotificationField(*options.launchLocalNotification, value.substr(0, eq), value.substr(eq + 1));
            }
        }
        else if (arg == "--launch-remote-notification")
        {
            NSPropertyList payload;
            if ((ok = NSPropertyListFromJSON(value, payload) && payload.isDictionary()))
                options.launchRemoteNotification = std::move(payload);
        }
        if (!ok)
        {
            error = "bad value for " + arg + ": \"" + value + "\"";
            return false;
        }
    }
    return true;
}

bool PrepareHeadlessDevice(int argc, const char* const* argv, HeadlessRunOptions& options, std::string& error,
                           bool readScenario)
{
    if (!ParseHeadlessRunOptions(argc, argv, options, error, readScenario))
        return false;
    if (!options.bundleDir.empty())
        setenv("KORVO_APPLICATION_DIR", options.bundleDir.c_str(), 1);
    if (!options.homeDir.empty())
        setenv("KORVO_HOME_DIR", options.homeDir.c_str(), 1);
    if (!options.dumpFramesDir.empty())
    {
        // The folder is made here: a frame whose folder is missing would be lost without a word.
        std::error_code failed;
        std::filesystem::create_directories(options.dumpFramesDir, failed);
        if (failed || !std::filesystem::is_directory(options.dumpFramesDir))
        {
            error = "cannot make the frames folder \"" + options.dumpFramesDir + "\"" +
                    (failed ? ": " + failed.message() : std::string());
            return false;
        }
        setenv("KORVO_DUMP_FRAMES", options.dumpFramesDir.c_str(), 1);
    }
    return true;
}
