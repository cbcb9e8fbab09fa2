#pragma once
// The player's active colour space, as the player settings validate it.

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// The player settings' validated colour space, or kUninitializedColorSpace while no player settings
// exist. The player settings install their query here when they are created and remove it (null)
// when destroyed.
typedef ColorSpace (*ValidatedColorSpaceQuery)();
void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query);

// Asks the player settings and caches the answer (gCachedActiveColorSpace).
ColorSpace GetActiveColorSpace();
// The value cached by the last GetActiveColorSpace call.
ColorSpace GetCachedActiveColorSpace();
