#pragma once
// Matrix4x4f: 16 floats, column-major; element (row r, column c) at index 4c + r. It transforms
// column vectors (p' = M p) and keeps the translation in elements 12, 13 and 14.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

class Matrix3x3f;

// The scale a matrix carries, as ComputeTransformType reports it.
enum
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
};

class alignas(16) Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float data[16]);
    // Upper-left block, zero translation, element 15 = 1.
    explicit Matrix4x4f(const Matrix3x3f& m);
    Matrix4x4f& operator=(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetColumn(int c) const { return Vector4f(Get(0, c), Get(1, c), Get(2, c), Get(3, c)); }
    Vector4f GetRow(int r) const { return Vector4f(Get(r, 0), Get(r, 1), Get(r, 2), Get(r, 3)); }
    void SetColumn(int c, const Vector4f& v);
    void SetRow(int r, const Vector4f& v);

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Columns x, y, z, no translation.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows x, y, z, no translation.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // M = M * S.
    Matrix4x4f& Scale(const Vector3f& s);
    // M = M * T(t).
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * b.
    Matrix4x4f& operator*=(const Matrix4x4f& b);

    // The full determinant, by cofactors in double precision.
    float GetDeterminant() const;

    // fovY in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    // The frustum form; note the order top, then bottom.
    Matrix4x4f& SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    // Inverse of SetTR for a unit q.
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // False when w is zero; p' = (M p).xyz / w otherwise.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;
    Vector4f MultiplyVector4(const Vector4f& v) const;

    static const Matrix4x4f identity;
};

// out = a * b, both affine: the bottom row of out is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);

// Gauss-Jordan with partial pivoting; a zero pivot zeroes out and returns false. in may equal out.
bool InvertMatrix4x4_Full(const float* in, float* out);
// Inverse of an affine matrix; false with out zeroed when det^2 < 1e-25.
bool InvertMatrix4x4_General3D(const float* in, float* out);

// 0 no scale, 1 uniform scale, 2 non-uniform scale (also for a zero column).
int ComputeTransformType(const Matrix4x4f& m, float epsilon = 0.00001f);
float ComputeUniformScale(const Matrix4x4f& m);

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.00001f);

// out[i] = upper 3x3 of m times in[i]. A count below 1 does nothing.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// Strided forms; strides in bytes.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
