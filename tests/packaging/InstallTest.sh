#!/usr/bin/env bash
# Installs the build into a throwaway prefix, as "cmake --install" does for a
# user or a package, and checks what a desktop needs of it: the programs run,
# the desktop entry is valid and starts the window with the files given, the
# icon is there in every size the entry may ask for, and the MIME types load
# into a MIME database and tell Mapmaker's files by their content.
#   InstallTest.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "InstallTest: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in karvello karvello-qt; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
# Whole outputs, as grep -q ending a pipe early would fail the program.
version=$("$prefix/bin/karvello" --version) || fail "the installed karvello does not run"
[[ $version == "karvello "[0-9]* ]] || fail "the installed karvello gives the version \"$version\""
# karvello hands what it does not draw itself to karvello-qt beside it: the
# help comes from there.
help=$("$prefix/bin/karvello" --help) || fail "the installed karvello-qt is not found"
[[ $help == *"karvello open"* ]] || fail "the installed karvello's help lacks \"karvello open\""

desktop=$prefix/share/applications/karvello.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=karvello open %F' "$desktop" || fail "the entry does not pass the chosen files on"
grep -qx 'Icon=karvello' "$desktop" || fail "the entry names another icon"

[ -f "$prefix/share/icons/hicolor/scalable/apps/karvello.svg" ] || fail "no scalable icon"
for size in 16 32 48 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/karvello.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

mime=$prefix/share/mime
[ -f "$mime/packages/karvello.xml" ] || fail "no MIME types"
update-mime-database "$mime" 2>/dev/null || fail "the MIME types do not load"
# Every type the entry opens is one of ours or one the system knows.
types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep -v '^$')
for type in $types; do
  grep -qx "$type" "$mime/types" /usr/share/mime/types ||
    fail "the entry opens $type, which no MIME database declares"
done

if command -v gio >/dev/null; then
  files=$(mktemp -d -p "$prefix")
  cp "$source/examples/mouse.raw" "$files/data.raw"
  cp "$source/examples/mouse_tutorial.out" "$files/maps.out"
  # Named as an image would be, the content still tells a Mapmaker data file.
  printf 'data type f2 intercross\n' >"$files/x.txt"
  expect() {
    local got
    got=$(XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" |
      sed -n 's/^ *standard::content-type: //p')
    [ "$got" = "$2" ] || fail "$(basename "$1") is taken for $got, not $2"
  }
  expect "$files/data.raw" text/x-mapmaker-data
  expect "$files/maps.out" text/x-mapmaker-output
else
  echo "InstallTest: gio is not installed; the MIME types' detection is not checked" >&2
fi
echo "InstallTest: installed and checked in $prefix"
