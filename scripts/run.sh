#!/usr/bin/env bash
# Installs what is missing, builds the program folder and starts the system.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

bin=$PWD/build/bin
# Until the main program exists, the start is the data folder with its database.
"$bin/norvale-setup"
echo "Program folder: $bin"
