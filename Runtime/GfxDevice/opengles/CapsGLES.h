#pragma once
// Capability detection of the OpenGL ES back end: fills GraphicsCaps and its GLES sub-record from
// the driver's strings, extensions and limits, once per device creation.

#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <string>
#include <vector>

class ApiGLES;
struct GraphicsCaps;
struct GraphicsCapsGLES;

// The GLES part of the caps, set by InitCaps.
extern GraphicsCapsGLES* g_GraphicsCapsGLES;

namespace gles
{
// Fills both records and prints the driver strings; may lower `level` (desktop requests only).
void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level);
// Probes which render-texture formats can be rendered into; needs the translation tables.
void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps);

// GL_VERSION read word by word: the third word's integer when it starts "OpenGL ES", the fourth
// word as the driver name ("n/a" when absent), and the version as printed with an "OpenGL " prefix.
struct VersionStringInfo
{
    int versionStringMajor = 0;
    std::string driverInfo = "n/a";
    std::string fullVersion;
};
VersionStringInfo ParseVersionString(const std::string& version);
}
