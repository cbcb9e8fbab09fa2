#pragma once
// The font-asset generator: a TrueType or OpenType font into the rich text kit's font asset. Each
// glyph is rendered by FreeType at a multiple of the point size as a one-bit image, turned into a
// signed distance field by an exact Euclidean transform and reduced to atlas texels; the cells are
// packed into an Alpha8 atlas on shelves; the kerning pairs FreeType reports are kept. The asset
// file holds the script asset (face record, glyphs through AddGlyphInfo, kerning table), the atlas,
// the kit's shader with a material over the atlas, and the two line-breaking text resources.
// The same input gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace FontAssetGenerator
{
// The objects of the asset file a reference from another file names: the font asset's script,
// which must be loaded before the font asset is read, the font asset, and the two line-breaking
// text resources.
inline constexpr int64_t kFontAssetScriptPathID = 1;
inline constexpr int64_t kFontAssetPathID = 2;
inline constexpr int64_t kLeadingCharactersPathID = 6;
inline constexpr int64_t kFollowingCharactersPathID = 7;

struct Options
{
    std::string fontFile;
    std::string outputFile;
    std::string pgmFile;     // the atlas as a binary grey map, when given
    std::string name;        // the asset's name; the file's base name without extension by default
    std::u16string characters; // printable ASCII by default
    int pointSize = 32;      // texels per em in the atlas
    int padding = 5;         // texels around each glyph
    double spread = 5;       // texels from the edge to the field's ends (the material's field spread)
    int upscale = 8;         // rendering resolution over the atlas's
    int atlasWidth = 512;
};

struct GlyphRecord
{
    int32_t id;
    float x, y, width, height; // atlas texels, y from the top
    float xOffset, yOffset, xAdvance;
};

struct KerningRecord
{
    int32_t left, right;
    float offset;
};

struct FaceRecord
{
    std::string familyName;
    float pointSize, padding, lineHeight, baseline, ascender, descender, centerLine;
    float scriptOffsetA, scriptOffsetB, scriptSizeRatio, underlineOffset, underlineThickness;
};

struct GeneratedFont
{
    FaceRecord face{};
    std::vector<GlyphRecord> glyphs;   // in the order of the character set
    std::vector<KerningRecord> kerning; // by left, then right character
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<uint8_t> atlas;        // rows from the top
};

// The printable ASCII characters, 32 to 126.
std::u16string DefaultCharacters();
// FreeType only; false with the reason when the file is no font FreeType reads or the atlas
// cannot hold a glyph.
bool RasterizeFont(const Options& options, GeneratedFont& font, std::string& error);
std::string AtlasAsPGM(const GeneratedFont& font);
// The line-breaking texts: characters a line does not end after, and characters it does not begin with.
const char* LeadingCharactersText();
const char* FollowingCharactersText();

// Writes the asset file (the engine, the script runtime and the game image must be running).
bool WriteFontAssetFile(const Options& options, const GeneratedFont& font, const std::string& shaderText, std::string& error);
}
