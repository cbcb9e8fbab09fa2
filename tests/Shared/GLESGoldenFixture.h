#pragma once
// The scaffolding of the golden-image tests that draw through the OpenGL ES device: the two feature
// levels they run at, a shader text with a GLSL program per level, and a fixture mixin holding the
// device session, the objects made for it and the frame read-backs. Base is the test's own fixture
// (it gives Device(), the device put back when a session ends, and the shader asset helpers
// Content, WriteShaders, Load).

#include "tests/Runtime/GfxDevice/opengles/ColorProgramText.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GoldenImage.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Shader;

namespace glestest
{
struct GLESLevel
{
    const char* name;
    int api;
    GfxDeviceRenderer renderer;
    int featureLevel;
};
inline const GLESLevel kGLESLevels[] = {{"level 1", apiOpenGLES2, kGfxRendererGLES2, 1},
                                        {"level 2", apiOpenGLES3, kGfxRendererGLES3, 2}};

// One pass with `state`; the GLSL texts hold every stage and sit in the fragment programs, the
// vertex programs name the channels (`binds`).
inline std::string GLESShaderText(const std::string& name, const std::string& properties, const std::string& state,
                                  const std::string& binds, const std::string& glsl100, const std::string& glsl300)
{
    return "Shader \"" + name + "\" {\n"
           "Properties { " + properties + " }\n"
           "SubShader { Pass {\n" + state + "\n"
           "  Program \"vp\" { SubProgram \"gles \" { " + binds + " } SubProgram \"gles3 \" { " + binds + " } }\n"
           "  Program \"fp\" { SubProgram \"gles \" { \"" + glsl100 + "\" } SubProgram \"gles3 \" { \"" + glsl300 +
           "\" } }\n"
           "} }\nFallback Off\n}\n";
}

// The vertex-colour program (ColorProgramText.h) tinted by a _Color property.
inline const char kColorShaderBinds[] = "Bind \"vertex\" vertex Bind \"color\" color \"\"";
inline const char kColorShaderProperty[] = "_Color (\"Color\", Color) = (1, 1, 1, 1)";
inline std::string ColorShaderText(const std::string& name, const std::string& state,
                                   const std::string& properties = kColorShaderProperty)
{
    return GLESShaderText(name, properties, state, kColorShaderBinds, ColorProgramText(), ColorProgramText300());
}

// A texture tinted by the vertex colour (`_MainTex` times the colour, coordinates from channel 0).
inline const char kTexturedColorShaderBinds[] =
    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 \"\"";
inline const char* TexturedColorProgramText()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "attribute vec4 _glesColor;\n"
           "attribute vec4 _glesMultiTexCoord0;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "varying lowp vec4 v_color;\n"
           "varying highp vec2 v_uv;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; "
           "v_uv = _glesMultiTexCoord0.xy; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "uniform sampler2D _MainTex;\n"
           "varying lowp vec4 v_color;\n"
           "varying highp vec2 v_uv;\n"
           "void main() { gl_FragData[0] = texture2D(_MainTex, v_uv) * v_color; }\n"
           "#endif\n";
}
inline const char* TexturedColorProgramText300()
{
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "in vec4 _glesVertex;\n"
           "in vec4 _glesColor;\n"
           "in vec4 _glesMultiTexCoord0;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "out lowp vec4 v_color;\n"
           "out highp vec2 v_uv;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; "
           "v_uv = _glesMultiTexCoord0.xy; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "uniform sampler2D _MainTex;\n"
           "in lowp vec4 v_color;\n"
           "in highp vec2 v_uv;\n"
           "layout(location = 0) out lowp vec4 _glesFragData;\n"
           "void main() { _glesFragData = texture(_MainTex, v_uv) * v_color; }\n"
           "#endif\n";
}
inline std::string TexturedColorShaderText(const std::string& name, const std::string& state)
{
    return GLESShaderText(name, "_MainTex (\"Texture\", 2D) = \"white\" {}", state, kTexturedColorShaderBinds,
                          TexturedColorProgramText(), TexturedColorProgramText300());
}

template <class Base>
class GLESGoldenFixture : public Base
{
protected:
    // jobWorkers > 0: a job queue of that many workers lives as long as the fixture.
    explicit GLESGoldenFixture(int jobWorkers = 0) : m_JobQueue(jobWorkers > 0)
    {
        if (m_JobQueue)
            CreateJobQueue("Korvo Job System", "Worker Thread", jobWorkers);
    }
    ~GLESGoldenFixture() override
    {
        if (m_JobQueue)
            DestroyJobQueue();
    }
    void TearDown() override { EndSession(); }

    // Objects holding device resources go before their device.
    virtual void EndSession()
    {
        if (!m_Session)
            return;
        DestroySessionObjects();
        CloseSession();
    }
    // The game objects, children (made later) before their parents, then the assets in order.
    void DestroySessionObjects()
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        m_GameObjects.clear();
        for (Object* object : m_Assets)
            DestroySingleObject(object);
        m_Assets.clear();
    }

    // A device at the level, current; false without OpenGL ES.
    bool OpenSession(const GLESLevel& level)
    {
        m_Session.reset(new GLESDeviceSession(level.api, level.renderer));
        if (!m_Session->Valid())
            return false;
        device = m_Session->device;
        return true;
    }
    // Starts the frame on the whole back buffer, cleared to opaque black.
    void BeginBlackFrame()
    {
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, m_Session->Width(), m_Session->Height()));
        device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
    }
    // Ends the session (objects holding device resources are gone by now) and puts the fixture's
    // device back. The mesh formats keep the device's vertex declarations: resetMeshFormats gives
    // the next device a fresh set.
    void CloseSession(bool resetMeshFormats = true)
    {
        if (resetMeshFormats)
        {
            CleanupMeshVertexFormatManager();
            InitializeMeshVertexFormatManager();
        }
        m_Session.reset();
        device = nullptr;
        SetGfxDevice(&this->Device());
    }

    // Bakes the shader's programs, writes it to a file of its own (prefix and a count) and loads it.
    Shader* BakeAndLoadShader(const std::string& name, const std::string& text, const char* filePrefix)
    {
        auto content = this->Content(name, text);
        EXPECT_TRUE(BakeShaderPrograms(content));
        const std::string file = filePrefix + std::to_string(++m_Files) + ".assets";
        this->WriteShaders(file.c_str(), {{1, content}});
        return this->template Load<Shader>(file.c_str(), 1);
    }

    RGBA8Image Frame()
    {
        return korvotest::ReadFramebuffer(device->GetApi(), m_Session->BackBufferFBO(), 0, 0, m_Session->Width(),
                                          m_Session->Height());
    }
    std::vector<int> Pixel(int x, int y)
    {
        RGBA8Image p = korvotest::ReadFramebuffer(device->GetApi(), m_Session->BackBufferFBO(), x, y, 1, 1);
        return {p.pixels[0], p.pixels[1], p.pixels[2], p.pixels[3]};
    }
    // The pixel of a world point under an orthographic view of x in [-4, 4] and y in [-2, 2], from
    // a frame read top row first.
    std::vector<int> PixelAt(const RGBA8Image& frame, float x, float y) const
    {
        const int w = m_Session->Width(), h = m_Session->Height();
        const int px = int((x + 4.0f) / 8.0f * float(w));
        const int py = int((2.0f - y) / 4.0f * float(h));
        const size_t at = (size_t(py) * size_t(w) + size_t(px)) * 4;
        return {frame.pixels[at], frame.pixels[at + 1], frame.pixels[at + 2], frame.pixels[at + 3]};
    }

    std::unique_ptr<GLESDeviceSession> m_Session;
    GfxDeviceGLES* device = nullptr;
    std::vector<Korvo::GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
    int m_Files = 0;

private:
    bool m_JobQueue;
};
}
