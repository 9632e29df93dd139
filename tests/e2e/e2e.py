#!/usr/bin/env python3
"""End-to-end tests of the real program under a private X server.

    e2e.py PROGRAM DATABASE ANIMATION TEST

PROGRAM is the built program, DATABASE the supplied database it is given a copy of, ANIMATION
the committed opening animation its copy must match, TEST one of the test names below. Each run
starts its own Xvfb on a free display and gives the program a temporary HEARTHLEDGER_HOME and
XDG_RUNTIME_DIR. Every wait is bounded, and the program and the server are killed at the end.

There is no window manager: a close request is the WM_DELETE_WINDOW message a window manager
would send, posted with Xlib through ctypes, and keys go to the window given the input focus.
Windows are told apart by their exact titles and their process. The texts inside message boxes
are not readable from outside without an accessibility bus; the scripted-prompt tests of the
main window check them, these tests check which box comes up and what each answer does.
"""
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Hearthledger 2.5"
BOX_TITLE = "Hearthledger"
ERROR_TITLE = "Error Message"
WAIT = 15  # seconds; only a bound against hangs, the steps take far less
SKIP = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=WAIT):
    """Polls probe until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class Xlib:
    """Just enough of libX11 to ask a window to close the way a window manager does."""

    CLIENT_MESSAGE = 33

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def request_close(self, display_name, window):
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        try:
            event = XEvent()
            message = event.xclient
            message.type = Xlib.CLIENT_MESSAGE
            message.window = window
            message.message_type = self.lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            message.format = 32
            message.data[0] = self.lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            check(self.lib.XSendEvent(display, window, 0, 0, ctypes.byref(event)),
                  "XSendEvent failed")
            self.lib.XFlush(display)
        finally:
            self.lib.XCloseDisplay(display)


class Session:
    """A private X server and program folders; starts program processes in them."""

    def __init__(self, program, database):
        self.program = program
        self.folder = tempfile.mkdtemp(prefix="hl-e2e-")
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.home)
        os.mkdir(self.runtime, 0o700)
        if database:
            shutil.copy(database, os.path.join(self.home, "Hearthledger.db"))
        self.processes = []
        self.seen = set()  # (pid, title) of every window seen, to tell what never appeared
        self.xvfb = None
        self.display = self._start_xvfb()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "HEARTHLEDGER_HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_CACHE_HOME": os.path.join(self.folder, "cache"),
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0",
        })

    def _start_xvfb(self):
        # -displayfd lets the server pick a free display itself and report it when it is ready.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.folder, "xvfb.log"), "w"))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = wait_until("Xvfb to start", pipe.readline, timeout=WAIT).strip()
        check(number.isdigit(), "Xvfb reported no display")
        return ":" + number

    @property
    def animation_copy(self):
        return os.path.join(self.runtime, "hearthledger", "Hearthledger.gif")

    def start(self):
        log = open(os.path.join(self.folder, f"program{len(self.processes)}.log"), "w")
        process = subprocess.Popen([self.program], env=self.env, stdout=log,
                                   stderr=subprocess.STDOUT, cwd=self.folder)
        self.processes.append(process)
        return process

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=WAIT)
        return result.stdout.split("\n")

    def windows(self, process):
        """Titles of the visible windows of process, by window id."""
        found = {}
        for line in self.xdotool("search", "--onlyvisible", "--all", "--pid",
                                 str(process.pid), "--name", ""):
            if line.strip():
                found[int(line)] = self.xdotool("getwindowname", line.strip())[0]
        for title in found.values():
            self.seen.add((process.pid, title))
        return found

    def wait_window(self, process, title):
        def probe():
            check(process.poll() is None,
                  f"the program ended (exit code {process.returncode}) before \"{title}\"")
            ids = [w for w, t in self.windows(process).items() if t == title]
            return ids[0] if ids else None
        try:
            return wait_until(f"a window \"{title}\"", probe)
        except Failure as e:
            raise Failure(f"{e}; windows: {sorted(self.windows(process).values())}") from None

    def wait_gone(self, process, window):
        wait_until(f"window {window} to go", lambda: window not in self.windows(process))

    def press(self, window, keys):
        # XTEST input goes to the focused window; without a window manager focus is set here.
        self.xdotool("windowfocus", "--sync", str(window))
        self.xdotool("key", "--clearmodifiers", keys)

    def request_close(self, window):
        Xlib().request_close(self.display, window)

    def wait_exit(self, process):
        try:
            return process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end") from None

    def close(self, keep):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        if self.xvfb:
            self.xvfb.send_signal(signal.SIGTERM)
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if keep:
            for name in sorted(os.listdir(self.folder)):
                if name.endswith(".log"):
                    with open(os.path.join(self.folder, name)) as log:
                        sys.stderr.write(f"--- {name}\n{log.read()}")
        shutil.rmtree(self.folder, ignore_errors=True)


def window_caption(session, animation):
    program = session.start()
    session.wait_window(program, MAIN_TITLE)


def second_instance(session, animation):
    first = session.start()
    main = session.wait_window(first, MAIN_TITLE)
    copy = os.stat(session.animation_copy)

    second = session.start()
    box = session.wait_window(second, BOX_TITLE)
    session.press(box, "Return")
    session.wait_exit(second)

    check(first.poll() is None, "the first instance ended")
    check(main in session.windows(first), "the first instance's window went")
    check(not any(t.startswith(MAIN_TITLE) for p, t in session.seen if p == second.pid),
          "the second instance showed a main window")
    # The copy is replaced through a new file, so a rewrite would show as a new inode.
    again = os.stat(session.animation_copy)
    check((again.st_ino, again.st_mtime_ns) == (copy.st_ino, copy.st_mtime_ns),
          "the second instance rewrote the animation copy")


def missing_database(session, animation):
    program = session.start()
    box = session.wait_window(program, BOX_TITLE)
    session.press(box, "Return")
    help_window = session.wait_window(program, ERROR_TITLE)
    session.press(help_window, "Escape")

    check(session.wait_exit(program) != 0, "the program ended with exit code 0")
    check(not any(t.startswith(MAIN_TITLE) for p, t in session.seen), "a main window appeared")
    check(not os.path.exists(session.animation_copy), "an animation copy was written")


def exit_removes_animation(session, animation):
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    with open(session.animation_copy, "rb") as copy, open(animation, "rb") as original:
        check(copy.read() == original.read(), "the animation copy differs from the animation")

    # No keeps everything as it was, Yes ends the program. The keys are the buttons' mnemonics,
    # so each works only when the box offers that button.
    for answer in ("n", "y"):
        session.request_close(main)
        box = session.wait_window(program, BOX_TITLE)
        session.press(box, answer)
        if answer == "n":
            session.wait_gone(program, box)
            check(program.poll() is None, "the program ended after No")
            check(main in session.windows(program), "the main window went after No")
            check(os.path.exists(session.animation_copy), "the animation copy went after No")

    check(session.wait_exit(program) == 0, f"exit code {program.returncode}")
    check(not os.path.exists(session.animation_copy), "the animation copy is still there")


TESTS = {f.__name__: f for f in
         (window_caption, second_instance, missing_database, exit_removes_animation)}


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in TESTS:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM DATABASE ANIMATION {{{'|'.join(TESTS)}}}")
    program, database, animation, name = sys.argv[1:]
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh test)")
        sys.exit(SKIP)
    session = Session(program, database if name != "missing_database" else None)
    failed = True
    try:
        TESTS[name](session, animation)
        failed = False
    except Failure as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
    finally:
        session.close(keep=failed)
    print(f"{'FAIL' if failed else 'PASS'} {name}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
