#!/usr/bin/python3
"""Runs the web build in Debian's headless Chromium (software WebGL through SwiftShader) and
records what the page said: the console trace (JSON lines), the first-frame time, the frame
rate measured from the trace's frames against the browser's clock, and a mid-rally screenshot.

  browser_run.py WEB_DIR QUERY OUT_DIR [--size 540x960] [--timeout S] [--shot-after-frames N]

Writes OUT_DIR/trace.jsonl, OUT_DIR/console.txt, OUT_DIR/rally.png and OUT_DIR/summary.json.
Drives Chromium over its DevTools protocol (python3-websocket); serves WEB_DIR on 127.0.0.1."""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket


def serve(folder):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{".wasm": "application/wasm", ".js": "text/javascript"})

        def log_message(self, *args):
            pass

    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# Both are software WebGL: Chromium's own SwiftShader (the test's, nothing else needed), or Mesa's
# llvmpipe through ANGLE's GL backend (the rasteriser the native window runs on under Xvfb).
GL_FLAGS = {"swiftshader": ["--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
            "llvmpipe": ["--use-gl=angle", "--use-angle=gl-egl"]}


def chromium_flags(profile, size, gl="swiftshader"):
    w, h = size.split("x")
    flags = ["--headless", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-default-apps", "--disable-extensions", "--no-default-browser-check",
             "--ignore-gpu-blocklist"] + GL_FLAGS[gl] + [
             # A headless page counts as visible; keep its frames coming at the display's rate.
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--user-data-dir=" + profile, "--remote-debugging-port=0",
             "--window-size=%s,%s" % (w, h), "about:blank"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # Chromium refuses to run as root inside its sandbox
    return flags


class DevTools:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            self.events.append(msg)

    def poll(self, seconds):
        self.ws.settimeout(seconds)
        try:
            self.events.append(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(30)

    def take(self):
        out, self.events = self.events, []
        return out


# What the page's WebGL runs on, as the game reads it (a context of its own, so the game's is untouched).
GPU_NAME = """(function() {
  var gl = document.createElement("canvas").getContext("webgl2");
  var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
})()"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("query")
    ap.add_argument("out_dir")
    ap.add_argument("--size", default="540x960")
    ap.add_argument("--timeout", type=float, default=900)
    ap.add_argument("--shot-after-frames", type=int, default=300,
                    help="frames after the first 'Playing' state when the screenshot is taken")
    ap.add_argument("--gl", choices=sorted(GL_FLAGS), default="swiftshader", help="the software WebGL")
    a = ap.parse_args()
    os.makedirs(a.out_dir, exist_ok=True)
    browser = shutil.which("chromium") or "/usr/bin/chromium"
    server = serve(a.web_dir)
    profile = tempfile.mkdtemp(prefix="rallyroad-chromium-")
    proc = subprocess.Popen([browser] + chromium_flags(profile, a.size, a.gl), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(a.out_dir, "chromium.log"), "w"))
    trace, console, summary = [], [], {"query": a.query, "size": a.size}
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if proc.poll() is not None or time.time() > deadline:
                raise RuntimeError("chromium did not start (see chromium.log)")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t.get("type") == "page")
        dt = DevTools(page["webSocketDebuggerUrl"])
        dt.call("Runtime.enable")
        dt.call("Page.enable")
        w, h = (int(v) for v in a.size.split("x"))
        dt.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=False)
        url = "http://127.0.0.1:%d/index.html%s" % (server.server_address[1], a.query)
        dt.call("Page.navigate", url=url)
        playing_frame = None
        shot_taken = False
        ended = False
        deadline = time.time() + a.timeout
        while not ended and time.time() < deadline:
            dt.poll(1.0)
            for ev in dt.take():
                if ev.get("method") == "Runtime.exceptionThrown":
                    d = ev["params"]["exceptionDetails"]
                    console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
                    ended = True  # the page stopped
                if ev.get("method") != "Runtime.consoleAPICalled":
                    continue
                p = ev["params"]
                text = " ".join(str(x.get("value", x.get("description", ""))) for x in p.get("args", []))
                stamp = p.get("timestamp")  # milliseconds of the browser's clock
                console.append("%s %s" % (p.get("type"), text))
                if text.startswith("rallyroad: first interactive frame"):
                    summary["first_frame_ms"] = float(text.split()[4])
                if text.startswith("rallyroad: Web run:"):
                    summary["run"] = text[len("rallyroad: "):]
                    ended = True
                try:
                    line = json.loads(text)
                except ValueError:
                    continue
                if not isinstance(line, dict) or "ev" not in line:
                    continue
                trace.append((stamp, text, line))
                if line["ev"] == "state" and line.get("state") == "Playing" and playing_frame is None:
                    playing_frame = line["frame"]
                if line["ev"] == "quit":
                    ended = True
            if (not shot_taken and playing_frame is not None and trace and
                    trace[-1][2]["frame"] >= playing_frame + a.shot_after_frames):
                shot = dt.call("Page.captureScreenshot", format="png")
                with open(os.path.join(a.out_dir, "rally.png"), "wb") as f:
                    f.write(base64.b64decode(shot["data"]))
                shot_taken = True
                summary["shot_frame"] = trace[-1][2]["frame"]
        summary["ended"] = ended
        try:
            summary["gpu"] = dt.call("Runtime.evaluate", returnByValue=True, expression=GPU_NAME)["result"].get("value")
        except (RuntimeError, KeyError, websocket.WebSocketException):
            summary["gpu"] = None
        if trace:
            (t0, _, l0), (t1, _, l1) = trace[0], trace[-1]
            seconds = (t1 - t0) / 1000.0
            summary["frames"] = l1["frame"] - l0["frame"]
            summary["seconds"] = round(seconds, 3)
            summary["fps"] = round(summary["frames"] / seconds, 1) if seconds > 0 else None
        summary["screenshot"] = shot_taken
    finally:
        try:
            proc.terminate()
            proc.wait(timeout=10)
        except Exception:
            proc.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        with open(os.path.join(a.out_dir, "trace.jsonl"), "w") as f:
            f.writelines(t + "\n" for _, t, _ in trace)
        with open(os.path.join(a.out_dir, "console.txt"), "w") as f:
            f.writelines(c + "\n" for c in console)
        with open(os.path.join(a.out_dir, "summary.json"), "w") as f:
            json.dump(summary, f, indent=1)
    print(json.dumps(summary))
    return 0 if summary.get("ended") else 1


if __name__ == "__main__":
    sys.exit(main())
