#!/usr/bin/python3
"""Reads the first screens of the app through the AT-SPI accessibility tree, as a screen reader
does, and lists every shown object a person drives (or that an alert speaks) without a name, and
every button of a list's item (a painted card's) that lies outside the item's box.

Run by scripts/atspi-check.sh, which gives it an X display, a D-Bus session and the AT-SPI
registry. Argument: the atspi_pantallas program. Exit status 1 when something has no name."""
import subprocess
import sys
import time

import pyatspi

DRIVEN = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_ALERT,
    pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON,
}


def find_app(name, tries=100):
    for _ in range(tries):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    return None


def extents(node):
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def inside(box, outer):
    return (box and outer and box[0] >= outer[0] and box[1] >= outer[1]
            and box[0] + box[2] <= outer[0] + outer[2] and box[1] + box[3] <= outer[1] + outer[3])


def walk(node, depth, out, inside_named_button=False, item=None):
    if node is None or depth > 60:
        return
    try:
        states = node.getState()
        role = node.getRole()
        name = (node.name or "").strip()
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    if role in DRIVEN and not inside_named_button:
        outside = role == pyatspi.ROLE_PUSH_BUTTON and item is not None and not inside(extents(node), item)
        carded = role == pyatspi.ROLE_LIST_ITEM or item is not None
        out.append((role, name, node.getRoleName(), states.contains(pyatspi.STATE_CHECKED), outside,
                    extents(node) if carded else None))
    # What lies inside a named button is that button's content.
    within = inside_named_button or (role == pyatspi.ROLE_PUSH_BUTTON and bool(name))
    box = extents(node) if role == pyatspi.ROLE_LIST_ITEM else item
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out, within, box)


def main():
    driver = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    unnamed_total = 0
    checked = 0
    for line in driver.stdout:
        if not line.startswith("SCREEN "):
            continue
        screen = line.split()[1]
        app = find_app("quarnel-atspi")
        if app is None:
            print("the app is not on the accessibility bus")
            driver.kill()
            return 2
        found = []
        for i in range(app.childCount):
            walk(app.getChildAtIndex(i), 0, found)
        unnamed = [f for f in found if not f[1] or f[4]]
        unnamed_total += len(unnamed)
        checked += len(found)
        print(f"== {screen}: {len(found)} objects a person drives or hears, {len(unnamed)} without a name"
              " or outside their card")
        for role, name, role_name, is_checked, outside, box in found:
            mark = "  <-- NO NAME" if not name else "  <-- OUTSIDE ITS CARD" if outside else ""
            state = " [checked]" if is_checked else ""
            at = f"  at {box[0]},{box[1]} {box[2]}x{box[3]}" if box else ""
            print(f"   {role_name:14} {name!r}{state}{at}{mark}")
        driver.stdin.write("next\n")
        driver.stdin.flush()
    driver.wait()
    print(f"== {checked} objects checked, {unnamed_total} without a name")
    return 1 if unnamed_total else 0


if __name__ == "__main__":
    sys.exit(main())
