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

# map_checksum FILE: tells the contents of an extract apart, so that a map replaced in place is another.
map_checksum() {
    cksum <"$1" | cut -d ' ' -f 1
}

# run_config ORIGIN MAP DIGEST: the application's configuration for the local services at ORIGIN on the extract MAP,
# whose city database has the MD5 DIGEST that the services report.
# The services answer a tile outside their extract with empty land, and a cached tile does not know which map it came
# from, so each extract caches its tiles in a folder of its own; the user's own data stays shared. The application
# keeps the city database it has until the configuration names another digest, so naming the served one replaces
# another map's.
run_config() {
    local most_name_characters=64 name
    [[ $3 =~ ^[0-9a-fA-F]{32}$ ]] || fail "The local services gave no digest of their city database."
    name=$(basename -- "${2%%.osm*}")
    # A file name may hold what XML, sed or a path would read as their own.
    name=${name//[^A-Za-z0-9._-]/_}
    local folder="maps/${name:0:most_name_characters}-$(map_checksum "$2")"
    local additions='<group name="navigation"><group name="cache">'
    additions+="<group name=\"session\"><value name=\"path\">$folder/session</value></group>"
    additions+="<group name=\"persistent\"><value name=\"path\">$folder/persistent</value></group>"
    additions+="</group><value name=\"citydbmd5hash\">$3</value></group>"
    sed -e "s|http://127.0.0.1:8740|$1|g" -e "s|</config>|$additions</config>|" "$root/resources/config.xml"
}
