// The cone blur: the mean of the four taps the multi-tap blit puts in texture coordinates 0 to 3.
Shader "Hidden/Game/ConeTapBlur" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 Bind "texcoord3" texcoord3 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 Bind "texcoord3" texcoord3 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
attribute vec4 _glesMultiTexCoord3;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv0;
varying highp vec2 v_uv1;
varying highp vec2 v_uv2;
varying highp vec2 v_uv3;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv0 = _glesMultiTexCoord0.xy;
  v_uv1 = _glesMultiTexCoord1.xy;
  v_uv2 = _glesMultiTexCoord2.xy;
  v_uv3 = _glesMultiTexCoord3.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying highp vec2 v_uv0;
varying highp vec2 v_uv1;
varying highp vec2 v_uv2;
varying highp vec2 v_uv3;
void main() {
  gl_FragData[0] = 0.25 * (texture2D(_MainTex, v_uv0) + texture2D(_MainTex, v_uv1) + texture2D(_MainTex, v_uv2) +
                           texture2D(_MainTex, v_uv3));
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesMultiTexCoord3;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv0;
out highp vec2 v_uv1;
out highp vec2 v_uv2;
out highp vec2 v_uv3;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv0 = _glesMultiTexCoord0.xy;
  v_uv1 = _glesMultiTexCoord1.xy;
  v_uv2 = _glesMultiTexCoord2.xy;
  v_uv3 = _glesMultiTexCoord3.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in highp vec2 v_uv0;
in highp vec2 v_uv1;
in highp vec2 v_uv2;
in highp vec2 v_uv3;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  _glesFragData = 0.25 * (texture(_MainTex, v_uv0) + texture(_MainTex, v_uv1) + texture(_MainTex, v_uv2) +
                           texture(_MainTex, v_uv3));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
