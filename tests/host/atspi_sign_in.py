#!/usr/bin/python3
# The sign-in screen as a screen reader reads it through AT-SPI: the program is started on a fresh
# data folder in each language, and its accessible tree must hold the window with its title, the two
# fields named by their labels and the sign-in button by its text, all in the window's language.
# Debian's pyatspi loads in /usr/bin/python3 only. Run under with_xvfb.sh and with_atspi.sh.
# Usage: atspi_sign_in.py <zelvo512 program>
import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

EXPECTED = {
    # language: (e-mail field, password field, sign-in button), as the sign-in table words them
    "fr": ("Email", "Mot de passe", "Se connecter"),
    "en": ("Email", "Password", "Login"),
    "tr": ("E-posta", "Şifre", "Giriş yap"),
}
TITLE = "zelvo512"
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
                    return []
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
