#!/usr/bin/env python3
"""Moves every use of a c_MyApp field to the field's group: `app.objects` becomes `app.world.objects`,
a bare `objects` inside a c_MyApp member becomes `world.objects`.

The groups are declared in src/game/MyApp.h; GROUPS below lists the same fields. The compiler finds the
uses: every source file of the build is checked with -fsyntax-only, and each error that names a field of
GROUPS as missing from c_MyApp (or as undeclared) gets the group inserted at the exact place the compiler
reports. Locals, parameters and other classes' members of the same name are never touched, because
they compile. The check repeats until no such error is left; a second run changes nothing.

Usage (from the repository root, after configuring `build` with CMAKE_EXPORT_COMPILE_COMMANDS=ON):
    scripts/regroup-app-fields.py [BUILD_DIR]

A pointer to a field, `&c_MyApp::field`, becomes `MemberOf<&c_MyApp::group, &c_GroupType::field>`, a
function that returns the field of a c_MyApp (declared in MyApp.h). Whatever else the compiler reports
is printed for a person to finish.
"""

import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

GROUPS = {
    "flow": ["mode", "level", "frameCount", "hudHidden", "logoTunePlayed", "gameEnded", "gameOutcome",
             "gameOverTimer", "scoreRank", "nthPlace", "spinnerAngle"],
    "world": ["levelSeed", "levelTheme", "roomCount", "corridorCount", "grid", "blockMap", "roomStyles",
              "roomLinks", "regionLit", "regionLightUp", "objects", "cellMatrix", "buildPass", "buildStep",
              "spawnSoundLatch"],
    "play": ["player", "score", "shownScore", "cameraX", "cameraTargetX", "cameraY", "cameraTargetY",
             "moveX", "moveY", "keyRampX", "keyRampY"],
    "effects": ["starCount", "stars", "particleCount", "particles", "bloodSplats", "spiroTrail",
                "spiroAngleA", "spiroAngleB", "spiroSpeed", "spiroHue", "spiroRadius"],
    "draw": ["drawListLength", "drawList", "drawSizeX", "drawSizeY", "drawRotation", "drawRed", "drawGreen",
             "drawBlue", "drawAlpha", "drawBlend", "currentFont", "buttonHit", "clearRed", "clearGreen",
             "clearBlue", "clearAlpha", "bgTargetRed", "bgTargetGreen", "bgTargetBlue", "bgRed", "bgGreen",
             "bgBlue", "screenScaleX", "screenScaleY", "landscape", "lastDevWidth", "lastDevHeight",
             "fullscreen"],
    "assets": ["images", "imageSizes", "hdFactor", "imageScale", "loadStep"],
    "menu": ["menuRow", "menuScroll", "menuIntro", "menuFocus", "menuRepeatCountdown", "menuRepeatInterval",
             "scrollShown", "scrollVelocity", "dragLastX", "dragLastY", "rowTouched", "gearAngle",
             "stationLocked", "menuPanelA", "menuPanelB", "panelSlide", "panelWidth", "creditsOffset",
             "creditsLine", "optionsOpen", "optionsSlide", "optionsKeyLatch", "optionsPointerLatch",
             "optionsItem"],
    "pause": ["paused", "pauseChoice", "pauseSlide", "pauseItem", "badgePopupIds", "badgePopupTimers"],
    "saved": ["settings", "badges", "scoreTable"],
    "audio": ["sounds", "sfxChannels", "sfxChannelCursor", "currentTune", "musicOn"],
    "input": ["controlMode", "pointerX", "pointerPrevX", "pointerY", "pointerPrevY", "pointerWasDown",
              "pointerDown", "mouseHits", "touchDown", "touchX", "touchY", "clickLatch", "inputDelay",
              "controlLatch", "virtualButtons", "lastChar"],
    "timing": ["renderLastMs", "renderFpsNow", "renderFps", "updateLastMs", "updateFpsNow", "updateFps"],
    "ping": ["pingResponse", "pingRequest", "pingDone"],
}
GROUP_OF = {field: group for group, fields in GROUPS.items() for field in fields}
TYPE_OF = {"flow": "c_FlowState", "world": "c_WorldState", "play": "c_PlayState", "effects": "c_EffectsState",
           "draw": "c_DrawState", "assets": "c_AssetState", "menu": "c_MenuState", "pause": "c_PauseState",
           "saved": "c_SavedData", "audio": "c_AudioState", "input": "c_InputState", "timing": "c_TimingState",
           "ping": "c_PingState"}
FOLDERS = ("src/", "tools/", "tests/", "bench/")

MISSING = [
    re.compile(r"'(?:const )?class c_MyApp' has no member named '(\w+)'"),
    re.compile(r"^'(\w+)' was not declared in this scope"),
]
QUALIFIED = re.compile(r"'(\w+)' is not a member of 'c_MyApp'")
ENV = dict(os.environ, LC_ALL="C", LANG="C")


def units(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    root = os.getcwd() + os.sep
    out = []
    for e in entries:
        path = os.path.realpath(e["file"])
        rel = path[len(root):] if path.startswith(root) else None
        if rel and rel.startswith(FOLDERS) and uses_app(e):
            out.append(e)
    return out


def uses_app(entry):
    """Whether the unit includes MyApp.h, by the dependency file of its last build (unknown: yes)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if "-o" not in args:
        return True
    dep = os.path.join(entry["directory"], args[args.index("-o") + 1] + ".d")
    if not os.path.exists(dep):
        return True
    with open(dep) as f:
        return "game/MyApp.h" in f.read()


def check(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    cmd, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-Werror") or a == "ccache":
            continue
        cmd.append(a)
    if os.path.basename(cmd[0]) == "ccache":
        cmd = cmd[1:]
    cmd += ["-fsyntax-only", "-fmax-errors=0", "-fdiagnostics-format=json", "-w"]
    run = subprocess.run(cmd, cwd=entry["directory"], capture_output=True, text=True, env=ENV)
    try:
        return json.loads(run.stderr) if run.stderr.strip() else []
    except json.JSONDecodeError:
        return [{"kind": "error", "message": run.stderr, "locations": []}]


def walk(diags):
    for d in diags:
        yield d
        yield from walk(d.get("children", []))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    todo = units(build)
    for round_ in range(1, 10):
        with ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "2"))) as pool:
            results = list(pool.map(check, todo))
        edits, other, qualified = set(), set(), set()
        for diags in results:
            for d in walk(diags):
                if d.get("kind") != "error" or not d.get("locations"):
                    continue
                caret = d["locations"][0]["caret"]
                where = (os.path.realpath(os.path.join(build, caret["file"]))
                         if not os.path.isabs(caret["file"]) else caret["file"], caret["line"],
                         caret.get("byte-column", caret["column"]))
                msg = d["message"]
                field = next((m.group(1) for r in MISSING for m in [r.search(msg)] if m), None)
                if field in GROUP_OF:
                    edits.add(where + (field,))
                elif QUALIFIED.search(msg) and QUALIFIED.search(msg).group(1) in GROUP_OF:
                    qualified.add(where + (QUALIFIED.search(msg).group(1),))
                else:
                    other.add("%s:%d:%d: %s" % (where + (msg,)))
        done = apply(edits) + apply_pointers(qualified)
        print("round %d: %d places moved into their group" % (round_, done))
        if done == 0:
            for o in sorted(other)[:60]:
                print("other error: " + o)
            return 1 if other else 0
    return 1


def apply(edits):
    by_file = {}
    for path, line, col, field in edits:
        by_file.setdefault(path, []).append((line, col, field))
    done = 0
    for path, places in by_file.items():
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        for line, col, field in sorted(set(places), reverse=True):
            text = lines[line - 1]
            name = field.encode()
            at = col - 1
            if text[at:at + len(name)] == name:
                ats = [at]
            else:
                # A macro argument may be reported at the macro's name: every use on the line through a
                # game object named app is one (none of them can compile any more).
                ats = [m.start(1) for m in re.finditer(rb"\bapp(?:\.|->)(" + name + rb")\b", text)]
                if not ats:
                    print("skipped %s:%d:%d (%s)" % (path, line, col, field))
            for at in sorted(ats, reverse=True):
                if text[:at].endswith(GROUP_OF[field].encode() + b"."):
                    continue
                text = text[:at] + GROUP_OF[field].encode() + b"." + text[at:]
                done += 1
            lines[line - 1] = text
        with open(path, "wb") as f:
            f.write(b"\n".join(lines))
    return done


def apply_pointers(places):
    done = 0
    for path in {p[0] for p in places}:
        with open(path) as f:
            text = f.read()

        def pointer(m):
            group = GROUP_OF.get(m.group(1))
            if not group:
                return m.group(0)
            return "MemberOf<&c_MyApp::%s, &%s::%s>" % (group, TYPE_OF[group], m.group(1))

        new = re.sub(r"&c_MyApp::(\w+)\b", pointer, text)
        if new != text:
            done += 1
            with open(path, "w") as f:
                f.write(new)
    return done


if __name__ == "__main__":
    sys.exit(main())
