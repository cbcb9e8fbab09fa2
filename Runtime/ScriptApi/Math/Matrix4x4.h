#pragma once
// Matrix4x4: the scripts' matrix, 16 floats column-major (element (row r, column c) at r + 4c).

#include "Runtime/ScriptApi/Math/Quaternion.h"

namespace ReravUveruv
{
struct Matrix4x4
{
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    Matrix4x4();
    static Matrix4x4 identity();
    static Matrix4x4 zero() { return Matrix4x4(); }

    // Element index for 0 ... 15; other indices raise IndexOutOfRangeException (get gives 0).
    float operator[](int index) const;
    void Set(int index, float value);
    // Through the one-index form with index row + 4 * column: only the combined index is checked.
    float Get(int row, int column) const { return (*this)[row + column * 4]; }
    void Set(int row, int column, float value) { Set(row + column * 4, value); }

    // Column i for i in 0 ... 3; other indices raise IndexOutOfRangeException and give the zero vector
    // (the 16 floats are never read outside).
    Vector4 GetColumn(int i) const;
    // Elements i, i + 4, i + 8, i + 12 through the checked indexer.
    void SetRow(int i, const Vector4& v);

    Vector3 MultiplyPoint3x4(const Vector3& p) const;

    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // A singular matrix gives the zero matrix.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    Matrix4x4 inverse() const { return Inverse(*this); }

    const float* Data() const { return &m00; }
    float* Data() { return &m00; }

    int GetHashCode() const;
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};
static_assert(sizeof(Matrix4x4) == 64, "Matrix4x4 is 16 floats");

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
}
