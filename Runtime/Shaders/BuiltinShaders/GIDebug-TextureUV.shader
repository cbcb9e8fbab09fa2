// A GI texture shown flat: "_MainTex" read at texture coordinate 0 through the static
// ("_StaticUV1" set) or the realtime lightmap scale-offset, RGBM-decoded when "_Decode_HDR" x is positive
// (colour times x times alpha to the power y), and encoded for a gamma display when
// "_ConvertToLinearSpace" is set. On OpenGL ES one GLSL text holds both stages.
Shader "Hidden/GIDebug/TextureUV" {
Properties {
  _MainTex ("Texture", 2D) = "white" {}
  _StaticUV1 ("Static UV1", Float) = 0
  _Decode_HDR ("Decode HDR", Vector) = (-1, 1, 0, 0)
  _ConvertToLinearSpace ("Convert to linear space", Float) = 0
}
SubShader {
  Tags { "Queue" = "Overlay" "RenderType" = "Opaque" }
  Pass {
    ZWrite Off ZTest Always Cull Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp float _StaticUV1;
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec4 st = _StaticUV1 > 0.5 ? korvo_LightmapST : korvo_DynamicLightmapST;
  v_uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  highp vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * (_Decode_HDR.x * pow(c.a, _Decode_HDR.y)) : c.rgb;
  if (_ConvertToLinearSpace > 0.5)
    rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
  gl_FragData[0] = vec4(rgb, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp float _StaticUV1;
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec4 st = _StaticUV1 > 0.5 ? korvo_LightmapST : korvo_DynamicLightmapST;
  v_uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 v_uv;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  highp vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * (_Decode_HDR.x * pow(c.a, _Decode_HDR.y)) : c.rgb;
  if (_ConvertToLinearSpace > 0.5)
    rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
  _glesFragData = vec4(rgb, 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
