#pragma once
// The material properties and shader keywords the kit reads and writes on its distance-field
// materials (names: Game::Protocol::Text), and the arithmetic that derives from them: the three
// scale ratios that keep face, glow and underlay inside the field's range, and the padding the mesh
// builder adds around each glyph quad. The id table is filled once per run (GetShaderPropertyIDs);
// before that every slot reads 0.

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <vector>

namespace Game::Text
{
using ScriptRuntime::Ref;

class ShaderUtilities
{
public:
    // Slot numbers of the property table.
    enum Slot : int32_t
    {
        kFaceColor = 2,
        kFaceDilate = 3,
        kUnderlayOffsetX = 6,
        kUnderlayOffsetY = 7,
        kUnderlayDilate = 8,
        kUnderlaySoftness = 9,
        kWeightNormal = 10,
        kWeightBold = 11,
        kOutlineWidth = 13,
        kOutlineSoftness = 14,
        kOutlineColor = 15,
        kGradientScale = 16,
        kPerspectiveFilter = 19,
        kGlowOffset = 24,
        kGlowOuter = 26,
        kEnvMap = 28,
        kEnvMatrix = 29,
        kEnvRotation = 30,
        kMaskCoord = 31,
        kMaskSoftnessX = 32,
        kMaskSoftnessY = 33,
        kStencilRef = 37,
        kStencilComp = 38,
        kScaleRatioA = 40,
        kScaleRatioB = 41,
        kScaleRatioC = 42,
        kSlotCount = 43,
    };

    // The engine's id of the slot's property name (0 before GetShaderPropertyIDs).
    static int32_t ID(int32_t slot);
    static bool IsInitialized();
    static float RatioClamp() { return 1.0f; }
    static ScriptRuntime::String glowKeyword();
    static ScriptRuntime::String underlayKeyword();
    static ScriptRuntime::String ratiosOffKeyword();
    static ScriptRuntime::String maskKeyword(int32_t which); // 1, 2 or 3
    static ScriptRuntime::String shaderDepthProperty();
    static ScriptRuntime::String cullModeProperty();

    static void GetShaderPropertyIDs();
    static void UpdateShaderRatios(const Ref<ReravUveruv::Material>& material, bool isBold);
    // A field spread (gradient scale) that is not positive and finite gives 0 and one warning.
    static float GetPadding(const Ref<ReravUveruv::Material>& material, bool enableExtraPadding, bool isBold);
    static float GetPadding(const std::vector<Ref<ReravUveruv::Material>>* materials, bool enableExtraPadding, bool isBold);
    static bool IsMaskingEnabled(const Ref<ReravUveruv::Material>& material);
    static ReravUveruv::Vector4 GetFontExtent() { return ReravUveruv::Vector4(); }
};
}
