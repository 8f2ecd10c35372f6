#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet:
# it asks apt only when something is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format
    lld # links the large executables in seconds
    qt6-base-dev qt6-base-dev-tools
    qt6-translations-l10n # the toolkit's own Japanese words (the file dialog's columns and buttons)
    libgtest-dev libgmock-dev libbenchmark-dev
    libqrencode-dev # only the QR benchmark's yardstick
    zlib1g-dev libpng-dev libgd-dev libjpeg62-turbo-dev
    libfreetype-dev libfontconfig-dev fontconfig fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation2
    # Independent readers of the images, metafiles, PDF and presentations an
    # export writes. The tests run them and fail when one cannot work, so
    # each comes with what it needs to draw, recommended or not: libwmf
    # draws no text, and so nothing, without its fonts; LibreOffice converts
    # headless with its drawing and presentation parts.
    poppler-utils
    python3-pil
    libwmf-bin fonts-urw-base35
    inkscape
    libreoffice-draw
    libreoffice-impress-nogui # renders the exported presentations (beside the GUI core, as Writer)
    libreoffice-writer-nogui # reads the outline's RTF (beside the GUI core when that is installed)
    libgsf-1-dev
    dbus-daemon # a session bus of its own for the file manager test
    libzip-dev # the zip container of PowerPoint presentations
    python3-olefile libole-storage-lite-perl # independent compound-file reader and writer for the storage tests
    zbar-tools # an independent decoder of the QR codes the program draws
    # The desktop's own tools: the program rebuilds the type and menu caches
    # with them; the tests validate the menu entry and ask the desktop's type
    # lookup (xdg-mime through gio) about our files.
    xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin
    file # the opener's type lookup (xdg-mime) tells the theory guide for a PDF by its content
    # The install test validates the catalogue entry and the manual page.
    appstream groff-base
    # The smoke test runs the program under a virtual X server of its own
    # and types into it.
    xvfb xauth xdotool
    # The first-hour test adds a user's desktop: a window manager, the window
    # tools it measures with, the input method with its Japanese engine and
    # toolkit module, and a printing system with a PDF printer of its own.
    openbox x11-utils dbus-bin
    # The trash's own lister reads back what the program moved to the trash.
    trash-cli
    # An independent reader of the shortcut files the folder manager writes.
    liblnk-utils
    fcitx5 fcitx5-mozc fcitx5-frontend-qt6
    cups-daemon cups-client cups-filters
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
