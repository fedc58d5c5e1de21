#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and the German
# locale, but only what is missing. Safe to run again.
set -euo pipefail

packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev libbenchmark-dev
          xvfb xauth imagemagick xdotool locales time python3 wx3.2-i18n openbox
          libxml2-utils unzip
          # the backup check: unpacking the archives with bsdtar as well
          libarchive-tools
          # the install and package check: launcher, icons, man page, .deb
          desktop-file-utils librsvg2-bin file man-db dpkg-dev
          # the fuzz targets
          clang libclang-rt-14-dev
          # sync with a CalDAV/CardDAV server: client libraries, the keyring, and the test
          # server with a second client of another make
          libcurl4-openssl-dev libxml2-dev libssl-dev libsecret-1-dev radicale python3-caldav openssl
          # the vCard checks: other programs read what the export writes
          python3-vobject khard
          # the reminder test: a session bus of its own and a stand-in notification service
          dbus-daemon python3-dbus python3-gi

          # the iCalendar exchange (libical) and the programs that check its files
          libical-dev tzdata python3-icalendar khal)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The calendar and date pickers take month and day names from the German locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the locale de_DE.UTF-8"
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
  fi
fi
