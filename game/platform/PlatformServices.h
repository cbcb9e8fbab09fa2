#pragma once
// The game's platform services and the registration of their classes: quality, rewarded video,
// advertising identifiers, deep links, the cloud-save glue, the crash reporter's hook, feedback,
// device glue and screen recording.

#include "game/core/serialize/StreamSerializer.h"
#include "game/platform/AdvertisingIdentifier.h"
#include "game/platform/CloudOnce.h"
#include "game/platform/DeepLinks.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"
#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
void RegisterPlatformClasses(ScriptRuntime::ImageBuilder& image);
}
