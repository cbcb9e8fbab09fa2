#include "Runtime/Export/InternalCallRegistration.h"

#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

const InternalCallRow kInternalCallRows[] = {
    {"ReravUveruv.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", (const void*)&ReravUveruv::GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes},
    {"ReravUveruv.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", (const void*)&ReravUveruv::GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB},
    {"ReravUveruv.LayerMask::NameToLayer", (const void*)&ReravUveruv::LayerMask_CUSTOM_NameToLayer},
    {"ReravUveruv.Mathf::GammaToLinearSpace", (const void*)&ReravUveruv::Mathf_CUSTOM_GammaToLinearSpace},
    {"ReravUveruv.Mathf::LinearToGammaSpace", (const void*)&ReravUveruv::Mathf_CUSTOM_LinearToGammaSpace},
    {"ReravUveruv.Mathf::NextPowerOfTwo", (const void*)&ReravUveruv::Mathf_CUSTOM_NextPowerOfTwo},
    {"ReravUveruv.Matrix4x4::INTERNAL_CALL_Inverse", (const void*)&ReravUveruv::Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse},
    {"ReravUveruv.Matrix4x4::INTERNAL_CALL_TRS", (const void*)&ReravUveruv::Matrix4x4_CUSTOM_INTERNAL_CALL_TRS},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_AngleAxis", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_FromToRotation", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_LookRotation", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_LookRotation},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_Slerp", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_Slerp},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_Lerp", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_Lerp},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_Inverse", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_Inverse},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad},
    {"ReravUveruv.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", (const void*)&ReravUveruv::Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad},
    {"ReravUveruv.Random::set_seed", (const void*)&ReravUveruv::Random_Set_Custom_PropSeed},
    {"ReravUveruv.Random::Range", (const void*)&ReravUveruv::Random_CUSTOM_Range},
    {"ReravUveruv.Random::RandomRangeInt", (const void*)&ReravUveruv::Random_CUSTOM_RandomRangeInt},
    {"ReravUveruv.Random::get_value", (const void*)&ReravUveruv::Random_Get_Custom_PropValue},
    {"ReravUveruv.Random::INTERNAL_get_onUnitSphere", (const void*)&ReravUveruv::Random_CUSTOM_INTERNAL_get_onUnitSphere},
    {"ReravUveruv.Random::INTERNAL_get_rotation", (const void*)&ReravUveruv::Random_CUSTOM_INTERNAL_get_rotation},
    {"ReravUveruv.TextAsset::get_text", (const void*)&TextAsset_Get_Custom_PropText},
    {"ReravUveruv.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", (const void*)&ReravUveruv::Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2},
};
const int kInternalCallRowCount = int(sizeof(kInternalCallRows) / sizeof(kInternalCallRows[0]));

void RegisterAllStrippedInternalCalls()
{
    for (const InternalCallRow& row : kInternalCallRows)
        scripting_add_internal_call(row.name, row.function);
}

void RegisterAllInternalCalls() { RegisterAllStrippedInternalCalls(); }

std::map<std::string, int> CountInternalCallsByClass()
{
    std::map<std::string, int> counts;
    for (const InternalCallRow& row : kInternalCallRows)
    {
        const std::string name = row.name;
        ++counts[name.substr(0, name.find("::"))];
    }
    return counts;
}
