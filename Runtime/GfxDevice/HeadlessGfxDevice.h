#pragma once
// The device of the OpenGL ES renderers until that back end exists: it keeps the state it is
// given, draws nothing and presents through the shell's present callback.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

GfxDevice* CreateHeadlessGfxDevice(GfxDeviceRenderer renderer);
