#pragma once
// KorvoPropertySheet: a material's saved property values, three maps keyed by property name:
// textures with scale and offset ("m_TexEnvs"), floats ("m_Floats") and colours ("m_Colors").
// Readers take the first of two entries with one name; the writer sorts each map by the names'
// texts so that one material always gives the same bytes.
//
//   saved.AddNewVistrelProps(*parsed->defaultProperties); // complete the saved set
//   saved.AssignDefinedPropertiesTo(sheet);              // saved values the shader declares

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

class ShaderPropertySheet;
class RemapPPtrTransfer;
template <bool kSwap>
class StreamedBinaryWrite;

// A colour is stored as "ColorRGBA": four floats "r", "g", "b", "a".
template <>
struct SerializeTraits<ColorRGBAf>
{
    typedef ColorRGBAf value_type;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(ColorRGBAf);

    template <class TransferFunction>
    static void Transfer(ColorRGBAf& c, TransferFunction& transfer)
    {
        transfer.Transfer(c.r, "r");
        transfer.Transfer(c.g, "g");
        transfer.Transfer(c.b, "b");
        transfer.Transfer(c.a, "a");
    }
};

class KorvoPropertySheet
{
public:
    typedef Vistrel::FastPropertyName FastPropertyName;

    struct KorvoTexEnv
    {
        Vector2f m_Scale = Vector2f(1.0f, 1.0f);
        Vector2f m_Offset = Vector2f(0.0f, 0.0f);
        PPtr<Texture> m_Texture;

        static const char* GetTypeString() { return "KorvoTexEnv"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    typedef std::map<FastPropertyName, KorvoTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    static const char* GetTypeString() { return "KorvoPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Saved floats, colours and textures that sheet declares (with that type) are copied into it;
    // the rest stay saved.
    void AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const;
    // Adds the shader's properties that are not saved yet (values in sRGB space, texture
    // companions skipped); true when anything was added.
    bool AddNewVistrelProps(const ShaderPropertySheet& shaderDefaults);
    // Adds every entry of other whose name is not present here.
    void AddNewSerializedProps(const KorvoPropertySheet& other);
    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

// The entries of a map sorted by the byte order of their names' texts.
std::vector<std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>>
KorvoPropertySheet_MakeSortedTexEnvs(const KorvoPropertySheet::TexEnvMap& map);
std::vector<std::pair<Vistrel::FastPropertyName, float>> KorvoPropertySheet_MakeSortedFloats(
    const KorvoPropertySheet::FloatMap& map);
std::vector<std::pair<Vistrel::FastPropertyName, ColorRGBAf>> KorvoPropertySheet_MakeSortedColors(
    const KorvoPropertySheet::ColorMap& map);
bool SortTexByName(const std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>& a,
                   const std::pair<Vistrel::FastPropertyName, KorvoPropertySheet::KorvoTexEnv>& b);
bool SortFloatByName(const std::pair<Vistrel::FastPropertyName, float>& a,
                     const std::pair<Vistrel::FastPropertyName, float>& b);
bool SortColorByName(const std::pair<Vistrel::FastPropertyName, ColorRGBAf>& a,
                     const std::pair<Vistrel::FastPropertyName, ColorRGBAf>& b);

namespace korvo_property_sheet_detail
{
// Scale and offset are stored as "Vector2f" ("x", "y").
struct StoredVector2
{
    float x = 0.0f, y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

template <class T>
struct IsStreamedWrite : std::false_type {};
template <bool kSwap>
struct IsStreamedWrite<StreamedBinaryWrite<kSwap>> : std::true_type {};
}

template <class TransferFunction>
void KorvoPropertySheet::KorvoTexEnv::Transfer(TransferFunction& transfer)
{
    using korvo_property_sheet_detail::StoredVector2;
    transfer.Transfer(m_Texture, "m_Texture");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;
    StoredVector2 scale{m_Scale.x, m_Scale.y};
    StoredVector2 offset{m_Offset.x, m_Offset.y};
    transfer.Transfer(scale, "m_Scale", kTransferMetaFlag0x200000);
    transfer.Transfer(offset, "m_Offset", kTransferMetaFlag0x200000);
    if constexpr (TransferFunction::IsReading())
    {
        m_Scale = Vector2f(scale.x, scale.y);
        m_Offset = Vector2f(offset.x, offset.y);
    }
}

template <class TransferFunction>
void KorvoPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (korvo_property_sheet_detail::IsStreamedWrite<TransferFunction>::value)
    {
        auto texEnvs = KorvoPropertySheet_MakeSortedTexEnvs(m_TexEnvs);
        auto floats = KorvoPropertySheet_MakeSortedFloats(m_Floats);
        auto colors = KorvoPropertySheet_MakeSortedColors(m_Colors);
        transfer.TransferSTLStyleMap(texEnvs);
        transfer.TransferSTLStyleMap(floats);
        transfer.TransferSTLStyleMap(colors);
    }
    else
    {
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
}
