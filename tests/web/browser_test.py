#!/usr/bin/python3
"""The web build in a real browser: builds nothing itself (./run test builds build-web/ first),
serves it on 127.0.0.1, runs ?autoplay&levels=3&seed=7&trace in headless Chromium and checks
from the console trace that three levels end in wins with the same `round` events as the native
headless run of the same seed; keeps the console trace and a mid-rally screenshot.

  browser_test.py --web build-web --native build/app/rallyroad --out build/web-test
Exit 77 (skipped) only when the web toolchain could not be installed."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def rounds(lines):
    out = []
    for text in lines:
        ev = json.loads(text)
        if ev.get("ev") == "round":
            out.append(ev)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", default="7")
    ap.add_argument("--levels", default="3")
    a = ap.parse_args()
    unavailable = os.path.join(a.web, "UNAVAILABLE")
    if os.path.exists(unavailable):
        print("SKIPPED: the web toolchain cannot be installed here: " + open(unavailable).read().strip())
        return 77
    if not os.path.exists(os.path.join(a.web, "rallyroad.wasm")):
        print("FAIL: no web build in %s (./run test or ./run web builds it)" % a.web)
        return 1
    os.makedirs(a.out, exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        native_trace = os.path.join(a.out, "native.jsonl")
        subprocess.run([a.native, "--headless", "--autoplay", "--levels", a.levels, "--seed", a.seed,
                        "--prefs", os.path.join(tmp, "prefs.json"), "--trace", native_trace], check=True)
    query = "?autoplay&levels=%s&seed=%s&trace" % (a.levels, a.seed)
    run = subprocess.run([sys.executable, os.path.join(HERE, "browser_run.py"), a.web, query, a.out],
                         stdout=subprocess.PIPE, text=True)
    print(run.stdout.strip())
    summary = json.load(open(os.path.join(a.out, "summary.json")))
    web_lines = open(os.path.join(a.out, "trace.jsonl")).read().splitlines()
    native_lines = open(native_trace).read().splitlines()

    failures = []
    if not summary.get("ended"):
        failures.append("the page did not finish its run (see %s/console.txt)" % a.out)
    web_rounds, native_rounds = rounds(web_lines), rounds(native_lines)
    if len(web_rounds) != int(a.levels) or any(r.get("result") != "win" for r in web_rounds):
        failures.append("expected %s won rounds in the browser, got %s" % (a.levels, [r.get("result") for r in web_rounds]))
    if web_rounds != native_rounds:
        failures.append("round events differ:\n  browser: %s\n  native:  %s" % (web_rounds, native_rounds))
    if not summary.get("screenshot"):
        failures.append("no mid-rally screenshot was taken")
    same = web_lines == native_lines
    print("browser trace %s the native one (%d and %d lines); fps %s at %s; first interactive frame %s ms"
          % ("equals" if same else "differs from", len(web_lines), len(native_lines), summary.get("fps"),
             summary.get("size"), summary.get("first_frame_ms")))
    print("screenshot: %s" % os.path.join(a.out, "rally.png"))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
