#include "tools/serialized-file-writer/FontAssetWriter.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
std::vector<Object*> s_Objects;
}

bool AddBuiltinFontAsset(SerializedFileWriter& writer, const std::string& fontFile)
{
    std::ifstream in(fontFile, std::ios::binary);
    if (!in)
    {
        ErrorString("The built-in font file '" + fontFile + "' cannot be read.");
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Texture2D* texture = ProduceObject<Texture2D>();
    TextRenderingPrivate::Font* font = ProduceObject<TextRenderingPrivate::Font>();
    if (texture == nullptr || font == nullptr)
    {
        ErrorString("The font classes cannot be produced.");
        return false;
    }
    texture->Reset();
    texture->SetName("Arial.ttf");
    texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, 1);
    font->Reset();
    font->SetName("Arial");
    font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    font->SetFontSize(16);
    font->GetFontNames() = {"Arial"};
    font->GetFontData() = std::move(bytes);
    font->SetTexture(PPtr<Texture>(texture));
    writer.AddObject(*texture, kBuiltinFontTextureFileID);
    writer.AddObject(*font, kBuiltinFontFileID);
    s_Objects.push_back(font);
    s_Objects.push_back(texture);
    return true;
}

void DestroyBuiltinFontObjects()
{
    for (Object* object : s_Objects)
        DestroySingleObject(object);
    s_Objects.clear();
}
