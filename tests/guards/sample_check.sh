# Sourced by a guard script given "--sample <file>": runs the guard ($0) over the sample, which is no
# source file of its own, in a folder of its own, and exits 0 when exactly the sample's lines marked
# with `marker` are refused.
# Usage: check_sample <sample file> <marker>
check_sample() {
  local scratch refused marked
  scratch=$(mktemp -d)
  cp "$1" "$scratch/sample.cpp"
  refused=$("$0" "$scratch" 2>/dev/null | sed -E 's/^[^:]*:([0-9]+):.*/\1/' || true)
  rm -rf "$scratch"
  marked=$(grep -n -- "$2" "$1" | cut -d: -f1 || true)
  [ -n "$marked" ] && [ "$refused" = "$marked" ] && exit 0
  echo "refused lines: $(echo $refused); marked lines: $(echo $marked)" >&2
  exit 1
}
