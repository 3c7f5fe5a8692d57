#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the hosts need.
# Does nothing when every package is already there. (clang-format checks the house style in
# make test; curl and openssl are commands the tests run;
# the JDK builds and runs the JVM tests of the JNI code; rapidjson-dev is a yardstick for one
# benchmark only.)
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache python3 zip unzip clang-format
  libcurl4-openssl-dev libjsoncpp-dev libminizip-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libexpat1-dev fonts-dejavu-core
  libcairo2-dev fonts-bebas-neue fonts-lobster fonts-noto-color-emoji
  libsqlite3-dev libcpp-httplib-dev
  rapidjson-dev
  curl openssl ca-certificates
  openjdk-17-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# As root (a fresh container) apt-get runs directly; otherwise through sudo, which must not ask for
# a password where no terminal exists (CI).
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  if [ -t 0 ]; then as_root=(sudo "${as_root[@]}"); else as_root=(sudo -n "${as_root[@]}"); fi
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
