#!/usr/bin/env bash
# verifier_paquet.sh BUILD_DIR PROGRAM...
# Makes the Debian package of BUILD_DIR's programs with cpack, then checks it from the outside, as a school's
# machine would see it: its dependencies, its files, the desktop entry and AppStream file through the
# freedesktop validators, and the unpacked `tauvolt --simulate` started with / as working directory
# (no images there) showing its main window without a missing-image error.
set -euo pipefail

build="$(cd "$1" && pwd)"
shift
programmes=("$@")
tmp="$(mktemp -d)"
pid=""
nettoyer() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap nettoyer EXIT
trap "exit 1" INT TERM
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

# The programs are built beforehand (scripts/test builds everything first): packaging stale or
# missing programs would check the wrong thing.
for p in "${programmes[@]}"; do [ -x "$build/$p" ] || echec "$p n'est pas construit dans $build"; done
(cd "$build" && cpack -G DEB -B "$tmp/paquet" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; echec "cpack"; }
paquets=("$tmp"/paquet/*.deb)
[ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || echec "un seul paquet .deb attendu : ${paquets[*]}"
deb="${paquets[0]}"
echo "paquet : $(basename "$deb") ($(du -k "$deb" | cut -f1) Kio)"

# Dependencies: the libraries found by dpkg-shlibdeps, plus the fonts and the toolkit's translations.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for d in libqt6widgets6 libqt6serialport6 fonts-roboto fonts-crosextra-carlito qt6-translations-l10n; do
  grep -q "\b$d\b" <<<"$depends" || echec "dépendance absente : $d"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || echec "pas de mainteneur"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || echec "pas de description"

racine="$tmp/racine"
dpkg-deb -x "$deb" "$racine"
id=fr.tauvolt.Tauvolt
attendus=(usr/share/tauvolt/images/logo_cadre.png usr/share/tauvolt/images/logo.ico usr/share/tauvolt/images/logo.png
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/128x128/apps/$id.png"
  "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/icons/hicolor/scalable/apps/$id.svg")
for p in "${programmes[@]}"; do attendus+=("usr/bin/$p"); done
for f in "${attendus[@]}"; do [ -s "$racine/$f" ] || echec "absent du paquet : /$f"; done
for taille in 48 128 256; do
  vu="$(identify -format '%wx%h' "$racine/usr/share/icons/hicolor/${taille}x${taille}/apps/$id.png")"
  [ "$vu" = "${taille}x${taille}" ] || echec "icône ${taille}x${taille} de taille $vu"
done

# The validators: errors and warnings fail; desktop-file-validate's hints do not (the entry is in
# both main categories Education and Science on purpose).
desktop="$(desktop-file-validate "$racine/usr/share/applications/$id.desktop" 2>&1)" || { echo "$desktop"; echec "desktop-file-validate"; }
if grep -E "error|warning" <<<"$desktop"; then echec "desktop-file-validate"; fi
appstreamcli validate --no-net "$racine/usr/share/metainfo/$id.metainfo.xml" || echec "appstreamcli validate"
grep -q "^Exec=tauvolt %F$" "$racine/usr/share/applications/$id.desktop" || echec "Exec"
grep -q "^Icon=$id$" "$racine/usr/share/applications/$id.desktop" || echec "Icon"

# The unpacked program, started from /, on the offscreen platform. TAUVOLT_TRACES makes it print one
# line once its main window is shown; an image it cannot find is printed before anything else.
journal="$tmp/tauvolt.log"
(cd / && exec env QT_QPA_PLATFORM=offscreen TAUVOLT_TRACES=1 HOME="$tmp" "$racine/usr/bin/tauvolt" --simulate) \
  >"$journal" 2>&1 &
pid=$!
fin=$((SECONDS + 60))
until grep -q "fenêtre principale affichée" "$journal"; do
  kill -0 "$pid" 2>/dev/null || { cat "$journal"; echec "tauvolt s'est arrêté au démarrage"; }
  grep -q "Impossible de lire" "$journal" && { cat "$journal"; echec "image introuvable"; }
  [ $SECONDS -lt $fin ] || { cat "$journal"; echec "fenêtre non affichée en 60 s"; }
  sleep 0.1
done
if grep -E "Impossible de lire|introuvable" "$journal"; then echec "image introuvable"; fi
kill -0 "$pid" || echec "tauvolt s'est arrêté après l'affichage"
echo "tauvolt démarré depuis / : fenêtre affichée"
