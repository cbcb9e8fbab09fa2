// The deprecated bloom's bright pass: the light above _Threshold.x scaled by _Threshold.y, through the
// image's alpha as far as _MaskValue says.
Shader "Hidden/Game/BloomAndFlaresBrightPass" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _MaskValue ("Mask", Float) = 0.5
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
uniform highp vec4 _Threshold;
uniform highp float _MaskValue;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  highp vec3 light = max(c.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y;
  gl_FragData[0] = vec4(light * mix(1.0, c.a, clamp(_MaskValue, 0.0, 1.0)), 1.0);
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
uniform highp vec4 _Threshold;
uniform highp float _MaskValue;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  highp vec3 light = max(c.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y;
  _glesFragData = vec4(light * mix(1.0, c.a, clamp(_MaskValue, 0.0, 1.0)), 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
