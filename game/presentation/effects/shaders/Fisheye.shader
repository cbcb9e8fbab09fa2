// A barrel distortion: each pixel reads towards the centre by _Intensity, less towards the far edges.
Shader "Hidden/Game/Fisheye" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _Intensity ("Strength", Vector) = (0,0,0,0)
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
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
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _Intensity;
varying highp vec2 v_uv;
void main() {
  vec2 coords = (v_uv - 0.5) * 2.0;
  vec2 offset = vec2((1.0 - coords.y * coords.y) * _Intensity.y * coords.x, (1.0 - coords.x * coords.x) * _Intensity.x * coords.y);
  gl_FragData[0] = texture2D(_MainTex, v_uv - offset);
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
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _Intensity;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec2 coords = (v_uv - 0.5) * 2.0;
  vec2 offset = vec2((1.0 - coords.y * coords.y) * _Intensity.y * coords.x, (1.0 - coords.x * coords.x) * _Intensity.x * coords.y);
  _glesFragData = texture(_MainTex, v_uv - offset);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
