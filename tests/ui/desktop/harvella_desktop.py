"""Drives the real harvella through its accessibility tree, as a person would:
start, Login, type the account into the login box, tick two groups, Start
Download, wait for the run to end, close. Then checks that the pictures are on
disk and that the download history holds them.

With HARVELLA_VIEWER_JOURNEY set (a window manager without a notification
area runs), the ended run's Preview must show the viewer; a second start of
the viewer with another picture brings its window to the front showing that
picture; closing the window leaves the viewer reachable: minimised on the task
bar, or ended. Windows are read and closed through the window manager
(wmctrl, xprop), as a person sees them.

Run by run-desktop-test.sh inside a virtual X server and a private D-Bus session.
"""

import configparser
import os
import pathlib
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

ACCOUNT = "user@example.com"
PASSWORD = "password"
TICKED = ["Group1", "Group3"]
UNTICKED = ["Group2"]
PICTURES_PER_GROUP = 2


def log(text):
    print(f"[desktop] {text}", flush=True)


def wait_for(what, condition, timeout=60.0):
    """Polls the condition until it gives something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            result = condition()
        except Exception:  # the tree changes under our feet while windows come and go
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.1)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def find_all(root, predicate, depth=40):
    found, stack = [], [(root, 0)]
    while stack:
        node, level = stack.pop()
        if node is None:
            continue
        try:
            if predicate(node):
                found.append(node)
        except Exception:
            pass
        if level < depth:
            stack.extend((child, level + 1) for child in children(node))
    return found


def find(root, role, name):
    hits = find_all(root, lambda n: n.getRole() == role and n.name == name)
    return hits[0] if hits else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_showing(root, role, name):
    hits = [n for n in find_all(root, lambda n: n.getRole() == role and n.name == name)
            if showing(n)]
    return hits[0] if hits else None


def act(node, *names):
    """Runs the node's first action among names (or its first action)."""
    action = node.queryAction()
    available = [action.getName(i) for i in range(action.nActions)]
    if not available:
        raise AssertionError(f"{node.name} offers no action")
    index = next((available.index(w) for w in names if w in available), 0)
    try:
        action.doAction(index)
    except GLib.GError:
        # A command that opens a modal window answers only once that window
        # has closed; the window is there meanwhile, which is what counts.
        pass


def press(node):
    act(node, "Press", "press", "click", "SetFocus")


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name.lower() == "harvella":
            return app
    return None


def start(program, log_path):
    output = open(log_path, "a")
    return subprocess.Popen([program], stdout=output, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL)


def start_on_the_bus(program, log_path):
    """Starts the program until it shows on the accessibility bus. A start that
    ends at once (the fresh X server not yet taking clients) is tried again, at
    most three times; a program that runs is given 90 seconds."""
    for attempt in range(3):
        harvella = start(program, log_path)
        end = time.monotonic() + 90
        while time.monotonic() < end and harvella.poll() is None:
            if application():
                return harvella
            time.sleep(0.1)
        if harvella.poll() is None:
            return harvella  # running but not on the bus: run() says so
        log(f"harvella ended at its start with {harvella.returncode} (start {attempt + 1})")
    raise AssertionError("harvella did not start; see harvella.log")


def main():
    # Short answers: a command that opens a modal window answers late.
    pyatspi.setTimeout(3000, 15000)
    program = os.environ["HARVELLA_PROGRAM"]
    save_dir = pathlib.Path(os.environ["HARVELLA_SAVE_DIR"])
    log(f"starting {program}")
    log_path = pathlib.Path(os.environ["HARVELLA_TEST_SANDBOX"]) / "desktop" / "harvella.log"
    harvella = start_on_the_bus(program, log_path)
    try:
        run(harvella)
    finally:
        if harvella.poll() is None:
            harvella.terminate()
            try:
                harvella.wait(20)
            except subprocess.TimeoutExpired:
                harvella.kill()
    check_results(save_dir)


def run(harvella):
    app = wait_for("harvella on the accessibility bus", application, 90)
    log("the program is on the accessibility bus")

    press(wait_for("the Login button", lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Login")))
    log("Login pressed")
    user = wait_for("the login box", lambda: login_user_field(app))
    set_text(user, ACCOUNT)
    password = wait_for("the password field",
                        lambda: first_showing(app, lambda n: n.getRole() == pyatspi.ROLE_PASSWORD_TEXT))
    set_text(password, PASSWORD)
    press(wait_for("the login box's Ok", lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok")))
    log("account typed, Ok pressed")

    # The ticks come from the "Utils" commands, as a person picks groups by
    # the start of their names.
    for group in TICKED + UNTICKED:
        wait_for(f"the group {group} in the tree", lambda g=group: group_line(app, g), 120)
    menu_command(app, "Uncheck all groups")
    for group in TICKED:
        menu_command(app, "Check Groups Starting With ...")
        prefix = wait_for("the input box", lambda: input_edit(app))
        set_text(prefix, group)
        press(wait_for("the input box's Ok", lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok")))
        wait_for(f"{group} ticked", lambda g=group: checked(group_line(app, g)), 10)
        # "1 groups are selected"
        press(wait_for("the count of ticked groups",
                       lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok")))
        wait_for("the count's box closed",
                 lambda: not find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok"), 10)
    for group in TICKED + UNTICKED:
        wait_for(f"{group} ticked as wanted",
                 lambda g=group: (g in TICKED) == checked(group_line(app, g)), 10)
    log(f"ticked {TICKED}")

    press(wait_for("the Download button",
                   lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Download")))
    dialog = wait_for("the download options dialog",
                      lambda: find_showing(app, pyatspi.ROLE_DIALOG, "Download Options"))
    press(find(dialog, pyatspi.ROLE_RADIO_BUTTON, "Download all checked groups"))
    reorder = find(dialog, pyatspi.ROLE_CHECK_BOX, "Reorder Downloads")
    if checked(reorder):
        press(reorder)
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Start"))
    log("Start pressed")
    # The reorder dialog, when "Reorder Downloads" stayed ticked: the order is kept.
    reorder_dialog = wait_for("the reorder dialog or the run", lambda: find_showing(
        app, pyatspi.ROLE_DIALOG, "Reorder Groups") or find_showing(
        app, pyatspi.ROLE_PUSH_BUTTON, "Stop All"), 60)
    if reorder_dialog.getRole() == pyatspi.ROLE_DIALOG:
        press(find(reorder_dialog, pyatspi.ROLE_PUSH_BUTTON, "Ok"))

    # The progress window's Stop turns into Ok when the run has ended.
    try:
        wait_for("the progress window",
                 lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Stop All"), 60)
    except AssertionError:
        log("showing: " + "; ".join(f"{n.getRoleName()} {n.name!r}" for n in find_all(
            app, lambda n: showing(n) and n.getRole() in (
                pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_LABEL,
                pyatspi.ROLE_PUSH_BUTTON))))
        raise
    ok = wait_for("the end of the run",
                  lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok") if
                  find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Stop All") else None, 300)
    rows = progress_rows(app)
    log(f"run ended: {rows}")
    failed = [cell for cell in rows if cell in ("Incomplete", "Error")]
    if failed or rows.count("Completed") < len(TICKED):
        raise AssertionError(f"the run did not complete every ticked group: {rows}")
    if os.environ.get("HARVELLA_VIEWER_JOURNEY"):
        viewer_journey(app, harvella)
    press(ok)

    exit_item = wait_for("the Exit menu entry", lambda: find(app, pyatspi.ROLE_MENU_ITEM, "Exit"))
    act(exit_item, "Press", "press", "click", "Toggle")
    # The close question, when the program asks one.
    deadline = time.monotonic() + 60
    while harvella.poll() is None and time.monotonic() < deadline:
        answer = find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Ok")
        if answer is not None:
            press(answer)
        time.sleep(0.2)
    if harvella.wait(30) != 0:
        raise AssertionError(f"harvella ended with {harvella.returncode}")
    log("harvella closed")


def windows():
    """The windows the window manager manages: (id, pid, title) each."""
    out = subprocess.run(["wmctrl", "-lp"], capture_output=True, text=True, check=True).stdout
    found = []
    for line in out.splitlines():
        fields = line.split(None, 4)
        if len(fields) >= 4:
            found.append((int(fields[0], 16), int(fields[2]),
                          fields[4] if len(fields) > 4 else ""))
    return found


def program_of(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def viewer_window():
    hits = [w for w in windows() if program_of(w[1]) == "vistelle"]
    return hits[0] if hits else None


def net_wm_state(window):
    return subprocess.run(["xprop", "-id", hex(window), "_NET_WM_STATE"],
                          capture_output=True, text=True).stdout


def hidden(window):
    return "_NET_WM_STATE_HIDDEN" in net_wm_state(window)


def active_window():
    out = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"],
                         capture_output=True, text=True).stdout
    try:
        return int(out.split("#")[1].split(",")[0].strip(), 16)
    except (IndexError, ValueError):
        return 0


def viewer_running():
    return any(program_of(p.name) == "vistelle" for p in pathlib.Path("/proc").iterdir()
               if p.name.isdigit())


def viewer_journey(app, harvella):
    if subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                      capture_output=True).returncode != 0:
        raise AssertionError("no window manager runs")
    def shown_viewer():
        window = viewer_window()
        return window if window and not hidden(window[0]) else None
    # The run started the viewer minimised: it is Preview that shows it.
    if shown_viewer():
        raise AssertionError(f"the viewer was shown before Preview: {viewer_window()}")
    log(f"before Preview the viewer is minimised or not started: {viewer_window()}")
    press(wait_for("the progress window's Preview",
                   lambda: find_showing(app, pyatspi.ROLE_PUSH_BUTTON, "Preview")))
    viewer = wait_for("the viewer shown on Preview", shown_viewer, 60)
    log(f"Preview shows the viewer: {viewer[2]!r}")

    # Another window to the front, then a second start with another picture.
    own = [w for w in windows() if w[1] == harvella.pid]
    if not own:
        raise AssertionError("harvella has no window the window manager knows")
    subprocess.run(["wmctrl", "-i", "-a", hex(own[0][0])], check=True)
    wait_for("harvella in front", lambda: active_window() != viewer[0], 20)
    save_dir = pathlib.Path(os.environ["HARVELLA_SAVE_DIR"])
    picture = next(p for p in save_dir.rglob("*") if p.is_file())
    other = save_dir.parent / "other.jpg"
    other.write_bytes(picture.read_bytes())
    vistelle = str(pathlib.Path(os.environ["HARVELLA_PROGRAM"]).with_name("vistelle"))
    second = subprocess.run([vistelle, str(other)], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=60)
    if second.returncode != 0:
        raise AssertionError(f"the second start ended with {second.returncode}: {second.stderr}")
    def in_front_showing_other():
        window = viewer_window()
        if window and "other.jpg" in window[2] and not hidden(window[0]) \
                and active_window() == window[0]:
            return window
        return None
    try:
        front = wait_for("the viewer in front showing other.jpg", in_front_showing_other, 30)
    except AssertionError:
        shown = viewer_window()
        log(f"viewer window {shown}, active {hex(active_window())}, "
            f"state {net_wm_state(shown[0]) if shown else None}")
        raise
    log(f"a second start brings the viewer to the front: {front[2]!r}")

    # Closed from the window manager: minimised on the task bar, or ended;
    # never running without a window to reach it by.
    subprocess.run(["wmctrl", "-i", "-c", hex(front[0])], check=True)
    def closed():
        window = viewer_window()
        return window is None or hidden(window[0])
    wait_for("the viewer closed", closed, 30)
    shown = viewer_window()
    if shown is None:
        wait_for("the viewer ended", lambda: not viewer_running(), 30)
        log("closing the viewer ended it")
    else:
        log("closing the viewer minimised it to the task bar")


def input_edit(app):
    def editable(n):
        return (n.getRole() == pyatspi.ROLE_TEXT and showing(n)
                and n.getState().contains(pyatspi.STATE_EDITABLE))
    return first_showing(app, editable)


def menu_command(app, caption):
    item = wait_for(f"the menu entry {caption}",
                    lambda: find(app, pyatspi.ROLE_MENU_ITEM, caption))
    act(item, "Press", "press", "click")


def first_showing(app, predicate):
    hits = [n for n in find_all(app, predicate) if showing(n)]
    return hits[0] if hits else None


def login_user_field(app):
    """The login box's user name: an editable combo box, or its edit."""
    if first_showing(app, lambda n: n.getRole() == pyatspi.ROLE_PASSWORD_TEXT) is None:
        return None
    for node in find_all(app, lambda n: n.name == "User Name" and showing(n)):
        for candidate in [node] + find_all(node, lambda n: n.getRole() == pyatspi.ROLE_TEXT):
            try:
                candidate.queryEditableText()
                return candidate
            except NotImplementedError:
                continue
    return None


def group_line(app, group):
    def line(n):
        return n.name == group and n.getRole() in (
            pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM,
            pyatspi.ROLE_CHECK_BOX)
    return first_showing(app, line)


def progress_rows(app):
    cells = find_all(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE_CELL and showing(n))
    return [c.name for c in cells]


def check_results(save_dir):
    data = pathlib.Path(os.environ["XDG_DATA_HOME"]) / "Tarnwick" / "Photos" / ACCOUNT
    for group in TICKED:
        pictures = sorted(p for p in (save_dir / group).rglob("*") if p.is_file())
        if len(pictures) != PICTURES_PER_GROUP:
            raise AssertionError(f"{group}: {len(pictures)} pictures on disk: {pictures}")
        history = (data / f"{group}.ini").read_text(encoding="utf-8", errors="replace")
        for picture in pictures:
            if str(picture) not in history and picture.name not in history:
                raise AssertionError(f"{group}: the history does not hold {picture}")
    for group in UNTICKED:
        if (save_dir / group).exists():
            raise AssertionError(f"{group} was downloaded though it was not ticked")
    log("pictures on disk and in the history")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        log(f"FAILED: {failure}")
        sys.exit(1)
    log("PASSED")
