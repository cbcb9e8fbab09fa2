// Lens flares, 64 flares of 8 elements: the manager's visibility jobs (10 flares each) and then its
// geometry jobs (64 elements each, whole flares), their blocks made on the main thread as the
// manager makes them, on three worker threads; against a bare single-threaded loop writing the same
// 512 element quads into the same buffer. Both measure real time, since the jobs run on other
// threads; "elements_per_second" for each.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{
const int kFlares = 64;
const int kElementsPerFlare = 8;
const int kElements = kFlares * kElementsPerFlare;
const int kFlaresPerBlock = FlareManager::kElementsPerGeometryJob / kElementsPerFlare;
const int kGeometryJobs = kFlares / kFlaresPerBlock;
const int kUpdateJobs = (kFlares + FlareManager::kFlaresPerUpdateJob - 1) / FlareManager::kFlaresPerUpdateJob;

struct Scene
{
    std::vector<FlareManager::FlareEntry> entries;
    std::vector<float> visibility;
    std::vector<Vector3f> viewportPoints;

    Scene() : entries(kFlares), visibility(kFlares, 0.0f)
    {
        for (int i = 0; i < kFlares; ++i)
        {
            FlareManager::FlareEntry& e = entries[size_t(i)];
            e.position = Vector3f(float(i % 8) - 4.0f, float(i / 8) - 4.0f, -10.0f - float(i % 5));
            e.brightness = 1.0f;
            e.color = ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f);
            for (int k = 0; k < kElementsPerFlare; ++k)
            {
                FlareElement el;
                el.imageIndex = k;
                el.position = float(k) * 0.3f;
                el.size = 5.0f + float(k);
                el.rotate = (k & 1) != 0;
                el.useLightColor = (k & 2) != 0;
                e.flare.elements.push_back(el);
            }
            e.flare.textureLayout = 3;
            viewportPoints.push_back(Vector3f(0.1f + float(i % 8) * 0.1f, 0.1f + float(i / 8) * 0.1f, 10.0f));
        }
    }
};

void UpdateJob(void* data) { FlareManager::UpdateFunction(static_cast<FlareManager::UpdateData*>(data)); }

struct GeometryBatch
{
    FlareManager::GeometryJob* jobs[kGeometryJobs];
};

void RunGeometryJob(void* user, unsigned index)
{
    FlareManager::RenderGeometryJob(&static_cast<GeometryBatch*>(user)->jobs[index]->geometry);
}

void BM_FlaresOnJobs(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    Scene scene;
    std::vector<FlareVertex> out(size_t(kElements) * FlareManager::kVerticesPerElement);
    for (auto _ : state)
    {
        Job jobs[kUpdateJobs];
        for (int j = 0; j < kUpdateJobs; ++j)
        {
            void* memory = malloc_internal(sizeof(FlareManager::UpdateData), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            auto* data = new (memory) FlareManager::UpdateData();
            data->farClip = 1000.0f;
            data->deltaTime = 0.02f;
            for (int i = j * FlareManager::kFlaresPerUpdateJob; i < kFlares && data->count < FlareManager::kFlaresPerUpdateJob; ++i)
            {
                const int n = data->count++;
                data->entries[n] = &scene.entries[size_t(i)];
                data->visibility[n] = &scene.visibility[size_t(i)];
                data->viewportPoints[n] = scene.viewportPoints[size_t(i)];
            }
            jobs[j] = Job{&UpdateJob, data};
        }
        JobFence fence;
        ScheduleDifferentJobsConcurrent(fence, jobs, kUpdateJobs);
        CompleteFenceInternal(fence);

        GeometryBatch batch;
        for (int j = 0; j < kGeometryJobs; ++j)
        {
            void* memory = malloc_internal(sizeof(FlareManager::GeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            auto* job = new (memory) FlareManager::GeometryJob();
            for (int f = j * kFlaresPerBlock; f < (j + 1) * kFlaresPerBlock; ++f)
            {
                const FlareManager::FlareEntry& e = scene.entries[size_t(f)];
                for (const FlareElement& el : e.flare.elements)
                {
                    const int k = job->elementCount++;
                    job->elements[k] = el;
                    job->brightness[k] = e.brightness * scene.visibility[size_t(f)];
                    job->lightColors[k] = e.color;
                    job->layouts[k] = e.flare.textureLayout;
                    job->positions[k] = e.position;
                    job->halfTexels[k] = Vector2f(0.5f / 256.0f, 0.5f / 256.0f);
                }
            }
            job->quadCount = job->elementCount;
            job->geometry.vertexData =
                out.data() + size_t(j) * FlareManager::kElementsPerGeometryJob * FlareManager::kVerticesPerElement;
            batch.jobs[j] = job;
        }
        ScheduleJobForEachInternal(fence, &RunGeometryJob, &batch, kGeometryJobs, nullptr);
        CompleteFenceInternal(fence);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["elements_per_second"] =
        benchmark::Counter(double(kElements) * double(state.iterations()), benchmark::Counter::kIsRate);
    DestroyJobQueue();
}
BENCHMARK(BM_FlaresOnJobs)->UseRealTime();

void BM_FlaresBareLoop(benchmark::State& state)
{
    Scene scene;
    std::vector<FlareVertex> out(size_t(kElements) * FlareManager::kVerticesPerElement);
    const Vector2f half(0.5f / 256.0f, 0.5f / 256.0f);
    for (auto _ : state)
    {
        FlareVertex* v = out.data();
        for (const FlareManager::FlareEntry& e : scene.entries)
            for (const FlareElement& el : e.flare.elements)
            {
                WriteFlareElementQuad(el, e.position, e.brightness, e.color, e.flare.textureLayout, half, false, v);
                v += FlareManager::kVerticesPerElement;
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["elements_per_second"] =
        benchmark::Counter(double(kElements) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlaresBareLoop)->UseRealTime();
} // namespace
