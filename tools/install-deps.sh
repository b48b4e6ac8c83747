#!/bin/sh
# Installs, with apt-get, whatever of the build and test dependencies is missing.
set -eu
PACKAGES="libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont qt6-base-dev libgtest-dev
libbenchmark-dev libfluidsynth-dev libflac-dev cmake g++ make pkg-config xfonts-base desktop-file-utils appstream
man-db xvfb xauth xdotool openssl clang-format
python3 librsvg2-bin fonts-dejavu-core"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi
