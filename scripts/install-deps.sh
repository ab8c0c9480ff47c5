#!/usr/bin/env bash
# Installs every build, test and benchmark dependency of Norvo from Debian packages.
# Idempotent: when everything is already there it prints nothing and changes nothing.
set -euo pipefail

PACKAGES=(
    cmake g++ pkg-config ccache make python3
    qt6-base-dev libsqlite3-dev zlib1g-dev libzip-dev zipcmp zipmerge ziptool
    libsodium-dev nlohmann-json3-dev libvmime-dev libhunspell-dev hunspell-en-us qtkeychain-qt6-dev
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine clang libclang-rt-14-dev lld
    fonts-dejavu-core fonts-liberation2 xvfb xauth unzip poppler-utils clang-format
    python3-aiosmtpd dovecot-pop3d openssl dbus-daemon gnome-keyring tidy
    libxcb1-dev libxcb-xtest0-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
