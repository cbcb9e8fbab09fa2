// The survey form with its escaping and check hash, against one unescaped format of the same values.
#include "Runtime/Utilities/HardwareInfoReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
HardwareSurvey Survey()
{
    HardwareSurvey s;
    s.os = "iOS 9.3.5 (13G36)";
    s.cpu = "ARMv7 VFPv3 NEON";
    s.gfxName = "PowerVR SGX 543";
    s.gfxVendor = "Imagination Technologies";
    s.gfxVersion = "OpenGL ES 2.0 IMGSGX543-128";
    s.gfxDriver = "IMGSGX543-128";
    s.hasDevice = true;
    s.screenWidth = 750;
    s.screenHeight = 1334;
    s.appId = "com.korvo.game/tier 1";
    s.uuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    s.model = "iPhone8,1";
    s.build = "5.3.6p1";
    return s;
}
const char kSalt[] = "0123456789abcdefghijklmnopqr";

void BM_SurveyForm(benchmark::State& state)
{
    const HardwareSurvey s = Survey();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSurveyForm(s, kSalt));
}
BENCHMARK(BM_SurveyForm);

void BM_BaselineUnescapedFormat(benchmark::State& state)
{
    const HardwareSurvey s = Survey();
    for (auto _ : state)
    {
        char form[1024];
        const int n = snprintf(form, sizeof(form),
                               "os=%s&cpu=%s&gfxname=%s&gfxvendor=%s&gfxversion=%s&gfxdriver=%s&gfxshader=%d&gfxapi=%d"
                               "&gfxtex=%u&gfxrt=%u&gfxflags=%u&cpucount=%d&cpufreq=%d&ram=%d&vram=%d&screen=%u x %u"
                               "&dpi=%d&platform=%d&flags=%u&appId=%s&uuid=%s&model=%s&korvo=5.3.6p1&build=%s",
                               s.os.c_str(), s.cpu.c_str(), s.gfxName.c_str(), s.gfxVendor.c_str(), s.gfxVersion.c_str(),
                               s.gfxDriver.c_str(), s.shaderLevel, s.gfxApi, s.gfxTex, s.gfxRt, s.gfxFlags, s.cpuCount,
                               s.cpuFrequency, s.ram, s.vram, s.screenWidth, s.screenHeight, s.dpi, s.platform, s.flags,
                               s.appId.c_str(), s.uuid.c_str(), s.model.c_str(), s.build.c_str());
        benchmark::DoNotOptimize(std::string(form, size_t(n)));
    }
}
BENCHMARK(BM_BaselineUnescapedFormat);
}
