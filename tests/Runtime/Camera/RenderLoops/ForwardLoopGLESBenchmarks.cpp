// N cubes (100 and 1,000) through the forward loop on Mesa (batch renderer, mesh renderer, OpenGL ES
// device) with dynamic batching off, against a hand-written GL loop drawing the same cube mesh with
// the same GLSL program and uniforms into the same 256 x 256 back buffer, in the same process. Each
// side renders 25 frames ended with glFinish, alternately; the medians and their ratio are
// reported, with the draws of each side.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace forwardglesbench
{
const int kFrames = 25;
const int kTargetPoints = 128; // 256 pixels at scale 2

// Position and normal of the 24 vertices, face by face, and the 36 indices.
struct CubeData
{
    std::vector<float> vertices; // x y z nx ny nz
    std::vector<uint16_t> indices;
    CubeData()
    {
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2)
            {
                const uint16_t base = uint16_t(vertices.size() / 6);
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (int corner = 0; corner < 4; ++corner)
                {
                    float p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
                    p[axis] = 0.5f * float(sign);
                    n[axis] = float(sign);
                    p[u] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                    p[v] = (corner >= 2) ? 0.5f * float(sign) : -0.5f * float(sign);
                    vertices.insert(vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
                }
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(base + k));
            }
    }
};

std::string ReadShaderFile()
{
    std::ifstream in(KORVO_FORWARD_BENCH_SHADER, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The OpenGL ES 3 text of the file (the second quoted program).
std::string GLSL300Of(const std::string& file)
{
    const size_t begin = file.find("#version 300 es");
    const size_t end = begin == std::string::npos ? begin : file.find('"', begin);
    return begin == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Scene
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    Camera* camera = nullptr;
    Shader* shader = nullptr;
    Korvo::Material* material = nullptr;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
    CullResults results;
    RenderLoopContext context;
    Matrix4x4f projection;
    std::vector<Matrix4x4f> worlds;

    bool Start(int count)
    {
        renderertest::StartWorld();
        shadertest::StartShaderGlobalsWithRecordingDevice();
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, kTargetPoints, kTargetPoints));
        if (!session->Valid())
            return false;
        shadertest::SelectGLES3ShaderTarget();
        // Vertex formats for this device's declarations.
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        shader = korvotest::MakeBakedShader("Test/AmbientLit", ReadShaderFile());
        if (shader == nullptr)
            return false;
        material = Korvo::Material::CreateMaterial(*shader, 0);

        const CubeData cube;
        mesh = ProduceObject<Mesh>();
        mesh->ResizeVertices(24, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> n = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (int i = 0; i < 24; ++i)
        {
            const float* v = &cube.vertices[size_t(i) * 6];
            p[i] = Vector3f(v[0], v[1], v[2]);
            n[i] = Vector3f(v[3], v[4], v[5]);
        }
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.resize_initialized(cube.indices.size() * 2, 0);
        std::memcpy(data.m_IndexBuffer.data(), cube.indices.data(), cube.indices.size() * 2);
        data.m_SubMeshes.clear();
        SubMesh sm;
        sm.firstByte = 0;
        sm.indexCount = 36;
        sm.vertexCount = 24;
        data.m_SubMeshes.push_back(sm);
        mesh->SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal), true);
        mesh->RecalculateBounds();

        Korvo::GameObject* go = CreateGameObject("Bench Camera", "Transform", nullptr);
        std::string error;
        camera = static_cast<Camera*>(AddComponent(*go, Camera::GetClassIDStatic(), nullptr, &error));
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);

        results.nodes.resize_initialized(size_t(count), VisibleNode());
        for (int i = 0; i < count; ++i)
        {
            MeshRenderer* r = ProduceObject<MeshRenderer>();
            r->SetSharedMesh(PPtr<Mesh>(mesh));
            r->SetMaterialCount(1);
            r->SetMaterial(PPtr<Korvo::Material>(material), 0);
            r->UpdateTransformInfoIfDirty();
            renderers.push_back(r);
            Matrix4x4f world;
            world.SetTranslate(Vector3f(float(i % 10) - 4.5f, float(i / 10 % 10) - 4.5f, -12.0f - float(i / 100)));
            worlds.push_back(world);
            VisibleNode& node = results.nodes[size_t(i)];
            node.renderer = r;
            node.transformInfo = r->GetTransformInfo();
            node.transformInfo.worldMatrix = world;
            node.transformInfo.transformType = 0;
        }
        results.sceneCullParameters.renderPath = kRenderPathForward;
        results.isValid = true;
        context.camera = camera;
        context.cullResults = &results;
        context.worldToCameraMatrix.SetIdentity();
        context.renderRect = Rectf(0, 0, float(session->Width()), float(session->Height()));
        context.renderQueueBegin = 0;
        context.renderQueueEnd = 2500;
        return true;
    }

    // One frame of the forward loop: records of every cube, batching off.
    int EngineFrame()
    {
        GfxDevice& device = *session->device;
        device.BeginFrame();
        device.SetViewport(RectInt(0, 0, session->Width(), session->Height()));
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(context.worldToCameraMatrix);
        device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        RenderObjectDataContainer objects(kMemTempAlloc);
        objects.reserve(results.nodes.size());
        for (VisibleNode& node : results.nodes)
        {
            RenderObjectData o{};
            o.material = material;
            o.shader = shader;
            o.queueIndex = 2000;
            o.subShaderIndex = kSubShaderIndexNone;
            o.distance = -SqrMagnitude(node.transformInfo.worldMatrix.GetPosition());
            o.visibleNode = &node;
            objects.push_back(o);
        }
        device.ResetFrameStats();
        DoForwardShaderRenderLoop(context, objects, true, true, results.activeLights, false, 0);
        const int draws = int(device.GetFrameStats().GetDrawStats().calls);
        device.FinishRendering();
        return draws;
    }
};

// The same cubes with bare GL calls.
struct BareScene
{
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint mvp = -1, objectToWorld = -1, color = -1, shAr = -1, shAg = -1, shAb = -1;

    static GLuint Compile(GLenum stage, const std::string& glsl, const char* define)
    {
        // The stage's define goes after the version line.
        const size_t line = glsl.find('\n') + 1;
        const std::string source = glsl.substr(0, line) + "#define " + define + "\n" + glsl.substr(line);
        const char* text = source.c_str();
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    }
    bool Start()
    {
        const std::string glsl = GLSL300Of(ReadShaderFile());
        if (glsl.empty())
            return false;
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, glsl, "VERTEX"));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, glsl, "FRAGMENT"));
        glBindAttribLocation(program, 0, "_glesVertex");
        glBindAttribLocation(program, 1, "_glesNormal");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        mvp = glGetUniformLocation(program, "glstate_matrix_mvp");
        objectToWorld = glGetUniformLocation(program, "_Object2World");
        color = glGetUniformLocation(program, "_Color");
        shAr = glGetUniformLocation(program, "korvo_SHAr");
        shAg = glGetUniformLocation(program, "korvo_SHAg");
        shAb = glGetUniformLocation(program, "korvo_SHAb");
        const CubeData cube;
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.vertices.size() * 4), cube.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cube.indices.size() * 2), cube.indices.data(),
                     GL_STATIC_DRAW);
        return linked != 0;
    }
    int Frame(Scene& scene)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.session->BackBufferFBO());
        glViewport(0, 0, scene.session->Width(), scene.session->Height());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        const float albedo[4] = {0.8f, 0.5f, 0.2f, 1.0f}, zero[4] = {0, 0, 0, 0};
        glUniform4fv(color, 1, albedo);
        glUniform4fv(shAr, 1, zero);
        glUniform4fv(shAg, 1, zero);
        glUniform4fv(shAb, 1, zero);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        int draws = 0;
        for (const Matrix4x4f& world : scene.worlds)
        {
            Matrix4x4f clip;
            MultiplyMatrices4x4(&scene.projection, &world, &clip);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, clip.m_Data);
            glUniformMatrix4fv(objectToWorld, 1, GL_FALSE, world.m_Data);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            ++draws;
        }
        glFinish();
        scene.session->device->InvalidateState();
        return draws;
    }
};

void ForwardCubesAgainstBareGL(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start(int(state.range(0))))
        return state.SkipWithError("no OpenGL ES or the shader did not load");
    BareScene bare;
    if (!bare.Start())
        return state.SkipWithError("the bare program did not link");
    typedef std::chrono::steady_clock Clock;
    std::vector<double> engine, hand;
    int engineDraws = 0, handDraws = 0;
    for (auto _ : state)
    {
        engine.clear();
        hand.clear();
        for (int f = 0; f < kFrames; ++f)
        {
            const Clock::time_point t0 = Clock::now();
            engineDraws = scene.EngineFrame();
            const Clock::time_point t1 = Clock::now();
            handDraws = bare.Frame(scene);
            const Clock::time_point t2 = Clock::now();
            engine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            hand.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
    }
    state.counters["engineMedianUs"] = Median(engine);
    state.counters["bareMedianUs"] = Median(hand);
    state.counters["ratio"] = Median(engine) / std::max(Median(hand), 1e-9);
    state.counters["engineDraws"] = engineDraws;
    state.counters["bareDraws"] = handDraws;
}
BENCHMARK(ForwardCubesAgainstBareGL)->Arg(100)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace forwardglesbench
