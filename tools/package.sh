#!/usr/bin/env bash
# Builds the Debian package quon_<version>_<arch>.deb: a release build configured for the
# prefix /usr, installed with DESTDIR into a staging tree, given Debian's documentation
# (copyright, compressed changelog and manual pages) and control file with the shared-library
# dependencies that dpkg-shlibdeps finds, and packed with dpkg-deb.
#
#   tools/package.sh [BUILD_DIR]      (default build-package/; prints the package's path)
#
# Needs the Debian packages build-essential, cmake and dpkg-dev. The maintainer field comes
# from DEBFULLNAME and DEBEMAIL when set, else from git's user name and e-mail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-$root/build-package}")
tools/installPackages.sh build >&2
for program in dpkg-deb dpkg-shlibdeps; do
    command -v "$program" >/dev/null || { echo "missing $program (Debian package dpkg-dev)"; exit 1; }
done

version=$(sed -n 's/^project(Quon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
name=${DEBFULLNAME:-$(git config user.name || echo "Quon maintainers")}
email=${DEBEMAIL:-$(git config user.email || echo "quon@localhost")}
package=$build/quon_${version}_${arch}.deb

# Debian's hardening flags, all of them (stack protector, fortified functions, read-only
# relocations bound at load time).
# CMake takes CXXFLAGS and LDFLAGS from the environment on the first configure only, and
# never reads CPPFLAGS, so the preprocessor flags join CXXFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUON_TESTS=OFF -DQUON_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target quon quon-tool defaultBook >/dev/null

stage=$build/stage
doc=$stage/usr/share/doc/quon
DESTDIR=$stage cmake --install "$build" --strip >/dev/null
# As dh_strip does: the compiler's notes are of no use in an installed program.
strip --remove-section=.comment --remove-section=.note "$stage"/usr/games/quon*
gzip -9n "$stage"/usr/share/man/man6/*.6
gzip -9n "$doc/README.md"
install -m 644 data/package/copyright "$doc/copyright"
date=$(date -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")
printf 'quon (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s <%s>  %s\n' \
    "$version" "$version" "$name" "$email" "$date" | gzip -9n >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/games/quon" "$stage/usr/games/quon-tool"

# dpkg-shlibdeps reads a source package's control file; a minimal one in a scratch directory
# serves.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
printf 'Source: quon\n\nPackage: quon\nArchitecture: any\n' >"$scratch/debian/control"
depends=$(cd "$scratch" && dpkg-shlibdeps -O "-e$stage/usr/games/quon" \
    "-e$stage/usr/games/quon-tool" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: quon
Version: $version
Architecture: $arch
Maintainer: $name <$email>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Suggests: xboard | pychess | gnome-chess
Section: games
Priority: optional
Description: chess engine for the console and for xboard and UCI interfaces
 Quon plays chess at a text terminal and under graphical interfaces and
 tournament programs that speak the xboard protocol (version 2) or UCI,
 such as xboard, PyChess, GNOME Chess, Scid and ChessX. It searches by
 iterative deepening with alpha-beta, null move and quiescence on rotated
 bitboards, and answers from its own opening book, which it can also build
 from PGN files.
 .
 The package registers the engine with xboard's list of installed engines;
 a block for GNOME Chess's engine list is in /usr/share/doc/quon.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
