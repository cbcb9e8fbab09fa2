// The optimized bloom, by pass: 0 adds _Bloom times _Parameter.w to the image, 1 averages four texels
// _Parameter.x apart and keeps the light above _Parameter.z, 2 and 3 blur vertically and
// horizontally with five taps _Parameter.x texels apart, 4 and 5 the same with three wider taps.
Shader "Hidden/Game/BloomOptimized" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _Bloom ("Bloom", 2D) = "black" {}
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
uniform sampler2D _Bloom;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  gl_FragData[0] = vec4(c.rgb + texture2D(_Bloom, v_uv).rgb * _Parameter.w, c.a);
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
uniform sampler2D _Bloom;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  _glesFragData = vec4(c.rgb + texture(_Bloom, v_uv).rgb * _Parameter.w, c.a);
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
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _MainTex_TexelSize.xy * _Parameter.x;
  highp vec4 c = 0.25 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d) +
                   texture2D(_MainTex, v_uv + vec2(d.x, -d.y)) + texture2D(_MainTex, v_uv + vec2(-d.x, d.y)));
  gl_FragData[0] = max(c - _Parameter.z, vec4(0.0));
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = _MainTex_TexelSize.xy * _Parameter.x;
  highp vec4 c = 0.25 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d) +
                   texture(_MainTex, v_uv + vec2(d.x, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, d.y)));
  _glesFragData = max(c - _Parameter.z, vec4(0.0));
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
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragData[0] = 0.4026 * texture2D(_MainTex, v_uv) + 0.2442 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d)) +
        0.0545 * (texture2D(_MainTex, v_uv + 2.0 * d) + texture2D(_MainTex, v_uv - 2.0 * d));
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragData = 0.4026 * texture(_MainTex, v_uv) + 0.2442 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d)) +
        0.0545 * (texture(_MainTex, v_uv + 2.0 * d) + texture(_MainTex, v_uv - 2.0 * d));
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
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragData[0] = 0.4026 * texture2D(_MainTex, v_uv) + 0.2442 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d)) +
        0.0545 * (texture2D(_MainTex, v_uv + 2.0 * d) + texture2D(_MainTex, v_uv - 2.0 * d));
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragData = 0.4026 * texture(_MainTex, v_uv) + 0.2442 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d)) +
        0.0545 * (texture(_MainTex, v_uv + 2.0 * d) + texture(_MainTex, v_uv - 2.0 * d));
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
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragData[0] = 0.5 * texture2D(_MainTex, v_uv) + 0.25 * (texture2D(_MainTex, v_uv + 1.5 * d) + texture2D(_MainTex, v_uv - 1.5 * d));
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragData = 0.5 * texture(_MainTex, v_uv) + 0.25 * (texture(_MainTex, v_uv + 1.5 * d) + texture(_MainTex, v_uv - 1.5 * d));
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
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragData[0] = 0.5 * texture2D(_MainTex, v_uv) + 0.25 * (texture2D(_MainTex, v_uv + 1.5 * d) + texture2D(_MainTex, v_uv - 1.5 * d));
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragData = 0.5 * texture(_MainTex, v_uv) + 0.25 * (texture(_MainTex, v_uv + 1.5 * d) + texture(_MainTex, v_uv - 1.5 * d));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
