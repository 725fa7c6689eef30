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

# map_folder MAP: the folder below the caches that keeps the tiles of the extract MAP as it is now.
map_folder() {
    local most_name_characters=64 name
    name=$(basename -- "${1%%.osm*}")
    # A file name may hold what XML, sed or a path would read as their own.
    name=${name//[^A-Za-z0-9._-]/_}
    echo "maps/${name:0:most_name_characters}-$(map_checksum "$1")"
}

# forget_replaced_map HOMES HOME MAP [alone]: HOME, in the folder HOMES or elsewhere, is about to serve the extract
# MAP, alone when it is one of the homes that ./run keeps for each map. Its tiles, and its prepared map, are made
# anew whenever the file's contents change, and what was made of the earlier contents would never be used again:
# those tiles in any of the homes, and the prepared map of a home that served only that map. They are removed; the
# user's own data stays. HOME stays claimed for as long as this shell and what it starts run, and a home that
# another ./run has claimed keeps everything.
forget_replaced_map() {
    local homes=$1 home=$2 map folder other tiles home_seen=
    map=$(realpath -- "$3")
    folder=$(map_folder "$3")
    mkdir -p "$home"
    exec {claim}>>"$home/$run_lock"
    # Noted all the same when another run has HOME: the tiles of this map may be new there.
    if flock -n "$claim"; then
        for other in "$homes"/*/ "$home/"; do
            other=${other%/}
            if [[ $other -ef $home ]]; then
                # HOME may be one of HOMES as well.
                [[ -z $home_seen ]] || continue
                home_seen=yes
            elif is_claimed "$other"; then
                continue
            fi
            for tiles in "$other/Library/Caches/maps"/*/; do
                tiles=${tiles%/}
                # This script makes no links there: one made by hand may lead anywhere, and stays as it is.
                [[ -L $tiles ]] || ! is_replaced "$tiles/$extract_note" "$map" "$folder" ||
                    remove_earlier "$tiles" tiles
            done
            # The services of HOME replace their own prepared map in place.
            [[ $other -ef $home ]] || ! is_replaced "$other/$extract_note" "$map" "$folder" ||
                remove_earlier "$other/services/prepared" "prepared map"
        done
    fi
    mkdir -p "$home/Library/Caches/$folder"
    printf '%s\n%s\n' "$map" "$folder" >"$home/Library/Caches/$folder/$extract_note"
    [[ ${4:-} != alone ]] || printf '%s\n%s\n' "$map" "$folder" >"$home/$extract_note"
}

# remove_earlier PATH WHAT: removes PATH, the WHAT made of a map's earlier contents. What cannot be removed, such as
# a folder of another user's, stays, and the run goes on: nothing reads it any more.
remove_earlier() {
    local why
    why=$(rm -rf -- "$1" 2>&1) && return 0
    why=${why%%$'\n'*}
    echo "Cannot remove $1, the $2 of the map's earlier contents (${why#rm: }). Nothing uses it any more; going on." >&2
}

# carry_over_home HOMES HOME MAP: HOME, one of the homes in HOMES that ./run keeps for each map, is about to serve
# the extract MAP. When HOME is new because the file's contents changed, the home of its earlier contents (the last
# one noted, when there are several) becomes HOME, so that the user's favourites, settings and trip go on with the
# map; forget_replaced_map then clears what was made of the earlier contents. A home that another ./run has claimed
# stays where it is.
carry_over_home() {
    local home=$2 map folder other latest= held
    [[ ! -e $home ]] || return 0
    map=$(realpath -- "$3")
    folder=$(map_folder "$3")
    for other in "$1"/*/; do
        other=${other%/}
        if ! is_claimed "$other" && is_replaced "$other/$extract_note" "$map" "$folder"; then
            [[ -n $latest && ! $other/$extract_note -nt $latest/$extract_note ]] || latest=$other
        fi
    done
    [[ -n $latest ]] || return 0
    # Claimed while it moves, so that a ./run starting on it meanwhile does not find it gone under its feet, and
    # another one making HOME at the same time finds it moved, or made.
    { exec {held}>>"$latest/$run_lock"; } 2>/dev/null || return 0
    if flock -n "$held" && [[ ! -e $home ]]; then
        mv -T -- "$latest" "$home"
    fi
    exec {held}>&-
}

# is_claimed HOME: whether another ./run serves HOME now.
is_claimed() {
    [[ -e $1/$run_lock ]] && ! flock -n "$1/$run_lock" true
}

# is_replaced NOTE MAP FOLDER: whether NOTE tells of what was made of the extract MAP before its tiles went to FOLDER.
is_replaced() {
    local noted=()
    [[ -f $1 ]] && mapfile -t noted <"$1"
    ((${#noted[@]} == 2)) && [[ ${noted[0]} == "$2" && ${noted[1]} != "$3" ]]
}

# Beside the tiles of a map, and in a home that serves one map alone: the extract that they were made from, and the
# folder of its tiles, which tells its contents apart.
extract_note=extract
# Held by ./run, and what it starts, for as long as they serve a home.
run_lock=.run.lock

# run_config ORIGIN MAP DIGEST: the application's configuration for the local services at ORIGIN on the extract MAP,
# whose city database has the MD5 DIGEST that the services report.
# The services answer a tile outside their extract with empty land, and a cached tile does not know which map it came
# from, so each extract caches its tiles in a folder of its own; the user's own data stays shared. The application
# keeps the city database it has until the configuration names another digest, so naming the served one replaces
# another map's.
run_config() {
    [[ $3 =~ ^[0-9a-fA-F]{32}$ ]] || fail "The local services gave no digest of their city database."
    local folder
    folder=$(map_folder "$2")
    local additions='<group name="navigation"><group name="cache">'
    additions+="<group name=\"session\"><value name=\"path\">$folder/session</value></group>"
    additions+="<group name=\"persistent\"><value name=\"path\">$folder/persistent</value></group>"
    additions+="</group><value name=\"citydbmd5hash\">$3</value></group>"
    sed -e "s|http://127.0.0.1:8740|$1|g" -e "s|</config>|$additions</config>|" "$root/resources/config.xml"
}
