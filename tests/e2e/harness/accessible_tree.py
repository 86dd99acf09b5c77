#!/usr/bin/python3
"""Reads an application's window as assistive technology does, over AT-SPI.

    accessible_tree.py dump PID [--depth N] [--web]
        prints the accessible tree of the application with that process id as
        JSON: {role, name, description, states, actions, text, path, children}
    accessible_tree.py press PID PATH [ACTION]
        runs an action (by name, default the first one) of the node at PATH
        (child indexes from the application, joined with "/", as "path" in a
        dump gives them) and prints {"done": true|false}

The page inside the web view is a tree of its own, served by the web
process; it is left out (its "document web" node is kept, without children)
unless --web is given. Every call to the application is bounded, so a hung
application fails the caller instead of hanging it. Exit status 3: no
application with that process id is on the accessibility bus (yet).
"""

import argparse
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Milliseconds per call into the application, and for one that is starting.
Atspi.set_timeout(5000, 15000)

WEB_ROLES = {"document web", "document frame"}


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None:
            continue
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def state_names(node):
    states = node.get_state_set().get_states()
    return sorted(Atspi.StateType(state).value_nick for state in states)


def action_names(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


# Role names that changed between AT-SPI versions, by the name callers use:
# AT-SPI 2.56 calls a push button "button" (its enum value included).
ROLE_NAMES = {"button": "push button"}


def role_of(node):
    name = node.get_role_name()
    return ROLE_NAMES.get(name, name)


def text_of(node):
    if node.get_text_iface() is None:
        return None
    # Called through the interface: newer PyGObject binds the accessible's own
    # get_text method (no arguments) in place of the Text interface's.
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def describe(node, path, depth, web):
    role = role_of(node)
    entry = {
        "role": role,
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "states": state_names(node),
        "actions": action_names(node),
        "path": "/".join(str(i) for i in path),
        "children": [],
    }
    text = text_of(node)
    if text is not None:
        entry["text"] = text
    if depth == 0 or (role in WEB_ROLES and not web):
        return entry
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is None:
            continue
        try:
            entry["children"].append(describe(child, path + [index], depth - 1, web))
        except Exception as error:  # a node that went away while being read
            entry["children"].append({"role": "gone", "error": str(error), "children": []})
    return entry


def node_at(app, path):
    node = app
    for part in filter(None, path.split("/")):
        node = node.get_child_at_index(int(part))
        if node is None:
            return None
    return node


def press(node, action_name):
    action = node.get_action_iface()
    if action is None:
        return False
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    if not names:
        return False
    index = names.index(action_name) if action_name in names else (0 if action_name is None else -1)
    if index < 0:
        return False
    return bool(action.do_action(index))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    dump = sub.add_parser("dump")
    dump.add_argument("pid", type=int)
    dump.add_argument("--depth", type=int, default=64)
    dump.add_argument("--web", action="store_true")
    act = sub.add_parser("press")
    act.add_argument("pid", type=int)
    act.add_argument("path")
    act.add_argument("action", nargs="?")
    args = parser.parse_args()

    app = find_application(args.pid)
    if app is None:
        print(json.dumps({"error": f"no application with pid {args.pid} on the accessibility bus"}))
        return 3
    if args.command == "dump":
        print(json.dumps(describe(app, [], args.depth, args.web)))
        return 0
    node = node_at(app, args.path)
    if node is None:
        print(json.dumps({"error": f"no node at {args.path}"}))
        return 4
    print(json.dumps({"done": press(node, args.action)}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
