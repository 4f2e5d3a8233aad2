#!/usr/bin/env bash
# Fails when a screen's step takes its still-open guard after a wait: by then the screen may be gone,
# and taking the guard reads the freed state. The guard is taken before the step's first co_await.
# Usage: screen_guards.sh <source dir>...
#        screen_guards.sh --sample <file>   checks that exactly the sample's lines marked "// late" are refused
set -euo pipefail
if [ "${1:-}" = "--sample" ]; then
  . "$(dirname "$0")/sample_check.sh"
  check_sample "$2" '// late'
fi
[ $# -gt 0 ] || { echo "usage: $0 <source dir>..." >&2; exit 2; }
found=0
while IFS= read -r -d '' file; do
  out=$(awk -v file="$file" '
    # A function body opens with a brace alone at the start of a line; a member defined in a class
    # opens with one indented by four.
    /^\{[ \t]*$/ || /^    \{[ \t]*$/ { waited = 0; next }
    /^[ \t]*(\/\/|\*)/ { next }
    /[^A-Za-z0-9_]guard\(\)/ && waited { print file ":" FNR ": " $0 }
    /(^|[^A-Za-z0-9_])co_await[^A-Za-z0-9_]/ { waited = 1 }
  ' "$file")
  if [ -n "$out" ]; then
    echo "$out"
    found=1
  fi
done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ $found -ne 0 ]; then
  echo "take the screen's guard (const ScreenGuard whileOpen = guard();) before the step's first wait" >&2
  exit 1
fi
