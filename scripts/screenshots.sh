#!/usr/bin/env bash
# Saves a PNG of each screen in the light and the dark theme (and in each language with
# LANGUAGES="fr en tr"), taken from the program's own window under xvfb-run, on a fresh data
# folder with a kept sign-in. The pictures go to the folder given (default build/screenshots),
# which stays out of the repository.
# SCREENS="EditProfilePage SettingsPage" limits the run to those screens.
# Usage: scripts/screenshots.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$build/screenshots}")"
languages="${LANGUAGES:-fr}"
cmake --build "$build" -j3 --target zelvo512 child_seed_account child_screenshots >/dev/null
mkdir -p "$out"

for language in $languages; do
  for theme in light dark; do
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    data="$home/data/com.zelvo512/zelvo512"
    mkdir -p "$data"
    # An account signed in as a previous run would have left it, past the first-launch wizard.
    "$build/tests/child_seed_account" "$data/store" "landlord@example.org" "secret12" admin >/dev/null
    cat >"$data/preferences.json" <<JSON
{"zelvo.isFirstLaunchCompleted": true, "zelvo.hasAcceptedPrivacyPolicy": true,
 "zelvo.themeMode": "$theme", "zelvo.preferredLanguageCode": "$language", "zelvo.currency": "EUR"}
JSON
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
      xvfb-run -a -s "-screen 0 1920x1080x24" "$build/child_screenshots" "$out" "${language}_${theme}"
    rm -rf "$home"
    trap - EXIT
  done
done
echo "Screenshots in $out"
