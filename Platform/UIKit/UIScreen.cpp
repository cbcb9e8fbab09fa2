#include "Platform/UIKit/UIScreen.h"

#include <string>
#include <unistd.h>

namespace
{
UIScreen s_MainScreen;
bool s_HasMainScreen = true;
std::string s_SystemVersion = "9.3.5";
}

UIScreen* UIScreen::mainScreen() { return s_HasMainScreen ? &s_MainScreen : nullptr; }

void UIScreen::SetMainScreen(const UIScreen* screen)
{
    s_HasMainScreen = screen != nullptr;
    if (screen)
        s_MainScreen = *screen;
}

const char* UIDeviceSystemVersion() { return s_SystemVersion.c_str(); }
void SetUIDeviceSystemVersion(const char* version) { s_SystemVersion = version ? version : ""; }

int UIDeviceProcessorCount()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}
