#!/usr/bin/env python3
"""End-to-end tests of the real program under a private X server.

    e2e.py PROGRAM DATABASE ANIMATION TEST

PROGRAM is the built program, DATABASE the supplied database it is given a copy of, ANIMATION
the committed opening animation its copy must match, TEST one of the test names below. Each run
starts its own Xvfb on a free display and gives the program a temporary HEARTHLEDGER_HOME and
XDG_RUNTIME_DIR. Every wait is bounded, and the program and the server are killed at the end.

The hot-key tests press keys through the X server (XTEST), where grabs apply, and look at the
window's pixels with XGetImage. The D-Bus tests run under dbus-run-session with stand-ins for
the desktop's services (fake_desktop.py) on that private bus.

Most tests run without a window manager: a close request is the WM_DELETE_WINDOW message a
window manager would send, posted with Xlib through ctypes, and keys go to the window given the
input focus. Tests that need activation and focus as a desktop gives them start openbox. Tests
that find controls by name start a private session bus, on which the program's accessibility
bus comes up, and ask it through atspi.py; they read and lock the program's database from
outside with the probe (dbprobe.cpp) that HL_E2E_DBPROBE names.
Windows are told apart by their exact titles and their process. The texts inside message boxes
are not readable from outside without an accessibility bus; the scripted-prompt tests of the
main window check them, these tests check which box comes up and what each answer does.
"""
import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

MAIN_TITLE = "Hearthledger 2.5"
BOX_TITLE = "Hearthledger"
ERROR_TITLE = "Error Message"
WIDTH = 784  # of the main window
CAPTION = 26  # the height of the window's own caption, above its client area
# Places in the main window's client area: the print button; in the hot-key setup group
# (centred at 248, 134) the third capture field and its button "Key 3".


def place(x, y):
    """A place given in the client area, as xdotool wants it relative to the window."""
    return (str(x), str(y + CAPTION))


def area(left, top, right, bottom):
    return (left, top + CAPTION, right, bottom + CAPTION)


PRINT_BUTTON = place(770, 15)
# The caption's "Minimize to tray" button, second from the right.
TRAY_BUTTON = ("747", "13")
HOT_KEY_3 = place(328, 403)
KEY_3_BUTTON = place(468, 405)
# Places in the client area: its middle, the tab bar and the Household Items tab, and on that
# tab the navigator's Insert button, the "Item Name" field and the grid's first row.
WINDOW_MIDDLE = place(392, 286)
TAB_BAR = area(0, 76, WIDTH, 97)
HOUSEHOLD_TAB = place(315, 86)
INSERT_BUTTON = place(119, 548)
ITEM_NAME = place(337, 118)
ITEM_NAME_TEXT = area(237, 110, 437, 126)
NEW_ROW = area(8, 372, 776, 388)
ICONIC = 3  # a minimised window's WM_STATE
WAIT = 30  # seconds; only a bound against hangs (a loaded machine runs two at once)
SKIP = 77


class Failure(Exception):
    pass


class Skip(Exception):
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


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Xlib:
    """Just enough of libX11 to ask a window to close the way a window manager does, to read a
    window's pixels, and to hold a key grab as another program would."""

    CLIENT_MESSAGE = 33
    Z_PIXMAP = 2
    CONTROL_MASK = 1 << 2
    MOD1_MASK = 1 << 3
    GRAB_MODE_ASYNC = 1

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XGetImage.restype = ctypes.POINTER(XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XStringToKeysym.restype = ctypes.c_ulong
        self.lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
            ctypes.c_void_p, ctypes.c_void_p]
        self.lib.XFree.argtypes = [ctypes.c_void_p]

    def has_window_manager(self, display_name):
        """Whether an EWMH window manager has announced itself on the root window."""
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        try:
            atom = self.lib.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 1)
            if not atom:
                return False
            kind, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after = ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            status = self.lib.XGetWindowProperty(
                display, self.lib.XDefaultRootWindow(display), atom, 0, 1, 0, 0,
                ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                ctypes.byref(data))
            if data:
                self.lib.XFree(data)
            return status == 0 and count.value > 0
        finally:
            self.lib.XCloseDisplay(display)

    def wm_state(self, display_name, window):
        """The window's WM_STATE as the window manager set it: 0 withdrawn, 1 normal,
        3 iconic; None without one."""
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        try:
            atom = self.lib.XInternAtom(display, b"WM_STATE", 0)
            kind, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after = ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            status = self.lib.XGetWindowProperty(
                display, window, atom, 0, 2, 0, atom, ctypes.byref(kind), ctypes.byref(fmt),
                ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
            if status != 0 or not data or count.value == 0:
                return None
            state = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0]
            self.lib.XFree(data)
            return state
        finally:
            self.lib.XCloseDisplay(display)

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

    def pixels(self, display_name, window, width, height):
        """The window's pixels as bytes, or None while it is not viewable."""
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        try:
            image = self.lib.XGetImage(display, window, 0, 0, width, height, 0xFFFFFFFF,
                                       Xlib.Z_PIXMAP)
            if not image:
                return None
            return ctypes.string_at(image.contents.data,
                                    image.contents.bytes_per_line * image.contents.height)
        finally:
            self.lib.XCloseDisplay(display)

    def grab_is_free(self, display_name, key, modifiers):
        """Whether another program could grab key with exactly these modifiers (an X modifier
        mask) on the root window now: the grab is tried and let go again."""
        errors = []
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        handler = handler_type(lambda display, event: errors.append(1) or 0)
        self.lib.XSetErrorHandler.restype = ctypes.c_void_p
        self.lib.XSetErrorHandler.argtypes = [handler_type]
        self.lib.XUngrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_ulong]
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        previous = self.lib.XSetErrorHandler(handler)
        try:
            root = self.lib.XDefaultRootWindow(display)
            keycode = self.lib.XKeysymToKeycode(display, self.lib.XStringToKeysym(key.encode()))
            self.lib.XGrabKey(display, keycode, modifiers, root, 1, Xlib.GRAB_MODE_ASYNC,
                              Xlib.GRAB_MODE_ASYNC)
            self.lib.XSync(display, 0)
            free = not errors
            if free:
                self.lib.XUngrabKey(display, keycode, modifiers, root)
                self.lib.XSync(display, 0)
            return free
        finally:
            self.lib.XCloseDisplay(display)
            self.lib.XSetErrorHandler(ctypes.cast(previous, handler_type))

    def grab_ctrl_alt(self, display_name, key):
        """Grabs Ctrl+Alt+key on the root window from a connection of its own, held until the
        returned display is closed with XCloseDisplay."""
        display = self.lib.XOpenDisplay(display_name.encode())
        check(display, f"cannot open display {display_name}")
        keycode = self.lib.XKeysymToKeycode(display, self.lib.XStringToKeysym(key.encode()))
        self.lib.XGrabKey(display, keycode, Xlib.CONTROL_MASK | Xlib.MOD1_MASK,
                          self.lib.XDefaultRootWindow(display), 1, Xlib.GRAB_MODE_ASYNC,
                          Xlib.GRAB_MODE_ASYNC)
        self.lib.XSync(display, 0)
        return display


def tray_owned(display_name):
    """Whether a tray host owns the tray of screen 0."""
    lib = Xlib().lib
    lib.XGetSelectionOwner.restype = ctypes.c_ulong
    lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    display = lib.XOpenDisplay(display_name.encode())
    check(display, f"cannot open display {display_name}")
    try:
        return lib.XGetSelectionOwner(
            display, lib.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) != 0
    finally:
        lib.XCloseDisplay(display)


def dbus_python():
    """An interpreter that has the dbus and gi modules (Debian's, where another comes first)."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.path.exists(python) and subprocess.run(
                [python, "-c", "import dbus, gi"], capture_output=True).returncode == 0:
            return python
    return None


class FakeDesktop:
    """A fake_desktop.py process: the lines it prints are collected as they come."""

    def __init__(self, python, service, env):
        self.process = subprocess.Popen(
            [python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_desktop.py"),
             service], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.strip())

    def wait_line(self, what, accept):
        return wait_until(what, lambda: next((l for l in list(self.lines) if accept(l)), None))

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()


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
        self.fakes = []
        self.helpers = []  # window manager and session bus, each in a process group of its own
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
            # The program must not reach the desktop the tests are run from: the D-Bus tests
            # have a bus of their own, the others none.
            "XDG_SESSION_TYPE": "x11",
        })
        if not os.environ.get("HL_E2E_PRIVATE_BUS"):
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)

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

    def start_window_manager(self):
        if not shutil.which("openbox"):
            raise Skip("openbox not installed (scripts/install-deps.sh test)")
        log = open(os.path.join(self.folder, "openbox.log"), "w")
        self.helpers.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True))
        wait_until("the window manager", lambda: Xlib().has_window_manager(self.display))

    def start_tray_host(self):
        if not shutil.which("trayer"):
            raise Skip("trayer not installed (scripts/install-deps.sh test)")
        tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right",
                                 "--widthtype", "request", "--height", "24"],
                                env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(tray)
        wait_until("the tray host", lambda: tray_owned(self.display))

    def start_accessibility(self):
        """A private session bus; Qt starts the accessibility bus on it when asked to."""
        if not shutil.which("dbus-daemon") or not accessibility_python():
            raise Skip("dbus-daemon or the AT-SPI bindings not installed "
                       "(scripts/install-deps.sh test)")
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.helpers.append(bus)
        address = wait_until("the session bus", bus.stdout.readline).strip()
        self.env.update({"DBUS_SESSION_BUS_ADDRESS": address,
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

    def control_now(self, role, name):
        """The screen centre of the showing control with that role and accessible name, or None
        when none shows now."""
        result = subprocess.run([accessibility_python(), os.path.join(HERE, "atspi.py"),
                                 "Hearthledger", role, name],
                                env=self.env, capture_output=True, text=True, timeout=WAIT)
        fields = result.stdout.split()
        if len(fields) != 4:
            return None
        x, y, width, height = map(int, fields)
        return x + width // 2, y + height // 2

    def find_control(self, role, name):
        """The screen centre of the showing control with that role and accessible name."""
        return wait_until(f"the {role} \"{name}\"", lambda: self.control_now(role, name))

    def open_tab(self, tab, role, name):
        """Clicks the tab until the control with that role and name shows on it: a click that
        only activates the window, or meets the opening animation, does not change the tab."""
        place = self.find_control("page tab", tab)

        def probe():
            self.click(place)
            return self.control_now(role, name)
        return wait_until(f"the {role} \"{name}\" on the tab \"{tab}\"", probe)

    def click(self, point):
        self.xdotool("mousemove", "--sync", str(point[0]), str(point[1]), "click", "1")

    def type_text(self, text):
        self.xdotool("type", "--delay", "50", text)

    def probe(self, *args, **kwargs):
        """Runs the database probe on the program's database."""
        dbprobe = os.environ.get("HL_E2E_DBPROBE")
        if not dbprobe:
            raise Skip("HL_E2E_DBPROBE names no database probe")
        return subprocess.Popen([dbprobe, *args], env=self.env, text=True, **kwargs)

    def stored_values(self, table, column):
        probe = self.probe("values", table, column, stdout=subprocess.PIPE)
        out, _ = probe.communicate(timeout=WAIT)
        check(probe.returncode == 0, f"the database could not be read ({probe.returncode})")
        return out.split("\n")[:-1]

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

    def type_keys(self, keys):
        """Presses keys through the X server, where global grabs see them first."""
        self.xdotool("key", keys)

    def picture(self, window):
        geometry = self.xdotool("getwindowgeometry", str(window))
        size = [line.split()[1] for line in geometry if "Geometry:" in line]
        check(size, f"no geometry for window {window}")
        width, height = (int(n) for n in size[0].split("x"))
        return wait_until("the window's pixels",
                          lambda: Xlib().pixels(self.display, window, width, height))

    @property
    def settings(self):
        return os.path.join(self.home, "Main.ini")

    def log(self, process):
        with open(os.path.join(self.folder, f"program{self.processes.index(process)}.log")) as f:
            return f.read()

    def fake_desktop(self, service):
        """Starts a stand-in for a desktop service on the test's session bus."""
        python = dbus_python()
        check(python, "no Python with the dbus and gi modules")
        fake = FakeDesktop(python, service, self.env)
        self.fakes.append(fake.process)
        fake.wait_line(f"the fake {service} to start", lambda line: line == "ready")
        return fake


    def wait_exit(self, process):
        try:
            return process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end") from None

    def close(self, keep):
        for process in self.processes + self.fakes:
            if process.poll() is None:
                process.kill()
                process.wait()
        for helper in self.helpers:
            try:
                os.killpg(helper.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            helper.wait()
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


def accessibility_python():
    """A Python that has the AT-SPI bindings: this one, or the system's; None without one."""
    for python in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([python, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                          capture_output=True).returncode == 0:
            return python
    return None


def window_caption(session, animation):
    program = session.start()
    session.wait_window(program, MAIN_TITLE)


def second_instance(session, animation):
    """A second start shows the first copy's window, also when it is hidden, and ends without
    a window of its own."""
    first = session.start()
    main = session.wait_window(first, MAIN_TITLE)
    copy = os.stat(session.animation_copy)

    for hidden in (False, True):
        if hidden:
            session.type_keys("ctrl+alt+h")
            wait_hidden(session, first, main)
        second = session.start()
        session.wait_exit(second)
        wait_shown(session, first, main)

    check(first.poll() is None, "the first instance ended")
    check(not any(p != first.pid for p, t in session.seen),
          f"a second instance showed a window: {sorted(session.seen)}")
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


def wait_hidden(session, program, window):
    wait_until("the window to be hidden", lambda: window not in session.windows(program))


def wait_shown(session, program, window):
    wait_until("the window to be shown", lambda: window in session.windows(program))


def differing_pixels(first, second, area=(0, 0, WIDTH, 10000)):
    """How many pixels in area (left, top, right, bottom) differ, and the box around them."""
    check(len(first) == len(second), "the window changed its size")
    left, top, right, bottom = area
    found = []
    for y in range(top, min(bottom, len(first) // (4 * WIDTH))):
        row = y * WIDTH * 4
        for x in range(left, right):
            i = row + 4 * x
            if first[i:i + 3] != second[i:i + 3]:
                found.append((x, y))
    if not found:
        return 0, None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return len(found), (min(xs), min(ys), max(xs), max(ys))


def hot_keys_hide_and_show(session, animation):
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    session.type_keys("ctrl+alt+h")
    wait_hidden(session, program, main)
    session.type_keys("ctrl+alt+o")
    wait_shown(session, program, main)

    # A new record with a name typed in, not posted, on the Household Items tab: the window
    # comes back with it, on that tab. The opening animation in the middle of the window goes
    # with a click.
    def click(place):
        session.xdotool("mousemove", "--window", str(main), *place, "click", "1")
    click(WINDOW_MIDDLE)
    click(HOUSEHOLD_TAB)
    time.sleep(0.5)
    before = session.picture(main)
    click(INSERT_BUTTON)
    click(ITEM_NAME)
    session.xdotool("type", "Clock")
    shown = None
    for _ in range(2):
        session.type_keys("ctrl+alt+h")
        wait_hidden(session, program, main)
        check(program.poll() is None, "the program ended")
        session.type_keys("ctrl+alt+o")
        wait_shown(session, program, main)
        time.sleep(0.5)
        after = session.picture(main)
        check(differing_pixels(before, after, TAB_BAR)[0] == 0, "another tab came back")
        check(differing_pixels(before, after, ITEM_NAME_TEXT)[0] > 20, "the typed name is gone")
        check(differing_pixels(before, after, NEW_ROW)[0] > 20, "the new record is gone")
        if shown:
            # The same again; a text caret may blink. (The focus frame is left out: it is
            # drawn when the window system's activation arrives.)
            for area in (TAB_BAR, ITEM_NAME_TEXT, NEW_ROW):
                changed, box = differing_pixels(shown, after, area)
                check(changed < 40, f"the window came back changed: {changed} pixels in {box}")
        shown = after
    check(not os.path.exists(session.settings), "Main.ini was created")


def hot_key_chosen_in_setup_group(session, animation):
    # A new user sets Ctrl+Alt+J to hide the window, presses it from outside, brings the
    # window back with Ctrl+Alt+O, and finds the choice again after a restart.
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)

    def click(place):
        session.xdotool("mousemove", "--window", str(main), *place, "click", "1")
    click(WINDOW_MIDDLE)
    click(PRINT_BUTTON)
    time.sleep(0.5)
    # The menu's last item.
    session.type_keys("Up")
    session.type_keys("Return")
    time.sleep(0.5)
    click(HOT_KEY_3)
    session.press(main, "ctrl+alt+j")
    click(KEY_3_BUTTON)
    wait_until("Key3 to be stored", lambda: os.path.exists(session.settings) and
               open(session.settings).read() == "[HotKeys]\nKey3=49226\n")

    def hide_and_bring_back():
        session.type_keys("ctrl+alt+j")
        wait_hidden(session, program, main)
        session.type_keys("ctrl+alt+o")
        wait_shown(session, program, main)

    hide_and_bring_back()
    session.request_close(main)
    session.press(session.wait_window(program, BOX_TITLE), "y")
    check(session.wait_exit(program) == 0, f"exit code {program.returncode}")
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    hide_and_bring_back()
    # Ctrl+Alt+H no longer hides the window.
    session.type_keys("ctrl+alt+h")
    time.sleep(1)
    check(main in session.windows(program), "the old combination still acts")


def hot_key_held_elsewhere(session, animation):
    # Another program holds Ctrl+Alt+J. Main.ini asks for it with a key code above 255, which
    # the capture field cuts to J: start-up then stores the field's code as it applies it.
    held = Xlib().grab_ctrl_alt(session.display, "j")
    with open(session.settings, "w") as ini:
        ini.write("; the user's own notes\n[HotKeys]\nKey3=53322\n")
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    wait_until("Key3 to be stored",
               lambda: "Key3=49226" in open(session.settings).read())
    with open(session.settings) as ini:
        check(ini.read() == "; the user's own notes\n[HotKeys]\nKey3=49226\n",
              "Main.ini holds more than the new code")

    session.type_keys("ctrl+alt+j")
    time.sleep(1)
    check(main in session.windows(program), "the held combination reached the program")
    check(not any(t == BOX_TITLE for p, t in session.seen), "a message box appeared")
    check("held by another program" in session.log(program), "the refusal was not logged")
    # The slot that got its combination works.
    session.type_keys("ctrl+alt+o")
    session.type_keys("ctrl+alt+s")
    check(main in session.windows(program), "the window went")
    Xlib().lib.XCloseDisplay(held)


def editing_keys_stay_free(session, animation):
    """Combinations without Alt are every program's editing and typing keys: the program's
    hot keys, default or stored without Alt, leave them to other programs."""
    with open(session.settings, "w") as ini:
        ini.write("[HotKeys]\nKey3=72\n")
    program = session.start()
    session.wait_window(program, MAIN_TITLE)
    wait_until("Key3 to be stored", lambda: "Key3=32840" in open(session.settings).read())
    xlib = Xlib()
    ctrl, alt = Xlib.CONTROL_MASK, Xlib.MOD1_MASK
    for key, modifiers, free in (("s", ctrl, True), ("h", 0, True), ("s", ctrl | alt, False),
                                 ("h", alt, False)):
        check(xlib.grab_is_free(session.display, key, modifiers) == free,
              f"{key} with modifiers {modifiers} is {'taken' if free else 'free'}")


def hide_key_and_tray(session, animation):
    """With a tray host, the hide key hides the window behind the tray icon; and after a trip
    through the tray, a message box closing while the window is hidden does not end the
    program."""
    session.start_tray_host()
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)

    # The icon's window carries the program's name, as a message box does; no box is open
    # while the icons are looked for.
    def tray_icons():
        return [w for w in session.windows(program) if w != main]

    # There and back through the tray.
    session.xdotool("mousemove", "--window", str(main), *TRAY_BUTTON, "click", "1")
    wait_hidden(session, program, main)
    wait_until("the tray icon", tray_icons)
    session.type_keys("ctrl+alt+o")
    wait_shown(session, program, main)
    wait_until("the tray icon to go", lambda: not tray_icons())

    session.type_keys("ctrl+alt+h")
    wait_hidden(session, program, main)
    icons = wait_until("the tray icon", tray_icons)
    # Asked to close while hidden, the program asks first; No keeps it running.
    session.request_close(main)
    box = wait_until("the exit question", lambda: next(
        (w for w, t in session.windows(program).items() if t == BOX_TITLE and w not in icons),
        None))
    session.press(box, "n")
    session.wait_gone(program, box)
    session.type_keys("ctrl+alt+o")
    wait_shown(session, program, main)
    check(program.poll() is None, "the program ended")

    session.request_close(main)
    session.press(session.wait_window(program, BOX_TITLE), "y")
    check(session.wait_exit(program) == 0, f"exit code {program.returncode}")
    check(not os.path.exists(session.animation_copy), "the animation copy is still there")


def hide_key_without_way_back(session, animation):
    """With no tray host and the show key held by another program, the hide key minimises the
    window, which the window list then brings back, instead of hiding it out of reach."""
    session.start_window_manager()
    held = Xlib().grab_ctrl_alt(session.display, "o")
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    session.type_keys("ctrl+alt+h")
    wait_until("the window to be minimised",
               lambda: Xlib().wm_state(session.display, main) == ICONIC)
    session.xdotool("windowactivate", str(main))
    wait_shown(session, program, main)
    Xlib().lib.XCloseDisplay(held)


def screen_saver(session, animation):
    if not os.environ.get("HL_E2E_PRIVATE_BUS"):
        raise Skip("no private session bus (dbus-run-session not installed)")
    fake = session.fake_desktop("screensaver")
    program = session.start()
    session.wait_window(program, MAIN_TITLE)
    session.type_keys("ctrl+alt+s")
    fake.wait_line("the screen saver request", lambda line: line == "SetActive True")


def portal_shortcuts(session, animation):
    if not os.environ.get("HL_E2E_PRIVATE_BUS"):
        raise Skip("no private session bus (dbus-run-session not installed)")
    fake = session.fake_desktop("portal")
    session.env["XDG_SESSION_TYPE"] = "wayland"
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    bound = fake.wait_line("the shortcuts to be bound",
                           lambda line: line.startswith("BindShortcuts "))
    check(json.loads(bound.split(" ", 1)[1]) ==
          {"MyHotKey_1": "CTRL+ALT+s", "MyHotKey_2": "CTRL+ALT+o",
           "MyHotKey_3": "CTRL+ALT+h"},
          f"bound {bound}")
    # No X11 grab: the combination reaches the program only through the portal.
    session.type_keys("ctrl+alt+h")
    time.sleep(1)
    check(main in session.windows(program), "an X11 grab hid the window")
    fake.send("activate MyHotKey_3")
    wait_hidden(session, program, main)
    fake.send("activate MyHotKey_2")
    wait_shown(session, program, main)


def signal_saves_typing(session, number):
    """A signal to end the program (a logout, kill, Ctrl+C, a closed terminal) saves what was
    typed and not yet posted, and the program ends normally."""
    session.start_accessibility()
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    session.xdotool("windowfocus", "--sync", str(main))
    session.click(session.find_control("text", "First Name"))
    session.type_text("Zebedee")
    program.send_signal(number)
    check(session.wait_exit(program) == 0, f"exit code {program.returncode}")
    check(session.stored_values("People", "First Name") == ["Zebedee"],
          f"People holds {session.stored_values('People', 'First Name')}")
    check(not os.path.exists(session.animation_copy), "the animation copy is still there")


def sigterm_saves_typing(session, animation):
    signal_saves_typing(session, signal.SIGTERM)


def sighup_saves_typing(session, animation):
    signal_saves_typing(session, signal.SIGHUP)


def locked_database_reports_once(session, animation):
    """A folder that cannot be opened because another program holds the database locked is
    reported once: closing the error box gives the window back, and no new box follows on
    every activation. Once the lock is gone the window works as before."""
    session.start_window_manager()
    session.start_accessibility()
    program = session.start()
    main = session.wait_window(program, MAIN_TITLE)
    folder_b = session.open_tab("Document Manager", "table cell", "B")

    holder = session.probe("hold", stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        check(holder.stdout.readline().strip() == "held", "the probe could not lock the database")
        session.click(folder_b)
        box = session.wait_window(program, BOX_TITLE)
        session.press(box, "Return")
        session.wait_gone(program, box)
        # Each activation of the window tries the folder again and waits out the busy time-out
        # (2 s); a box would have come up by now on a second or third try.
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline:
            boxes = [w for w, t in session.windows(program).items() if t == BOX_TITLE]
            check(not boxes, "the error came up again")
            time.sleep(0.2)
    finally:
        holder.stdin.close()
        holder.wait(timeout=WAIT)

    session.request_close(main)
    box = session.wait_window(program, BOX_TITLE)
    session.press(box, "y")
    check(session.wait_exit(program) == 0, f"exit code {program.returncode}")


TESTS = {f.__name__: f for f in
         (window_caption, second_instance, missing_database, exit_removes_animation,
          hot_keys_hide_and_show, hot_key_chosen_in_setup_group, hot_key_held_elsewhere,
          editing_keys_stay_free, hide_key_and_tray, hide_key_without_way_back, screen_saver,
          portal_shortcuts, sigterm_saves_typing, sighup_saves_typing,
          locked_database_reports_once)}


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
    skipped = None
    try:
        TESTS[name](session, animation)
        failed = False
    except Skip as e:
        failed = False
        skipped = str(e)
    except Failure as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
    finally:
        session.close(keep=failed)
    if skipped:
        print(f"skipped: {skipped}")
        sys.exit(SKIP)
    print(f"{'FAIL' if failed else 'PASS'} {name}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
