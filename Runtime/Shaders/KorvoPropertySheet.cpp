#include "Runtime/Shaders/KorvoPropertySheet.h"

#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
template <class V>
bool NameLess(const std::pair<Vistrel::FastPropertyName, V>& a, const std::pair<Vistrel::FastPropertyName, V>& b)
{
    return std::strcmp(a.first.GetName(), b.first.GetName()) < 0;
}

template <class Map, class Less>
std::vector<std::pair<Vistrel::FastPropertyName, typename Map::mapped_type>> MakeSorted(const Map& map, Less less)
{
    std::vector<std::pair<Vistrel::FastPropertyName, typename Map::mapped_type>> out(map.begin(), map.end());
    std::stable_sort(out.begin(), out.end(), less);
    return out;
}
}

bool SortTexByName(const std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>& a,
                   const std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>& b)
{
    return NameLess(a, b);
}
bool SortFloatByName(const std::pair<Vistrel::FastPropertyName, float>& a,
                     const std::pair<Vistrel::FastPropertyName, float>& b)
{
    return NameLess(a, b);
}
bool SortColorByName(const std::pair<Vistrel::FastPropertyName, ColorRGBAf>& a,
                     const std::pair<Vistrel::FastPropertyName, ColorRGBAf>& b)
{
    return NameLess(a, b);
}

std::vector<std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>>
KorvoPropertySheet_MakeSortedTexEnvs(const KorvoPropertySheet::TexEnvMap& map)
{
    return MakeSorted(map, SortTexByName);
}
std::vector<std::pair<Vistrel::FastPropertyName, float>> KorvoPropertySheet_MakeSortedFloats(
    const KorvoPropertySheet::FloatMap& map)
{
    return MakeSorted(map, SortFloatByName);
}
std::vector<std::pair<Vistrel::FastPropertyName, ColorRGBAf>> KorvoPropertySheet_MakeSortedColors(
    const KorvoPropertySheet::ColorMap& map)
{
    return MakeSorted(map, SortColorByName);
}

void KorvoPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
        if (sheet.FindPropertyOffset(entry.first, ShaderPropertySheet::kFloat) >= 0)
            sheet.SetFloat(entry.first, entry.second, false);
    for (const auto& entry : m_Colors)
        if (sheet.FindPropertyOffset(entry.first, ShaderPropertySheet::kVector) >= 0)
        {
            const ColorRGBAf& c = entry.second;
            sheet.SetVector(entry.first, Vector4f(c.r, c.g, c.b, c.a), false);
        }
    for (const auto& entry : m_TexEnvs)
        if (sheet.FindPropertyOffset(entry.first, ShaderPropertySheet::kTexture) >= 0)
        {
            Texture* texture = entry.second.m_Texture;
            sheet.SetTextureWithPlacement(entry.first, texture, entry.second.m_Scale, entry.second.m_Offset);
        }
}

bool KorvoPropertySheet::AddNewVistrelProps(const ShaderPropertySheet& defaults)
{
    bool added = false;
    const FastPropertyName* names = defaults.GetNames();
    const int32_t* offsets = defaults.GetOffsets();
    const uint8_t* flags = defaults.GetFlags();
    for (int i = defaults.GetTypeStart(ShaderPropertySheet::kFloat); i < defaults.GetTypeEnd(ShaderPropertySheet::kFloat);
         ++i)
        added |= m_Floats.emplace(names[i], defaults.GetFloatValueInsRGBSpace(i)).second;
    for (int i = defaults.GetTypeStart(ShaderPropertySheet::kVector);
         i < defaults.GetTypeEnd(ShaderPropertySheet::kVector); ++i)
    {
        if (flags[i] & ShaderPropertySheet::kTextureAuxFlag)
            continue;
        const Vector4f v = defaults.GetVectorValueInsRGBSpace(i);
        added |= m_Colors.emplace(names[i], ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (int i = defaults.GetTypeStart(ShaderPropertySheet::kTexture);
         i < defaults.GetTypeEnd(ShaderPropertySheet::kTexture); ++i)
    {
        if (m_TexEnvs.count(names[i]) != 0)
            continue;
        int stOffset = -1;
        if (const ShaderPropertySheet::TextureProperty* texture = defaults.GetTexturePropertyAt(offsets[i]))
            stOffset = texture->scaleOffsetValue;
        const Vector4f st = defaults.GetTextureScaleAndOffsetValue(stOffset);
        KorvoTexEnv env;
        env.m_Scale = Vector2f(st.x, st.y);
        env.m_Offset = Vector2f(st.z, st.w);
        m_TexEnvs.emplace(names[i], env);
        added = true;
    }
    return added;
}

void KorvoPropertySheet::AddNewSerializedProps(const KorvoPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}
