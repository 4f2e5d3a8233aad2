#!/usr/bin/env bash
# Fails when a coroutine returns, by name, something that outlives it: a member, a pointed-to or
# dereferenced object, an element reached through a subscript, a reference or a lambda's capture.
# QCoro 0.8's return_value(U &&) moves such an lvalue out of its owner, so the owner is left empty.
# Return a copy (`co_return QString(m_x);`) or a local instead.
# Usage: coroutine_returns.sh <source dir>...
#        coroutine_returns.sh --sample <file>   checks that exactly the sample's lines marked "// moves" are refused
set -euo pipefail
if [ "${1:-}" = "--sample" ]; then
  . "$(dirname "$0")/sample_check.sh"
  check_sample "$2" '// moves'
fi
[ $# -gt 0 ] || { echo "usage: $0 <source dir>..." >&2; exit 2; }
found=0
while IFS= read -r -d '' file; do
  grep -q 'co_return' "$file" || continue
  out=$(awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    # Names the file binds to references ("auto &x =", "const T &x :", "auto &[a, b] =") and the
    # captures of coroutine lambdas: returning one of them by name moves what it refers to.
    function learn(line,    rest, m, names, n, i, name) {
      rest = line
      while (match(rest, /[^&]&[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[=:][^=:]/)) {
        m = substr(rest, RSTART + 2, RLENGTH - 2)
        sub(/^[ \t]*/, "", m); match(m, /^[A-Za-z_][A-Za-z0-9_]*/)
        outlives[substr(m, 1, RLENGTH)] = 1
        rest = substr(rest, RSTART + RLENGTH)
      }
      rest = line
      while (match(rest, /&[ \t]*\[[^]]*\][ \t]*[=:]/)) {
        m = substr(rest, RSTART, RLENGTH); sub(/^&[ \t]*\[/, "", m); sub(/\].*$/, "", m)
        n = split(m, names, ",")
        for (i = 1; i <= n; ++i) outlives[trim(names[i])] = 1
        rest = substr(rest, RSTART + RLENGTH)
      }
      # Parameters taken by reference belong to the caller.
      if (line ~ /QCoro::Task/) {
        rest = line
        while (match(rest, /[^&]&[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[,)]/)) {
          m = substr(rest, RSTART + 2, RLENGTH - 2)
          sub(/^[ \t]*/, "", m); match(m, /^[A-Za-z_][A-Za-z0-9_]*/)
          outlives[substr(m, 1, RLENGTH)] = 1
          rest = substr(rest, RSTART + RLENGTH)
        }
      }
      if (line ~ /->[ \t]*QCoro::Task/ && match(line, /\[[^]]+\][ \t]*\(/)) {
        m = substr(line, RSTART + 1, RLENGTH - 1); sub(/\][ \t]*\($/, "", m)
        n = split(m, names, ",")
        for (i = 1; i <= n; ++i) {
          name = trim(names[i]); sub(/^&/, "", name); sub(/[ \t]*=.*$/, "", name)
          if (name != "this" && name != "=" && name != "") outlives[name] = 1
        }
      }
    }
    function faulty(e,    base) {
      e = trim(e)
      if (e ~ /^co_await/) return 0
      # An expression built from operators gives a new value.
      base = e; gsub(/->/, ".", base)
      if (base ~ /(==|!=|&&|\|\||[-+\/%<>?!]|[^(]\*|\) *\*)/) return 0
      # A member, this, a dereference, or an element of something reached through a pointer or subscript.
      if (e ~ /^(m_[A-Za-z0-9_]|this->|\*|\(\*)/ || e ~ /^[A-Za-z_][A-Za-z0-9_:]*(\.[A-Za-z_][A-Za-z0-9_]*)*(->|\[)/) {
        # A call through a pointer gives a new value, unless it is an accessor that hands out a reference.
        if (e ~ /\)$/ && e !~ /\.(first|last|front|back|value|at|operator\[\])\([^()]*\)$/) return 0
        return 1
      }
      # An accessor handing out a reference into something that outlives the coroutine.
      if (e ~ /^[A-Za-z_][A-Za-z0-9_]*/) {
        match(e, /^[A-Za-z_][A-Za-z0-9_]*/); base = substr(e, 1, RLENGTH)
        if (base in outlives && e ~ /^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*(\.(first|last|front|back|value)\(\))?$/)
          return 1
      }
      return 0
    }
    {
      learn($0)
      line = $0
      sub(/\/\/.*$/, "", line)
      while (match(line, /co_return[ \t]+[^;]*;/)) {
        e = substr(line, RSTART + 9, RLENGTH - 10)
        line = substr(line, RSTART + RLENGTH)
        if (faulty(e)) printf "%s:%d: %s\n", FILENAME, FNR, trim($0)
      }
      # The names a function binds are its own.
      if ($0 ~ /^}/) delete outlives
    }' "$file")
  if [ -n "$out" ]; then
    printf '%s\n' "$out"
    found=1
  fi
done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "$found" -ne 0 ]; then
  echo "A coroutine returns by name something that outlives it; QCoro moves it out of its owner. Return a copy or a local." >&2
  exit 1
fi
