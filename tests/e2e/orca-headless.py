#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Orca's own entry point without what its launcher does to the user's
session: no --replace (which kills every process named orca of the user), no
refusal while another Orca runs, no renaming of this process so that others
would find it. Speech and braille are off, so no speech-dispatcher is started;
Orca still writes every SPEECH OUTPUT line to its debug file.
   orca-headless.py DEBUG_FILE PREFS_DIR"""

import sys

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1)

from orca import orca  # noqa: E402  (after the debug file, so that start-up is logged)

manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {"enableSpeech": False, "enableBraille": False})
sys.exit(orca.main())
