#pragma once
// The built-in font "Arial.ttf" (class 128, file ID 10102) for our own content and tests: a
// dynamic font of size 16 named "Arial" whose embedded bytes are a free font file read at build
// time, with its one-byte alpha atlas texture "Arial.ttf" (class 28, file ID 10103).
//
//   SerializedFileWriter writer;
//   AddBuiltinFontAsset(writer, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

#include <cstdint>
#include <string>

class SerializedFileWriter;

const int64_t kBuiltinFontFileID = 10102;
const int64_t kBuiltinFontTextureFileID = 10103;

// False (logged) when the font file cannot be read. The objects are written by the writer and
// destroyed when it is done with them: call DestroyBuiltinFontObjects after writing.
bool AddBuiltinFontAsset(SerializedFileWriter& writer, const std::string& fontFile);
void DestroyBuiltinFontObjects();
