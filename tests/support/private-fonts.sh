# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A font set of the test's own, so that what a test sees does not depend on the
# fonts the machine happens to have. Source it, or run it:
#   fonts_private DIR SET          writes DIR/fonts.conf and exports FONTCONFIG_FILE
#   private-fonts.sh SET CMD...    runs CMD with that font set, in a folder of its own
# SET is "latin" (Liberation and DejaVu: no CJK font) or "cjk" (those and IPA
# Gothic), "liberation" (Liberation alone, as a system installed without
# recommended packages has it: fontconfig's sans-serif is then Liberation
# Mono), or a set without Liberation, as other distributions have it:
# "dejavu" (DejaVu alone), "noto" (Noto Sans, Serif and Mono alone), and
# "dejavu-cjk" and "noto-cjk" (each with IPA Gothic). The machine's and the
# user's font settings are not read.

_fonts_ipa=/usr/share/fonts/opentype/ipafont-gothic

# Noto's folder holds some hundred faces; the set takes only the Latin ones,
# into a folder of its own.
_fonts_noto() {
    local into=$1/noto f
    mkdir -p "$into"
    for f in /usr/share/fonts/truetype/noto/Noto{Sans,Serif,Mono,SansMono}-{Regular,Bold}.ttf; do
        [ ! -f "$f" ] || cp "$f" "$into/"
    done
    [ -f "$into/NotoSans-Regular.ttf" ] || { echo "private-fonts: Noto Sans is missing (make deps installs it)" >&2; return 1; }
    echo "$into"
}

_fonts_dirs() {
    local liberation=/usr/share/fonts/truetype/liberation dejavu=/usr/share/fonts/truetype/dejavu dirs
    case $2 in
    latin) dirs="$liberation $dejavu" ;;
    liberation) dirs=$liberation ;;
    cjk) dirs="$liberation $dejavu $_fonts_ipa" ;;
    dejavu) dirs=$dejavu ;;
    dejavu-cjk) dirs="$dejavu $_fonts_ipa" ;;
    noto) dirs=$(_fonts_noto "$1") || return ;;
    noto-cjk) dirs="$(_fonts_noto "$1") $_fonts_ipa" || return ;;
    *) echo "private-fonts: no font set '$2' (latin, cjk, liberation, dejavu, dejavu-cjk, noto or noto-cjk)" >&2; return 2 ;;
    esac
    local d
    for d in $dirs; do
        [ -d "$d" ] || { echo "private-fonts: $d is missing (make deps installs it)" >&2; return 1; }
    done
    echo "$dirs"
}

fonts_private() {
    local dir=$1 set=$2 dirs d rules=/usr/share/fontconfig/conf.avail r
    mkdir -p "$dir/cache"
    dirs=$(_fonts_dirs "$dir" "$set") || return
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
    [ $# -ge 2 ] || { echo "usage: private-fonts.sh SET COMMAND..." >&2; exit 2; }
    set_name=$1
    shift
    fonts_dir=$(mktemp -d)
    trap 'rm -rf "$fonts_dir"' EXIT
    fonts_private "$fonts_dir" "$set_name"
    "$@"
fi
