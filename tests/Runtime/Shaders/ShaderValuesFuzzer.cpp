// Feeds arbitrary bytes to the readers of outside shader data: the property sheet's flat form
// (SerializeFromExternal, then every reader of the view), property names and keyword lists.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void FuzzFlatForm(const uint8_t* data, size_t size)
{
    // The command stream hands the reader 4-byte aligned memory.
    std::vector<uint32_t> words((size + 3) / 4);
    if (size)
        std::memcpy(words.data(), data, size);
    ShaderPropertySheet view(kMemShader);
    if (!view.SerializeFromExternal(reinterpret_cast<uint8_t*>(words.data()), size))
        return;

    std::vector<uint8_t> out(view.GetSerializeSize());
    view.SerializeTo(out.data());
    view.ComputeHash();
    ShaderPropertySheet copy(kMemShader, view);

    Vistrel::shaderprops::PropertyLocation location;
    const int count = view.GetPropertyCount();
    for (int i = 0; i < count && i < 64; ++i)
    {
        const Vistrel::FastPropertyName name = view.GetNames()[i];
        view.GetFloatValueInsRGBSpace(i);
        view.GetVectorValueInsRGBSpace(i);
        Vistrel::shaderprops::GetFloat(&view, &copy, name, location);
        Vistrel::shaderprops::GetVector(&view, &copy, name, location);
        Vistrel::shaderprops::GetMatrix(&view, &copy, name, location);
        Vistrel::shaderprops::GetComputeBuffer(&view, &copy, name, location);
        Vistrel::shaderprops::GetTexEnv(&view, &copy, name, TextureDimension(i % 7 - 1), location);
        if (const ShaderPropertySheet::TextureProperty* record =
                view.GetTexturePropertyAt(view.FindPropertyOffset(name, ShaderPropertySheet::kTexture)))
        {
            view.GetTextureScaleAndOffsetValue(record->scaleOffsetValue);
            view.GetTextureScaleAndOffsetValue(record->texelSizeValue);
        }
    }
    // Writers over the view: found properties write in place, new ones make it grow.
    for (int i = 0; i < count && i < 8; ++i)
    {
        const Vistrel::FastPropertyName name = view.GetNames()[i];
        view.SetFloat(name, 0.5f, true);
        view.SetVector(name, Vector4f(1, 2, 3, 4), false);
        view.SetTextureScaleAndOffsetIndexed(name, i & 3, 2.0f);
        view.SetTexture(name, nullptr);
    }
    std::vector<uint8_t> again(view.GetSerializeSize());
    view.SerializeTo(again.data());
}

void FuzzTexts(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at <= text.size())
    {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(at, end - at);
        Vistrel::FastPropertyName name(piece.c_str());
        name.GetName();
        Vistrel::FastPropertyName byHash;
        byHash.InitBy28BitHash(Vistrel::GenerateFastPropertyName28BitHash(piece.c_str()));

        ShaderKeywordSet set;
        keywords::StringToKeywordSet(piece, set);
        std::string joined;
        keywords::KeywordSetToString(set, joined);
        at = end + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int s_Runs = 0;
    if (s_Runs == 0)
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        InitializeRepeatingLogMessages();
    }
    if (s_Runs++ % 64 == 0) // keeps the by-hash walk over the registry short
    {
        Vistrel::CommonPropertyNames::ResetForTests(true);
        keywords::ResetForTests();
        ClearRepeatingLogMessageState();
    }
    if (size == 0)
        return 0;
    if (data[0] & 1)
        FuzzFlatForm(data + 1, size - 1);
    else
        FuzzTexts(data + 1, size - 1);
    return 0;
}
