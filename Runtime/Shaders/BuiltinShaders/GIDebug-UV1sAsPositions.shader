// A mesh drawn at its lightmap coordinates: texture coordinate 1 through korvo_LightmapST
// ("_StaticUV1" set) or texture coordinate 2 through korvo_DynamicLightmapST become the position in
// the unit square, filled with "_Color" blended by its alpha. On OpenGL ES one GLSL text holds
// both stages.
Shader "Hidden/GIDebug/UV1sAsPositions" {
Properties {
  _Color ("Color", Color) = (1, 1, 1, 1)
  _StaticUV1 ("Static UV1", Float) = 0
}
SubShader {
  Tags { "Queue" = "Overlay" "RenderType" = "Transparent" }
  Pass {
    Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest Always Cull Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp float _StaticUV1;
void main() {
  highp vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * korvo_LightmapST.xy + korvo_LightmapST.zw
                                   : _glesMultiTexCoord2.xy * korvo_DynamicLightmapST.xy + korvo_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = _Color; }
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp float _StaticUV1;
void main() {
  highp vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * korvo_LightmapST.xy + korvo_LightmapST.zw
                                   : _glesMultiTexCoord2.xy * korvo_DynamicLightmapST.xy + korvo_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = _Color; }
#endif
"
      }
    }
  }
}
Fallback Off
}
