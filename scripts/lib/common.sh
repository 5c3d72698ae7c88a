# Shared by scripts/run and scripts/test: package installation and configuring a build.
# shellcheck shell=bash

QB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QB_JOBS=${QB_JOBS:-$(nproc)}

qb_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Every package named in scripts/packages/*.txt that dpkg does not report as installed.
qb_missing_packages() {
    local pkg status
    for pkg in $(sed -e 's/#.*//' "$QB_ROOT"/scripts/packages/*.txt | tr -s ' \t' '\n\n' | sort -u); do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = installed ] || printf '%s\n' "$pkg"
    done
}

qb_install_packages() {
    local missing
    missing=$(qb_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $(echo $missing)"
    export DEBIAN_FRONTEND=noninteractive
    qb_as_root apt-get update -qq
    # shellcheck disable=SC2086
    qb_as_root apt-get install -y -qq --no-install-recommends $missing
}

# qb_configure DIR BUILD_TYPE [cmake args...]
qb_configure() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$QB_ROOT" -B "$QB_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

qb_build() {
    cmake --build "$QB_ROOT/$1" -j "$QB_JOBS" "${@:2}"
}
