#include "Platform/PhysX/PxVehicle.h"

#include <cmath>

namespace physx
{
PxVehicleNoDrive* PxVehicleNoDrive::allocate(PxU32 wheels)
{
    PxVehicleNoDrive* vehicle = new PxVehicleNoDrive();
    vehicle->mWheelsSimData = PxVehicleWheelsSimData(wheels);
    return vehicle;
}

void PxVehicleNoDrive::setup(PxPhysics*, PxRigidDynamic* actor, const PxVehicleWheelsSimData& data)
{
    m_Actor = actor;
    mWheelsSimData = data;
}

PxBatchQuery* PxCreateBatchQuery(PxScene&, PxU32 raycastCapacity, PxBatchQueryPreFilterShader preFilter)
{
    if (raycastCapacity == 0)
        return nullptr;
    PxBatchQuery* query = new PxBatchQuery();
    query->m_Capacity = raycastCapacity;
    query->m_PreFilter = preFilter;
    return query;
}

PxVehicleDrivableSurfaceToTireFrictionPairs* PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(PxU32 tires,
                                                                                                   PxU32 surfaces)
{
    auto* pairs = new PxVehicleDrivableSurfaceToTireFrictionPairs();
    pairs->m_Tires = tires;
    pairs->m_Surfaces = surfaces;
    return pairs;
}

void PxVehicleSuspensionRaycasts(PxBatchQuery*, PxU32 count, PxVehicleNoDrive* const* vehicles,
                                 PxVehicleWheelQueryResult* results)
{
    for (PxU32 v = 0; v < count; ++v)
        results[v].wheels.assign(vehicles[v]->mWheelsSimData.getNbWheels(), PxWheelQueryResult());
}

void PxVehicleUpdates(float, const PxVec3&, const PxVehicleDrivableSurfaceToTireFrictionPairs&, PxU32,
                      PxVehicleNoDrive* const*, PxVehicleWheelQueryResult*)
{
}

bool PxVehicleComputeSprungMasses(PxU32 count, const PxVec3* offsets, const PxVec3& centreOfMass, float totalMass,
                                  PxU32 upAxis, float* masses)
{
    if (count == 0 || upAxis > 2)
        return false;
    // The most even masses m with sum m = M and sum m * d = 0 along both horizontal axes: the even
    // share plus its correction in the span of the independent constraint rows.
    const int a = int(upAxis + 1) % 3, b = int(upAxis + 2) % 3;
    auto axis = [](const PxVec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    std::vector<std::vector<double>> rows(3, std::vector<double>(count));
    std::vector<double> rhs = {totalMass, 0, 0};
    for (PxU32 i = 0; i < count; ++i)
    {
        rows[0][i] = 1;
        rows[1][i] = double(axis(offsets[i], a)) - axis(centreOfMass, a);
        rows[2][i] = double(axis(offsets[i], b)) - axis(centreOfMass, b);
    }
    std::vector<std::vector<double>> basis;
    std::vector<double> targets;
    for (int r = 0; r < 3; ++r)
    {
        std::vector<double> row = rows[r];
        double target = rhs[r];
        for (size_t k = 0; k < basis.size(); ++k)
        {
            double dot = 0;
            for (PxU32 i = 0; i < count; ++i)
                dot += row[i] * basis[k][i];
            for (PxU32 i = 0; i < count; ++i)
                row[i] -= dot * basis[k][i];
            target -= dot * targets[k];
        }
        double norm = 0;
        for (double v : row)
            norm += v * v;
        norm = std::sqrt(norm);
        if (norm < 1e-9)
            continue;
        for (double& v : row)
            v /= norm;
        basis.push_back(row);
        targets.push_back(target / norm);
    }
    std::vector<double> m(count, double(totalMass) / count);
    for (size_t k = 0; k < basis.size(); ++k)
    {
        double dot = 0;
        for (PxU32 i = 0; i < count; ++i)
            dot += basis[k][i] * m[i];
        for (PxU32 i = 0; i < count; ++i)
            m[i] += (targets[k] - dot) * basis[k][i];
    }
    for (PxU32 i = 0; i < count; ++i)
        masses[i] = float(m[i]);
    return true;
}
} // namespace physx
