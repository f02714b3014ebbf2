"""The program under a real screen reader's event stream.

A Session starts the accessibility bus and its registry (at-spi2-core) on the
session bus it runs in, starts the program with its accessibility turned on,
and keeps every event a screen reader hears from it, each with its source's
role, name, states and place on screen read when the event came. Keys go to
the window through xdotool, as a person's keys do.

Run inside an X display and a session bus of its own (see tests/atspi/run).
Needs the GObject bindings of AT-SPI (python3-gi, gir1.2-atspi-2.0).
"""

import json
import os
import re
import shutil
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# What a screen reader hears: focus, the states it speaks, names, descriptions,
# values, text, children and what shows.
EVENT_KINDS = [
    "focus:",
    "object:state-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:text-changed",
    "object:children-changed",
    "object:announcement",
    "window:",
]

# Roles of a popup as a whole (the entry in it is what takes the focus).
POPUP_ROLES = {"popup menu", "menu", "menu bar", "list", "list box", "window", "dialog"}
ALERT_ROLES = {"alert", "notification", "status bar"}


class Ended(Exception):
    pass


def _states(acc):
    try:
        s = acc.get_state_set()
    except GLib.Error:
        return None
    names = []
    for st, word in (
        (Atspi.StateType.SHOWING, "showing"),
        (Atspi.StateType.VISIBLE, "visible"),
        (Atspi.StateType.FOCUSED, "focused"),
        (Atspi.StateType.FOCUSABLE, "focusable"),
        (Atspi.StateType.BUSY, "busy"),
        (Atspi.StateType.DEFUNCT, "defunct"),
        (Atspi.StateType.ACTIVE, "active"),
    ):
        if s.contains(st):
            names.append(word)
    return names


def describe(acc):
    """The source as a screen reader reads it now: role, name, description,
    states and extents (x, y, w, h on screen), or defunct."""
    out = {"path": None, "role": "?", "name": "", "desc": "", "states": None, "ext": None}
    if acc is None:
        return out
    try:
        out["path"] = acc.path
    except Exception:
        pass
    try:
        out["role"] = acc.get_role_name()
        out["name"] = acc.get_name() or ""
        out["desc"] = acc.get_description() or ""
    except GLib.Error:
        out["states"] = ["defunct"]
        return out
    out["states"] = _states(acc)
    try:
        comp = acc.get_component_iface()
        if comp is not None:
            e = comp.get_extents(Atspi.CoordType.SCREEN)
            out["ext"] = [e.x, e.y, e.width, e.height]
    except GLib.Error:
        pass
    try:
        val = acc.get_value_iface()
        if val is not None:
            out["value"] = val.get_current_value()
    except GLib.Error:
        pass
    return out


class Session:
    def __init__(self, program, home, port_offset, log_path, extra_env=None, size="1400x900"):
        self.program = program
        self.home = home
        self.offset = port_offset
        self.events = []
        self.marks = []
        self.log = open(log_path, "w")
        self.procs = []
        self.app_bus = None
        self.t0 = time.monotonic()
        self.size = size
        self.extra_env = extra_env or {}
        self._listener = None
        self.end_times = []

    # --- bus, registry and program -------------------------------------
    def start_registry(self):
        # The launcher starts the accessibility bus and at-spi2-registryd on it.
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise Ended("at-spi2-core is not installed (%s missing)" % launcher)
        self.procs.append(subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        Atspi.init()
        # The registry answers once the bus is up: the desktop is its root.
        self.wait(lambda: Atspi.get_desktop_count() > 0 and Atspi.get_desktop(0) is not None, 20,
                  "the accessibility registry")
        self._listener = Atspi.EventListener.new(self._heard)
        for kind in EVENT_KINDS:
            self._listener.register(kind)

    def start_program(self, args=()):
        env = dict(os.environ)
        env.update({
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "DORVANE_HOME": self.home,
            "DORVANE_PORT_OFFSET": str(self.offset),
            "QT_QPA_PLATFORM": "xcb",
        })
        env.update(self.extra_env)
        self.program_log = open(os.path.join(self.home, "program.out"), "w")
        self.app = subprocess.Popen([*self.program, *args], env=env, stdout=self.program_log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        self.procs.append(self.app)

    def restart_program(self):
        """Ends the program as a person closes it and starts it again (the
        daemon runs on), on the same home."""
        self.end_program()
        self.procs.remove(self.app)
        self.start_program()
        self.wait_application(120)
        self.focus_window()

    def end_program(self, limit=60):
        """SIGTERM, as a session's logout sends it, and the seconds the program
        took to end. One that outlives the limit has its threads' stacks
        written beside the events (gdb, where installed) and is killed."""
        t = time.monotonic()
        self.app.terminate()
        try:
            # Without hearing its events meanwhile: the program's end must not
            # wait for a client that is slow to read them.
            self.app.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            stacks = os.path.join(os.path.dirname(self.log.name), "stacks-%d.txt" % self.app.pid)
            if shutil.which("gdb"):
                with open(stacks, "w") as out:
                    subprocess.run(["gdb", "-p", str(self.app.pid), "-batch", "-ex", "thread apply all bt 30"],
                                   stdout=out, stderr=subprocess.STDOUT, timeout=120, check=False)
            self.app.kill()
            self.app.wait()
            self.end_times.append(None)
            raise Ended("the program did not end %d s after SIGTERM (stacks: %s)" % (limit, stacks))
        self.end_times.append(round(time.monotonic() - t, 2))
        return self.end_times[-1]

    def window_id(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)],
                             capture_output=True, text=True).stdout.split()
        return out[-1] if out else None

    def focus_window(self):
        wid = None
        self.wait(lambda: self.window_id() is not None, 60, "the program's window")
        wid = self.window_id()
        subprocess.run(["xdotool", "windowsize", wid, *self.size.split("x")], check=False)
        subprocess.run(["xdotool", "windowmove", wid, "0", "0"], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False)
        self.wid = wid
        return wid

    def data_dir(self):
        return os.path.join(self.home, ".local/share/com.corvanth.ridovuvi")

    def stop_daemon(self):
        # The stand-in outlives the program, as the daemon does: it is ours to end.
        pidfile = os.path.join(self.data_dir(), "pids", "craveld.pid")
        try:
            pid = int(open(pidfile).readline().strip())
            os.kill(pid, signal.SIGTERM)
        except (OSError, ValueError):
            pass

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    if p is getattr(self, "app", None):
                        os.killpg(p.pid, signal.SIGTERM)
                    else:
                        p.terminate()
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        self.stop_daemon()
        self.log.close()

    # --- events ---------------------------------------------------------
    def _heard(self, ev):
        src = describe(ev.source)
        data = ev.any_data
        if isinstance(data, Atspi.Accessible):
            data = describe(data)
        elif not isinstance(data, (str, int, float, type(None))):
            data = str(data)
        rec = {"t": round(time.monotonic() - self.t0, 4), "type": ev.type, "d1": ev.detail1, "d2": ev.detail2,
               "data": data, **src}
        self.events.append(rec)
        if os.environ.get("ATSPI_TRACE") and is_focus(rec):
            print("    focus %s %r" % (rec["role"], rec["name"][:60]), flush=True)
        self.log.write(json.dumps(rec) + "\n")
        self.log.flush()

    def pump(self, seconds):
        """Hears events for a while (only where a person would wait that long:
        the journey's own pacing, never a verdict)."""
        end = time.monotonic() + seconds
        ctx = GLib.MainContext.default()
        while time.monotonic() < end:
            while ctx.pending():
                ctx.iteration(False)
            time.sleep(0.01)

    def wait(self, cond, timeout, what):
        end = time.monotonic() + timeout
        ctx = GLib.MainContext.default()
        while True:
            while ctx.pending():
                ctx.iteration(False)
            if cond():
                return True
            if time.monotonic() > end:
                raise Ended("timed out waiting for " + what)
            if getattr(self, "app", None) is not None and self.app.poll() is not None:
                raise Ended("the program ended (%s) while waiting for %s" % (self.app.returncode, what))
            time.sleep(0.02)

    def mark(self, name):
        self.marks.append((name, len(self.events)))
        rec = {"t": round(time.monotonic() - self.t0, 4), "mark": name}
        self.log.write(json.dumps(rec) + "\n")
        self.log.flush()

    def since(self, index):
        return self.events[index:]

    def focus_events(self, index=0):
        return [e for e in self.events[index:] if is_focus(e)]

    def last_focus(self):
        f = self.focus_events()
        return f[-1] if f else None

    def wait_focus(self, pattern, index, timeout=30, role=None):
        rx = re.compile(pattern)

        def ok():
            for e in self.focus_events(index):
                if rx.search(e["name"] or "") and (role is None or e["role"] == role):
                    return True
            return False
        return self.wait(ok, timeout, "a focus on /%s/" % pattern)

    def wait_told(self, pattern, index, timeout=30):
        rx = re.compile(pattern)
        return self.wait(lambda: told(self.events[index:], rx) is not None, timeout, "an event telling /%s/" % pattern)

    def sync(self):
        """A round trip to the program over the accessibility bus: the events
        it sent before answering have come in once this returns."""
        app = self.application()
        if app is not None:
            try:
                app.get_child_count()
                app.clear_cache() if hasattr(app, "clear_cache") else None
            except GLib.Error:
                pass
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)

    def application(self):
        desk = Atspi.get_desktop(0)
        for i in range(desk.get_child_count()):
            a = desk.get_child_at_index(i)
            try:
                if a is not None and a.get_process_id() == self.app.pid:
                    return a
            except GLib.Error:
                continue
        return None

    def wait_application(self, timeout=60):
        self.wait(lambda: self.application() is not None, timeout, "the program on the accessibility bus")
        app = self.application()
        # Read every object afresh: what a screen reader hears when it asks.
        app.set_cache_mask(Atspi.Cache.NONE)
        self.app_bus = app.path

    # --- keys -----------------------------------------------------------
    def key(self, *keys):
        for k in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", k], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def shot(self, path):
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", path], check=False)


def is_focus(e):
    return e["type"].startswith("object:state-changed:focused") and e["d1"] == 1


def hidden(e):
    st = e["states"]
    if st is None or "defunct" in st:
        return "defunct"
    if "showing" not in st or "visible" not in st:
        return "hidden"
    if e["ext"] is not None and (e["ext"][2] <= 0 or e["ext"][3] <= 0):
        return "0x0"
    return None


def told_all(events, rx):
    """Each event that a screen reader speaks with words matching rx, with
    those words: an alert, notification or status object shown or renamed, a
    focus on an object reading them, a name or description change of the
    focused object, an announcement. A label that only appears is shown, not
    told."""
    out = []
    for e in events:
        words = " ".join(str(x) for x in (e["name"], e["desc"]) if x)
        t = e["type"]
        focused = "focused" in (e["states"] or [])
        if t == "object:announcement" and rx.search(str(e["data"])):
            out.append((e, str(e["data"])))
        elif not rx.search(words):
            continue
        elif t.startswith("object:state-changed:showing") and e["d1"] == 1 and e["role"] in ALERT_ROLES:
            out.append((e, words))
        elif is_focus(e):
            out.append((e, words))
        elif t.startswith("object:property-change:accessible-") and (focused or e["role"] in ALERT_ROLES):
            out.append((e, words))
    return out


def told(events, rx):
    """The first event that tells words matching rx (told_all), None if none."""
    all_told = told_all(events, rx)
    return all_told[0][0] if all_told else None


# --- what one action told -------------------------------------------------

CONTAINERS = {"table", "tree table", "list", "list box", "tree"}
ITEMS = {"table cell", "table column header", "table row", "list item", "tree item"}
NAME_KINDS = ("object:property-change:accessible-name", "object:property-change:accessible-description",
              "object:property-change:accessible-value")


def _said(e):
    d = e["data"]
    if isinstance(d, str):
        return d
    kind = e["type"]
    if kind.endswith("description"):
        return e["desc"]
    if kind.endswith("value"):
        return str(e.get("value"))
    return e["name"]


class Tally:
    """Keeps, over a whole run, what a screen reader was last told of each
    object, so that an action's repeats and re-told focus are known."""

    def __init__(self):
        self.last_said = {}
        self.last_focus = None
        # The same object told anew: a screen reader cannot tell it apart.
        self.last_seen = None
        # The object last told focused, as a screen reader keeps it.
        self.focus_now = None

    def action(self, events, outcome=None):
        focus = [e for e in events if is_focus(e)]
        # A control told first, then the item in it that holds the focus: one.
        # (By order, not by time: on a busy machine the listener reads each
        # event late, and the two come in as far apart as it lags.)
        merged = []
        for e in focus:
            if merged and merged[-1]["role"] in CONTAINERS and e["role"] in ITEMS and \
                    merged[-1] is not None and not merged[-1].get("_pair"):
                merged[-1] = dict(e, _pair=merged[-1])
                continue
            merged.append(e)
        spurious = []
        for i, e in enumerate(merged):
            first = e.get("_pair", e)
            why = hidden(first) or hidden(e)
            if why:
                spurious.append("%s on %s %r" % (why, e["role"], e["name"][:40]))
            elif e["role"] in POPUP_ROLES and i + 1 < len(merged):
                spurious.append("popup %s %r before its entry" % (e["role"], e["name"][:40]))
            elif first["path"] == self.last_focus or (e["role"], e["name"], e["ext"]) == self.last_seen:
                spurious.append("re-told focus on %s %r" % (e["role"], e["name"][:40]))
            self.last_focus = e["path"]
            self.last_seen = (e["role"], e["name"], e["ext"])
        passed = ["%s %r" % (e["role"], e["name"][:40]) for e in merged[:-1]]
        repeats, hidden_told = [], []
        for e in events:
            if is_focus(e):
                self.focus_now = e["path"]
            elif e["type"] == NAME_KINDS[0] and e["path"] == self.focus_now and \
                    "showing" in (e["states"] or []) and "focused" not in (e["states"] or []):
                # A screen reader speaks a new name of the object it last heard
                # focused: here the focus has left it untold, and it now stands
                # for something else. (States are read as the event comes in: an
                # object that went away meanwhile, hidden, tells nothing here.)
                spurious.append("renamed after the focus left untold: %s %r" % (e["role"], _said(e)[:40]))
            if e["type"] in NAME_KINDS:
                key = (e["path"], e["type"])
                said = _said(e)
                if self.last_said.get(key) == said:
                    repeats.append("%s %s %r" % (e["type"].rsplit("-", 1)[1], e["role"], (said or "")[:40]))
                self.last_said[key] = said
                if hidden(e):
                    hidden_told.append("%s of %s %r" % (e["type"].rsplit("-", 1)[1], e["role"], e["name"][:40]))
        busy = [e for e in events if e["type"].startswith("object:state-changed:busy") and e["d1"] == 1]
        told_by = None
        if outcome is not None:
            tellings = told_all(events, re.compile(outcome))
            if tellings:
                t = tellings[0][0]
                told_by = "%s on %s" % (t["type"], t["role"])
                # The same words spoken again: the outcome told more than once.
                words = [w for _, w in tellings]
                again = len(words) - len(set(words))
                if again:
                    told_by += ", told again %d×: %r" % (again, max(set(words), key=words.count)[:40])
            else:
                told_by = "not told"
        return {
            "focus": len(merged),
            "spurious": spurious,
            "passed": passed,
            "repeats": repeats,
            "hidden_told": hidden_told,
            "outcome": told_by,
            "busy": len(busy),
            "settled": ("%s %r" % (merged[-1]["role"], merged[-1]["name"][:50])) if merged else "-",
        }
