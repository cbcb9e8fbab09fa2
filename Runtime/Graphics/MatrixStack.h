#pragma once
// A stack of 16 matrices for saving and restoring the script GL matrices. Reset leaves one slot,
// the identity. Push stores the matrix below the new top, so GetMatrix after the matching Pop gives
// it back.

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class MatrixStack
{
public:
    enum
    {
        kStackDepth = 16
    };

    MatrixStack() { Reset(); }
    void Reset();
    // Logs "Matrix stack full depth reached" and keeps everything when full.
    void Push(const Matrix4x4f& matrix);
    // Logs "Matrix stack empty" on a reset stack.
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int32_t m_Depth;
};

extern MatrixStack g_WorldMatrixStack;
extern MatrixStack g_ViewMatrixStack;
extern MatrixStack g_ProjectionMatrixStack;
