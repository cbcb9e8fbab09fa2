#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const Matrix4x4f Matrix4x4f::identity;

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof m_Data);
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    *this = m;
}

Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& m)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

void Matrix4x4f::SetColumn(int c, const Vector4f& v)
{
    for (int r = 0; r < 4; ++r)
        Get(r, c) = v[r];
}

void Matrix4x4f::SetRow(int r, const Vector4f& v)
{
    for (int c = 0; c < 4; ++c)
        Get(r, c) = v[c];
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = x[r];
        Get(r, 1) = y[r];
        Get(r, 2) = z[r];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = x[c];
        Get(1, c) = y[c];
        Get(2, c) = z[c];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y,
                                                       const Vector3f& z)
{
    SetBasis(x, y, z);
    m_Data[12] = pos.x;
    m_Data[13] = pos.y;
    m_Data[14] = pos.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) = Get(r, 3) + (Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z);
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4_NEON(m_Data, b.m_Data, product.m_Data);
    *this = product;
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyMatrices4x4_NEON(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row)
            r[row + 4 * c] = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c);
    for (int row = 0; row < 3; ++row)
        r[row + 12] += a.Get(row, 3);
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    std::memcpy(out.m_Data, r, sizeof r);
}

static double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

float Matrix4x4f::GetDeterminant() const
{
    // Expansion along row 0.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        double minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int cc = 0; cc < 4; ++cc)
                if (cc != c)
                    minor[k++] = m[r][cc];
        double cofactor = Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
        det += ((c & 1) ? -1.0 : 1.0) * m[0][c] * cofactor;
    }
    return (float)det;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const float half = fovY * kDeg2Rad * 0.5f;
    const float cotangent = std::cos(half) / std::sin(half);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    const float deltaZ = zNear - zFar;
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zFar + zNear) / deltaZ;
    m_Data[14] = 2.0f * zNear * zFar / deltaZ;
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (right - left);
    m_Data[5] = 2.0f * zNear / (top - bottom);
    m_Data[8] = (left + right) / (right - left);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = -(2.0f * zNear * zFar) / (zFar - zNear);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    m_Data[12] = pos.x;
    m_Data[13] = pos.y;
    m_Data[14] = pos.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix(q, *this);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= s[c];
    m_Data[12] = pos.x;
    m_Data[13] = pos.y;
    m_Data[14] = pos.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    Translate(-pos);
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const Vector4f p = MultiplyVector4(Vector4f(v, 1.0f));
    if (Abs(p.w) <= 1.0e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    const float inv = 1.0f / p.w;
    out = Vector3f(p.x * inv, p.y * inv, p.z * inv);
    return true;
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    Vector4f r;
    for (int row = 0; row < 4; ++row)
        r[row] = Get(row, 0) * v.x + Get(row, 1) * v.y + Get(row, 2) * v.z + Get(row, 3) * v.w;
    return r;
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Rows of the augmented matrix [M | I]; row swaps move whole rows.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = in[r + 4 * c];
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }

    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (Abs(a[r][col]) > Abs(a[pivot][col]))
                pivot = r;
        if (a[pivot][col] == 0.0f)
        {
            std::memset(out, 0, 16 * sizeof(float));
            return false;
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);

        const float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        for (int r = 0; r < 4; ++r)
        {
            if (r == col)
                continue;
            const float f = a[r][col];
            if (f == 0.0f)
                continue;
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r + 4 * c] = a[r][c + 4];
    return true;
}

bool InvertMatrix4x4_General3D(const float* in, float* out)
{
#define IN(r, c) in[(r) + 4 * (c)]
    // The determinant's positive and negative terms are summed apart to limit cancellation.
    float pos = 0.0f, neg = 0.0f, t;
    t = IN(0, 0) * IN(1, 1) * IN(2, 2);
    (t >= 0.0f ? pos : neg) += t;
    t = IN(1, 0) * IN(2, 1) * IN(0, 2);
    (t >= 0.0f ? pos : neg) += t;
    t = IN(2, 0) * IN(0, 1) * IN(1, 2);
    (t >= 0.0f ? pos : neg) += t;
    t = -IN(2, 0) * IN(1, 1) * IN(0, 2);
    (t >= 0.0f ? pos : neg) += t;
    t = -IN(1, 0) * IN(0, 1) * IN(2, 2);
    (t >= 0.0f ? pos : neg) += t;
    t = -IN(0, 0) * IN(2, 1) * IN(1, 2);
    (t >= 0.0f ? pos : neg) += t;
    const float det = pos + neg;

    if ((double)det * (double)det < 1e-25)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    const float inv = 1.0f / det;
    float r[16];
#define OUT(row, c) r[(row) + 4 * (c)]
    OUT(0, 0) = (IN(1, 1) * IN(2, 2) - IN(2, 1) * IN(1, 2)) * inv;
    OUT(1, 0) = -(IN(1, 0) * IN(2, 2) - IN(2, 0) * IN(1, 2)) * inv;
    OUT(2, 0) = (IN(1, 0) * IN(2, 1) - IN(2, 0) * IN(1, 1)) * inv;
    OUT(0, 1) = -(IN(0, 1) * IN(2, 2) - IN(2, 1) * IN(0, 2)) * inv;
    OUT(1, 1) = (IN(0, 0) * IN(2, 2) - IN(2, 0) * IN(0, 2)) * inv;
    OUT(2, 1) = -(IN(0, 0) * IN(2, 1) - IN(2, 0) * IN(0, 1)) * inv;
    OUT(0, 2) = (IN(0, 1) * IN(1, 2) - IN(1, 1) * IN(0, 2)) * inv;
    OUT(1, 2) = -(IN(0, 0) * IN(1, 2) - IN(1, 0) * IN(0, 2)) * inv;
    OUT(2, 2) = (IN(0, 0) * IN(1, 1) - IN(1, 0) * IN(0, 1)) * inv;
    for (int row = 0; row < 3; ++row)
        OUT(row, 3) = -(OUT(row, 0) * IN(0, 3) + OUT(row, 1) * IN(1, 3) + OUT(row, 2) * IN(2, 3));
    OUT(3, 0) = OUT(3, 1) = OUT(3, 2) = 0.0f;
    OUT(3, 3) = 1.0f;
#undef OUT
#undef IN
    std::memcpy(out, r, sizeof r);
    return true;
}

int ComputeTransformType(const Matrix4x4f& m, float epsilon)
{
    const float s0 = Magnitude(m.GetAxisX());
    const float s1 = Magnitude(m.GetAxisY());
    const float s2 = Magnitude(m.GetAxisZ());
    const float minScale = std::min(s0, std::min(s1, s2));
    const float maxScale = std::max(s0, std::max(s1, s2));
    if ((double)minScale >= 1.0 - (double)epsilon && (double)maxScale <= 1.0 + (double)epsilon)
        return kTransformTypeNoScale;
    if (minScale != 0.0f && maxScale / minScale < 1.0f + epsilon)
        return kTransformTypeUniformScale;
    return kTransformTypeNonUniformScale;
}

float ComputeUniformScale(const Matrix4x4f& m)
{
    return Magnitude(m.GetAxisX());
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!CompareApproximately(a.m_Data[i], b.m_Data[i], epsilon))
            return false;
    return true;
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    const char* src = reinterpret_cast<const char*>(in);
    char* dst = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        std::memcpy(&p, src, sizeof p);
        p = m.MultiplyVector3(p);
        std::memcpy(dst, &p, sizeof p);
    }
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    const char* src = reinterpret_cast<const char*>(in);
    char* dst = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        std::memcpy(&p, src, sizeof p);
        p = m.MultiplyPoint3(p);
        std::memcpy(dst, &p, sizeof p);
    }
}
