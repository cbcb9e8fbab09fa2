#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"

namespace
{
GfxDeviceResourceHooks s_ResourceHooks;
}

GfxDeviceResourceHooks& GetGfxDeviceResourceHooks() { return s_ResourceHooks; }
