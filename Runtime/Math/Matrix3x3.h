#pragma once
// Matrix3x3f: 9 floats, column-major; element (row r, column c) at index 3c + r.

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() { SetIdentity(); }
    // The upper-left 3x3 block.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    Vector3f GetColumn(int c) const { return Vector3f(Get(0, c), Get(1, c), Get(2, c)); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The three vectors become the columns.
    Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& s);
    // Column c multiplied by s[c].
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& Transpose();
    // False when singular; the matrix is then all zeros.
    bool Invert();
    bool InvertTranspose();
    // The rotation turning the unit vector 'from' into the unit vector 'to'.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Matrix3x3f& operator*=(const Matrix3x3f& b);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
};

// m = Ry(y) * Rx(x) * Rz(z), angles in radians: z applies first, then x, then y.
void EulerToMatrix(const Vector3f& angles, Matrix3x3f& m);
// False with the identity for a zero view or a view parallel to up; false with m untouched when the
// basis comes out non-orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
