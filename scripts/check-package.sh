#!/usr/bin/env bash
# Checks what a user's machine receives: installs the build into a scratch DESTDIR, builds
# the .deb, and fails when a file is missing, the launcher does not validate, the man page
# or an icon is broken, or the package lacks its dependencies.
#   scripts/check-package.sh [build-dir]   (default build-package, configured and built here)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target zeitkontor zk_man_page -j"$(nproc)" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# The install tree.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/root/usr
sizes=(16 22 24 32 48 64 128 256)
expected=(bin/zeitkontor share/applications/zeitkontor.desktop
          share/icons/hicolor/scalable/apps/zeitkontor.svg share/man/man1/zeitkontor.1.gz)
for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x${n}/apps/zeitkontor.png"); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "not installed: /usr/$f"; done
[ -x "$root/bin/zeitkontor" ] || fail "/usr/bin/zeitkontor is not executable"
file "$root/bin/zeitkontor" | grep -q 'ELF.*executable' || fail "/usr/bin/zeitkontor is no program"

desktop-file-validate "$root/share/applications/zeitkontor.desktop" || fail "the .desktop file does not validate"
grep -qx 'Icon=zeitkontor' "$root/share/applications/zeitkontor.desktop" || fail "the launcher names another icon"
grep -qx 'Categories=Office;Calendar;ContactManagement;' "$root/share/applications/zeitkontor.desktop" \
  || fail "the launcher's categories changed"

for n in "${sizes[@]}"; do
  file "$root/share/icons/hicolor/${n}x${n}/apps/zeitkontor.png" | grep -q "PNG image data, $n x $n," \
    || fail "the ${n}x${n} icon is not a PNG of that size"
done
packaging/render-icons.sh --check || fail "the PNG icons no longer match the drawing"

# The man page formats without a warning.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l "$root/share/man/man1/zeitkontor.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page: $warnings"

# The package: its control data and its files.
rm -f "$build"/zeitkontor_*.deb
out=$(cd "$build" && cpack -G DEB 2>&1) || { echo "$out" >&2; fail "cpack failed"; }
deb=$(ls "$build"/zeitkontor_*.deb)
info=$(dpkg-deb --info "$deb")
# Here-strings, not pipes: with pipefail a grep -q that stops reading early can fail the check.
grep -q '^ Package: zeitkontor$' <<<"$info" || fail "package name"
# Found by dpkg-shlibdeps from the libraries the program links; tzdata and the libraries
# opened on first use (sync, iCalendar import) named by us.
for lib in libc6 libstdc++6 libwxbase3.2 libwxgtk3.2 libical3 tzdata libcurl4 libxml2 libssl3 libsecret-1-0; do
  grep -q "^ Depends:.*\b$lib" <<<"$info" || fail "the package does not depend on $lib: $(grep '^ Depends:' <<<"$info")"
done
contents=$(dpkg-deb --contents "$deb")
for f in "${expected[@]}"; do
  grep -q " \./usr/$f\$" <<<"$contents" || fail "not in the package: /usr/$f"
done
# Tests, benchmarks and debug information stay out of it.
[ "$(grep -c '/usr/bin/' <<<"$contents")" -eq 2 ] || fail "the package holds more programs than zeitkontor"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/zeitkontor > "$scratch/program"
file "$scratch/program" | grep -q ', stripped' || fail "the packaged program is not stripped"
echo "check-package: install tree and $(basename "$deb") are complete"
