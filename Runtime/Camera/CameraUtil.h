#pragma once
// Matrix helpers of the render loops that drawing code uses directly.

#include "Runtime/Graphics/Transform/TransformType.h"
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;

// The object's world matrix and transform type on the current device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);
// A projection covering the target with (0, 0) at one corner and (1, 1) at the other; the view
// and world matrices become identity.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool, GfxDevice& device);

// Saves the device's world, view and projection matrices; puts them back when destroyed.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
