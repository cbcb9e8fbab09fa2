#include "Classes/KorvoTrampoline.h"

#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "ReravUveruv.CrashLog/CrashReporting.h"
#include "ReravUveruv.UI/UILibrary.h"
#include "Samples/DefaultSceneScripts.h"
#include "game/GameClasses.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

const char* AppControllerClassName = "KorvoAppController";

bool _ios42orNewer, _ios43orNewer, _ios50orNewer, _ios60orNewer, _ios70orNewer, _ios80orNewer, _ios81orNewer,
    _ios82orNewer, _ios90orNewer, _ios91orNewer;

namespace
{
const char kConstantSection[] = "korvo";
}

int CompareVersionNumeric(const char* a, const char* b)
{
    a = a ? a : "";
    b = b ? b : "";
    while (*a && *b)
    {
        if (isdigit((unsigned char)*a) && isdigit((unsigned char)*b))
        {
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            const char* ea = a;
            const char* eb = b;
            while (isdigit((unsigned char)*ea))
                ++ea;
            while (isdigit((unsigned char)*eb))
                ++eb;
            // More significant digits is the larger number; equal lengths compare digit by digit.
            if (ea - a != eb - b)
                return ea - a < eb - b ? -1 : 1;
            const int c = strncmp(a, b, (size_t)(ea - a));
            if (c)
                return c < 0 ? -1 : 1;
            a = ea;
            b = eb;
            continue;
        }
        if (*a != *b)
            return (unsigned char)*a < (unsigned char)*b ? -1 : 1;
        ++a;
        ++b;
    }
    return *a ? 1 : *b ? -1 : 0;
}

void SetOSVersionFlags(const char* v)
{
    _ios42orNewer = _ios43orNewer = _ios50orNewer = _ios60orNewer = true;
    _ios70orNewer = CompareVersionNumeric(v, "7.0") >= 0;
    _ios80orNewer = CompareVersionNumeric(v, "8.0") >= 0;
    _ios81orNewer = CompareVersionNumeric(v, "8.1") >= 0;
    _ios82orNewer = CompareVersionNumeric(v, "8.2") >= 0;
    _ios90orNewer = CompareVersionNumeric(v, "9.0") >= 0;
    _ios91orNewer = CompareVersionNumeric(v, "9.1") >= 0;
}

bool LogToNSLogHandler(LogType, const char* format, va_list args)
{
    SystemLogv(format, args);
    return true;
}

void KorvoInitTrampoline()
{
    GetPlatformServices().InitCrashHandling();
    SetOSVersionFlags(UIDeviceSystemVersion());
    fputc('\n', stdout);
    fflush(stdout);
    if (ftell(stdout) < 0)
        KorvoSetLogEntryHandler(LogToNSLogHandler);
}

void RegisterZamoModules()
{
    // The statically linked script images, the engine's first: the others derive from its classes.
    ReravUveruv::RegisterScriptApiClasses();
    ReravUveruv::UI::RegisterUILibraryClasses();
    ReravUveruv::CrashLog::RegisterCrashLogLibraryClasses();
    KorvoSamples::RegisterSampleClasses();
    Game::RegisterGameClasses();
}

int KorvoPlayerMain(int argc, char** argv)
{
    KorvoInitTrampoline();
    KorvoParseCommandLine(argc, (const char**)argv);
    RegisterZamoModules();
    SystemLog("-> registered mono modules %p\n", (const void*)kConstantSection);
    GetPlatformServices().RegisterFeatures();
    signal(SIGPIPE, SIG_IGN);
    return UIApplicationMain(argc, argv, nullptr, AppControllerClassName);
}
