#!/usr/bin/python3
"""The hostile files tried through the quarnel program, as a user would: run by gui.sh, which
gives it an X display, a D-Bus session and the AT-SPI registry. Arguments: the build folder, the
output folder and the folder of the files. Signs in, then for each file presses the import (or a
photo's add tile), types the file's path into the real file dialog, and waits for what the
program says: the message, the seconds since the dialog's Open, the program's peak memory over
what it held before (its peak reset first), and a screenshot. Writes report.txt in the output
folder and prints it."""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from atspi_check import find_app  # noqa: E402  the app on the accessibility bus, by its name

BUILD, OUT, FILES = sys.argv[1:4]
REPORT = []


def say(line):
    print(line, flush=True)
    REPORT.append(line)


def nodes(node, depth=0):
    """Every showing node under node."""
    if node is None or depth > 60:
        return
    try:
        if depth > 0 and not node.getState().contains(pyatspi.STATE_SHOWING):
            return
        yield node
        for i in range(node.childCount):
            yield from nodes(node.getChildAtIndex(i), depth + 1)
    except Exception:
        return


def find(root, role, name=None, starts=None):
    for n in nodes(root):
        try:
            if n.getRole() != role:
                continue
            if name is not None and n.name != name:
                continue
            if starts is not None and not (n.name or "").startswith(starts):
                continue
            return n
        except Exception:
            continue
    return None


def wait_for(fn, timeout=60.0, step=0.1):
    end = time.time() + timeout
    while time.time() < end:
        got = fn()
        if got:
            return got
        time.sleep(step)
    return None


def press(node):
    node.queryAction().doAction(0)


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1]) / 1024.0
    return 0.0


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


def shot(name):
    path = os.path.join(OUT, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=False)
    return path


def role(n):
    try:
        return n.getRole()
    except Exception:  # gone meanwhile
        return None


def dialogs(app):
    return [n for n in nodes(app) if role(n) == pyatspi.ROLE_DIALOG]


def message_dialog(app):
    """The message the import ends with: a dialog with an OK button and its text."""
    for d in dialogs(app):
        ok = find(d, pyatspi.ROLE_PUSH_BUTTON, "OK")
        if ok is None:
            continue
        try:
            texts = [n.name for n in nodes(d) if role(n) == pyatspi.ROLE_LABEL and n.name and n.name != d.name]
        except Exception:
            continue
        return d, ok, " ".join(t.replace("\n", " ") for t in texts)
    return None


def start(company, db):
    prefs = os.path.join(OUT, f"prefs-{company}.ini")
    with open(prefs, "w") as f:
        f.write(f"[General]\nempresaId={company}\n")
    env = dict(os.environ, QUARNEL_PREFS_FILE=prefs, QUARNEL_DB_PATH=db)
    proc = subprocess.Popen([os.path.join(BUILD, "quarnel")], env=env,
                            stdout=open(os.path.join(OUT, f"quarnel-{company}.log"), "w"), stderr=subprocess.STDOUT)
    app = find_app("quarnel")
    if app is None:
        raise SystemExit("quarnel is not on the accessibility bus")
    user = wait_for(lambda: find(app, pyatspi.ROLE_TEXT, "User"), 60)
    password = find(app, pyatspi.ROLE_PASSWORD_TEXT, "Password")
    # The company's users are there once the sign-in screen has loaded.
    wait_for(lambda: find(app, pyatspi.ROLE_LABEL, "Connecting to the cloud...") is None, 60)
    type_into(user, "admin")
    type_into(password, os.environ.get("QUARNEL_ADMIN_PASSWORD", "1234"))
    press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Sign In"))
    importer = wait_for(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Import from Excel / CSV"), 60)
    if importer is None:
        shot(f"signin-{company}")
        raise SystemExit("no main screen after the sign-in")
    # The sample data is offered once to a company without materials: not now.
    time.sleep(2)
    for d in dialogs(app):
        for label in ("No", "Not now", "Cancel"):
            b = find(d, pyatspi.ROLE_PUSH_BUTTON, label)
            if b is not None:
                press(b)
                break
    return proc, app


def pick(app, path):
    """Types the path into the open file dialog and presses Open; the time it was pressed."""
    dialog = wait_for(lambda: next((d for d in dialogs(app) if find(d, pyatspi.ROLE_TEXT) is not None
                                    and find(d, pyatspi.ROLE_PUSH_BUTTON, "Open") is not None), None), 20)
    if dialog is None:
        raise SystemExit("no file dialog")
    field = None
    for n in nodes(dialog):
        if role(n) == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_EDITABLE):
            field = n  # the file name field is the dialog's last text field
    type_into(field, path)
    time.sleep(0.3)
    button = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Open")
    t0 = time.time()
    press(button)
    return t0


def wait_message(app, timeout, name):
    """The message, once it shows; a picture of the progress dialog if it is still up after 3 s."""
    end = time.time() + timeout
    progress_at = time.time() + 3
    while time.time() < end:
        if progress_at and time.time() > progress_at:
            progress_at = 0
            shot("progress-" + os.path.splitext(name)[0])
        try:
            got = message_dialog(app)
        except Exception:
            got = None
        if got:
            return got
        time.sleep(0.1)
    return None


def try_import(name, timeout=300):
    """A fresh program on a fresh database for each file, so that each peak is the file's own."""
    path = os.path.join(FILES, name)
    db = os.path.join(OUT, "import-" + os.path.splitext(name)[0] + ".db")
    for old in (db, db + "-wal", db + "-shm"):
        if os.path.exists(old):
            os.remove(old)
    proc, app = start("planta", db)
    try:
        press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Import from Excel / CSV"))
        before = status(proc.pid, "VmRSS:")
        reset_peak(proc.pid)
        t0 = pick(app, path)
        got = wait_message(app, timeout, name)
        seconds = time.time() - t0
        peak = status(proc.pid, "VmHWM:")
        picture = shot("import-" + os.path.splitext(name)[0])
        if got is None:
            say(f"{name:34} NO MESSAGE after {seconds:.1f} s; peak {peak:.0f} MB")
            return
        dialog, ok, text = got
        say(f"{name:34} {seconds:6.2f} s  peak {peak:5.0f} MB (+{peak - before:4.0f})  {text}")
        say(f"{'':34} {picture}")
        press(ok)
    finally:
        proc.terminate()
        proc.wait(30)


def notice(app):
    """The text of a notice the screen shows (an alert with its line)."""
    for n in nodes(app):
        if role(n) == pyatspi.ROLE_ALERT:
            texts = [c.name for c in nodes(n) if role(c) == pyatspi.ROLE_LABEL and c.name]
            if texts:
                return " ".join(texts)
    return None


def measured(proc, what, fn):
    """fn's time, the peak memory it took and its result, reported."""
    before = status(proc.pid, "VmRSS:")
    reset_peak(proc.pid)
    t0 = time.time()
    result = fn()
    seconds = time.time() - t0
    peak = status(proc.pid, "VmHWM:")
    say(f"{what:34} {seconds:6.2f} s  peak {peak:5.0f} MB (+{peak - before:4.0f})  {result}")
    return result


def company_of_large_texts():
    """A company another computer left with 20 materials of 10 MB texts (200 MB in all): the
    backup, a material's detail and dryer label, and the photo picker's refusals."""
    proc, app = start("grande", os.path.join(FILES, "grande.db"))
    try:
        shot("grande-main")

        def backup():
            press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Download backup"))
            dialog = wait_for(lambda: next((d for d in dialogs(app) if d.name == "Download backup (CSV)"), None), 30)
            def line():
                return next((n for n in nodes(dialog) if (n.name or "").startswith("Preparing the backup")), None)
            progress = line()
            seen = progress.name if progress else "(no progress line seen)"
            wait_for(lambda: line() is None, 300, 0.05)
            return f"text shown; the line before it: {seen!r}"
        measured(proc, "backup of 200 MB of text", backup)
        shot("grande-backup")
        press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Close"))
        time.sleep(1)

        # The first card is the material whose texts are 10 MB each.
        subprocess.run(["xdotool", "mousemove", "400", "250", "click", "1"], check=False)
        if wait_for(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Print label"), 30) is None:
            say("no material detail opened")
            return
        shot("grande-detail")

        def label():
            press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Print label"))
            wait_for(lambda: find(app, pyatspi.ROLE_LABEL, "Dryer Label"), 30)
            return "dryer label screen shown"
        measured(proc, "dryer label of 10 MB texts", label)
        time.sleep(1.5)  # past the screen's transition
        shot("grande-label")
        back = find(app, pyatspi.ROLE_PUSH_BUTTON, "Back")
        if back is not None:
            press(back)
        time.sleep(1.5)
        if wait_for(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Add photo"), 30) is None:
            names = sorted({n.name for n in nodes(app) if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.name})
            say(f"no photo tile on the detail; its buttons: {names}")
            shot("grande-detail-again")
            return

        for name in ("19_not_a_picture.png", "20_empty.png", "21_20000x20000.png"):
            def photo():
                press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Add photo"))
                pick(app, os.path.join(FILES, name))
                return wait_for(lambda: notice(app), 60, 0.05)
            measured(proc, name, photo)
            shot("photo-" + os.path.splitext(name)[0])
            wait_for(lambda: notice(app) is None, 15)
    finally:
        proc.terminate()
        proc.wait(30)


def main():
    say(f"quarnel through its GUI under Xvfb; files in {FILES}")
    only = os.environ.get("QUARNEL_GUI_ONLY", "")
    chosen = [f for f in os.environ.get("QUARNEL_GUI_FILES", "").split(",") if f]
    if only != "large":
        for name in sorted(os.listdir(FILES)):
            if name.endswith((".csv", ".xlsx")) and (not chosen or name in chosen):
                try_import(name)
    if only != "import":
        company_of_large_texts()
    with open(os.path.join(OUT, "report.txt"), "w") as f:
        f.write("\n".join(REPORT) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
