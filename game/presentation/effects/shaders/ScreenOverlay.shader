// A texture over the image by the blend mode (the pass): additive, screen, multiply, overlay, alpha blend; _Intensity scales it.
Shader "Hidden/Game/ScreenOverlay" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _Overlay ("Overlay", 2D) = "grey" {}
  _Intensity ("Intensity", Float) = 1
  _UV_Transform ("Overlay coordinates", Vector) = (1,0,0,1)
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
varying highp vec2 v_uv;
void main() {
  vec4 c = texture2D(_MainTex, v_uv);
  vec4 o = texture2D(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  gl_FragData[0] = c + o * _Intensity;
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 o = texture(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  _glesFragData = c + o * _Intensity;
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
varying highp vec2 v_uv;
void main() {
  vec4 c = texture2D(_MainTex, v_uv);
  vec4 o = texture2D(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  gl_FragData[0] = 1.0 - (1.0 - c) * (1.0 - o * _Intensity);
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 o = texture(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  _glesFragData = 1.0 - (1.0 - c) * (1.0 - o * _Intensity);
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
varying highp vec2 v_uv;
void main() {
  vec4 c = texture2D(_MainTex, v_uv);
  vec4 o = texture2D(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  gl_FragData[0] = mix(c, c * o, clamp(_Intensity, 0.0, 1.0));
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 o = texture(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  _glesFragData = mix(c, c * o, clamp(_Intensity, 0.0, 1.0));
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
varying highp vec2 v_uv;
void main() {
  vec4 c = texture2D(_MainTex, v_uv);
  vec4 o = texture2D(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  vec4 low = 2.0 * c * o;
  vec4 high = 1.0 - 2.0 * (1.0 - c) * (1.0 - o);
  vec4 blended = vec4(c.r < 0.5 ? low.r : high.r, c.g < 0.5 ? low.g : high.g, c.b < 0.5 ? low.b : high.b, c.a);
  gl_FragData[0] = mix(c, blended, clamp(_Intensity, 0.0, 1.0));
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 o = texture(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  vec4 low = 2.0 * c * o;
  vec4 high = 1.0 - 2.0 * (1.0 - c) * (1.0 - o);
  vec4 blended = vec4(c.r < 0.5 ? low.r : high.r, c.g < 0.5 ? low.g : high.g, c.b < 0.5 ? low.b : high.b, c.a);
  _glesFragData = mix(c, blended, clamp(_Intensity, 0.0, 1.0));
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
varying highp vec2 v_uv;
void main() {
  vec4 c = texture2D(_MainTex, v_uv);
  vec4 o = texture2D(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  gl_FragData[0] = mix(c, o, clamp(o.a * _Intensity, 0.0, 1.0));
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
uniform sampler2D _Overlay;
uniform highp float _Intensity;
uniform highp vec4 _UV_Transform;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 o = texture(_Overlay, vec2(dot(v_uv, _UV_Transform.xy), dot(v_uv, _UV_Transform.zw)));
  _glesFragData = mix(c, o, clamp(o.a * _Intensity, 0.0, 1.0));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
