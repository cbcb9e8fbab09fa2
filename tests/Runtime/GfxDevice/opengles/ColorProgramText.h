#pragma once
// The GLSL of the vertex-colour program the device tests draw with: the vertex colour times _Color,
// through the model-view-projection matrix, as GLSL 1.00 and as GLSL 3.00 ES.

#include <string>

namespace glestest
{
inline const char* ColorProgramText()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "attribute vec4 _glesColor;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "varying lowp vec4 v_color;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "uniform lowp vec4 _Color;\n"
           "varying lowp vec4 v_color;\n"
           "void main() { gl_FragData[0] = v_color * _Color; }\n"
           "#endif\n";
}

#define KORVO_COLOR_PROGRAM_300_VERTEX                                                              \
    "#version 300 es\n"                                                                             \
    "#ifdef VERTEX\n"                                                                               \
    "in vec4 _glesVertex;\n"                                                                        \
    "in vec4 _glesColor;\n"                                                                         \
    "uniform highp mat4 glstate_matrix_mvp;\n"                                                      \
    "out lowp vec4 v_color;\n"                                                                      \
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; }\n"       \
    "#endif\n"

inline const char* ColorProgramText300()
{
    return KORVO_COLOR_PROGRAM_300_VERTEX
           "#ifdef FRAGMENT\n"
           "uniform lowp vec4 _Color;\n"
           "in lowp vec4 v_color;\n"
           "layout(location = 0) out lowp vec4 _glesFragData;\n"
           "void main() { _glesFragData = v_color * _Color; }\n"
           "#endif\n";
}

// The same vertex stage with a fragment stage of the caller's (its uniforms, then its main).
inline std::string ColorProgramText300(const std::string& fragmentUniforms, const std::string& fragmentMain)
{
    return KORVO_COLOR_PROGRAM_300_VERTEX "#ifdef FRAGMENT\n" + fragmentUniforms +
           "in lowp vec4 v_color;\n"
           "layout(location = 0) out lowp vec4 _glesFragData;\n" +
           fragmentMain + "#endif\n";
}
} // namespace glestest
