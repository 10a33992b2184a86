# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A speech-dispatcher of the test's own, on a socket in the test's folder,
# whose one output module writes each text it is handed to a file instead of
# speaking it: what a synthesizer would get, after the server's punctuation
# handling. No audio device is opened (ALSA's null device). Source it after
# wait.sh.
#   speech_start DIR   starts it with its settings, log and socket in DIR;
#                      exports SPEECHD_ADDRESS for the clients
#   speech_stop        ends it; idempotent, fine for trap EXIT
#   speech_texts       the texts handed over so far, one a line
speech_pid=""
speech_dir=""

_speech_up() {
    [ -S "$speech_dir/socket" ] && return 0
    kill -0 "$speech_pid" 2>/dev/null || wait_give_up
    return 1
}

speech_start() {
    local status=0
    speech_dir=$1
    mkdir -p "$speech_dir/modules" "$speech_dir/log"
    : >"$speech_dir/synthesized.txt"
    # The system's symbol lists: the punctuation levels are theirs.
    cat >"$speech_dir/speechd.conf" <<CONF
LogLevel 3
LogDir "$speech_dir/log"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule "capture"
DefaultLanguage "en"
CONF
    # The module quotes the text for the shell; one text a line.
    cat >"$speech_dir/modules/capture.conf" <<CONF
GenericExecuteSynth "printf %s \\'\$DATA\\' >>$speech_dir/synthesized.txt && echo >>$speech_dir/synthesized.txt"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "capture"
CONF
    # A runtime folder of its own too: a speech-dispatcher found in the
    # session's would be one a client spawned.
    mkdir -p "$speech_dir/runtime"
    chmod 700 "$speech_dir/runtime"
    XDG_RUNTIME_DIR="$speech_dir/runtime" speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
        --socket-path "$speech_dir/socket" --config-dir "$speech_dir" --pid-file "$speech_dir/pid" \
        --log-dir "$speech_dir/log" >"$speech_dir/out.txt" 2>&1 &
    speech_pid=$!
    wait_until 20 _speech_up || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$speech_dir/out.txt" "$speech_dir/log/"*.log >&2 2>/dev/null || true
        echo "the private speech-dispatcher did not start" >&2
        return 1
    fi
    export SPEECHD_ADDRESS="unix_socket:$speech_dir/socket"
}

_speech_ended() { ! kill -0 "$speech_pid" 2>/dev/null; }
speech_stop() {
    [ -n "$speech_pid" ] || return 0
    kill "$speech_pid" 2>/dev/null || true
    wait_until 5 _speech_ended || kill -KILL "$speech_pid" 2>/dev/null || true
    wait "$speech_pid" 2>/dev/null || true
    speech_pid=""
}

speech_texts() { cat "$speech_dir/synthesized.txt"; }
