#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
"""Orca's own entry point without what its launcher does to the user's
session: no --replace (which kills every process named orca of the user), no
refusal while another Orca runs, no renaming of this process so that others
would find it. Speech is on, since Orca 48 presents announcements only then,
but with no speech server factory: Orca finds no synthesizer, starts no
speech-dispatcher, and still writes every SPEECH OUTPUT line to its debug
file. Braille is off. Works with Orca 43, 48 and 51.
   orca-headless.py DEBUG_FILE PREFS_DIR [PUNCTUATION]
With PUNCTUATION (none, some, most or all), Orca 43 and 48 speak through the
speech-dispatcher at $SPEECHD_ADDRESS, at that punctuation level."""

import importlib.util
import os
import sys

# Orca 51 keeps its settings in GSettings: none of the user's are read and
# nothing is written anywhere.
os.environ["GSETTINGS_BACKEND"] = "memory"

from orca import debug  # noqa: E402

debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1)

# After the debug file, so that start-up is logged. Orca 48 meets an import
# cycle where settings_manager comes before orca.orca; Orca 51 has none, and
# meets one where orca.orca comes straight after orca.debug, so these come
# first, as in its own launcher.
if importlib.util.find_spec("orca.settings_manager") is not None:
    from orca import orca, settings_manager  # noqa: E402  (Orca 43 and 48)
else:
    settings_manager = None
    from orca import gsettings_registry, speech_manager  # noqa: E402
    from orca import orca  # noqa: E402

if settings_manager is not None:
    # Orca 48 names it get_manager, Orca 43 getManager.
    get_manager = getattr(settings_manager, "get_manager", None) or settings_manager.getManager
    prefs = {
        "enableSpeech": True,
        "speechServerFactory": "",
        "speechFactoryModules": [],
        "enableBraille": False,
    }
    if len(sys.argv) > 3:
        from orca import settings  # noqa: E402

        levels = {
            "none": settings.PUNCTUATION_STYLE_NONE,
            "some": settings.PUNCTUATION_STYLE_SOME,
            "most": settings.PUNCTUATION_STYLE_MOST,
            "all": settings.PUNCTUATION_STYLE_ALL,
        }
        # Only the one server Orca is pointed at: no other is tried or spawned.
        prefs.update(
            {
                "speechServerFactory": "orca.speechdispatcherfactory",
                "speechFactoryModules": ["speechdispatcherfactory"],
                "verbalizePunctuationStyle": levels[sys.argv[3]],
            }
        )
    get_manager().activate(sys.argv[2], prefs)
else:
    # Settings given for this run only; with no factory named, Orca would
    # still try each of these in turn.
    registry = gsettings_registry.get_registry()
    registry.set_runtime_value("speech", "enable", True)
    registry.set_runtime_value("speech", "speech-server-factory", "")
    registry.set_runtime_value("braille", "enabled", False)
    speech_manager.SPEECH_FACTORY_MODULES.clear()
sys.exit(orca.main())
