#!/usr/bin/python3
# Opens the program's windows as a person does (xdotool clicks and keys on a private X
# server) and asks the accessibility bus where Qt placed every control: a control that is
# showing but lies partly outside its window, or outside the part of its parent that can be
# seen, is cut off for the user however its form was tested. A window larger than the screen
# opens sized down with its client area scrolled: there a control is cut off when it lies
# beyond what the window's scroll bars reach, and the buttons the walk clicks are brought into
# view by turning the mouse wheel over the scroll bars first. Run through
# scripts/layout-check.sh, which provides the D-Bus session the accessibility bus lives on.
#
# Exit status: 0 every control inside, 1 controls outside (listed), 77 the tools are missing,
# 2 the program could not be driven (a window did not open, the program died).
import argparse
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("layout-check: python3-pyatspi is not installed", file=sys.stderr)
    sys.exit(77)

SKIP = 77
# Where a window asks for no least size, the size the user is taken to shrink it to.
SHRUNK = (240, 180)


class DriveError(Exception):
    """The program did not do what the clicks asked for; the check cannot go on."""


def log(text):
    print(text, flush=True)


# ---- the private display and the program ------------------------------------------------

def start_xvfb(screen):
    # -displayfd picks a free display number, so parallel runs never meet on one server.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                             "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise DriveError("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class Program:
    """The program started from a copy of its executable, so that its databases and data folders
    (below the executable's folder) are a fresh set, with one stored run for the plot windows."""

    def __init__(self, args, work, display, screen):
        self.display = display
        self.screen = tuple(int(v) for v in screen.split("x"))
        folder = os.path.join(work, "app")
        os.makedirs(os.path.join(folder, "db"))
        shutil.copy2(args.program or find_file(args.build, "app", "velmora"), folder)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(DISPLAY=display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   XDG_RUNTIME_DIR=work, NO_AT_BRIDGE="0")
        # One dataset, so that the main window shows its pages and its targeting window opens,
        # and one stored run, so that the results window has plots to show.
        bench = args.bench or find_file(args.build, "bench", "velmora-bench")
        offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
        made = subprocess.run([bench, "db", "--datasets", "1", "--td", "4", "--wl", "3", "--vc", "2", "--repeat", "1",
                               "--nwl", "0", "--dir", os.path.join(work, "datasets"), "--keep"], env=offscreen,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        kept = [line[len("db kept: "):] for line in made.stdout.splitlines() if line.startswith("db kept: ")]
        if made.returncode != 0 or not kept:
            raise DriveError("velmora-bench db failed: " + made.stderr.strip())
        datasets = os.path.join(folder, "db", "velmora.dbs")
        shutil.copy2(kept[0], datasets)
        # A flat bottom: the targeting window refuses the made-up dataset's angle of 120 degrees.
        with sqlite3.connect(datasets) as db:
            db.execute("UPDATE Datasets SET Angle = 90")
        store = subprocess.run([bench, "results-db", "--file", os.path.join(folder, "db", "velmorares.dbs"),
                                "--runs", "1"], env=offscreen,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if store.returncode != 0:
            raise DriveError("velmora-bench results-db failed: " + store.stderr.strip())
        self.output = open(os.path.join(work, "velmora.log"), "w")
        self.process = subprocess.Popen(["./velmora"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()

    # Real input: the X server sends these to whatever window lies under the pointer or holds
    # the focus, through Qt's modal blocking, as a person's clicks and keys arrive.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), check=True,
                       stdout=subprocess.DEVNULL)

    def point_at(self, x, y):
        # Waits for the pointer to get there; a move to where it already is never arrives, so
        # xdotool would wait for it until its own time-out.
        here = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=dict(os.environ, DISPLAY=self.display),
                              check=True, stdout=subprocess.PIPE, text=True).stdout
        if "X=%d\n" % x not in here or "Y=%d\n" % y not in here:
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button="1"):
        self.point_at(x, y)
        self.xdotool("click", button)

    def key(self, keys):
        self.xdotool("key", keys)


def find_file(build, folder, name):
    path = os.path.join(build, folder, name)
    if not os.access(path, os.X_OK):
        raise DriveError("no %s in %s" % (name, os.path.join(build, folder)))
    return path


# ---- the accessible tree ----------------------------------------------------------------

def wait_for(what, probe, seconds=20.0, program=None):
    """Polls probe until it answers something; the bus tells no event we could wait on reliably
    before the program's bridge has registered."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if program is not None and not program.alive():
            raise DriveError("the program ended while waiting for " + what)
        try:
            found = probe()
        except Exception:   # an object that went away while being read; ask again
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise DriveError("timed out waiting for " + what)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def extents(node):
    # A program busy laying out a window on a loaded machine can miss the bus's reply timeout;
    # the question is asked again rather than failing the check on the machine's load.
    for attempt in range(3):
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)
        except GLib.GError as error:
            if attempt == 2 or "Did not receive a reply" not in str(error):
                raise
            time.sleep(1)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def windows(app):
    """The program's top-level windows that are on the screen, by title."""
    shown = {}
    for index in range(app.childCount):
        try:
            window = app.getChildAtIndex(index)
            if window is not None and showing(window):
                shown[window.name] = window
        except Exception:
            continue
    return shown


def describe(node):
    role = node.getRoleName()
    name = node.name or ""
    if not name and role != "chart":
        # An unnamed control is known by its description or its tool tip text, else by the
        # first named control on it. (A chart's description tells what its axes show now.)
        name = node.description or ""
    return "%s %r" % (role, name)


def outside(inner, outer):
    """How far inner sticks out of outer on each side, as a short text; empty when inside."""
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    parts = []
    if x < ox:
        parts.append("left %d" % (ox - x))
    if y < oy:
        parts.append("top %d" % (oy - y))
    if x + w > ox + ow:
        parts.append("right %d" % (x + w - ox - ow))
    if y + h > oy + oh:
        parts.append("bottom %d" % (y + h - oy - oh))
    return ", ".join(parts)


def intersect(a, b):
    x = max(a[0], b[0])
    y = max(a[1], b[1])
    right = min(a[0] + a[2], b[0] + b[2])
    bottom = min(a[1] + a[3], b[1] + b[3])
    return (x, y, max(0, right - x), max(0, bottom - y))


# Roles whose children scroll: a child beyond such a parent's edge is scrolled away, not cut.
SCROLLING = {pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_VIEWPORT, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
             pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX}
# Parts of a control that Qt reports as children but that are not controls placed on a form.
NOT_PLACED = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM,
              pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_ROW_HEADER, pyatspi.ROLE_MENU_ITEM,
              pyatspi.ROLE_PAGE_TAB}


def scroll_bars(window):
    """The window's own scroll bars, vertical and horizontal (None where it shows none): a window
    larger than the screen scrolls its client area with them."""
    vertical = horizontal = None
    for index in range(window.childCount):
        try:
            bar = window.getChildAtIndex(index)
            if bar is None or bar.getRole() != pyatspi.ROLE_SCROLL_BAR or not showing(bar):
                continue
            x, y, w, h = extents(bar)
            if h > w:
                vertical = bar
            else:
                horizontal = bar
        except Exception:   # gone while being read
            continue
    return vertical, horizontal


def view_of(window):
    """The part of the window its client area shows through: the window less its scroll bars."""
    x, y, w, h = extents(window)
    vertical, horizontal = scroll_bars(window)
    if vertical is not None:
        w = extents(vertical)[0] - x
    if horizontal is not None:
        h = extents(horizontal)[1] - y
    return (x, y, w, h)


def reach_of(window):
    """Where the window's client area lies on the screen as far as its scroll bars reach: the
    view, from where it is scrolled to back to the start and on to the end. A control outside
    it can be brought into view by no scrolling."""
    x, y, w, h = view_of(window)
    vertical, horizontal = scroll_bars(window)
    if vertical is None and horizontal is None:
        return extents(window)
    for bar, along in ((horizontal, 0), (vertical, 1)):
        if bar is None:
            continue
        value = bar.queryValue()
        scrolled = int(round(value.currentValue - value.minimumValue))
        scope = int(round(value.maximumValue - value.minimumValue))
        if along == 0:
            x, w = x - scrolled, w + scope
        else:
            y, h = y - scrolled, h + scope
    return (x, y, w, h)


ROLE_CHART = getattr(pyatspi, "ROLE_CHART", None)
# A plot a value can be read off has at least this many numbers along each of its value axes.
LEAST_VALUES = 4
# An axis this long has the room for them: fewer there come from the data (one value, a range
# narrower than a step), not from the window's layout.
ROOM_FOR_VALUES = 160


def few_values(chart):
    """The value axes of a chart that were drawn with fewer labelled values than a plot needs to
    be read, for want of room, as (what, where) pairs; the chart tells what its axes showed in
    its description, as "Left Axis: 5 values over 230 px; Bottom Axis: 9 values over 600 px"."""
    found = []
    for part in (chart.description or "").split("; "):
        match = re.fullmatch(r"(.+): (\d+) values over (\d+) px", part.strip())
        if match and int(match.group(2)) < LEAST_VALUES and int(match.group(3)) < ROOM_FOR_VALUES:
            found.append(("shows fewer than %d values on its axis %r" % (LEAST_VALUES, match.group(1)),
                          "%s values over %s px, the chart at %s"
                          % (match.group(2), match.group(3), fmt(extents(chart)))))
    return found


def check_window(window, screen):
    """Every showing control of the window that lies outside the window (outside what its scroll
    bars reach, where it scrolls its client area), or outside the visible part of its parent, as
    (what, where) pairs; and the window itself when the screen cannot hold it."""
    found = []
    box = extents(window)
    beyond_screen = outside(box, (0, 0) + screen)
    if beyond_screen:
        found.append(("the window does not fit the screen", "at %s on the %dx%d screen (%s)"
                      % (fmt(box), screen[0], screen[1], beyond_screen)))
    # Where the window's controls can be brought into view: the window, or the client area it
    # scrolls through; a control past that cannot be seen however the user scrolls.
    reach = reach_of(window)
    own_bars = [bar for bar in scroll_bars(window) if bar is not None]
    scrolls = reach != box
    where_not = " lies outside its window, where no scrolling brings it" if scrolls else " lies outside its window"

    def walk(node, visible, path, quiet, scrolled):
        # visible: the part of the node its window and parents leave in sight (or bring into
        # sight by scrolling the window); quiet: a control above was already listed, and what
        # lies on it is cut with it; scrolled: below a control that scrolls its own content,
        # where a person brings what lies past its edge into view.
        children = []
        for index in range(node.childCount):
            try:
                child = node.getChildAtIndex(index)
                if child is not None and showing(child):
                    children.append((child, child.getRole(), extents(child)))
            except Exception:   # gone while being read
                continue
        # A scrolling kind of control, or one showing scroll bars, holds more than it shows.
        if node is not window and (node.getRole() in SCROLLING
                                   or any(role == pyatspi.ROLE_SCROLL_BAR for _c, role, _w in children)):
            visible, scrolled = None, True
        for child, role, where in children:
            if role in NOT_PLACED or (node is window and child in own_bars):
                continue
            label = describe(child)
            listed = quiet
            if where[2] > 0 and where[3] > 0 and not quiet:
                beyond_window = outside(where, reach) if not scrolled else ""
                beyond_parent = outside(where, visible) if visible is not None else ""
                if beyond_window:
                    found.append((path + label + where_not,
                                  "at %s, the window at %s%s (%s)"
                                  % (fmt(where), fmt(box), ", scrolling over %s" % fmt(reach) if scrolls else "",
                                     beyond_window)))
                    listed = True
                elif beyond_parent:
                    found.append((path + label + " lies outside what its parent shows",
                                  "at %s, shown %s (%s)" % (fmt(where), fmt(visible), beyond_parent)))
                    listed = True
            if role == ROLE_CHART and not listed:
                found.extend((path + label + " " + what, detail) for what, detail in few_values(child))
            inner = where if visible is None else intersect(where, visible)
            walk(child, inner, path + label + " > ", listed, scrolled)

    walk(window, reach, "", False, False)
    return found


def message_text(window):
    texts = []
    todo = [window]
    while todo:
        node = todo.pop(0)
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                if child.getRole() == pyatspi.ROLE_LABEL and child.name:
                    texts.append(child.name.replace("\r", " ").replace("\n", " "))
                todo.append(child)
    return " ".join(texts)


def fmt(rect):
    return "%d,%d %dx%d" % rect


def visible_part(node):
    """The part of the control its window and its parents leave in sight, as a person sees it."""
    part = extents(node)
    parent = node.parent
    while parent is not None and parent.getRole() != pyatspi.ROLE_APPLICATION:
        if parent.parent is not None and parent.parent.getRole() == pyatspi.ROLE_APPLICATION:
            # The window: what its scroll bars do not cover.
            part = intersect(part, view_of(parent))
        elif parent.getRole() not in SCROLLING:
            part = intersect(part, extents(parent))
        parent = parent.parent
    return part


def tree_path(node):
    """Where the control lies in its window's tree: its index in its parent, and its parent's,
    up to the window."""
    path = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        path.append(node.getIndexInParent())
        node = node.parent
    return tuple(reversed(path))


def named(window, name, role=None):
    """The first visible control of the window with this name (and role), scrolled out of view
    or not."""
    todo = [window]
    while todo:
        node = todo.pop(0)
        for index in range(node.childCount):
            try:
                child = node.getChildAtIndex(index)
                if child is None or not child.getState().contains(pyatspi.STATE_VISIBLE):
                    continue
                if child.name == name and (role is None or child.getRole() == role):
                    return child
                todo.append(child)
            except Exception:
                continue
    return None


def page_tabs(window, deepest_first=False, depth_limit=None):
    """The tabs of the window's page controls that are showing, top level first (or, for the
    walk through every page, those nested deepest first: the pages inside a page are seen while
    it shows)."""
    tabs = []
    todo = [(window, 0)]
    while todo:
        node, depth = todo.pop(0)
        for index in range(node.childCount):
            try:
                child = node.getChildAtIndex(index)
                if child is None or not showing(child):
                    continue
                if child.getRole() == pyatspi.ROLE_PAGE_TAB:
                    if depth_limit is None or depth <= depth_limit:
                        tabs.append((depth, len(tabs), child))
                else:
                    # A page control holds Qt's tab bar, both page tab lists: one level of pages.
                    nests = (child.getRole() == pyatspi.ROLE_PAGE_TAB_LIST
                             and node.getRole() != pyatspi.ROLE_PAGE_TAB_LIST)
                    todo.append((child, depth + nests))
            except Exception:
                continue
    if deepest_first:
        tabs.sort(key=lambda entry: (-entry[0], entry[1]))
    return [tab for _depth, _order, tab in tabs]


# ---- the walk through the windows -------------------------------------------------------

class Check:
    def __init__(self, shots, verbose=False, depth=1):
        self.verbose = verbose
        self.depth = depth
        self.program = None
        self.app = None
        self.shots = shots
        self.found = {}   # (window, what is wrong) -> the pages it was seen on
        self.seen = []

    def shot(self, title):
        if not self.shots or not shutil.which("import"):
            return
        name = "".join(c if c.isalnum() else "-" for c in title)[:60].strip("-") or "window"
        subprocess.run(["import", "-window", "root", os.path.join(self.shots, "%02d-%s.png" % (len(self.seen), name))],
                       env=dict(os.environ, DISPLAY=self.program.display), stderr=subprocess.DEVNULL)

    def look(self, title, window, pages=True):
        """Checks the window as it shows, then on each tab of its page controls."""
        self.seen.append(title)
        self.shot(title)
        self.record(title, "", self.steady(window))
        if not pages:
            return
        def key(tab):
            # Known by its page control's place in the tree, which scrolling the window (or
            # the focus, which scrolls the page control into view) does not change.
            return (tree_path(tab.parent), tab.name)
        first = [key(t) for t in page_tabs(window) if t.getState().contains(pyatspi.STATE_SELECTED)]
        done = set()
        while True:
            tabs = [t for t in page_tabs(window, True, self.depth) if key(t) not in done]
            if not tabs:
                break
            tab = tabs[0]
            done.add(key(tab))
            if self.click_seen(tab):
                self.seen.append("%s [%s]" % (title, tab.name))
                if self.verbose:
                    log("layout-check: page %r of %r" % (tab.name, title))
                self.record(title, tab.name, self.steady(window))
        # Back to the pages the window opened on, where the buttons the walk clicks next are.
        for wanted in first:
            tab = next((t for t in page_tabs(window) if key(t) == wanted), None)
            if tab is not None and not tab.getState().contains(pyatspi.STATE_SELECTED):
                self.click_seen(tab)
        self.shot(title + "-pages")
        self.shrink(title, window)

    def shrink(self, title, window):
        """Shrinks the window as far as a window manager lets the user (to the least size the
        window asks for, or to a small size where it asks for none) and lists it when its
        controls do not show there; then gives it its size back."""
        env = dict(os.environ, DISPLAY=self.program.display)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               env=env, stdout=subprocess.PIPE, text=True).stdout.split()
        if not found:
            return
        x_window = found[0]
        hints = subprocess.run(["xprop", "-id", x_window, "WM_NORMAL_HINTS"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        least = re.search(r"minimum size: (\d+) by (\d+)", hints)
        most = re.search(r"maximum size: (\d+) by (\d+)", hints)
        width, height = (int(least.group(1)), int(least.group(2))) if least else (0, 0)
        width, height = max(width, SHRUNK[0]), max(height, SHRUNK[1])
        x, y, w, h = extents(window)
        if most and (int(most.group(1)), int(most.group(2))) == (w, h):
            return   # a window of fixed size
        if width >= w and height >= h:
            return
        self.program.xdotool("windowsize", "--sync", x_window, str(width), str(height))
        try:
            self.settle()
            cut = [(what, detail) for what, detail in self.steady(window)
                   if "does not fit the screen" not in what]
            if cut:
                what, detail = cut[0]
                self.record(title, "", [("can be shrunk to %dx%d, where its controls do not show" % (width, height),
                                         "(%d cut off, first: %s %s)" % (len(cut), what, detail))])
        finally:
            self.program.xdotool("windowsize", "--sync", x_window, str(w), str(h))
            self.settle()

    def steady(self, window):
        """What check_window finds once the window has stopped moving its controls: a window
        just shown may still be fitting itself to its font. A finding is read again until two
        readings agree; an empty one is taken as it is, as most pages are."""
        found = check_window(window, self.program.screen)
        for _ in range(10):
            if not found:
                break
            self.settle()
            again = check_window(window, self.program.screen)
            if again == found:
                break
            found = again
        return found

    def record(self, title, page, found):
        for what, detail in found:
            entry = self.found.setdefault("%s: %s" % (title, what), (detail, []))
            if page not in entry[1]:
                entry[1].append(page)

    def report(self):
        """Each fault once, as the key an allow-list names it by, and the line that tells where."""
        lines = []
        for key, (detail, pages) in self.found.items():
            on = [p for p in pages if p]
            lines.append((key, "%s %s%s" % (key, detail, " on pages " + ", ".join(on) if on else "")))
        return lines

    def settle(self):
        # The bus reports a window's new places once Qt has handled the input; a short pause
        # and a round trip through the X server cover both.
        self.program.xdotool("sleep", "0.15")

    def answer(self):
        """Answers a message box that is showing with its OK button, as a person does; a fresh set
        of databases is announced by one message for each file."""
        for title, window in windows(self.app).items():
            if window.getRole() == pyatspi.ROLE_ALERT:
                button = named(window, "OK", pyatspi.ROLE_PUSH_BUTTON)
                if button is not None:
                    log("layout-check: answered %r: %s" % (title, message_text(window)))
                    x, y, w, h = extents(button)
                    self.program.click(x + w // 2, y + h // 2)
                    wait_for("the message %r to close" % title, lambda: window not in windows(self.app).values(),
                             10.0, self.program)
                    return True
        return False

    def main_window(self):
        if self.answer():
            return None
        return next(((t, w) for t, w in windows(self.app).items()
                     if t.startswith("VELMORA") and w.getRole() != pyatspi.ROLE_ALERT), None)

    def click_seen(self, control):
        """Clicks the middle of what can be seen of the control, scrolled into view first where
        its window scrolls; False when nothing of it can be seen."""
        x, y, w, h = self.bring_into_view(control)
        if w <= 0 or h <= 0:
            return False
        self.program.click(x + w // 2, y + h // 2)
        self.settle()
        return True

    def pick_tab(self, window, name):
        tab = next((t for t in page_tabs(window) if t.name == name), None)
        if tab is None or not self.click_seen(tab):
            raise DriveError("no tab %r to be seen" % name)

    def wheel(self, bar, forward):
        """One notch of the mouse wheel over the scroll bar, as a person turns it there: towards
        the end (down, or right on a horizontal bar) or back to the start. Whether the bar
        moved."""
        before = bar.queryValue().currentValue
        x, y, w, h = intersect(extents(bar), (0, 0) + self.program.screen)
        if w <= 0 or h <= 0:
            return False
        self.program.click(x + w // 2, y + h // 2, "5" if forward else "4")
        self.settle()
        return bar.queryValue().currentValue != before

    def bring_into_view(self, control):
        """What can be seen of the control after scrolling its window, with the mouse wheel over
        its scroll bars, until the control shows whole (or, larger than the window's view, from
        its top left corner)."""
        window = control
        while window.parent is not None and window.parent.getRole() != pyatspi.ROLE_APPLICATION:
            window = window.parent
        vertical, horizontal = scroll_bars(window)
        for bar, along in ((vertical, 1), (horizontal, 0)):
            if bar is None:
                continue
            for _ in range(100):
                where, view = extents(control), view_of(window)
                start, size = where[along], where[along + 2]
                view_start, view_size = view[along], view[along + 2]
                if start < view_start:
                    forward = False
                elif start + size > view_start + view_size and start > view_start:
                    forward = True
                else:
                    break
                if not self.wheel(bar, forward):
                    break
        return intersect(visible_part(control), (0, 0) + self.program.screen)

    def open(self, parent, button, timeout=20.0):
        """Clicks the button of the parent window and waits for the window it opens."""
        before = set(windows(self.app))
        control = wait_for("button %r" % button, lambda: named(parent, button, pyatspi.ROLE_PUSH_BUTTON),
                           5.0, self.program)
        # A person clicks what can be seen of the button, scrolling a window larger than the
        # screen to it first.
        if not self.click_seen(control):
            self.record(parent.name, "", [("its %r button cannot be scrolled into view" % button,
                                           "it lies at %s" % fmt(extents(control)))])
            raise DriveError("button %r cannot be seen: it lies at %s" % (button, fmt(extents(control))))

        def opened():
            for title, window in windows(self.app).items():
                if title not in before:
                    return title, window
            return None
        title, window = wait_for("a window after clicking %r" % button, opened, timeout, self.program)
        if window.getRole() == pyatspi.ROLE_ALERT:
            raise DriveError("clicking %r showed the message %r: %s" % (button, title, message_text(window)))
        log("layout-check: %r opened %r" % (button, title))
        self.settle()
        return title, window

    def close(self, title, window, button="Close"):
        """Closes the window as a person does: its Close button, else Escape."""
        control = named(window, button, pyatspi.ROLE_PUSH_BUTTON) if button else None
        clicked = control is not None and self.click_seen(control)
        if control is not None and not clicked:
            self.record(title, "", [("its %r button cannot be scrolled into view" % button,
                                     "it lies at %s" % fmt(extents(control)))])
        if not clicked:
            # The button cannot be seen: the key a person tries next.
            self.program.key("Escape")
        try:
            wait_for("the window %r to close" % title, lambda: title not in windows(self.app), 10.0, self.program)
        except DriveError:
            if not self.program.alive():
                raise
            self.record(title, "", [("the window cannot be closed", "by its %r button or by Escape" % button)])
            # Out of the way of the clicks that follow, as a person would move it aside.
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                                   env=dict(os.environ, DISPLAY=self.program.display),
                                   stdout=subprocess.PIPE, text=True).stdout.split()
            for x_window in found:
                self.program.xdotool("windowunmap", "--sync", x_window)


# The windows the check opens, as a person opens them: the button of the window below that
# opens each (on the page named, where the button lies on one), and the windows it opens in
# turn. Each is looked at on every page, shrunk as far as the user can shrink it, and closed.
WINDOWS = [
    ("Targeting", "Viewing Conditions", []),
    ("MATERIALS", None, []),
    ("BRDF Model Builder", None, [
        ("Plot 2D BRDF", None, [("Edit Graph", None, [])]),
        ("Plot 3D BRDF", None, []),
        ("Plot DHR vs. IA", None, []),
    ]),
    ("FITTING", None, []),
    ("RESULTS", None, [
        ("Plot vs. WL", None, [("Edit Graph", None, [])]),
        ("Plot vs. VC", None, [("Edit Graph", None, [])]),
    ]),
]


def walk(check, parent, entries, parent_title=None):
    for button, page, opened in entries:
        if page:
            check.pick_tab(parent, page)
        title, window = check.open(parent, button)
        # The chart editor is known by the window it edits.
        seen_as = parent_title + " > " + title if parent_title and button == "Edit Graph" else title
        check.look(seen_as, window)
        walk(check, window, opened, title)
        check.close(title, window)


def run(args, work, check):
    xvfb, display = start_xvfb(args.screen)
    program = None
    try:
        program = Program(args, work, display, args.screen)
        app = wait_for("the program on the accessibility bus", lambda: find_application(program.process.pid),
                       30.0, program)
        check.program, check.app = program, app
        main_title, main = wait_for("the main window", check.main_window, 60.0, program)
        check.look("Main window", main)
        walk(check, main, WINDOWS)
    finally:
        if program is not None:
            program.stop()
        xvfb.terminate()
        xvfb.wait()


def read_allowed(path):
    """The faults known and not yet mended, one key a line as the report prints them."""
    if not path:
        return set()
    with open(path, encoding="utf-8") as listed:
        return {line.rstrip("\n") for line in listed if line.strip() and not line.startswith("#")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", help="the build folder holding velmora and velmora-bench")
    parser.add_argument("--program", help="the program (default: BUILD/app/velmora)")
    parser.add_argument("--bench", help="the command-line tool that writes a results database "
                        "(default: BUILD/bench/velmora-bench)")
    parser.add_argument("--screen", default="1600x1000", help="the virtual screen, WIDTHxHEIGHT")
    parser.add_argument("--allow", help="file of the faults known, one a line as reported; they do not fail the check")
    parser.add_argument("--write-allow", help="write the faults found to this file, as --allow reads them")
    parser.add_argument("--depth", type=int, default=1,
                        help="how deep to walk pages inside pages: 1 the tabs of each window's own page "
                        "controls, 2 also the tabs on their pages, and so on (default 1)")
    parser.add_argument("--verbose", action="store_true", help="name each page as it is looked at")
    parser.add_argument("--shots", help="folder for a screenshot of each window")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("layout-check: %s is not installed" % tool, file=sys.stderr)
            return SKIP
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    started = time.monotonic()
    check = Check(args.shots, args.verbose, args.depth)
    failed = None
    with tempfile.TemporaryDirectory(prefix="velmora-layout-") as work:
        try:
            run(args, work, check)
        except DriveError as error:
            failed = str(error)
            program_log = os.path.join(work, "velmora.log")
            if os.path.exists(program_log):
                sys.stderr.write(open(program_log).read()[-4000:])
    # What was found before the program stopped answering is worth as much as a full run's.
    allowed = read_allowed(args.allow)
    unexpected = 0
    for key, line in check.report():
        if key in allowed:
            log("known: " + line)
        else:
            log(line)
            unexpected += 1
    for key in sorted(allowed - {key for key, _ in check.report()}):
        if not failed:
            log("layout-check: no longer found, take it off %s: %s" % (args.allow, key))
    log("layout-check: %d windows and pages looked at on a %s screen in %.0f s, %d controls outside (%d known)"
        % (len(check.seen), args.screen, time.monotonic() - started, len(check.found), len(check.found) - unexpected))
    if args.write_allow and not failed:
        with open(args.write_allow, "w", encoding="utf-8") as listed:
            listed.writelines(key + "\n" for key, _ in check.report())
    if failed:
        print("layout-check: " + failed, file=sys.stderr)
        return 2
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
