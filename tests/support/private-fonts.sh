# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A font set of the test's own, so that what a test sees does not depend on the
# fonts the machine happens to have. Source it, or run it:
#   fonts_private DIR SET          writes DIR/fonts.conf and exports FONTCONFIG_FILE
#   private-fonts.sh SET CMD...    runs CMD with that font set, in a folder of its own
# SET is "latin" (Liberation and DejaVu: no CJK font) or "cjk" (those and IPA
# Gothic). The machine's and the user's font settings are not read.

_fonts_dirs() {
    local dirs="/usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/dejavu"
    case $1 in
    latin) ;;
    cjk) dirs="$dirs /usr/share/fonts/opentype/ipafont-gothic" ;;
    *) echo "private-fonts: no font set '$1' (latin or cjk)" >&2; return 2 ;;
    esac
    local d
    for d in $dirs; do
        [ -d "$d" ] || { echo "private-fonts: $d is missing (make deps installs it)" >&2; return 1; }
    done
    echo "$dirs"
}

fonts_private() {
    local dir=$1 set=$2 dirs d rules=/usr/share/fontconfig/conf.avail r
    dirs=$(_fonts_dirs "$set") || return
    mkdir -p "$dir/cache"
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        for d in $dirs; do echo "  <dir>$d</dir>"; done
        echo "  <cachedir>$dir/cache</cachedir>"
        # fontconfig's own rules, as every Debian system has them: the metric
        # aliases ("Courier New" is Liberation Mono) and the generic families.
        for r in 30-metric-aliases 45-generic 45-latin 49-sansserif 60-generic 60-latin 65-nonlatin; do
            echo "  <include ignore_missing=\"yes\">$rules/$r.conf</include>"
        done
        echo '</fontconfig>'
    } >"$dir/fonts.conf"
    export FONTCONFIG_FILE="$dir/fonts.conf"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    [ $# -ge 2 ] || { echo "usage: private-fonts.sh latin|cjk COMMAND..." >&2; exit 2; }
    set_name=$1
    shift
    fonts_dir=$(mktemp -d)
    trap 'rm -rf "$fonts_dir"' EXIT
    fonts_private "$fonts_dir" "$set_name"
    "$@"
fi
