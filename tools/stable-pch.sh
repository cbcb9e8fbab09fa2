#!/usr/bin/env bash
# tools/stable-pch.sh <checkout> <compiler> <arguments...>
# Compiler launcher of a Clang precompiled header whose bytes do not depend on the build folder.
# Clang records the output file's folder and the working folder in the header, so the output is
# written through standard output and the compile's working folder is the checkout; the
# dependency file's path, relative to the build folder, is made absolute first.
set -euo pipefail
checkout="$1"; shift
args=()
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    -MF) case "$2" in /*) args+=(-MF "$2") ;; *) args+=(-MF "$PWD/$2") ;; esac; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ -n "$out" ] || { echo "stable-pch.sh: no -o in the command" >&2; exit 2; }
"${args[@]}" -working-directory="$checkout" -o - >"$out.tmp"
mv -f "$out.tmp" "$out"
