#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The AppStream metainfo validates and agrees with the desktop entry, the
# program and the project version.
#   check-metainfo.sh METAINFO_FILE DESKTOP_FILE APP_ID PROGRAM_NAME VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
metainfo=$1 desktop=$2 id=$3 program=$4 version=$5

[ -f "$metainfo" ] || { echo "FAIL: no file $metainfo" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

appstreamcli validate --no-net --pedantic --explain "$metainfo" >"$tmp/report" 2>&1
status=$?
issues=$(appstream_issues "$tmp/report")
[ "$status" -eq 0 ] && [ -z "$issues" ] || fail "appstreamcli validate (exit $status):
$(cat "$tmp/report")"

xmllint --noout "$metainfo" 2>"$tmp/xml" || { cat "$tmp/xml" >&2; echo "FAIL: not well-formed XML" >&2; exit 1; }
xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }

[ "$(xpath 'string(/component/id)')" = "$id" ] || fail "<id> is not $id"
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "file is not named $id.metainfo.xml"
[ "$(xpath 'string(/component/@type)')" = desktop-application ] || fail "component type is not desktop-application"
[ "$(xpath 'count(/component/launchable[@type="desktop-id"])')" = 1 ] || fail "want exactly one desktop-id launchable"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$id.desktop" ] || fail "launchable is not $id.desktop"
[ "$(xpath 'string(/component/name)')" = "$(desktop_value "$desktop" Name)" ] || fail "<name> differs from the desktop entry's Name"
[ "$(xpath 'string(/component/project_license)')" = MIT ] || fail "project_license is not MIT"
[ -n "$(xpath 'string(/component/metadata_license)')" ] || fail "no metadata_license"
[ -n "$(xpath 'string(/component/summary)')" ] || fail "no summary"
[ -n "$(xpath 'string(/component/developer/name)')" ] || fail "no developer name"
[ -n "$(xpath 'string(/component/developer/@id)')" ] || fail "the developer has no id"
[ "$(xpath 'count(/component/developer_name)')" = 0 ] || fail "developer_name is deprecated since AppStream 1.0"
[ "$(xpath 'string(/component/provides/binary)')" = "$program" ] || fail "provides/binary is not $program"
[ "$(xpath 'string(/component/content_rating/@type)')" = oars-1.1 ] || fail "content_rating is not oars-1.1"
case $(xpath 'string(/component/url[@type="homepage"])') in https://*) ;; *) fail "no https homepage" ;; esac
case $(xpath 'string(/component/screenshots/screenshot[@type="default"]/image)') in
https://*) ;; *) fail "the default screenshot has no https image" ;;
esac
[ -n "$(xpath 'string(/component/screenshots/screenshot[@type="default"]/caption)')" ] || fail "the default screenshot has no caption"

# Releases are listed newest first; a version bump needs its release entry.
newest=$(xpath 'string(/component/releases/release[1]/@version)')
[ "$newest" = "$version" ] || fail "newest release is '$newest', the project is $version"
date=$(xpath 'string(/component/releases/release[1]/@date)')
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "newest release has no date"

finish
