#!/usr/bin/env bash
# Renders the SVG drawings of this folder to the PNG and ICO files that the program reads from
# images/ at run time. Run it after changing a drawing and commit the results: the build does
# not regenerate them. Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert, both
# installed by scripts/setup. The maths are set in DejaVu Serif (fonts-dejavu-core).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sortie="$(cd "$ici/../.." && pwd)/images"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$sortie"

rendre() {  # rendre <drawing.svg> <file.png> [stylesheet.css]
  if [ $# -ge 3 ]; then
    rsvg-convert -s "$ici/$3" "$ici/$1" -o "$tmp/brut.png"
  else
    rsvg-convert "$ici/$1" -o "$tmp/brut.png"
  fi
  # 32-bit RGBA PNG without time stamps, so that an unchanged drawing gives an unchanged file.
  convert "$tmp/brut.png" -define png:exclude-chunks=date,time -strip "PNG32:$sortie/$2"
}

# Dashboard buttons: the coloured drawing, and the same drawing greyed for the disabled look.
for bouton in acquisition options modelisation exporter; do
  rendre "bouton_$bouton.svg" "btn_${bouton}_actif.png"
  rendre "bouton_$bouton.svg" "btn_${bouton}_desactive.png" desactive.css
done
rendre bouton_stop.svg btn_stop_actif.png

rendre logo.svg logo_cadre.png
rendre logo.svg logo.png
rendre oeil.svg oeil.png
rendre oeil_barre.svg oeil_barre.png
rendre deco.svg deco.png
rendre logo_usb.svg logo_usb.png
rendre logo_init.svg logo_init.png
rendre logo_options.svg logo_options.png
rendre equation_charge.svg equation_charge.png
rendre equation_decharge.svg equation_decharge.png
# The same laws from the origin t0 the fit estimates.
rendre equation_charge_t0.svg equation_charge_t0.png
rendre equation_decharge_t0.svg equation_decharge_t0.png

# Window icons: each size drawn from the vector source (sharper than shrinking the largest one),
# centred on a transparent square.
icone() {  # icone <drawing.svg> <file.ico> [simplified drawing for 16 and 32 px]
  local couches=()
  for taille in 16 32 48 256; do
    local dessin="$1"
    if [ $# -ge 3 ] && [ "$taille" -le 32 ]; then dessin="$3"; fi
    rsvg-convert -a -w "$taille" -h "$taille" "$dessin" -o "$tmp/i$taille.png"
    convert "$tmp/i$taille.png" -background none -gravity center -extent "${taille}x${taille}" "PNG32:$tmp/c$taille.png"
    couches+=("$tmp/c$taille.png")
  done
  convert "${couches[@]}" "$sortie/$2"
}
icone "$ici/logo.svg" logo.ico "$ici/logo_petit.svg"
# The modelling dialog's icon is the Modéliser button's tile alone, cut square around it.
sed -e 's/width="66" height="78" viewBox="0 0 66 78"/width="62" height="62" viewBox="2 8 62 62"/' \
  "$ici/bouton_modelisation.svg" >"$tmp/modelisation_carre.svg"
icone "$tmp/modelisation_carre.svg" logo_modelisation.ico

echo "images written to $sortie"
