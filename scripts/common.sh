# Shared by ./run, ./test and the scripts here. Sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "$*" >&2
    exit 2
}

# What install_packages brings: "run" for building and running alone, "test" for everything.
packages_for=test

# The packages that packages_for asks for, one a line.
wanted_packages() {
    local limit='$'
    [[ $packages_for == run ]] && limit='/^# Testing only$/'
    sed -n "1,${limit}p" "$root/scripts/packages.txt" | grep -v -e '^#' -e '^$'
}

# Installs whatever of packages.txt is missing.
install_packages() {
    command -v dpkg-query >/dev/null || {
        echo "This is not Debian: install the equivalents of scripts/packages.txt yourself." >&2
        return 0
    }
    local package missing=() sudo=()
    for package in $(wanted_packages); do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -x installed >/dev/null ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}" >&2
    ((EUID == 0)) || sudo=(sudo)
    # One unreachable source must not stop an installation that the others can serve.
    "${sudo[@]}" apt-get update -qq >&2 || true
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# build PRESET [TARGET...]: everything when no target is named. Progress goes to standard error.
build() {
    local preset=$1
    shift
    install_packages
    [[ -f $root/build/$preset/build.ninja ]] || (cd "$root" && cmake --preset "$preset" --log-level=WARNING >&2)
    ninja -C "$root/build/$preset" -j "${VELM_JOBS:-$(nproc)}" "$@" >&2
}
