#!/usr/bin/python3
# Runs Debian's Orca exactly as /usr/bin/orca does, with one change: its
# debug log is written out line by line. Orca keeps that file in Python's
# default block buffer, so what it has just said would otherwise reach the
# file only kilobytes later, or at its exit; a test reads the log while
# Orca runs.
import runpy
import sys

from orca import debug

_println = debug.println


def println_and_flush(*args, **kwargs):
    _println(*args, **kwargs)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = println_and_flush
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
