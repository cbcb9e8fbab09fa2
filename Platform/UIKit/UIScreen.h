#pragma once
// The main screen and the device of the headless platform. Both are fixed for the run: set them
// before the application starts (UIApplicationMain does, from its options).

struct UIRect
{
    float x, y, width, height;
};

struct UIScreen
{
    // Bounds in points; scale is pixels per point; the refresh rate the display link runs against.
    UIRect bounds{0, 0, 375, 667};
    float scale = 2.0f;
    int maximumFramesPerSecond = 60;

    static UIScreen* mainScreen(); // null when the run has no screen
    static void SetMainScreen(const UIScreen* screen); // null: no main screen
};

// The operating-system version the device reports, e.g. "9.3.5".
const char* UIDeviceSystemVersion();
void SetUIDeviceSystemVersion(const char* version);

// Processor cores of the device.
int UIDeviceProcessorCount();
