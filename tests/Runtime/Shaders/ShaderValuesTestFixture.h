#pragma once
// A fixture for the shader value tests: fresh device globals (GfxDeviceTestFixture), then fresh
// name, keyword and tag registries, an empty shared pass context, empty default texture
// environments, gamma colour space unless a test switches it, and the repeating-log state.

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <cstdio>

class ShaderValuesFixture : public GfxDeviceTestFixture
{
protected:
    ShaderValuesFixture()
    {
        m_Quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(m_Quiet);
        InitializeRepeatingLogMessages();
        ClearRepeatingLogMessageState();
        Vistrel::CommonPropertyNames::ResetForTests(true);
        keywords::ResetForTests();
        shadertag::ResetForTests();
        ResetSharedPassContextForTests();
        builtintex::ResetDefaultTexEnvs();
        SetColorSpace(kGammaColorSpace);
    }
    ~ShaderValuesFixture() override
    {
        SetValidatedColorSpaceQuery(nullptr);
        Vistrel::CommonPropertyNames::ResetForTests(true);
        SetConsoleFile(nullptr);
        std::fclose(m_Quiet);
    }

    static void SetColorSpace(ColorSpace space)
    {
        s_ColorSpace = space;
        SetValidatedColorSpaceQuery(&QueryColorSpace);
    }
    static ColorSpace QueryColorSpace() { return s_ColorSpace; }
    static inline ColorSpace s_ColorSpace = kGammaColorSpace;

    static Vistrel::FastPropertyName Name(const char* text)
    {
        Vistrel::FastPropertyName name;
        name.index = Vistrel::GetFastPropertyIndexByName(text);
        return name;
    }

private:
    FILE* m_Quiet;
};
