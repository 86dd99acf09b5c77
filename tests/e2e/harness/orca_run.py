#!/usr/bin/python3
# Runs Debian's Orca exactly as /usr/bin/orca does, with one change: its
# debug log is written out line by line. Orca keeps that file in Python's
# default block buffer, so what it has just said would otherwise reach the
# file only kilobytes later, or at its exit; a test reads the log while
# Orca runs. The function that writes a line is `println` in Orca 43
# (Debian 12) and `_print_text` in Orca 48 (Debian 13); Orca's modules call
# it through the module, so replacing it there reaches every caller.
import runpy
import sys

from orca import debug


def flushing(write_line):
    def write_line_and_flush(*args, **kwargs):
        write_line(*args, **kwargs)
        if debug.debugFile:
            debug.debugFile.flush()

    return write_line_and_flush


for name in ("println", "_print_text"):
    if callable(getattr(debug, name, None)):
        setattr(debug, name, flushing(getattr(debug, name)))
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
