#include "Runtime/Math/ColorSpace.h"

static ValidatedColorSpaceQuery s_ValidatedColorSpaceQuery = nullptr;
ColorSpace gCachedActiveColorSpace = kUninitializedColorSpace;

void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query)
{
    s_ValidatedColorSpaceQuery = query;
}

ColorSpace GetActiveColorSpace()
{
    gCachedActiveColorSpace = s_ValidatedColorSpaceQuery ? s_ValidatedColorSpaceQuery() : kUninitializedColorSpace;
    return gCachedActiveColorSpace;
}

ColorSpace GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace;
}
