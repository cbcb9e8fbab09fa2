#pragma once
// The rich text pictures' font: the game's default font as the content build makes it (DejaVu Sans
// through the font-asset generator, here with the ellipsis too), its atlas on the device and a
// material of the kit's baked distance-field shader. Pictures of text draw with it, so their
// letters are letters.

#include "game/text/assets/FontAsset.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "tools/font-asset-generator/FontAssetObjects.h"

#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace GameUITests
{
using ScriptRuntime::Ref;

inline const FontAssetGenerator::GeneratedFont& PictureDejaVu()
{
    static FontAssetGenerator::GeneratedFont s_Font = [] {
        FontAssetGenerator::Options options;
        options.fontFile = KORVO_BUILTIN_FONT_FILE;
        options.characters = FontAssetGenerator::DefaultCharacters() + u"\u2026"; // with the ellipsis
        FontAssetGenerator::GeneratedFont font;
        std::string error;
        EXPECT_TRUE(FontAssetGenerator::RasterizeFont(options, font, error)) << error;
        return font;
    }();
    return s_Font;
}

// The font, or null (with a failure); `keep` receives the native objects the test must keep.
inline Ref<Game::Text::LumitextFont> MakeDefaultTextFont(const std::function<void(Object*)>& keep)
{
    const FontAssetGenerator::GeneratedFont& generated = PictureDejaVu();
    FontAssetGenerator::Options options;
    options.fontFile = KORVO_BUILTIN_FONT_FILE;
    options.characters = FontAssetGenerator::DefaultCharacters() + u"\u2026";
    Ref<Game::Text::LumitextFont> font = FontAssetGenerator::MakeFontAsset(options, "DejaVu", generated);
    if (font == nullptr)
        return nullptr;
    font->OnEnable();

    Texture2D* atlas = ProduceObject<Texture2D>();
    atlas->Reset();
    atlas->InitTexture(generated.atlasWidth, generated.atlasHeight, kTexFormatAlpha8, 0, 1, 1);
    ImageReference image;
    if (!atlas->GetWriteImageReference(&image, 0, 0))
        return nullptr;
    for (int y = 0; y < generated.atlasHeight; ++y)
        std::copy_n(generated.atlas.begin() + ptrdiff_t(generated.atlasHeight - 1 - y) * generated.atlasWidth,
                    generated.atlasWidth, image.GetRowPtr(y));
    atlas->GetSettings().m_WrapMode = kTexWrapClamp;
    atlas->GetSettings().m_FilterMode = kTexFilterBilinear;
    atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
    keep(atlas);

    const std::string source =
        korvotest::ReadFileBytes(korvotest::SourceDir() + "/game/text/shaders/LumitextDistanceField.shader");
    Shader* shader = korvotest::MakeBakedShader("Lumitext/Distance Field", source);
    EXPECT_NE(shader, nullptr) << "the kit's shader bakes and is supported";
    if (shader == nullptr)
        return nullptr;
    keep(shader);
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    keep(material);
    material->SetTexture(Vistrel::FastPropertyName("_MainTex"), atlas);
    material->SetFloat(Vistrel::FastPropertyName("_FieldSpread"), float(options.spread));
    material->SetFloat(Vistrel::FastPropertyName("_AtlasWidth"), float(generated.atlasWidth));
    material->SetFloat(Vistrel::FastPropertyName("_AtlasHeight"), float(generated.atlasHeight));
    material->SetFloat(Vistrel::FastPropertyName("_RegularWeight"), font->normalWeight);
    material->SetFloat(Vistrel::FastPropertyName("_BoldWeight"), font->boldWeight);
    font->atlas = ReravUveruv::CastTo<ReravUveruv::Texture2D>(Scripting::ScriptingWrapperFor(atlas));
    font->material = ReravUveruv::CastTo<ReravUveruv::Material>(Scripting::ScriptingWrapperFor(material));
    return font;
}
} // namespace GameUITests
