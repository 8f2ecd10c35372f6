#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tivanex with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec "${BUILD_DIR:-build}/bin/Tivanex" "$@"
