#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs one test in a folder of its own, made for this run and removed after it:
# HOME, the XDG folders and TMPDIR all lie inside, so that neither the test nor
# a toolkit writes to the machine (Qt makes /tmp/runtime-$USER when
# XDG_RUNTIME_DIR is unset, Mesa and fontconfig fill ~/.cache, Python writes
# bytecode next to the modules it imports).
#   own-folder.sh COMMAND [ARG...]
set -u
folder=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-test.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 700 "$folder/runtime"
mkdir "$folder/home" "$folder/tmp"
export HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime" TMPDIR="$folder/tmp"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" PYTHONDONTWRITEBYTECODE=1
status=0
"$@" || status=$?
exit "$status"
