#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
// A pivot no longer than this is no pivot (the vector epsilon of the two-component vectors).
const float kPivotEpsilon = 0.00001f;
const uint32_t kMaxQuadIndices = 6 * ParticleSystemRenderer::kMaxParticlesPerDraw;

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f ScaleAxes(const Vector3f& scale, const Vector3f& v) { return Vector3f(scale.x * v.x, scale.y * v.y, scale.z * v.z); }

// The rotation of a 3D-rotated billboard: the Euler matrix of the negated angles.
Matrix3x3f BillboardRotation3D(const ParticleSystemParticles& particles, size_t i)
{
    Matrix3x3f r;
    EulerToMatrix(Vector3f(-particles.rotation[0][i], -particles.rotation[1][i], -particles.rotation[2][i]), r);
    return r;
}

// The rotation of a 2D-rotated billboard with a pivot: columns (cos, -sin, 0), (sin, cos, 0), (0, 0, 1).
Matrix3x3f BillboardRotation2D(float theta)
{
    const float c = std::cos(theta), s = std::sin(theta);
    Matrix3x3f r;
    r.Get(0, 0) = c, r.Get(1, 0) = -s, r.Get(2, 0) = 0.0f;
    r.Get(0, 1) = s, r.Get(1, 1) = c, r.Get(2, 1) = 0.0f;
    r.Get(0, 2) = 0.0f, r.Get(1, 2) = 0.0f, r.Get(2, 2) = 1.0f;
    return r;
}

// The texture cell of sheet frame k.
void SheetCell(const ParticleSystemTempData& t, uint32_t k, float& u0, float& u1, float& vBottom, float& vTop)
{
    const uint32_t column = k % t.numTilesX, row = k / t.numTilesX;
    u0 = float(column) * t.invTilesX;
    u1 = u0 + t.invTilesX;
    vBottom = (1.0f - t.invTilesY) - float(row) * t.invTilesY;
    vTop = vBottom + t.invTilesY;
}
} // namespace

// [SECTION] Render-time values

ParticleSystemParticlesTempData::ParticleSystemParticlesTempData(uint32_t n, bool needsSheetIndex) : count(n)
{
    if (n == 0)
        return;
    const size_t arrays = needsSheetIndex ? 3 : 2;
    uint8_t* block =
        static_cast<uint8_t*>(malloc_internal(size_t(n) * 4 * arrays, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    color = reinterpret_cast<ColorRGBA32*>(block);
    size = reinterpret_cast<float*>(block + size_t(n) * 4);
    sheetIndex = needsSheetIndex ? reinterpret_cast<float*>(block + size_t(n) * 8) : nullptr;
}

ParticleSystemParticlesTempData::~ParticleSystemParticlesTempData()
{
    if (color != nullptr)
        free_alloc_internal(color, kMemTempJobAlloc);
}

// [SECTION] Scheduling

void ParticleSystemGeometryJob::ScheduleJobs(BaseRenderer** renderers, int n, const Camera& camera)
{
    if (n <= 0 || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    const uint32_t cullingMask = camera.GetCullingMask();
    const float farPlaneWidth = camera.CalculateFarPlaneWorldSpaceLength();

    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc), meshInstructions(kMemTempAlloc);
    dynamic_array<ParticleSystemRenderer*> filled(kMemTempAlloc), meshFilled(kMemTempAlloc);
    instructions.reserve(size_t(n) + 1);
    filled.reserve(size_t(n));
    UniqueSmallID fence = 0, meshFence = 0;
    uint64_t vertexBytes = 0, meshVertexBytes = 0, meshIndexBytes = 0;
    uint32_t largestCount = 0;

    for (int r = 0; r < n; ++r)
    {
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(renderers[r]);
        ParticleSystem* system = renderer.GetParticleSystem();
        if (vbo.IsHandleValid(renderer.m_ChunkHandle) && renderer.m_CachedCullingMask == cullingMask &&
            SameMatrix(renderer.m_CachedWorldToClip, worldToClip))
            continue;
        const size_t particleCount = system != nullptr ? system->GetParticleCount() : 0;
        renderer.m_RenderParticleCount = uint32_t(particleCount);
        renderer.m_CachedWorldToClip = worldToClip;
        renderer.m_CachedCullingMask = cullingMask;
        renderer.m_ChunkHandle = DynamicVBOChunkHandle();
        const bool meshMode = renderer.m_Data.m_RenderMode == kParticleRenderMesh;
        if (meshMode)
        {
            renderer.m_MeshData.meshCount = 0;
            const Mesh* first = renderer.m_Data.cachedMeshes[0];
            if (first == nullptr || !ParticleMeshHasVertexData(*first))
                continue;
        }
        // The chunk's byte offsets are 32-bit: a renderer that would pass them draws nothing.
        if (particleCount == 0 ||
            (!meshMode && vertexBytes + uint64_t(particleCount) * ParticleSystemRenderer::kBytesPerParticle >
                              uint64_t(std::numeric_limits<int32_t>::max())))
        {
            renderer.m_RenderParticleCount = 0;
            continue;
        }
        void* block = malloc_internal(sizeof(ParticleSystemGeometryJob), 16, kMemTempJobAlloc,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (block == nullptr)
        {
            renderer.m_RenderParticleCount = 0;
            continue;
        }
        const ParticleSystemNonIncrementalModules modules = system->GetNonIncrementalModules();
        ParticleSystemGeometryJob* job = new (block)
            ParticleSystemGeometryJob(uint32_t(particleCount), modules.uv != nullptr && modules.uv->GetEnabled());
        ParticleSystemParticles& particles = system->GetParticles();
        particles.Retain();
        job->particles = &particles;
        job->modules = modules;
        renderer.PrepareForRender(*system, camera, farPlaneWidth, job->tempData);
        job->rendererData = renderer.m_Data;
        job->meshData.meshCount = 0;

        if (meshMode)
        {
            renderer.PrepareForMeshRender(job->meshData, *system);
            const ParticleSystemTempMeshData& meshData = job->meshData;
            const uint32_t stride = meshData.vertexStride;
            const uint64_t at = stride != 0 ? (meshVertexBytes + stride - 1) / stride * stride : meshVertexBytes;
            const uint32_t V = meshData.batches.TotalVertices(), I = meshData.batches.TotalIndices();
            if (at + uint64_t(stride) * V > uint64_t(std::numeric_limits<int32_t>::max()) ||
                meshIndexBytes + 2ull * I > uint64_t(std::numeric_limits<int32_t>::max()))
            {
                // A job given no memory only cleans up: the references it holds go.
                job->geometry = {};
                RenderJob(&job->geometry);
                renderer.m_RenderParticleCount = 0;
                continue;
            }
            if (meshFence == 0)
                meshFence = device.CreateGeometryJobFence();
            GeometryJobInstruction instruction = {};
            instruction.fence = meshFence;
            instruction.data = &job->geometry;
            instruction.vertexStride = stride;
            instruction.vertexCount = V;
            instruction.indexCount = I;
            meshInstructions.push_back(instruction);
            meshFilled.push_back(&renderer);
            renderer.m_VertexByteOffset = uint32_t(at);
            renderer.m_IndexByteOffset = uint32_t(meshIndexBytes);
            renderer.m_DrawMatrix = job->tempData.drawMatrix;
            renderer.m_MeshData = meshData;
            for (ParticleMeshData& mesh : renderer.m_MeshData.meshes)
                mesh.sharedData = nullptr; // the job's references, released when it ends
            job->tempData.moveWithTransform = system->GetReadOnlyState().moveWithTransform;
            job->writtenBatches = &renderer.m_MeshData.batches;
            meshVertexBytes = at + uint64_t(stride) * V;
            meshIndexBytes += 2ull * I;
            continue;
        }

        if (fence == 0)
            fence = device.CreateGeometryJobFence();
        GeometryJobInstruction instruction = {};
        instruction.fence = fence;
        instruction.data = &job->geometry;
        instruction.vertexStride = ParticleSystemRenderer::kVertexStride;
        instruction.vertexCount = uint32_t(4 * particleCount);
        instruction.indexCount = 0;
        instructions.push_back(instruction);
        filled.push_back(&renderer);
        renderer.m_VertexByteOffset = uint32_t(vertexBytes);
        renderer.m_IndexByteOffset = 0;
        renderer.m_DrawMatrix = job->tempData.drawMatrix;
        vertexBytes += uint64_t(particleCount) * ParticleSystemRenderer::kBytesPerParticle;
        largestCount = std::max(largestCount, uint32_t(particleCount));
    }

    if (!meshInstructions.empty())
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobsInternal(&RenderJob, meshInstructions.data(),
                                                      unsigned(meshInstructions.size()), kPrimitiveTriangles, &chunk);
        for (ParticleSystemRenderer* renderer : meshFilled)
            renderer->m_ChunkHandle = chunk;
        device.PutGeometryJobFence(meshFence);
    }
    if (instructions.empty())
    {
        if (!meshInstructions.empty())
            ParticleSystem::OnGeometryJobsScheduled(device.InsertCPUFence());
        return;
    }
    if (!nativeQuads)
    {
        // The shared quad index list, written by a job of its own.
        void* block = malloc_internal(sizeof(ParticleSystemGeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
        ParticleSystemGeometryJob* job = new (block) ParticleSystemGeometryJob();
        GeometryJobInstruction instruction = {};
        instruction.fence = fence;
        instruction.data = &job->geometry;
        instruction.vertexStride = 1;
        instruction.vertexCount = 0;
        instruction.indexCount = 6 * std::min(largestCount, uint32_t(ParticleSystemRenderer::kMaxParticlesPerDraw));
        instructions.push_back(instruction);
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&RenderJob, instructions.data(), unsigned(instructions.size()),
                                                  nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles, &chunk);
    for (ParticleSystemRenderer* renderer : filled)
        renderer->m_ChunkHandle = chunk;
    device.PutGeometryJobFence(fence);
    ParticleSystem::OnGeometryJobsScheduled(device.InsertCPUFence());
}

// [SECTION] The job

void ParticleSystemGeometryJob::WriteQuadIndices(uint16_t* indices, uint32_t count)
{
    const uint32_t quads = std::min(count, kMaxQuadIndices) / 6;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(4 * q);
        uint16_t* out = indices + 6 * q;
        out[0] = base;
        out[1] = uint16_t(base + 1);
        out[2] = uint16_t(base + 2);
        out[3] = base;
        out[4] = uint16_t(base + 2);
        out[5] = uint16_t(base + 3);
    }
}

void ParticleSystemGeometryJob::RenderJob(GeometryJobData* data)
{
    ParticleSystemGeometryJob* job = reinterpret_cast<ParticleSystemGeometryJob*>(data);
    if (job->particles == nullptr && job->geometry.indexData != nullptr)
        WriteQuadIndices(static_cast<uint16_t*>(job->geometry.indexData), job->geometry.indexCount);
    else if (job->geometry.vertexData != nullptr && job->particles != nullptr)
    {
        ParticleSystemRenderer::PrepareForRenderThreaded(job->modules, job->particleTempData, *job->particles,
                                                         job->tempData, job->rendererData);
        // The chunk holds the vertices of the count the scheduler saw; a store that grew since is cut.
        if (job->meshData.meshCount != 0)
        {
            ParticleMeshBatches written;
            WriteMeshParticles(job->tempData, job->meshData, job->rendererData, *job->particles,
                               job->particleTempData, job->geometry.vertexData, job->geometry.vertexCount,
                               static_cast<uint16_t*>(job->geometry.indexData), job->geometry.indexCount, written);
            if (job->writtenBatches != nullptr)
                *job->writtenBatches = written;
        }
        else
            DrawParticles(job->tempData, job->rendererData, *job->particles, job->particleTempData,
                          static_cast<ParticleSystemVertex*>(job->geometry.vertexData));
    }
    if (job->particles != nullptr)
    {
        for (int i = 0; i < job->meshData.meshCount; ++i)
            if (job->meshData.meshes[i].sharedData != nullptr)
                job->meshData.meshes[i].sharedData->Release(kMemVertexData);
        if (job->particles->Release())
        {
            // The system went while this job ran: its store and render-time modules are this job's to free.
            ParticleSystem::FreeOrphanedStore(job->particles, job->modules);
        }
    }
    job->~ParticleSystemGeometryJob();
    free_alloc_internal(job, kMemTempJobAlloc);
}

// [SECTION] Billboard vertices

void ParticleSystemGeometryJob::DrawParticles(const ParticleSystemTempData& t, const ParticleSystemRendererData& data,
                                              const ParticleSystemParticles& particles,
                                              const ParticleSystemParticlesTempData& temp,
                                              ParticleSystemVertex* vertices)
{
    const int mode = data.m_RenderMode;
    if (mode > kParticleRenderVertical || vertices == nullptr)
        return;
    // The job's arrays were sized for the count the scheduler saw.
    const size_t n = std::min<size_t>(particles.array_size(), temp.count);
    const Vector3f D(t.particleScale.x, t.particleScale.z, t.particleScale.y);
    const Matrix4x4f& A = mode != kParticleRenderBillboard        ? t.cameraToWorld
                          : data.m_RenderAlignment == kParticleAlignWorld ? Matrix4x4f::identity
                          : data.m_RenderAlignment == kParticleAlignLocal ? t.transformRotation
                                                                          : t.cameraToWorld;
    const bool hasPivot = SqrMagnitude(data.m_Pivot) > kPivotEpsilon;
    const bool rotation3D = particles.uses3DRotation;
    const bool sheet = t.HasSheetFrames() && temp.sheetIndex != nullptr;
    const Matrix4x4f& L = t.localToCamera;
    Matrix3x3f shared3D;
    if (t.sameRotation && rotation3D && n > 0)
        shared3D = BillboardRotation3D(particles, 0);

    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& p = particles.position[i];
        const Vector3f W = t.drawMatrix.MultiplyPoint3(p);
        const float z = L.Get(2, 0) * p.x + L.Get(2, 1) * p.y + L.Get(2, 2) * p.z + L.Get(2, 3);
        const float size = temp.size[i];
        const float minLimit = z * t.minSizePerDepth + t.minSizeConstant;
        const float maxLimit = z * t.maxSizePerDepth + t.maxSizeConstant;
        float h = minLimit < 0.0f ? 0.0f : 0.5f * std::max(size, minLimit);
        if (maxLimit >= 0.0f)
            h = std::min(h, 0.5f * maxLimit);
        const float theta = particles.rotation[2][i];

        Vector3f corner[4];
        Vector3f position[4];
        Vector3f dir0, dir1;
        if (mode == kParticleRenderStretched)
        {
            Vector3f P = t.worldToCamera.MultiplyPoint3(W);
            const Vector3f v = Vector3f(L.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i])) -
                               data.m_CameraVelocityScale * t.cameraVelocity;
            const float speed2 = SqrMagnitude(v);
            float k = data.m_VelocityScale;
            if (speed2 > Vector3f::epsilon)
            {
                const float speed = std::sqrt(speed2);
                k = data.m_VelocityScale + data.m_LengthScale * size / speed;
                if (hasPivot)
                    P += size * data.m_Pivot.y * (v / speed);
            }
            Vector3f T = P - k * v;
            float dx = P.z * T.y - P.y * T.z, dy = P.x * T.z - P.z * T.x;
            const float dl = std::sqrt(dx * dx + dy * dy);
            if (dl > 0.0f)
                dx /= dl, dy /= dl;
            else
                dx = dy = 0.0f;
            const Vector3f w = ScaleAxes(D, A.MultiplyVector3(Vector3f(h * dx, h * dy, 0.0f)));
            Vector3f head = W;
            if (hasPivot)
            {
                const Vector3f shift = size * data.m_Pivot.x * Vector3f(h * dx, h * dy, 0.0f);
                P += shift;
                T += shift;
                head = t.cameraToWorld.MultiplyPoint3(P);
            }
            const Vector3f tail = t.cameraToWorld.MultiplyPoint3(T);
            position[0] = head + w;
            position[1] = tail + w;
            position[2] = tail - w;
            position[3] = head - w;
            dir0 = dir1 = NormalizeOrZero(w);
        }
        else
        {
            if (mode == kParticleRenderBillboard)
            {
                if (hasPivot)
                {
                    const Matrix3x3f R = rotation3D ? (t.sameRotation ? shared3D : BillboardRotation3D(particles, i))
                                                    : BillboardRotation2D(theta);
                    const Vector3f s = size * data.m_Pivot;
                    corner[0] = R.MultiplyVector3(Vector3f(s.x - h, s.y + h, s.z));
                    corner[1] = R.MultiplyVector3(Vector3f(s.x + h, s.y + h, s.z));
                    corner[2] = R.MultiplyVector3(Vector3f(s.x + h, s.y - h, s.z));
                    corner[3] = R.MultiplyVector3(Vector3f(s.x - h, s.y - h, s.z));
                }
                else if (rotation3D)
                {
                    const Matrix3x3f R = t.sameRotation ? shared3D : BillboardRotation3D(particles, i);
                    corner[0] = R.MultiplyVector3(Vector3f(-h, h, 0.0f));
                    corner[1] = R.MultiplyVector3(Vector3f(h, h, 0.0f));
                    corner[2] = R.MultiplyVector3(Vector3f(h, -h, 0.0f));
                    corner[3] = R.MultiplyVector3(Vector3f(-h, -h, 0.0f));
                }
                else
                {
                    const float a = h * std::sin(theta), b = h * std::cos(theta);
                    corner[0] = Vector3f(a - b, a + b, 0.0f);
                    corner[1] = Vector3f(a + b, b - a, 0.0f);
                    corner[2] = -corner[0];
                    corner[3] = -corner[1];
                }
            }
            else
            {
                const float phi = theta + 0.785398f;
                const float c = h * std::cos(phi), s = h * std::sin(phi);
                corner[0] = c * t.axisX + s * t.axisY;
                corner[1] = c * t.axisY - s * t.axisX;
                corner[2] = -corner[0];
                corner[3] = -corner[1];
                if (hasPivot)
                {
                    // The pivot moves the quad along its own axes and into the view, unrotated.
                    const Vector3f shift = size * (data.m_Pivot.x * t.axisX + data.m_Pivot.y * t.axisY +
                                                   data.m_Pivot.z * Vector3f(0.0f, 0.0f, -1.0f));
                    for (Vector3f& k : corner)
                        k += shift;
                }
            }
            for (int k = 0; k < 4; ++k)
                position[k] = W + ScaleAxes(D, A.MultiplyVector3(corner[k]));
            dir0 = NormalizeOrZero(position[0] - W);
            dir1 = NormalizeOrZero(position[1] - W);
        }

        const Vector3f normal[4] = {t.normalCornerWeight * dir0 + t.normalBendOffset,
                                    t.normalCornerWeight * dir1 + t.normalBendOffset,
                                    t.normalBendOffset - t.normalCornerWeight * dir0,
                                    t.normalBendOffset - t.normalCornerWeight * dir1};
        float u[4] = {0.0f, 1.0f, 1.0f, 0.0f}, v[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        float nu[4] = {0.0f, 1.0f, 1.0f, 0.0f}, nv[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        float blend = 0.0f;
        if (sheet)
        {
            const float f = t.SheetFrames(temp.sheetIndex[i]);
            const uint32_t frame = uint32_t(f);
            float u0, u1, vb, vt;
            SheetCell(t, frame, u0, u1, vb, vt);
            u[0] = u0, u[1] = u1, u[2] = u1, u[3] = u0;
            v[0] = vt, v[1] = vt, v[2] = vb, v[3] = vb;
            SheetCell(t, frame + 1, u0, u1, vb, vt);
            nu[0] = u0, nu[1] = u1, nu[2] = u1, nu[3] = u0;
            nv[0] = vt, nv[1] = vt, nv[2] = vb, nv[3] = vb;
            blend = f - float(frame);
        }
        ParticleSystemVertex* out = vertices + 4 * i;
        for (int k = 0; k < 4; ++k)
        {
            out[k].position = position[k];
            out[k].normal = normal[k];
            out[k].color = temp.color[i];
            out[k].u = u[k];
            out[k].v = v[k];
            out[k].tangent[0] = nu[k];
            out[k].tangent[1] = nv[k];
            out[k].tangent[2] = blend;
            out[k].tangent[3] = 0.0f;
        }
    }
}
