#include "Runtime/ScriptApi/Math/Matrix4x4.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
namespace
{
const char* kBadMatrixIndex = "Invalid matrix index!";
const char* kBadColumnIndex = "Invalid column index!";

InternalCall<void (*)(Vector3&, Quaternion&, Vector3&, Matrix4x4&)> s_MatrixTRS(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Matrix4x4_INTERNAL_CALL_TRS));
InternalCall<void (*)(Matrix4x4&, Matrix4x4&)> s_MatrixInverse(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Matrix4x4_INTERNAL_CALL_Inverse));
} // namespace

Matrix4x4::Matrix4x4()
{
    float* d = Data();
    for (int i = 0; i < 16; ++i)
        d[i] = 0.0f;
}

Matrix4x4 Matrix4x4::identity()
{
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

float Matrix4x4::operator[](int index) const
{
    if (index < 0 || index > 15)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", kBadMatrixIndex);
    }
    return Data()[index];
}

void Matrix4x4::Set(int index, float value)
{
    if (index < 0 || index > 15)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", kBadMatrixIndex);
    }
    Data()[index] = value;
}

Vector4 Matrix4x4::GetColumn(int i) const
{
    if (i < 0 || i > 3)
    {
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "%s", kBadColumnIndex);
    }
    const float* d = Data() + 4 * i;
    return Vector4(d[0], d[1], d[2], d[3]);
}

void Matrix4x4::SetRow(int i, const Vector4& v)
{
    Set(i, v.x);
    Set(i + 4, v.y);
    Set(i + 8, v.z);
    Set(i + 12, v.w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const
{
    return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                   m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Vector3 p = position, s = scale;
    Quaternion q = rotation;
    Matrix4x4 r;
    s_MatrixTRS(p, q, s, r);
    return r;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    Matrix4x4 in = m, r;
    s_MatrixInverse(in, r);
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    const float* x = a.Data();
    const float* y = b.Data();
    float* out = r.Data();
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            out[row + 4 * c] = x[row] * y[4 * c] + x[row + 4] * y[4 * c + 1] + x[row + 8] * y[4 * c + 2] +
                               x[row + 12] * y[4 * c + 3];
    return r;
}

int Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

bool Matrix4x4::Equals(const std::any& other) const
{
    const Matrix4x4* m = std::any_cast<Matrix4x4>(&other);
    if (m == nullptr)
        return false;
    for (int c = 0; c < 4; ++c)
        if (!GetColumn(c).Equals(std::any(m->GetColumn(c))))
            return false;
    return true;
}

std::string Matrix4x4::ToString() const
{
    return Format("%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n",
                  m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}
}
