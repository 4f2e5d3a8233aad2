#!/usr/bin/env bash
# Fails when a source writes a file by itself instead of through platform/durable_file: QSaveFile
# (Qt 6.4's commit() says yes after a failed final flush, and no folder is ever synced), std::ofstream,
# fopen, or a QFile opened for writing. A buffer in memory may be opened for writing.
# Usage: file_writes.sh <source dir>...
#        file_writes.sh --sample <file>   checks that exactly the sample's lines marked "// writes" are refused
set -euo pipefail
if [ "${1:-}" = "--sample" ]; then
  . "$(dirname "$0")/sample_check.sh"
  check_sample "$2" '// writes'
fi
[ $# -gt 0 ] || { echo "usage: $0 <source dir>..." >&2; exit 2; }
found=0
while IFS= read -r -d '' file; do
  case "$file" in */platform/durable_file.cpp) continue ;; esac
  out=$(awk -v file="$file" '
    # The QFile variables of the file ("QFile f(path);", "QFile in(a), out(b);").
    /(^|[^A-Za-z0-9_:])QFile[ \t]+[A-Za-z_]/ {
      rest = $0; sub(/.*QFile[ \t]+/, "", rest)
      n = split(rest, parts, ",")
      for (i = 1; i <= n; ++i) { p = parts[i]; sub(/^[ \t]*/, "", p); if (match(p, /^[A-Za-z_][A-Za-z0-9_]*/)) files[substr(p, 1, RLENGTH)] = 1 }
    }
    /^[ \t]*(\/\/|\*)/ { next }
    /QSaveFile|std::ofstream|[^A-Za-z_]fopen[ \t]*\(/ { print file ":" FNR ": " $0; next }
    /\.open\([^)]*(WriteOnly|ReadWrite|Append)/ {
      line = $0; sub(/\.open\(.*/, "", line)
      if (match(line, /[A-Za-z_][A-Za-z0-9_]*$/) && (substr(line, RSTART, RLENGTH) in files)) print file ":" FNR ": " $0
    }
  ' "$file")
  if [ -n "$out" ]; then
    echo "$out"
    found=1
  fi
done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ $found -ne 0 ]; then
  echo "write files through platform/durable_file (durable_file::write), which checks every step and syncs the folder" >&2
  exit 1
fi
