#include "tests/Player/HandWrittenSceneGLES.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
const char kCasterSource[] = R"(#version 300 es
in vec4 a_position;
uniform highp mat4 u_mvp;
void main() { gl_Position = u_mvp * a_position; }
)";
const char kDepthOnlyFragment[] = R"(#version 300 es
layout(location = 0) out lowp vec4 o_color;
void main() { o_color = vec4(0.0); }
)";
const char kLitVertex[] = R"(#version 300 es
in vec4 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform highp mat4 u_mvp;
uniform highp mat4 u_world;
uniform highp mat4 u_shadow;
uniform highp vec4 u_st;
uniform highp vec4 u_sh[3];
out highp vec2 v_uv;
out highp vec3 v_normal;
out highp vec3 v_ambient;
out highp vec4 v_shadow;
void main() {
  gl_Position = u_mvp * a_position;
  v_uv = a_uv * u_st.xy + u_st.zw;
  v_normal = normalize(mat3(u_world) * a_normal);
  highp vec4 n4 = vec4(v_normal, 1.0);
  v_ambient = vec3(dot(u_sh[0], n4), dot(u_sh[1], n4), dot(u_sh[2], n4));
  v_shadow = u_shadow * (u_world * a_position);
}
)";
const char kLitFragment[] = R"(#version 300 es
in highp vec2 v_uv;
in highp vec3 v_normal;
in highp vec3 v_ambient;
in highp vec4 v_shadow;
uniform sampler2D u_texture;
uniform lowp sampler2DShadow u_shadowMap;
uniform highp vec4 u_lightDir;
uniform highp vec4 u_lightColor;
layout(location = 0) out lowp vec4 o_color;
void main() {
  lowp vec4 albedo = texture(u_texture, v_uv);
  highp float lambert = max(0.0, dot(normalize(v_normal), u_lightDir.xyz));
  lowp float lit = texture(u_shadowMap, v_shadow.xyz / v_shadow.w);
  o_color = vec4(albedo.rgb * (v_ambient + u_lightColor.rgb * (lambert * mix(0.25, 1.0, lit))), 1.0);
}
)";
const char kSkyVertex[] = R"(#version 300 es
in vec4 a_position;
uniform highp mat4 u_mvp;
out highp vec3 v_dir;
void main() { gl_Position = u_mvp * a_position; v_dir = a_position.xyz; }
)";
const char kSkyFragment[] = R"(#version 300 es
in highp vec3 v_dir;
uniform highp vec4 u_lightDir;
layout(location = 0) out lowp vec4 o_color;
void main() {
  highp vec3 d = normalize(v_dir);
  lowp vec3 c = d.y >= 0.0 ? mix(vec3(0.78, 0.86, 0.95), vec3(0.22, 0.42, 0.78), sqrt(d.y))
                           : mix(vec3(0.78, 0.86, 0.95), vec3(0.32, 0.3, 0.28), min(1.0, -d.y * 6.0));
  highp float sun = smoothstep(0.9975, 0.9995, dot(d, u_lightDir.xyz));
  o_color = vec4(mix(c, vec3(1.0, 0.95, 0.8), sun), 1.0);
}
)";
const char kQuadVertex[] = R"(#version 300 es
in vec4 a_position;
in vec4 a_color;
in vec2 a_uv;
out lowp vec4 v_color;
out highp vec2 v_uv;
void main() { gl_Position = a_position; v_color = a_color; v_uv = a_uv; }
)";
const char kQuadFragment[] = R"(#version 300 es
in lowp vec4 v_color;
in highp vec2 v_uv;
uniform sampler2D u_texture;
uniform lowp vec4 u_add;
layout(location = 0) out lowp vec4 o_color;
void main() { o_color = (texture(u_texture, v_uv) + u_add) * v_color; }
)";

struct Mat
{
    float m[16]; // column-major
};

Mat Multiply(const Mat& a, const Mat& b)
{
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r.m[c * 4 + row] += a.m[k * 4 + row] * b.m[c * 4 + k];
    return r;
}

Mat Identity()
{
    Mat r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat RotationY(float radians)
{
    Mat r = Identity();
    r.m[0] = std::cos(radians);
    r.m[2] = -std::sin(radians);
    r.m[8] = std::sin(radians);
    r.m[10] = std::cos(radians);
    return r;
}

Mat RotationX(float radians)
{
    Mat r = Identity();
    r.m[5] = std::cos(radians);
    r.m[6] = std::sin(radians);
    r.m[9] = -std::sin(radians);
    r.m[10] = std::cos(radians);
    return r;
}

Mat Translation(float x, float y, float z)
{
    Mat r = Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    Mat r{};
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    return r;
}

Mat Orthographic(float half, float depth)
{
    Mat r = Identity();
    r.m[0] = r.m[5] = 1.0f / half;
    r.m[10] = -2.0f / depth;
    return r;
}

GLuint Compile(const char* vertex, const char* fragment)
{
    const auto stage = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_normal");
    glBindAttribLocation(program, 2, "a_uv");
    glBindAttribLocation(program, 3, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

struct Vertex
{
    float position[3], normal[3], uv[2];
};

struct MeshBuffers
{
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

MeshBuffers Upload(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices)
{
    MeshBuffers mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    if (!indices.empty())
    {
        glGenBuffers(1, &mesh.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        mesh.count = GLsizei(indices.size());
    }
    else
        mesh.count = GLsizei(vertices.size());
    glBindVertexArray(0);
    return mesh;
}

// Quads of faces along each axis, as the crate and the ground are made.
void AddQuad(std::vector<Vertex>& v, std::vector<uint16_t>& i, const float n[3], const float corners[4][3])
{
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint16_t base = uint16_t(v.size());
    for (int k = 0; k < 4; ++k)
        v.push_back(Vertex{{corners[k][0], corners[k][1], corners[k][2]}, {n[0], n[1], n[2]}, {uv[k][0], uv[k][1]}});
    for (uint16_t k : {0, 1, 2, 0, 2, 3})
        i.push_back(uint16_t(base + k));
}

GLuint MakeTexture(int size, GLenum format, bool repeat, int seed)
{
    std::vector<uint8_t> pixels(size_t(size) * size * (format == GL_ALPHA ? 1 : 3));
    for (size_t p = 0; p < pixels.size(); ++p)
        pixels[p] = uint8_t((p * 2654435761u + unsigned(seed)) >> 24);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size, size, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

double ProcessCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

double HandWrittenSceneFrameCpuUs(int width, int height, int frames)
{
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    if (getPlatformDisplay == nullptr)
        return -1.0;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
        return -1.0;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return -1.0;

    // The back buffer and the shadow map.
    GLuint color, depth, frame, shadowMap, shadowFrame;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const int shadowSize = 1024;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFrame);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFrame);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);

    const GLuint caster = Compile(kCasterSource, kDepthOnlyFragment);
    const GLuint lit = Compile(kLitVertex, kLitFragment);
    const GLuint sky = Compile(kSkyVertex, kSkyFragment);
    const GLuint quads = Compile(kQuadVertex, kQuadFragment);

    // The crate (1.4 on a side), the ground (40 x 40), the sky sphere of 5040 vertices.
    std::vector<Vertex> v;
    std::vector<uint16_t> idx;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f})
        {
            float n[3] = {0, 0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            n[axis] = side;
            a[(axis + 1) % 3] = side;
            b[(axis + 2) % 3] = 1.0f;
            float c[4][3];
            const float sa[4] = {-1, 1, 1, -1}, sb[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k)
                for (int d = 0; d < 3; ++d)
                    c[k][d] = (n[d] + a[d] * sa[k] + b[d] * sb[k]) * 0.7f;
            AddQuad(v, idx, n, c);
        }
    const MeshBuffers crate = Upload(v, idx);
    v.clear();
    idx.clear();
    const float up[3] = {0, 1, 0};
    const float ground[4][3] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    AddQuad(v, idx, up, ground);
    const MeshBuffers groundMesh = Upload(v, idx);
    v.clear();
    idx.clear();
    const int rings = 28, segments = 30; // 1680 triangles
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const auto point = [&](int ring, int segment) {
                const float theta = 3.14159265f * float(ring) / float(rings), phi = 6.2831853f * float(segment) / float(segments);
                return Vertex{{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)}, {0, 0, 0}, {0, 0}};
            };
            const Vertex q[4] = {point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)};
            for (int k : {0, 1, 2, 0, 2, 3})
                v.push_back(q[k]);
        }
    const MeshBuffers skyMesh = Upload(v, {});

    // The canvas: the button and 50 glyph quads, in clip space, colour and texture coordinates.
    struct QuadVertex
    {
        float position[3];
        uint8_t color[4];
        float uv[2];
    };
    std::vector<QuadVertex> canvas;
    const auto addQuad = [&](float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) {
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int k : {0, 1, 2, 0, 2, 3})
            canvas.push_back(QuadVertex{{xs[k], ys[k], 0}, {r, g, b, 255}, {us[k], vs[k]}});
    };
    addQuad(-0.48f, -0.78f, 0.48f, -0.64f, 242, 191, 64);
    for (int g = 0; g < 50; ++g)
    {
        const float x = -0.9f + float(g % 25) * 0.07f, y = g < 25 ? 0.82f : -0.73f;
        addQuad(x, y, x + 0.05f, y + 0.06f, 255, 255, 255);
    }
    GLuint canvasVao, canvasVbo;
    glGenVertexArrays(1, &canvasVao);
    glBindVertexArray(canvasVao);
    glGenBuffers(1, &canvasVbo);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(canvas.size() * sizeof(QuadVertex)), canvas.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, position));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, uv));
    glBindVertexArray(0);

    const GLuint crateTexture = MakeTexture(128, GL_RGB, true, 1);
    const GLuint groundTexture = MakeTexture(64, GL_RGB, true, 2);
    const GLuint fontTexture = MakeTexture(256, GL_ALPHA, false, 3);
    const GLuint white = MakeTexture(4, GL_RGB, false, 255);

    const float lightDir[4] = {-0.61f, 0.71f, -0.35f, 0.0f};
    const Mat projection = Perspective(50.0f, float(width) / float(height), 0.3f, 60.0f);
    // The camera above the ground, turned 17 degrees down to the crate.
    const Mat view = Multiply(RotationX(17.0f * 3.14159265f / 180.0f), Translation(0, -2.6f, -6.5f));
    const Mat lightView = Multiply(Orthographic(12.0f, 60.0f), Translation(0, 0, -30));
    const Mat bias = [] {
        Mat b = Identity();
        b.m[0] = b.m[5] = b.m[10] = 0.5f;
        b.m[12] = b.m[13] = b.m[14] = 0.5f;
        return b;
    }();
    const float sh[12] = {0.02f, 0.05f, -0.01f, 0.4f, 0.02f, 0.05f, -0.01f, 0.42f, 0.02f, 0.06f, -0.01f, 0.45f};

    const auto drawLit = [&](const MeshBuffers& mesh, const Mat& world, GLuint texture, float tiling) {
        const Mat mvp = Multiply(projection, Multiply(view, world));
        const Mat shadow = Multiply(bias, lightView);
        glUniformMatrix4fv(glGetUniformLocation(lit, "u_mvp"), 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(glGetUniformLocation(lit, "u_world"), 1, GL_FALSE, world.m);
        glUniformMatrix4fv(glGetUniformLocation(lit, "u_shadow"), 1, GL_FALSE, shadow.m);
        const float st[4] = {tiling, tiling, 0, 0};
        glUniform4fv(glGetUniformLocation(lit, "u_st"), 1, st);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
    };

    double cpuStart = 0.0;
    const int warmUp = 10;
    for (int f = 0; f < warmUp + frames; ++f)
    {
        if (f == warmUp)
        {
            glFinish();
            cpuStart = ProcessCpuSeconds();
        }
        const Mat crateWorld = Multiply(Translation(0, 0.7f, 0), RotationY(0.5f + float(f) * 0.0131f));
        const Mat groundWorld = Identity();

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFrame);
        glViewport(0, 0, shadowSize, shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(caster);
        for (const auto& [mesh, world] : {std::pair{&crate, crateWorld}, std::pair{&groundMesh, groundWorld}})
        {
            const Mat mvp = Multiply(lightView, world);
            glUniformMatrix4fv(glGetUniformLocation(caster, "u_mvp"), 1, GL_FALSE, mvp.m);
            glBindVertexArray(mesh->vao);
            glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_SHORT, nullptr);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        glViewport(0, 0, width, height);
        glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(lit);
        glUniform4fv(glGetUniformLocation(lit, "u_sh"), 3, sh);
        glUniform4fv(glGetUniformLocation(lit, "u_lightDir"), 1, lightDir);
        const float lightColor[4] = {1.0f, 0.96f, 0.88f, 1.0f};
        glUniform4fv(glGetUniformLocation(lit, "u_lightColor"), 1, lightColor);
        glUniform1i(glGetUniformLocation(lit, "u_texture"), 0);
        glUniform1i(glGetUniformLocation(lit, "u_shadowMap"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        drawLit(groundMesh, groundWorld, groundTexture, 10.0f);
        drawLit(crate, crateWorld, crateTexture, 1.0f);

        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(sky);
        Mat skyView = view;
        skyView.m[12] = skyView.m[13] = skyView.m[14] = 0.0f;
        const Mat skyMvp = Multiply(projection, Multiply(skyView, Translation(0, 0, 0)));
        Mat farSky = skyMvp;
        for (int r = 0; r < 4; ++r)
            farSky.m[8 + r] = skyMvp.m[8 + r] * 50.0f, farSky.m[r] = skyMvp.m[r] * 50.0f, farSky.m[4 + r] = skyMvp.m[4 + r] * 50.0f;
        glUniformMatrix4fv(glGetUniformLocation(sky, "u_mvp"), 1, GL_FALSE, farSky.m);
        glUniform4fv(glGetUniformLocation(sky, "u_lightDir"), 1, lightDir);
        glBindVertexArray(skyMesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, skyMesh.count);
        glDepthFunc(GL_LESS);

        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(quads);
        glUniform1i(glGetUniformLocation(quads, "u_texture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(canvasVao);
        const float none[4] = {0, 0, 0, 0}, alphaOnly[4] = {1, 1, 1, 0};
        glBindTexture(GL_TEXTURE_2D, white);
        glUniform4fv(glGetUniformLocation(quads, "u_add"), 1, none);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glUniform4fv(glGetUniformLocation(quads, "u_add"), 1, alphaOnly);
        glDrawArrays(GL_TRIANGLES, 6, GLsizei(canvas.size() - 6));
        glBindVertexArray(0);
        glFlush();
    }
    glFinish();
    const double perFrame = (ProcessCpuSeconds() - cpuStart) * 1e6 / double(frames);

    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return perFrame;
}
