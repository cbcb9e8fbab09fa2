#!/usr/bin/env bash
# tools/stable-pch.sh <checkout> <compiler> <arguments...>
# Compiler launcher of a Clang precompiled header whose bytes name neither the checkout nor the
# build folder, so that any clone makes the same file. Clang records the main file's path, the
# working folder, the output's folder and the include paths in the header: the source (system
# headers' includes only) is read from standard input in the root folder, the output written
# through standard output, and the include paths into the checkout dropped. The dependency file's
# path, relative to the build folder, is made absolute first.
set -euo pipefail
checkout="$1"; shift
args=()
out=""
source=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    -c) source="$2"; shift 2 ;;
    -MF) case "$2" in /*) args+=(-MF "$2") ;; *) args+=(-MF "$PWD/$2") ;; esac; shift 2 ;;
    -I) case "$2" in "$checkout"|"$checkout"/*) ;; *) args+=(-I "$2") ;; esac; shift 2 ;;
    -I"$checkout"|-I"$checkout"/*) shift ;;
    *) args+=("$1"); shift ;;
  esac
done
[ -n "$out" ] && [ -n "$source" ] || { echo "stable-pch.sh: no -o or -c in the command" >&2; exit 2; }
case "$source" in /*) ;; *) source="$PWD/$source" ;; esac
"${args[@]}" -working-directory=/ -c - -o - <"$source" >"$out.tmp"
mv -f "$out.tmp" "$out"
