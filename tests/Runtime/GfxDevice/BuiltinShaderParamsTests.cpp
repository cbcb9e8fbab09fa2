#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

class BuiltinShaderParamNames : public GfxDeviceTestFixture
{
};

TEST_F(BuiltinShaderParamNames, NamesAndSynonymsResolveToTheirTablesOnly)
{
    struct Case
    {
        const char* name;
        int vector, matrix, texEnv, instance; // -1: not in that table
    } cases[] = {
        {"glstate_light2_position", 10, -1, -1, -1},
        {"korvo_LightPosition2", 10, -1, -1, -1},
        {"korvo_BillboardCameraParams", 117, -1, -1, -1},
        {"korvo_World2Shadow0", -1, 5, -1, -1},
        {"_World2Shadow", -1, 5, -1, -1},
        {"korvo_World2Shadow3", -1, 8, -1, -1},
        {"korvo_CameraInvProjection", -1, 16, -1, -1},
        {"_Object2World", -1, -1, -1, 2},
        {"glstate_matrix_invtrans_modelview0", -1, -1, -1, 5},
        {"white", -1, -1, 0, -1},
        {"_PlanarReflectionTex2", -1, -1, 23, -1},
        {"korvo_lightposition2", -1, -1, -1, -1}, // other letter case is an ordinary property
        {"WHITE", -1, -1, -1, -1},
        {"", -1, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int index = -7;
        EXPECT_EQ(IsVectorBuiltinParam(c.name, &index), c.vector >= 0);
        if (c.vector >= 0) {
            EXPECT_EQ(index, c.vector);
        }
        EXPECT_EQ(IsMatrixBuiltinParam(c.name, &index), c.matrix >= 0);
        if (c.matrix >= 0) {
            EXPECT_EQ(index, c.matrix);
        }
        EXPECT_EQ(IsTexEnvBuiltinParam(c.name, &index), c.texEnv >= 0);
        if (c.texEnv >= 0) {
            EXPECT_EQ(index, c.texEnv);
        }
        EXPECT_EQ(IsShaderInstanceMatrixParam(c.name, &index), c.instance >= 0);
        if (c.instance >= 0) {
            EXPECT_EQ(index, c.instance);
        }
    }
    EXPECT_STREQ(GetBuiltinMatrixParamName(5), "_World2Shadow");
    EXPECT_STREQ(GetBuiltinVectorParamName(10), "korvo_LightPosition2");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(0), "white");
    EXPECT_STREQ(GetShaderInstanceMatrixParamName(2), "_Object2World");
    EXPECT_FALSE(IsVectorBuiltinParam(nullptr, nullptr));
    EXPECT_TRUE(IsVectorBuiltinParam("_Time", nullptr));
}

TEST_F(BuiltinShaderParamNames, EveryTableNameMapsBackToItsOwnIndex)
{
    for (int i = 0; i < kBuiltinVectorParamCount; ++i)
    {
        int index = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(GetBuiltinVectorParamName(i), &index));
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
    {
        int index = -1;
        EXPECT_TRUE(IsMatrixBuiltinParam(GetBuiltinMatrixParamName(i), &index));
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < kBuiltinTexEnvParamCount; ++i)
    {
        int index = -1;
        EXPECT_TRUE(IsTexEnvBuiltinParam(GetBuiltinTexEnvParamName(i), &index));
        EXPECT_EQ(index, i);
    }
}

TEST_F(BuiltinShaderParamNames, InstanceMatrixLocationsAreStoredOnlyForInstanceNames)
{
    BuiltinShaderParamIndices indices;
    EXPECT_TRUE(indices.CheckMatrixParam("glstate_matrix_mvp", 3, 4, 4, 1));
    EXPECT_FALSE(indices.CheckMatrixParam("korvo_MatrixV", 9, 4, 4, 1));
    EXPECT_EQ(indices.mat[0].gpuIndex, 3);
    EXPECT_EQ(indices.mat[0].rows, 4);
    EXPECT_EQ(indices.mat[0].arraySize, 1);
    for (int i = 1; i < kShaderInstanceMatrixCount; ++i)
        EXPECT_EQ(indices.mat[i].gpuIndex, -1);

    // Clean-up and a second initialisation rebuild the same lookup.
    CleanupBuiltinShaderParamNames();
    InitializeBuiltinShaderParamNames();
    InitializeBuiltinShaderParamNames();
    int index = -1;
    EXPECT_TRUE(IsMatrixBuiltinParam("korvo_World2Shadow", &index));
    EXPECT_EQ(index, 5);
}
