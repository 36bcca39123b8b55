#!/usr/bin/python3
"""Reads a running program's accessibility tree from the AT-SPI bus, as a screen reader does.

    accessibility_tree.py PID [STEP...]

STEP is one of
    press:ROLE:NAME     the "Press" action of the first showing object of that role and name
    value:NAME:NUMBER   sets the current value of the first showing object of that name
    wait:MS             lets events arrive for MS milliseconds
    names               the names of the showing push buttons now, as a screen reader has them
    xdotool:ARGS        runs xdotool with the blank-separated ARGS (a click, keys)
Prints one JSON object: "nodes" (the tree before the steps: role, name, value, actions,
showing), "names" (from the last names step), "events" (the name, value and showing changes
seen during the steps) and "errors".
Needs Debian's python3-pyatspi (/usr/bin/python3) and the session bus the program uses.
"""
import json
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(pid, timeout=15.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def node(acc):
    entry = {"role": acc.getRoleName(), "name": acc.name or ""}
    states = acc.getState()
    entry["showing"] = states.contains(pyatspi.STATE_SHOWING)
    entry["enabled"] = states.contains(pyatspi.STATE_ENABLED)
    try:
        value = acc.queryValue()
        entry["value"] = value.currentValue
        entry["minimum"] = value.minimumValue
        entry["maximum"] = value.maximumValue
    except NotImplementedError:
        pass
    try:
        action = acc.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        entry["actions"] = []
    return entry


def walk(acc, out, depth=0):
    if acc is None or depth > 30:
        return
    out.append((acc, node(acc)))
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), out, depth + 1)


def find(nodes, name, role=None):
    for acc, entry in nodes:
        if entry["name"] == name and entry["showing"] and (role is None or entry["role"] == role):
            return acc
    return None


def main():
    pid = int(sys.argv[1])
    steps = sys.argv[2:]
    result = {"nodes": [], "names": [], "events": [], "errors": []}
    app = find_application(pid)
    if app is None:
        result["errors"].append("no application of process %d on the accessibility bus" % pid)
        print(json.dumps(result))
        return 0
    nodes = []
    walk(app, nodes)
    result["nodes"] = [entry for _, entry in nodes]

    def seen(event):
        try:
            result["events"].append({"type": event.type, "role": event.source.getRoleName(),
                                     "name": event.source.name or "",
                                     "detail": str(event.any_data)})
        except Exception as error:  # an object gone meanwhile
            result["errors"].append(str(error))

    # As a screen reader does: the bus library keeps what it learnt of each object, and these
    # events are what it learns changes from.
    kinds = ["object:property-change:accessible-name", "object:property-change:accessible-value",
             "object:state-changed:showing"]
    pyatspi.Registry.registerEventListener(seen, *kinds)

    def run(remaining):
        if not remaining:
            pyatspi.Registry.stop()
            return False
        step, rest = remaining[0], remaining[1:]
        kind, _, argument = step.partition(":")
        delay = 300
        try:
            if kind == "press":
                role, _, name = argument.partition(":")
                target = find(nodes, name, role)
                if target is None:
                    result["errors"].append("no showing %s named %r" % (role, name))
                else:
                    action = target.queryAction()
                    names = [action.getName(i) for i in range(action.nActions)]
                    if "Press" in names:
                        action.doAction(names.index("Press"))
                    else:
                        result["errors"].append("%r has no Press action: %s" % (name, names))
            elif kind == "value":
                name, _, number = argument.rpartition(":")
                target = find(nodes, name)
                if target is None:
                    result["errors"].append("no showing object named %r" % name)
                else:
                    target.queryValue().currentValue = float(number)
            elif kind == "wait":
                delay = int(argument)
            elif kind == "xdotool":
                subprocess.run(["xdotool"] + argument.split(), timeout=10, check=True)
            elif kind == "names":
                now = []
                walk(app, now)
                result["names"] = [entry["name"] for _, entry in now
                                   if entry["role"] == "push button" and entry["showing"]]
            else:
                result["errors"].append("unknown step %r" % step)
        except Exception as error:
            result["errors"].append("%s: %s" % (step, error))
        GLib.timeout_add(delay, run, rest)
        return False

    GLib.timeout_add(200, run, steps)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(seen, *kinds)
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
