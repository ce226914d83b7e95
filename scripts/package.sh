#!/bin/bash
# Builds the Debian package quorline_<version>_<arch>.deb in the repository's root: the
# library in the system library directory, where regina finds it by name, and the README,
# the demo, the copyright and the changelog in /usr/share/doc/quorline.
#
#   bash scripts/package.sh        then   sudo apt-get install ./quorline_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh

build=build-package
# Debian's own compiler and linker flags (hardening included), as its packages get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORLINE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorline changelog

# dpkg-shlibdeps works in a source tree: the files in debian/quorline, and a debian/control
# that names the package.
work=$(mktemp -d /tmp/quorline-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
staging=$work/debian/quorline
mkdir -p -m 755 "$staging/DEBIAN"
printf 'Source: quorline\n\nPackage: quorline\nArchitecture: any\n' > "$work/debian/control"
for component in quorline doc; do
    DESTDIR="$staging" cmake --install "$build" --component "$component" >/dev/null
done
library=$(find "$staging" -name libquorline.so)
# As dh_strip does: no debugging symbols and no compiler notes in the shipped library.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$library"
depends=$(cd "$work" && dpkg-shlibdeps -O "${library#"$work"/}" | sed -n 's/^shlibs:Depends=//p')

{
    cat "$build/packaging/control"
    echo "Architecture: $(dpkg --print-architecture)"
    echo "Depends: $depends"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$staging" | cut -f1)"
} > "$staging/DEBIAN/control"
# The library is in a directory of the dynamic loader: its cache is renewed by the
# trigger, not by maintainer scripts.
install -m 644 packaging/triggers "$staging/DEBIAN/triggers"
(cd "$staging" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$staging/DEBIAN/md5sums"
chmod 644 "$staging/DEBIAN/control" "$staging/DEBIAN/md5sums"

rm -f "$root"/quorline_*.deb
dpkg-deb --root-owner-group -Zxz --build "$staging" "$root" | sed 's/^dpkg-deb: //'

# Debian's package checker: an error fails the build. The two warnings it gives are
# expected: the library is loaded by the file name libquorline.so, so it has no version
# in its name and the package is not named after it.
status=0
report=$(lintian --fail-on error "$root"/quorline_*.deb 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
exit "$status"
