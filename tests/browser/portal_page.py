#!/usr/bin/env python3
"""Drives the stand-in portal's web page in headless Chromium over the DevTools protocol (pipe
transport, standard library only): a wrong device key first, then the right one, then adds an
M3U playlist. Prints one JSON object with what the page showed.

usage: portal_page.py BASE_URL MAC KEY NAME M3U_URL
"""
import json
import os
import subprocess
import sys
import tempfile
import time

CHROMIUM = os.environ.get("LUMORA_CHROMIUM", "/usr/bin/chromium")
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--remote-debugging-pipe"]


class Browser:
    def __init__(self):
        self.profile = tempfile.TemporaryDirectory()
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()
        # Chromium reads commands on fd 3 and answers on fd 4; the two ends are moved out of the
        # way first, in case either already is 3 or 4.
        def child_fds():
            read_end, write_end = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        self.process = subprocess.Popen(
            [CHROMIUM, *FLAGS, "--user-data-dir=" + self.profile.name, "about:blank"],
            preexec_fn=child_fds, pass_fds=(3, 4), close_fds=True,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_chrome, 65536)
                if not chunk:
                    raise RuntimeError("chromium closed the pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def open(self, url):
        target = self.send("Target.createTarget", {"url": url}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.wait_for("document.readyState === 'complete' && !!document.getElementById('mac')")

    def eval(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"page error in {expression!r}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, condition, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.eval(f"Boolean({condition})"):
                return True
            time.sleep(0.05)
        raise RuntimeError(f"timed out waiting for {condition}")

    def type(self, element_id, text):
        # Focus, then real key input through the browser.
        self.eval(f"document.getElementById({json.dumps(element_id)}).focus()")
        self.eval(f"document.getElementById({json.dumps(element_id)}).select && "
                  f"document.getElementById({json.dumps(element_id)}).select()")
        self.send("Input.insertText", {"text": text})

    def click(self, element_id):
        self.eval(f"document.getElementById({json.dumps(element_id)}).click()")

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except RuntimeError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.profile.cleanup()


def rows(browser):
    return browser.eval("[...document.querySelectorAll('#rows tr')]"
                        ".filter(r => !r.querySelector('.muted'))"
                        ".map(r => r.cells[0].textContent)")


# Every word of the page's text outside the addresses that the layout split over two lines,
# and whether the page is wider than the window.
LAYOUT_CHECK = r"""(() => {
  const broken = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (!parent || parent.closest(".address, script, style, .hidden")) continue;
    const re = /\S+/g;
    for (let m = re.exec(node.data); m; m = re.exec(node.data)) {
      const range = document.createRange();
      range.setStart(node, m.index);
      range.setEnd(node, m.index + m[0].length);
      const lines = new Set([...range.getClientRects()].filter(r => r.width > 0)
                                                       .map(r => Math.round(r.top)));
      if (lines.size > 1) broken.push(m[0]);
    }
  }
  return { broken: broken,
           overflow: document.documentElement.scrollWidth > window.innerWidth };
})()"""


def layout(browser, width, shot_dir):
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": 800, "deviceScaleFactor": 1, "mobile": width < 600})
    browser.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    result = browser.eval(LAYOUT_CHECK)
    if shot_dir:
        import base64
        shot = browser.send("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
        with open(os.path.join(shot_dir, f"portal_{width}.png"), "wb") as out:
            out.write(base64.b64decode(shot["data"]))
    return result


def main():
    base, mac, key, name, m3u = sys.argv[1:6]
    browser = Browser()
    report = {}
    try:
        browser.open(base + "/")
        wrong = str((int(key) + 1) % 1000000).zfill(6)
        browser.type("mac", mac)
        browser.type("key", wrong)
        browser.eval("document.getElementById('loginForm').requestSubmit()")
        browser.wait_for("document.getElementById('message').textContent !== ''")
        report["wrongKey"] = {
            "message": browser.eval("document.getElementById('message').textContent"),
            "deviceShown": browser.eval("!document.getElementById('device').classList.contains('hidden')"),
            "rows": rows(browser),
        }
        browser.type("key", key)
        browser.eval("document.getElementById('loginForm').requestSubmit()")
        browser.wait_for("!document.getElementById('device').classList.contains('hidden')")
        report["before"] = rows(browser)
        browser.click("addButton")
        browser.wait_for("!document.getElementById('editor').classList.contains('hidden')")
        browser.type("name", name)
        browser.type("url", m3u)
        browser.eval("document.getElementById('editForm').requestSubmit()")
        browser.wait_for("document.getElementById('message').textContent === 'Added.'")
        report["after"] = rows(browser)
        # Readable from a small phone to a desktop: no word split, nothing wider than the window.
        shots = os.environ.get("LUMORA_PORTAL_SHOTS", "")
        report["layout"] = {str(w): layout(browser, w, shots) for w in (360, 390, 1280)}
    except Exception as error:  # reported, so the calling test says what went wrong
        report["error"] = str(error)
    finally:
        browser.close()
    print(json.dumps(report))


if __name__ == "__main__":
    main()
