#pragma once
// The internal calls of the script WebCamTexture.

#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
// A new camera texture behind the script object: a registered device's when one has the name,
// else a plain one; an empty name takes the default device's.
void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(ScriptingObject* self, ScriptingString* device,
                                                       int32_t requestedWidth, int32_t requestedHeight,
                                                       int32_t requestedFPS);
// A null or destroyed texture raises NullReferenceException.
void WebCamTexture_CUSTOM_INTERNAL_CALL_Play(ScriptingObject* self);
void WebCamTexture_CUSTOM_INTERNAL_CALL_Stop(ScriptingObject* self);
int32_t WebCamTexture_Get_Custom_PropVideoRotationAngle(ScriptingObject* self);
// The platform's cameras, then the registered devices not among them.
ScriptingArray* WebCamTexture_Get_Custom_PropDevices();
}
