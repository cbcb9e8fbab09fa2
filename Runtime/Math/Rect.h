#pragma once
// RectT: an axis-aligned rectangle by its corner (x, y) and its size.

template <typename T>
struct RectT
{
    T x = 0, y = 0, width = 0, height = 0;

    RectT() = default;
    RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }
};

typedef RectT<int> RectInt;
typedef RectT<float> Rectf;
