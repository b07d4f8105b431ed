#!/usr/bin/env bash
# The Debian package, built with CPack from a built tree (build/ or the folder
# given as $1) and installed with dpkg into an empty folder tree: the program,
# desktop entry, icons, AppStream metadata and manual page must land where
# desktop environments and man look, pass their validators and agree with each
# other, apt must accept the package and lintian find no error in it, and the
# installed program must report the package's version.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(realpath "${1:-build}")"
app_id=io.github.fenrow.Fenrow

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

# check DESCRIPTION COMMAND...: runs the command, counting and reporting the outcome.
check() {
  local description="$1"
  shift
  if output="$("$@" 2>&1)"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $description" >&2
    [ -n "$output" ] && sed 's/^/    /' <<<"$output" >&2
  fi
  return 0
}

(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/fenrow_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single fenrow_*.deb" >&2; exit 1; }
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
# A field of the info object of the project's configuration document.
project_info() { python3 -c 'import json,sys; print(json.load(open("fenrow.json"))["info"][sys.argv[1]])' "$1"; }
product_version="$(project_info productVersion)"

# The package itself.
check "the package's version is the product version ($version)" test "$version" = "$product_version"
check "the file is named as apt and the guide expect" test "$(basename "$deb")" = "fenrow_${version}_$(dpkg --print-architecture).deb"
depends_on() { dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -Eq "^ *$1( |$)"; }
for package in libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libssl3 xdg-utils media-types; do
  check "the package depends on $package" depends_on "$package"
done
outside_usr() { ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$'; }
check "every file installs under /usr" outside_usr
check "apt accepts the package and finds its dependencies" apt-get install --simulate --no-install-recommends "$deb"
check "the maintainer has a name and an address" grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' <<<"$(dpkg-deb -f "$deb" Maintainer)"
check "lintian finds no errors in the package" lintian --fail-on error --no-tag-display-limit "$deb"

# Installed into an empty tree, as dpkg would on a fresh machine.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
check "dpkg installs the package" dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb"
usr="$root/usr"

check "the program is /usr/bin/fenrow" test -x "$usr/bin/fenrow"
check "the copyright notice is where Debian keeps it" grep -qF "$(project_info copyright)" "$usr/share/doc/fenrow/copyright"
check "the changelog names this version" grep -qF "fenrow ($version) unstable" <(zcat "$usr/share/doc/fenrow/changelog.gz")
check "the installed program prints the version" test "$("$usr/bin/fenrow" --version)" = "Fenrow $version"
# Without a display, a program that found its window module says so; one that
# did not would point to browser mode instead.
finds_window() {
  local said
  said="$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_CONFIG_HOME="$work/config" "$usr/bin/fenrow" 2>&1)" || true
  grep -qF "cannot open a display for the window" <<<"$said"
}
check "the installed program finds its window module" finds_window

desktop="$usr/share/applications/$app_id.desktop"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
check "the desktop entry starts the installed program" test -x "$usr/bin/$(desktop_key Exec | cut -d' ' -f1)"
check "the desktop entry names the icon by the application id" test "$(desktop_key Icon)" = "$app_id"
check "the desktop entry matches the window by the application id" test "$(desktop_key StartupWMClass)" = "$app_id"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*2^24+$2*2^16+$3*2^8+$4 "x" $5*2^24+$6*2^16+$7*2^8+$8}'; }
for size in 16 24 32 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  check "a ${size}x${size} icon is drawn at that size" test "$( [ -f "$icon" ] && png_size "$icon")" = "${size}x${size}"
done
check "the scalable icon is the logo" cmp "$usr/share/icons/hicolor/scalable/apps/$app_id.svg" frontend/dist/assets/logo.svg

metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
check "the AppStream metadata passes appstreamcli" appstreamcli validate --no-net "$metainfo"
check "the AppStream metadata launches the desktop entry" \
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
newest_release() { grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2; }
check "the newest AppStream release is this version" test "$(newest_release)" = "$version"

manual="$usr/share/man/man1/fenrow.1.gz"
render_manual() { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>"$work/man-warnings"; }
check "the manual page renders" render_manual
check "the manual page renders without warnings" test ! -s "$work/man-warnings"
manual_text="$(render_manual 2>/dev/null || true)"
for option in $("$usr/bin/fenrow" --help | grep -Eo -- '--[a-z]+' | sort -u); do
  check "the manual page explains $option" grep -q -- "$option" <<<"$manual_text"
done

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
