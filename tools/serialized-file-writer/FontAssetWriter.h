#pragma once
// The built-in font "Arial.ttf" (class 128, file ID 10102) for our own content and tests: a
// dynamic font of size 16 named "Arial" whose embedded bytes are a free font file read at build
// time, with its one-byte alpha atlas texture "Arial.ttf" (class 28, file ID 10103) and, where the
// material classes are registered, its material "Arial.ttf" (class 21, file ID 10100) over the
// atlas with the font shader the caller writes at file ID 10101.
//
//   SerializedFileWriter writer;
//   AddBuiltinFontAsset(writer, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

#include <cstdint>
#include <string>

class SerializedFileWriter;

const int64_t kBuiltinFontFileID = 10102;
const int64_t kBuiltinFontTextureFileID = 10103;
const int64_t kBuiltinFontMaterialFileID = 10100;
const int64_t kBuiltinFontShaderFileID = 10101;

// False (logged) when the font file cannot be read. The objects are written by the writer and
// destroyed when it is done with them: call DestroyBuiltinFontObjects after writing.
bool AddBuiltinFontAsset(SerializedFileWriter& writer, const std::string& fontFile);
void DestroyBuiltinFontObjects();
