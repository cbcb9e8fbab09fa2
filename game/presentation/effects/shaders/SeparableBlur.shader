// The separable blur: pass 0 downsamples with one bilinear tap, passes 1 and 2 blur vertically
// and horizontally in steps of _Parameter.x texels (seven taps), and passes 3 and 4 do the same
// with three bilinear pairs.
Shader "Hidden/Game/SeparableBlur" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _Parameter ("Step", Vector) = (1, -1, 0, 0)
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
uniform sampler2D _MainTex;
varying highp vec2 v_uv;
void main() {
  gl_FragData[0] = texture2D(_MainTex, v_uv);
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
uniform sampler2D _MainTex;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  _glesFragData = texture(_MainTex, v_uv);
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(0.0, 1.0) * _Parameter.x;
  lowp vec4 sum = texture2D(_MainTex, v_uv) * 0.324;
  sum += (texture2D(_MainTex, v_uv + delta * 1.0) + texture2D(_MainTex, v_uv - delta * 1.0)) * 0.232;
  sum += (texture2D(_MainTex, v_uv + delta * 2.0) + texture2D(_MainTex, v_uv - delta * 2.0)) * 0.0855;
  sum += (texture2D(_MainTex, v_uv + delta * 3.0) + texture2D(_MainTex, v_uv - delta * 3.0)) * 0.0205;
  gl_FragData[0] = sum;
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(0.0, 1.0) * _Parameter.x;
  lowp vec4 sum = texture(_MainTex, v_uv) * 0.324;
  sum += (texture(_MainTex, v_uv + delta * 1.0) + texture(_MainTex, v_uv - delta * 1.0)) * 0.232;
  sum += (texture(_MainTex, v_uv + delta * 2.0) + texture(_MainTex, v_uv - delta * 2.0)) * 0.0855;
  sum += (texture(_MainTex, v_uv + delta * 3.0) + texture(_MainTex, v_uv - delta * 3.0)) * 0.0205;
  _glesFragData = sum;
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(1.0, 0.0) * _Parameter.x;
  lowp vec4 sum = texture2D(_MainTex, v_uv) * 0.324;
  sum += (texture2D(_MainTex, v_uv + delta * 1.0) + texture2D(_MainTex, v_uv - delta * 1.0)) * 0.232;
  sum += (texture2D(_MainTex, v_uv + delta * 2.0) + texture2D(_MainTex, v_uv - delta * 2.0)) * 0.0855;
  sum += (texture2D(_MainTex, v_uv + delta * 3.0) + texture2D(_MainTex, v_uv - delta * 3.0)) * 0.0205;
  gl_FragData[0] = sum;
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(1.0, 0.0) * _Parameter.x;
  lowp vec4 sum = texture(_MainTex, v_uv) * 0.324;
  sum += (texture(_MainTex, v_uv + delta * 1.0) + texture(_MainTex, v_uv - delta * 1.0)) * 0.232;
  sum += (texture(_MainTex, v_uv + delta * 2.0) + texture(_MainTex, v_uv - delta * 2.0)) * 0.0855;
  sum += (texture(_MainTex, v_uv + delta * 3.0) + texture(_MainTex, v_uv - delta * 3.0)) * 0.0205;
  _glesFragData = sum;
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(0.0, 1.0) * _Parameter.x;
  lowp vec4 sum = texture2D(_MainTex, v_uv) * 0.227027027;
  sum += (texture2D(_MainTex, v_uv + delta * 1.3846153846) + texture2D(_MainTex, v_uv - delta * 1.3846153846)) * 0.3162162162;
  sum += (texture2D(_MainTex, v_uv + delta * 3.2307692308) + texture2D(_MainTex, v_uv - delta * 3.2307692308)) * 0.0702702703;
  gl_FragData[0] = sum;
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(0.0, 1.0) * _Parameter.x;
  lowp vec4 sum = texture(_MainTex, v_uv) * 0.227027027;
  sum += (texture(_MainTex, v_uv + delta * 1.3846153846) + texture(_MainTex, v_uv - delta * 1.3846153846)) * 0.3162162162;
  sum += (texture(_MainTex, v_uv + delta * 3.2307692308) + texture(_MainTex, v_uv - delta * 3.2307692308)) * 0.0702702703;
  _glesFragData = sum;
}
#endif
"
      }
    }
  }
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(1.0, 0.0) * _Parameter.x;
  lowp vec4 sum = texture2D(_MainTex, v_uv) * 0.227027027;
  sum += (texture2D(_MainTex, v_uv + delta * 1.3846153846) + texture2D(_MainTex, v_uv - delta * 1.3846153846)) * 0.3162162162;
  sum += (texture2D(_MainTex, v_uv + delta * 3.2307692308) + texture2D(_MainTex, v_uv - delta * 3.2307692308)) * 0.0702702703;
  gl_FragData[0] = sum;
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
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 delta = _MainTex_TexelSize.xy * vec2(1.0, 0.0) * _Parameter.x;
  lowp vec4 sum = texture(_MainTex, v_uv) * 0.227027027;
  sum += (texture(_MainTex, v_uv + delta * 1.3846153846) + texture(_MainTex, v_uv - delta * 1.3846153846)) * 0.3162162162;
  sum += (texture(_MainTex, v_uv + delta * 3.2307692308) + texture(_MainTex, v_uv - delta * 3.2307692308)) * 0.0702702703;
  _glesFragData = sum;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
