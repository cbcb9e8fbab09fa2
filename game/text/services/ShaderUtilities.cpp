#include "game/text/services/ShaderUtilities.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/records/TextUtilities.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Material;
using ScriptRuntime::String;

namespace
{
struct ShaderTable
{
    std::array<int32_t, ShaderUtilities::kSlotCount> ids{};
    bool initialized = false;
};
ShaderTable& Table()
{
    static ShaderTable s_Table;
    return s_Table;
}
[[maybe_unused]] const bool s_TableReset = (ScriptRuntime::RegisterResetHook("ShaderUtilities.ids", [] { Table() = ShaderTable(); }), true);

bool HasKeyword(const Ref<ScriptRuntime::Array<String>>& keywords, const char* keyword)
{
    if (!keywords)
        return false;
    const String wanted(keyword);
    for (size_t i = 0; i < keywords->GetLength(); ++i)
        if ((*keywords)[i] == wanted)
            return true;
    return false;
}

bool Has(const Ref<Material>& m, int32_t slot) { return m->HasProperty(ShaderUtilities::ID(slot)); }
float Get(const Ref<Material>& m, int32_t slot) { return m->GetFloat(ShaderUtilities::ID(slot)); }
bool UsableSpread(float spread) { return std::isfinite(spread) && spread > 0.0f; }

// The values GetPadding carries from one material to the next.
struct PaddingState
{
    float p[4] = {0, 0, 0, 0};
    float ratioA = 0, face = 0, soft = 0, width = 0;
    float ratioB = 0, glowOffset = 0, glowOuter = 0;
    float ratioC = 0;
};

// Steps 4 to 9 of one material: ratios, effects, and the clamp with the extra padding.
void AccumulatePadding(PaddingState& s, const Ref<Material>& m, float extra, bool isBold)
{
    ShaderUtilities::UpdateShaderRatios(m, isBold);
    const Ref<ScriptRuntime::Array<String>> keywords = m->get_shaderKeywords();
    if (Has(m, ShaderUtilities::kScaleRatioA))
        s.ratioA = Get(m, ShaderUtilities::kScaleRatioA);
    if (Has(m, ShaderUtilities::kFaceDilate))
        s.face = s.ratioA * Get(m, ShaderUtilities::kFaceDilate);
    if (Has(m, ShaderUtilities::kOutlineSoftness))
        s.soft = s.ratioA * Get(m, ShaderUtilities::kOutlineSoftness);
    if (Has(m, ShaderUtilities::kOutlineWidth))
        s.width = s.ratioA * Get(m, ShaderUtilities::kOutlineWidth);
    if (Has(m, ShaderUtilities::kGlowOffset) && HasKeyword(keywords, TextProtocol::kGlowKeyword))
    {
        if (Has(m, ShaderUtilities::kScaleRatioB))
            s.ratioB = Get(m, ShaderUtilities::kScaleRatioB);
        s.glowOffset = s.ratioB * Get(m, ShaderUtilities::kGlowOffset);
        s.glowOuter = s.ratioB * Get(m, ShaderUtilities::kGlowOuter);
    }
    const float uniform = std::max(s.face + s.soft + s.width, s.face + s.glowOffset + s.glowOuter);
    if (Has(m, ShaderUtilities::kUnderlaySoftness) && HasKeyword(keywords, TextProtocol::kUnderlayKeyword))
    {
        if (Has(m, ShaderUtilities::kScaleRatioC))
            s.ratioC = Get(m, ShaderUtilities::kScaleRatioC);
        const float ox = s.ratioC * Get(m, ShaderUtilities::kUnderlayOffsetX);
        const float oy = s.ratioC * Get(m, ShaderUtilities::kUnderlayOffsetY);
        const float u = s.face + s.ratioC * Get(m, ShaderUtilities::kUnderlayDilate) +
                        s.ratioC * Get(m, ShaderUtilities::kUnderlaySoftness);
        s.p[0] = std::max(s.p[0], u - ox);
        s.p[1] = std::max(s.p[1], u - oy);
        s.p[2] = std::max(s.p[2], u + ox);
        s.p[3] = std::max(s.p[3], u + oy);
    }
    for (float& side : s.p)
        side = std::min(std::max(side, uniform) + extra, 1.0f);
}

float Finish(const PaddingState& s, float spread)
{
    return std::max(std::max(s.p[0], s.p[1]), std::max(s.p[2], s.p[3])) * spread + 0.25f;
}

float RefuseSpread(const Ref<Material>& m)
{
    KitLogWarning(FormatKitText(TextProtocol::Log::kPaddingNonFiniteSpread, {m->get_name().ToUTF8()}), m.Get());
    return 0.0f;
}
}

int32_t ShaderUtilities::ID(int32_t slot) { return slot >= 0 && slot < kSlotCount ? Table().ids[size_t(slot)] : 0; }
bool ShaderUtilities::IsInitialized() { return Table().initialized; }
String ShaderUtilities::glowKeyword() { return String(TextProtocol::kGlowKeyword); }
String ShaderUtilities::underlayKeyword() { return String(TextProtocol::kUnderlayKeyword); }
String ShaderUtilities::ratiosOffKeyword() { return String(TextProtocol::kRatiosOffKeyword); }
String ShaderUtilities::maskKeyword(int32_t which)
{
    return String(which == 1 ? TextProtocol::kMaskKeyword1 : which == 2 ? TextProtocol::kMaskKeyword2 : TextProtocol::kMaskKeyword3);
}
String ShaderUtilities::shaderDepthProperty() { return String(TextProtocol::kDepthTestProperty); }
String ShaderUtilities::cullModeProperty() { return String(TextProtocol::kCullModeProperty); }

void ShaderUtilities::GetShaderPropertyIDs()
{
    ShaderTable& table = Table();
    if (table.initialized)
        return;
    table.initialized = true;
    for (size_t slot = 0; slot < table.ids.size(); ++slot)
        table.ids[slot] = ReravUveruv::Shader::PropertyToID(String(TextProtocol::kPropertyNames[slot]));
}

void ShaderUtilities::UpdateShaderRatios(const Ref<Material>& m, bool isBold)
{
    if (!m)
        return;
    const bool off = HasKeyword(m->get_shaderKeywords(), TextProtocol::kRatiosOffKeyword);
    const float gs = Get(m, kGradientScale);
    if (!UsableSpread(gs))
        return; // the ratios would not be finite; the material keeps its last ones
    const float clamp = RatioClamp();
    const float weight = Get(m, isBold ? kWeightBold : kWeightNormal);
    const float dilation = Get(m, kFaceDilate) + weight * 2.0f / gs;
    const float ratioA = off ? 1.0f
                             : (gs - clamp) / (gs * std::max(1.0f, dilation + Get(m, kOutlineWidth) + Get(m, kOutlineSoftness)));
    m->SetFloat(ID(kScaleRatioA), ratioA);
    const float range = std::max(0.0f, (gs - clamp) - dilation * (gs - clamp));
    if (Has(m, kGlowOffset))
    {
        const float t = std::max(1.0f, Get(m, kGlowOffset) + Get(m, kGlowOuter));
        m->SetFloat(ID(kScaleRatioB), off ? 1.0f : range / (gs * t));
    }
    if (Has(m, kUnderlayOffsetX))
    {
        const float t = std::max(1.0f, std::max(std::fabs(Get(m, kUnderlayOffsetX)), std::fabs(Get(m, kUnderlayOffsetY))) +
                                           Get(m, kUnderlayDilate) + Get(m, kUnderlaySoftness));
        m->SetFloat(ID(kScaleRatioC), off ? 1.0f : range / (gs * t));
    }
}

float ShaderUtilities::GetPadding(const Ref<Material>& m, bool enableExtraPadding, bool isBold)
{
    GetShaderPropertyIDs();
    if (!m)
        return 0.0f;
    const float extra = enableExtraPadding ? 4.0f : 0.0f;
    if (!Has(m, kGradientScale))
        return extra;
    const float spread = Get(m, kGradientScale);
    if (!UsableSpread(spread))
        return RefuseSpread(m);
    PaddingState state;
    AccumulatePadding(state, m, extra, isBold);
    return Finish(state, spread);
}

float ShaderUtilities::GetPadding(const std::vector<Ref<Material>>* materials, bool enableExtraPadding, bool isBold)
{
    GetShaderPropertyIDs();
    if (!materials || materials->empty() || !materials->front())
        return 0.0f;
    const Ref<Material>& first = materials->front();
    const float extra = enableExtraPadding ? 4.0f : 0.0f;
    if (!Has(first, kGradientScale))
        return extra;
    const float spread = Get(first, kGradientScale);
    if (!UsableSpread(spread))
        return RefuseSpread(first);
    PaddingState state;
    for (const Ref<Material>& m : *materials)
        if (m)
            AccumulatePadding(state, m, extra, isBold);
    return Finish(state, spread);
}

bool ShaderUtilities::IsMaskingEnabled(const Ref<Material>& m)
{
    if (!m || !Has(m, kMaskCoord))
        return false;
    const Ref<ScriptRuntime::Array<String>> keywords = m->get_shaderKeywords();
    return HasKeyword(keywords, TextProtocol::kMaskKeyword1) || HasKeyword(keywords, TextProtocol::kMaskKeyword2) ||
           HasKeyword(keywords, TextProtocol::kMaskKeyword3);
}
}
