// Shows the camera's depth-normals texture ("_CameraDepthNormalsTexture") as it is stored: the
// encoded view normal in red and green, the high byte of the linear depth in blue, alpha 1 (the
// low byte of the depth is left out of the picture). On OpenGL ES one GLSL text holds both stages
// and sits in the fragment program; the vertex program names the channels.
Shader "Test/DepthNormalsProbe" {
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthNormalsTexture;
in highp vec2 v_uv;
layout(location = 0) out highp vec4 _glesFragData;
void main() { _glesFragData = vec4(texture(_CameraDepthNormalsTexture, v_uv).rgb, 1.0); }
#endif
"
      }
    }
  }
}
Fallback Off
}
