#!/usr/bin/env bash
# Renders the desktop icons of the installed application from the logo's vector drawing
# (tools/images/logo.svg): PNG at 48, 128 and 256 pixels for the hicolor theme, and the drawing
# itself made square for the scalable size. Run it after changing the logo and commit the results:
# the build does not regenerate them. Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert,
# both installed by scripts/setup; the tau is set in DejaVu Serif (fonts-dejavu-core).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
logo="$ici/../tools/images/logo.svg"
sortie="$ici/icones"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$sortie"

# The badge is 117 x 115: one more pixel above and below makes it square without moving the
# drawing, so icon themes scale it without distortion.
sed -e 's/width="117" height="115" viewBox="0 0 117 115"/width="117" height="117" viewBox="0 -1 117 117"/' \
  "$logo" >"$sortie/tauvolt.svg"
grep -q 'viewBox="0 -1 117 117"' "$sortie/tauvolt.svg"

# Each size drawn from the vector source (sharper than shrinking the largest one); 32-bit RGBA
# without time stamps, so that an unchanged drawing gives unchanged files.
for taille in 48 128 256; do
  rsvg-convert -a -w "$taille" -h "$taille" "$sortie/tauvolt.svg" -o "$tmp/brut.png"
  convert "$tmp/brut.png" -background none -gravity center -extent "${taille}x${taille}" \
    -define png:exclude-chunks=date,time -strip "PNG32:$sortie/tauvolt-$taille.png"
done

echo "icons written to $sortie"
