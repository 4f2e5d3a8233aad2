#!/usr/bin/python3
# The sign-in screen as a screen reader reads it through AT-SPI: the program is started on a fresh
# data folder in each language, and its accessible tree must hold the window with its title, the two
# fields named by their labels and the sign-in button by its text, all in the window's language.
# The button is then pressed through AT-SPI with both fields empty: the form's errors must come into
# the tree as alerts saying them, be told as they show (the event a screen reader speaks an alert
# on), and describe their fields.
# Debian's pyatspi loads in /usr/bin/python3 only. Run under with_xvfb.sh and with_atspi.sh.
# Usage: atspi_sign_in.py <zelvo512 program>
import json
import os
import subprocess
import sys
import tempfile
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

EXPECTED = {
    # language: (e-mail field, password field, sign-in button), as the sign-in table words them
    "fr": ("Email", "Mot de passe", "Se connecter"),
    "en": ("Email", "Password", "Login"),
    "tr": ("E-posta", "Şifre", "Giriş yap"),
}
# language: (the address's error, the password's error), as the sign-in table words them
ERRORS = {
    "fr": ("Veuillez entrer votre email", "Veuillez entrer votre mot de passe"),
    "en": ("Please enter your email", "Please enter your password"),
    "tr": ("Lütfen e-posta adresinizi girin", "Lütfen şifrenizi girin"),
}
TITLE = "zelvo512"

# What the accessibility bus told: (event, role, name) of each object shown.
told = []


def on_event(event):
    try:
        told.append((event.type, event.source.getRole(), event.source.name))
    except Exception:
        pass


listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed:showing")


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            return action.doAction(i)
    return action.doAction(0)


def check_errors(windows, language):
    """Presses the sign-in button with both fields empty; the faults found."""
    email, password, login = EXPECTED[language]
    expected = dict(zip((email, password), ERRORS[language]))
    button = None
    for window in windows:
        for node in nodes(window):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == login:
                button = node
    if button is None:
        return ["[%s] no sign-in button to press" % language]
    del told[:]
    press(button)
    deadline = time.monotonic() + 15
    missing = []
    while time.monotonic() < deadline:
        pump(0.2)
        alerts, described = set(), {}
        for window in windows:
            for node in nodes(window):
                role = node.getRole()
                if role == pyatspi.ROLE_ALERT and node.getState().contains(pyatspi.STATE_SHOWING):
                    alerts.add(node.name)
                if role in FIELD_ROLES and node.name in expected:
                    described[node.name] = node.description
        shown = {name for (kind, role, name) in told if role == pyatspi.ROLE_ALERT}
        missing = []
        for field, error in expected.items():
            if error not in alerts:
                missing.append("an alert saying %r in the tree" % error)
            if error not in shown:
                missing.append("the alert %r told as it shows" % error)
            if described.get(field) != error:
                missing.append("the field %r described by %r (it is %r)" % (field, error, described.get(field)))
        if not missing:
            return []
    return ["[%s] after a sign-in with empty fields, missing: %s; told: %r" % (language, "; ".join(missing), told[:20])]
FIELD_ROLES = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_TEXT)


def nodes(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from nodes(child, depth + 1)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def describe(node):
    try:
        return "%s %r" % (node.getRoleName(), node.name)
    except Exception:
        return "?"


def check(program, language):
    email, password, login = EXPECTED[language]
    with tempfile.TemporaryDirectory() as home:
        data = os.path.join(home, "data", "com.zelvo512", "zelvo512")
        os.makedirs(data)
        # Past the first-launch wizard, nobody signed in: the sign-in screen.
        with open(os.path.join(data, "preferences.json"), "w", encoding="utf-8") as f:
            json.dump({"zelvo.isFirstLaunchCompleted": True, "zelvo.hasAcceptedPrivacyPolicy": True,
                       "zelvo.themeMode": "light", "zelvo.preferredLanguageCode": language,
                       "zelvo.currency": "EUR"}, f)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"))
        child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            found = {}
            seen = []
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                if child.poll() is not None:
                    return ["[%s] the program ended with %s: %s" % (language, child.returncode,
                                                                    child.stderr.read().decode(errors="replace")[-2000:])]
                app = application_of(child.pid)
                windows = []
                if app is not None:
                    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
                    windows = [w for w in windows if w is not None and w.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW)]
                found = {}
                seen = []
                for window in windows:
                    if window.name == TITLE:
                        found["window"] = True
                    for node in nodes(window):
                        role = node.getRole()
                        seen.append(describe(node))
                        if role in FIELD_ROLES and node.name == email:
                            found["email"] = True
                        if role in FIELD_ROLES and node.name == password:
                            found["password"] = True
                        if role == pyatspi.ROLE_PUSH_BUTTON and node.name == login:
                            found["login"] = True
                if len(found) == 4:
                    return check_errors(windows, language)
                time.sleep(0.2)
            missing = {"window": "a window titled %r" % TITLE, "email": "a field named %r" % email,
                       "password": "a field named %r" % password, "login": "a button named %r" % login}
            return ["[%s] the accessible tree lacks %s; it holds: %s" % (
                language, ", ".join(v for k, v in missing.items() if k not in found), "; ".join(seen[:80]) or "nothing")]
        finally:
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def main():
    program = sys.argv[1]
    failures = []
    for language in EXPECTED:
        failures += check(program, language)
    for failure in failures:
        print(failure)
    print("FAIL" if failures else "PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
