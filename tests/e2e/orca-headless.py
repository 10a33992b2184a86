#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Orca's own entry point without what its launcher does to the user's
session: no --replace (which kills every process named orca of the user), no
refusal while another Orca runs, no renaming of this process so that others
would find it. Speech is on, since Orca 48 presents announcements only then,
but with no speech server factory: Orca finds no synthesizer, starts no
speech-dispatcher, and still writes every SPEECH OUTPUT line to its debug
file. Braille is off.
   orca-headless.py DEBUG_FILE PREFS_DIR"""

import sys

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1)

from orca import orca, settings_manager  # noqa: E402  (after the debug file, so that start-up is logged)

# Orca 48 names it get_manager, Orca 43 getManager.
get_manager = getattr(settings_manager, "get_manager", None) or settings_manager.getManager
get_manager().activate(
    sys.argv[2],
    {
        "enableSpeech": True,
        "speechServerFactory": "",
        "speechFactoryModules": [],
        "enableBraille": False,
    },
)
sys.exit(orca.main())
