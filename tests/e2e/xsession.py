#!/usr/bin/env python3
"""Runs a test program under a private X server, with or without a tray host.

    xsession.py [--tray] [--dpi DPI] -- COMMAND [ARGUMENT...]

Starts Xvfb on a free display, sets the server's Xft.dpi when --dpi is given (the scale
Qt takes for the screen), starts the tray host trayer when --tray is given and waits until it
owns the tray, runs COMMAND with DISPLAY set and a private XDG_RUNTIME_DIR, and exits with
COMMAND's exit code (77, skipped, when a tool is missing).
"""
import argparse
import os
import shutil
import subprocess
import sys

from e2e import SKIP, WAIT, Failure, Session


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tray", action="store_true")
    parser.add_argument("--dpi", type=int)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    tools = ["Xvfb", "xdotool"] + (["trayer"] if options.tray else []) + \
        (["xrdb"] if options.dpi else [])
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh test)")
        sys.exit(SKIP)

    session = Session(command[0], None)
    code = 1
    try:
        if options.dpi:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {options.dpi}\n", text=True,
                           env=session.env, check=True, timeout=WAIT)
        if options.tray:
            session.start_tray_host()
        code = subprocess.run(command, env=session.env, timeout=300).returncode
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
    finally:
        session.close(keep=code != 0)
    sys.exit(code)


if __name__ == "__main__":
    main()
