#!/usr/bin/env bash
# Puts the Inter, Outfit and Space Grotesk TTF files (OFL) into assets/fonts/, and the outlined
# Material Icons font (Apache 2.0; npm's @fontsource/material-icons-outlined ships it as WOFF).
# Quiet when they are already there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$root/assets/fonts"
declare -A pkgs=(
  [Inter]="@expo-google-fonts/inter@0.4.3"
  [Outfit]="@expo-google-fonts/outfit@0.4.3"
  [SpaceGrotesk]="@expo-google-fonts/space-grotesk@0.4.1"
)
mkdir -p "$dest"
for family in "${!pkgs[@]}"; do
  if compgen -G "$dest/${family}_*.ttf" >/dev/null; then continue; fi
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "${pkgs[$family]}" >/dev/null 2>&1 && tar -xzf ./*.tgz)
  find "$tmp/package" -name "${family}_*.ttf" -exec cp {} "$dest/" \;
  rm -rf "$tmp"
  compgen -G "$dest/${family}_*.ttf" >/dev/null || { echo "could not fetch the $family font" >&2; exit 1; }
done

outlined="$dest/MaterialIconsOutlined-Regular.woff"
if [ ! -f "$outlined" ]; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "@fontsource/material-icons-outlined@5.3.0" >/dev/null 2>&1 && tar -xzf ./*.tgz)
  if [ -f "$tmp/package/files/material-icons-outlined-latin-400-normal.woff" ]; then
    cp "$tmp/package/files/material-icons-outlined-latin-400-normal.woff" "$outlined"
  fi
  rm -rf "$tmp"
  [ -f "$outlined" ] || { echo "could not fetch the outlined Material Icons font" >&2; exit 1; }
fi
