#pragma once
// ASTCCodec: the ASTC decoding kit behind one small seam. Decoding contexts are made per block
// size (the first under the codec mutex, more on demand while several threads decode the same
// size at once) and live until the program exits. Low-dynamic-range profile, 8-bit RGBA output.

#include <cstddef>
#include <cstdint>

namespace ASTCCodec
{
// Builds the context of one block size once. False when the kit refuses the block size.
bool EnsureInitialized(int blockWidth, int blockHeight);

// Decodes the width x height image held in sourceSize bytes of blocks (row-major, 16 bytes each)
// and writes min(destHeight, height) rows of min(destPitch, width) RGBA pixels into dest at a
// pitch of destPitch pixels. False when the source holds too few blocks (dest untouched) or the
// kit reports an error; both print "ASTCenc: Internal error: File=%s Line=%d".
bool Decompress(const uint8_t* source, size_t sourceSize, int width, int height, int blockWidth, int blockHeight,
                int destPitch, int destHeight, uint8_t* dest);
} // namespace ASTCCodec
