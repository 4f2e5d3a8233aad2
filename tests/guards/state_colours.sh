#!/usr/bin/env bash
# Fails when a screen's state (C++ under src/app) holds a colour of its own: a "#RRGGBB" text, a
# QRgb number, a QColor built from numbers or a named Qt colour. States name a Tone or a role of
# AppTheme, and the theme gives the colour.
# Usage: state_colours.sh <source dir>...
#        state_colours.sh --sample <file>   checks that exactly the sample's lines marked "// colour" are refused
set -euo pipefail
if [ "${1:-}" = "--sample" ]; then
  . "$(dirname "$0")/sample_check.sh"
  check_sample "$2" '// colour'
fi
[ $# -gt 0 ] || { echo "usage: $0 <source dir>..." >&2; exit 2; }
found=0
while IFS= read -r -d '' file; do
  out=$(awk -v file="$file" '
    /^[ \t]*(\/\/|\*)/ { next }
    {
      line = $0; sub(/[ \t]\/\/.*/, "", line)
      if (line ~ /"#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]([0-9A-Fa-f]|[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]|[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])?"/ ||
          line ~ /(^|[^A-Za-z0-9_])0[xX][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]([^0-9A-Za-z_]|$)/ ||
          line ~ /QColor(::fromRgba?|::fromRgbF|::fromHsv|::fromHsl)?[ \t]*[({][ \t]*[0-9"]/ ||
          line ~ /(^|[^A-Za-z0-9_])qRgba?[ \t]*\(/ ||
          line ~ /Qt::(white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen|darkBlue|darkCyan|darkMagenta|darkYellow)([^A-Za-z0-9_]|$)/)
        print file ":" FNR ": " $0
    }
  ' "$file")
  if [ -n "$out" ]; then
    echo "$out"
    found=1
  fi
done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ $found -ne 0 ]; then
  echo "a state names a Tone (AppTheme::toneColor, AppTheme::toneText) or a role of AppTheme; the theme holds the colours" >&2
  exit 1
fi
