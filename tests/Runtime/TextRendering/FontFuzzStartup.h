#pragma once
// The start-up of the font fuzzers and benchmarks, which run outside a test fixture: the object
// system with textures, materials and fonts, a quiet recording device, and a platform font kit
// that knows no family (no system font is ever opened). Console output goes nowhere.

#include "Platform/CoreText/CoreText.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "tests/Runtime/TextRendering/FontTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>

namespace fonttest
{
inline void StartFontObjects()
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    texturetest::StartTextureObjectsOnce(&RegisterFontClasses);
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    RecordingGfxDevice* device = new RecordingGfxDevice(options);
    device->SetLogging(false);
    SetGfxDevice(device);
    class NoFonts : public CTFontMatcher
    {
        bool Match(const std::string&, uint32_t, CTFontDescriptorAttributes&) override { return false; }
    };
    static NoFonts s_NoFonts;
    SetCTFontMatcher(&s_NoFonts);
}
} // namespace fonttest
