// The browser build in a real headless Chromium (software WebGL): the golden games replayed in the page
// to the native digests bit for bit, frames against the native ones, a kept save across a reload, a second
// tab refused, touch play (the touch stick, the pause button), a pad, a run file watched to vexmoor-verify's
// digest, a missing data pack, and station 1 played start to finish by keyboard, by pad and by touch, each
// game's kept run verified natively.
// Usage: node game_test.js BUILD_WEB NATIVE_BUILD  (puppeteer-core found through NODE_PATH)
"use strict";
const {spawn, execFileSync} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [webDir, nativeDir] = process.argv.slice(2).map(p => path.resolve(p));
const source = path.resolve(__dirname, "../..");
const golden = path.join(source, "tests/replay/golden");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vexmoor-web-"));
let server = null, browser = null;
let passed = 0, failed = 0;

const sleep = ms => new Promise(r => setTimeout(r, ms));
function check(ok, what) {
  if (!ok) throw new Error(what);
}

// The browser's digest must equal the native one line for line, bit for bit.
function compareDigests(web, native, what) {
  const a = web.trimEnd().split("\n"), b = native.trimEnd().split("\n");
  check(a.length === b.length, `${what}: ${a.length} digest lines in the browser, ${b.length} natively`);
  for (let i = 0; i < a.length; i++) {
    check(a[i] === b[i], `${what}: line ${i + 1} differs:\n  browser: ${a[i]}\n  native:  ${b[i]}`);
  }
}

// The served tree: build-web's files, the golden games, and a copy of the page without its common pack.
function layOut() {
  const root = path.join(dir, "www");
  fs.mkdirSync(path.join(root, "broken"), {recursive: true});
  fs.mkdirSync(path.join(root, "notunes"), {recursive: true});
  for (const f of fs.readdirSync(webDir)) {
    if (!/\.(html|js|css|wasm|data|metadata|json)$/.test(f)) continue;
    fs.symlinkSync(path.join(webDir, f), path.join(root, f));
    if (f !== "pack-common.data") fs.symlinkSync(path.join(webDir, f), path.join(root, "broken", f));
    if (f !== "pack-tunes.data") fs.symlinkSync(path.join(webDir, f), path.join(root, "notunes", f));
  }
  fs.symlinkSync(golden, path.join(root, "golden"));
  fs.symlinkSync(path.join(source, "tests/replay/frames"), path.join(root, "frames"));
  fs.symlinkSync(path.join(source, "tools/gallery/stories"), path.join(root, "stories"));
  // The options box over the pause menu at 1280 x 720, as the native reference frame was made.
  fs.writeFileSync(path.join(root, "options.script"),
                   "1 resize 1280 720\n80 key down 39\n84 key up 39\n100 key down 13\n104 key up 13\n" +
                   "150 key down 37\n170 key up 37\n200 key down 27\n204 key up 27\n" +
                   "230 key down 40\n234 key up 40\n250 key down 13\n254 key up 13\n300 end\n");
  return root;
}

function serve(root) {
  server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "0"], {cwd: root, stdio: ["ignore", "pipe", "pipe"]});
  let log = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the static server did not start: " + log)), 20000);
    const take = chunk => {
      log += chunk;
      const m = log.match(/port (\d+)/);
      if (m) { clearTimeout(timer); resolve(`http://127.0.0.1:${m[1]}`); }
    };
    server.stdout.on("data", take);
    server.stderr.on("data", take);
  });
}

let openPages = [];
// options.fresh: a page of its own browser context, whose storage starts empty and goes with it.
async function newPage(options = {}) {
  let page;
  if (options.fresh) {
    const context = await browser.createIncognitoBrowserContext();
    page = await context.newPage();
    page.on("close", () => context.close().catch(() => {}));
  } else {
    page = await browser.newPage();
  }
  openPages.push(page);
  await page.setViewport({width: 640, height: 480, hasTouch: !!options.touch, isMobile: !!options.touch});
  page.errors = [];
  page.logs = [];
  page.on("pageerror", e => page.errors.push(e.message));
  page.on("console", m => page.logs.push(m.text()));
  return page;
}

const messageOf = page => page.evaluate(() => {
  const m = document.querySelector("#message");
  return m && !m.hidden ? document.querySelector("#message-text").textContent : "";
});

async function pageDigest(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.vexmoorDigest || !document.querySelector("#message").hidden,
                             {timeout: 240000, polling: 500});
  const message = await messageOf(page);
  check(!message, "the page says: " + message);
  return page.evaluate(() => window.vexmoorDigest);
}

async function startGame(page, url) {
  await page.goto(url);
  await page.waitForSelector("#cover:not([hidden]), #message:not([hidden])", {timeout: 60000});
  const message = await messageOf(page);
  check(!message, "the page says: " + message);
  await page.click("#play");
  await waitDigest(page, d => /^mode 1 /m.test(d) && /^menu /m.test(d) && !/^mode 0 /m.test(d), "the menu", 60000);
}

async function liveDigest(page) {
  return page.evaluate(() => Module.UTF8ToString(Module._vexmoor_web_digest()));
}
function line(digest, word) {
  const m = new RegExp("^" + word + " (.*)$", "m").exec(digest);
  return m ? m[1] : "";
}
async function waitDigest(page, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let d = "";
  while (Date.now() < end) {
    d = await liveDigest(page);
    if (test(d)) return d;
    await sleep(200);
  }
  throw new Error("timed out waiting for " + what + "; the game's digest:\n" + d);
}
async function key(page, code, holdMs = 100) {
  await page.keyboard.down(code);
  await sleep(holdMs);
  await page.keyboard.up(code);
  await sleep(1000);
}

const cases = [];
function test(name, fn) { cases.push({name, fn}); }

// ---- the cases ----

for (const [name, at] of [["station1_complete", "300"], ["lost_to_aliens", "1300"], ["pause_quit", "280,450,600"]]) {
  test(`golden ${name} replayed in the page`, async base => {
    const page = await newPage();
    const result = await pageDigest(page, `${base}/index.html?replay=golden/${name}.script&at=${at}`);
    compareDigests(result.digest, fs.readFileSync(path.join(golden, name + ".digest"), "utf8"), name);
    check(result.state === fs.readFileSync(path.join(golden, name + ".tarvekstate"), "utf8"),
          `${name}: the saved state left differs from the golden one`);
    await page.close();
  });
}

// Frames drawn by WebGL (software, SwiftShader) against the frames the desktop's OpenGL 1.1 drew on Mesa:
// the largest difference of a channel and the mean difference of a channel, within the bounds below. Measured
// on this machine: the busy fight differs in 22 % of its pixels by up to 21 of 255, the options box in 2 %
// by up to 28 (texture filtering and blending round differently in the two rasterisers); a sprite drawn in
// the wrong place or colour breaks either bound at once.
const FRAME_MAX_CHANNEL = 40, FRAME_MAX_MEAN = 1.0;
for (const [script, step, reference] of [["stories/3-fight.script", 545, "fight-545.png"],
                                         ["options.script", 290, "options-290.png"]]) {
  test(`the frame of ${script} at ${step} drawn in the page equals the native frame`, async base => {
    const page = await newPage();
    await pageDigest(page, `${base}/index.html?replay=${script}&frame=${step}`);
    const r = await page.evaluate(async (step, reference) => {
      const seen = Module.FS.readFile(`/replay-frame-${step}.rgb`);
      const img = new Image();
      img.src = reference;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width, c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const saved = g.getImageData(0, 0, img.width, img.height).data;
      if (seen.length !== img.width * img.height * 3) return {error: `${seen.length} bytes for a ${img.width} x ${img.height} frame`};
      let differ = 0, max = 0, sum = 0;
      for (let i = 0, j = 0; i < seen.length; i += 3, j += 4) {
        let d = 0;
        for (let k = 0; k < 3; k++) {
          const e = Math.abs(seen[i + k] - saved[j + k]);
          sum += e;
          if (e > d) d = e;
        }
        if (d) differ++;
        if (d > max) max = d;
      }
      return {share: differ / (img.width * img.height), max, mean: sum / seen.length};
    }, step, `frames/${reference}`);
    check(!r.error, r.error);
    const said = `${(100 * r.share).toFixed(3)} % of the pixels differ, by up to ${r.max} of 255, ` +
                 `${r.mean.toFixed(4)} on average a channel`;
    check(r.max <= FRAME_MAX_CHANNEL && r.mean <= FRAME_MAX_MEAN, said);
    return said;
  });
}

test("a run file watched in the page ends with vexmoor-verify's digest", async base => {
  const run = path.join(golden, "station1_complete.run");
  const native = execFileSync(path.join(nativeDir, "vexmoor-verify"), ["--data", path.join(nativeDir, "data"), run],
                              {encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], env: {...process.env, ALSOFT_DRIVERS: "null"}});
  const page = await newPage();
  await page.goto(`${base}/index.html?watch=golden/station1_complete.run`);
  await page.waitForSelector("#cover:not([hidden])", {timeout: 60000});
  await page.click("#play");
  // Four times the speed, as the watcher's key 4 asks.
  await sleep(500);
  await key(page, "Digit4");
  await page.waitForFunction(() => window.vexmoorDigest || !document.querySelector("#message").hidden,
                             {timeout: 240000, polling: 500});
  check(!(await messageOf(page)), "the page says: " + (await messageOf(page)));
  const web = await page.evaluate(() => window.vexmoorDigest.digest);
  compareDigests(web, native, "watched run");
  await page.close();
});

test("the game's HTTP client fetches through the browser: status and text", async base => {
  const page = await newPage();
  const got = await pageDigest(page, `${base}/index.html?get=packs.json`);
  check(got.digest === "200\n" + fs.readFileSync(path.join(webDir, "packs.json"), "utf8"), "got: " + got.digest.slice(0, 200));
  const missing = await pageDigest(page, `${base}/index.html?get=no-such-file`);
  check(/^404\n/.test(missing.digest), "a missing file: " + missing.digest.slice(0, 200));
});

test("a missing data pack is told on the page", async base => {
  const page = await newPage();
  await page.goto(`${base}/broken/index.html`);
  await page.waitForSelector("#message:not([hidden])", {timeout: 30000});
  const message = await messageOf(page);
  check(/pack-common\.data/.test(message) && /404/.test(message), "the message does not name the pack: " + message);
  await page.close();
});

test("the tunes of play are fetched after the menu shows; without them the page says so and play goes on", async base => {
  const page = await newPage({fresh: true});
  const fetched = [];
  page.on("request", r => fetched.push(r.url()));
  await startGame(page, `${base}/index.html`);
  const atMenu = fetched.slice();
  check(!atMenu.some(u => /pack-tunes/.test(u)), "the tunes were fetched before the first menu frame");
  await page.waitForFunction(() => window.vexmoorTunes, {timeout: 30000});
  check(await page.evaluate(() => window.vexmoorTunes === "loaded" && Module.FS.stat("/data/sfx/IngameB.ogg").size > 0),
        "the tunes of play are not in place after the menu");
  await page.close();

  const bare = await newPage({fresh: true});
  await startGame(bare, `${base}/notunes/index.html`);
  await bare.waitForSelector("#notice:not([hidden])", {timeout: 30000});
  const notice = await bare.evaluate(() => document.querySelector("#notice").textContent);
  check(/music of play could not be loaded/.test(notice), "the notice says: " + notice);
  await sleep(1500);
  await key(bare, "ArrowRight");
  await key(bare, "Enter");
  await waitDigest(bare, d => /^mode 10 /m.test(d) && /^build 7 /m.test(d), "play to start without the tunes", 60000);
  check(!(await messageOf(bare)), "the page says: " + (await messageOf(bare)));
  await bare.close();
});

// How many colours (4 bits a channel) the canvas shows now, as the page composites it.
async function canvasColours(page) {
  const png = await (await page.$("#canvas")).screenshot({encoding: "base64"});
  return page.evaluate(async b64 => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width, c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) colours.add(((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4));
    return colours.size;
  }, png);
}

test("the browser takes the WebGL context away and gives it back: the game stands still, then draws again", async base => {
  const page = await newPage({fresh: true});
  await startGame(page, `${base}/index.html`);
  await sleep(2500);  // the menu slides in
  const before = await canvasColours(page);
  await page.evaluate(() => {
    window.loseContext = document.querySelector("#canvas").getContext("webgl").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await sleep(300);
  const u0 = Number(line(await liveDigest(page), "updates"));
  await sleep(700);
  const u1 = Number(line(await liveDigest(page), "updates"));
  check(u1 === u0, `the game went on without a context: updates ${u0} -> ${u1}`);
  await page.evaluate(() => window.loseContext.restoreContext());
  await waitDigest(page, d => Number(line(d, "updates")) > u1 + 60, "the game to go on after the context came back");
  const after = await canvasColours(page);
  check(before > 50 && after >= before / 2, `the menu shows ${before} colours before the context was lost, ${after} after`);
  check(!(await messageOf(page)), "the page says: " + (await messageOf(page)));
  await page.close();
  return `${before} colours before, ${after} after`;
});

test("a save made in the page survives a reload; a second tab is refused", async base => {
  const page = await newPage();
  await startGame(page, `${base}/index.html`);
  await sleep(2000);  // the menu slides in
  const before = line(await liveDigest(page), "settings");
  // The options box from the menu: the sound row changed, the box closed (which saves).
  await key(page, "Enter");
  await sleep(1500);
  await key(page, "ArrowDown");
  await key(page, "Enter");
  await key(page, "ArrowUp");
  await key(page, "Enter");
  const changed = await waitDigest(page, d => line(d, "settings") !== before, "the sound setting to change");
  await page.waitForFunction(() => {
    try { return Module.FS.stat("/vexmoor/.tarvekstate").size > 0; } catch (e) { return false; }
  }, {timeout: 10000});
  await sleep(1500);  // the copy into the browser's storage

  const second = await newPage();
  await second.goto(`${base}/index.html`);
  await second.waitForSelector("#message:not([hidden])", {timeout: 20000});
  check(/already running/.test(await messageOf(second)), "the second tab was not refused: " + (await messageOf(second)));
  await second.close();

  await page.reload();
  await page.waitForSelector("#cover:not([hidden])", {timeout: 60000});
  await page.click("#play");
  const after = await waitDigest(page, d => /^mode 1 /m.test(d), "the menu after the reload", 60000);
  check(line(after, "settings") === line(changed, "settings"),
        `the setting did not survive the reload: ${line(after, "settings")} (saved ${line(changed, "settings")})`);
  await page.close();
});

test("touch: a tap on the dial starts touch play, the touch stick moves the player, the pause button pauses", async base => {
  const page = await newPage({touch: true});
  await startGame(page, `${base}/index.html`);
  await sleep(1500);
  // The station dial's centre in the menu at this size.
  await page.touchscreen.tap(170, 295);
  await waitDigest(page, d => /^mode 10 /m.test(d) && /^build 7 /m.test(d), "play to start", 60000);
  await sleep(1000);
  const start = line(await liveDigest(page), "player").split(" ");
  // A thumb low on the left pushed to the right: the stick steers the player right, and fires nothing.
  await touchEvent(page, "touchStart", [{x: 100, y: 400, id: 1}]);
  for (let i = 1; i <= 10; i++) { await sleep(100); await touchEvent(page, "touchMove", [{x: 100 + 8 * i, y: 400, id: 1}]); }
  await touchEvent(page, "touchEnd", []);
  const moved = line(await liveDigest(page), "player").split(" ");
  check(Number(moved[0]) > Number(start[0]) + 16, `the touch stick did not move the player right: ${start} -> ${moved}`);
  check(await page.evaluate(() => document.querySelector("#stick").hidden), "the touch stick stays shown after the thumb is lifted");
  // The pause button at the top left is outside the stick's part of the canvas.
  await page.touchscreen.tap(18, 18);
  await waitDigest(page, d => /^paused 1 /m.test(d), "the pause menu");
  await page.close();
});

test("a game pad (the browser's standard mapping) starts a station and moves the player", async base => {
  const page = await newPage();
  await plugTestPad(page);
  await startGame(page, `${base}/index.html`);
  await sleep(2000);
  await padPress(page, 15);  // the pad's right: the dial
  await padPress(page, 0);   // A: station 1
  await waitDigest(page, d => /^mode 10 /m.test(d) && /^build 7 /m.test(d), "play to start", 60000);
  await sleep(1000);
  const start = line(await liveDigest(page), "player");
  await padAxis(page, 0, 1);
  await sleep(1000);
  await padAxis(page, 0, 0);
  const moved = line(await liveDigest(page), "player");
  check(moved.split(" ")[0] !== start.split(" ")[0], `the stick did not move the player: ${start} -> ${moved}`);
});

// Station 1 played from the menu to "Level Complete" and back, by one kind of input through the browser's
// own events: the dial is chosen and started, a shot breaks the disk crate five rows above the start, the
// player walks onto the disk, and the menu returns with the station completed. The run the page kept of
// it must then verify natively: every step of the browser's game equals the desktop's.
const PLAY_INPUTS = {
  keyboard: {
    async start(page) { await key(page, "ArrowRight"); await key(page, "Enter"); },
    async fire(page, ms) { await page.keyboard.down("Space"); await sleep(ms); await page.keyboard.up("Space"); },
    async walkUp(page, until) { await page.keyboard.down("ArrowUp"); await until(); await page.keyboard.up("ArrowUp"); },
  },
  pad: {
    pad: true,
    async start(page) { await padPress(page, 15); await padPress(page, 0); },
    // The right stick aims and fires.
    async fire(page, ms) { await padAxis(page, 3, -1); await sleep(ms); await padAxis(page, 3, 0); },
    async walkUp(page, until) { await padAxis(page, 1, -1); await until(); await padAxis(page, 1, 0); },
  },
  touch: {
    touch: true,
    // A tap on the station dial starts the selected station and chooses touch play.
    async start(page) { await page.touchscreen.tap(170, 295); },
    // A finger above the player aims there and fires.
    async fire(page, ms) {
      const d = await liveDigest(page);
      const [px, py] = line(d, "player").split(" ").map(Number), [cx, cy] = line(d, "camera").split(" ").map(Number);
      const at = {x: Math.round(px - cx), y: Math.round(py - cy) - 150, id: 1};
      await touchEvent(page, "touchStart", [at]);
      await sleep(ms);
      await touchEvent(page, "touchEnd", []);
    },
    // The touch stick: a thumb put down low on the left and pushed up.
    async walkUp(page, until) {
      await touchEvent(page, "touchStart", [{x: 100, y: 400, id: 2}]);
      await sleep(50);
      await touchEvent(page, "touchMove", [{x: 100, y: 330, id: 2}]);
      check(await page.evaluate(() => !document.querySelector("#stick").hidden), "the touch stick is not shown");
      await until();
      await touchEvent(page, "touchEnd", []);
    },
  },
};

async function padPress(page, b) {
  await page.evaluate(b => { testPad.buttons[b] = {pressed: true, touched: true, value: 1}; testPad.timestamp++; }, b);
  await sleep(300);
  await page.evaluate(b => { testPad.buttons[b] = {pressed: false, touched: false, value: 0}; testPad.timestamp++; }, b);
  await sleep(1000);
}
async function padAxis(page, axis, value) {
  await page.evaluate((a, v) => { testPad.axes[a] = v; testPad.timestamp++; }, axis, value);
}
async function touchEvent(page, type, touchPoints) {
  page.cdp = page.cdp || await page.target().createCDPSession();
  await page.cdp.send("Input.dispatchTouchEvent", {type, touchPoints});
}
// A pad as the browser's Gamepad API shows one; the test presses its buttons and moves its sticks.
async function plugTestPad(page) {
  await page.evaluateOnNewDocument(() => {
    const button = () => ({pressed: false, touched: false, value: 0});
    window.testPad = {id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                      timestamp: 1, axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, button)};
    navigator.getGamepads = () => [window.testPad, null, null, null];
  });
}

for (const [name, input] of Object.entries(PLAY_INPUTS)) {
  test(`station 1 played start to finish with ${name} in the page, and its kept run verifies natively`, async base => {
    // Station 1 must be the dial's first choice and not yet completed: a browser storage of its own.
    const page = await newPage({touch: !!input.touch, fresh: true});
    if (input.pad) await plugTestPad(page);
    await startGame(page, `${base}/index.html`);
    await sleep(2000);  // the menu slides in
    await input.start(page);
    await waitDigest(page, d => /^mode 10 /m.test(d) && /^build 7 /m.test(d), "play to start", 60000);
    await sleep(1000);
    const startY = Number(line(await liveDigest(page), "player").split(" ")[1]);
    const ended = async () => {
      const end = Date.now() + 4000;
      while (Date.now() < end && !/^ended 1 2 /m.test(await liveDigest(page))) await sleep(100);
    };
    for (let round = 0; round < 3 && !/^ended 1 2 /m.test(await liveDigest(page)); round++) {
      await input.fire(page, 1500);
      await input.walkUp(page, ended);
    }
    const done = await waitDigest(page, d => /^ended 1 2 /m.test(d), "the station to be completed", 5000);
    check(Number(line(done, "player").split(" ")[1]) < startY - 32, "the player did not walk up to the disk");
    const menu = await waitDigest(page, d => /^mode 1 /m.test(d) && /^station 1 /m.test(d), "the menu again", 20000);
    check(/^station 1 \d+ 0 0 0 2 /m.test(menu), "station 1 is not recorded as completed: " + line(menu, "station"));

    // The kept run of the game, into a file for the native verifier.
    await page.waitForFunction(() => {
      try { return Module.FS.readdir("/vexmoor/runs").some(n => n.endsWith(".run")); } catch (e) { return false; }
    }, {timeout: 20000}).catch(() => {
      throw new Error("the page kept no run of the game; it printed:\n" + page.logs.slice(-10).join("\n"));
    });
    const bytes = await page.evaluate(() => {
      const names = Module.FS.readdir("/vexmoor/runs").filter(n => n.endsWith(".run")).sort();
      return Array.from(Module.FS.readFile("/vexmoor/runs/" + names[names.length - 1]));
    });
    const runPath = path.join(dir, `played-${name}.run`);
    fs.writeFileSync(runPath, Buffer.from(bytes));
    let verdict = "";
    try {
      verdict = execFileSync(path.join(nativeDir, "vexmoor-verify"), ["--data", path.join(nativeDir, "data"), "--verify", runPath],
                             {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]});
    } catch (e) {
      throw new Error(`the kept run does not verify natively: ${e.stdout || ""}${e.stderr || ""}`);
    }
    await page.close();
    return verdict.trim().split("\n")[0];
  });
}

async function main() {
  const base = await serve(layOut());
  const profile = fs.mkdtempSync(path.join(dir, "chromium-"));
  browser = await puppeteer.launch({
    executablePath: chromium, headless: "new", userDataDir: profile,
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
           "--autoplay-policy=no-user-gesture-required", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--disable-background-timer-throttling",
           "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"]});
  const only = process.env.VEXMOOR_WEB_TEST ? new RegExp(process.env.VEXMOOR_WEB_TEST) : null;
  // The cases that play by keys, pad and touch wait for the game in real time: on a loaded machine a press
  // can fall between two updates the game reads, so a failed case gets one more run (a real fault fails
  // both), as the desktop's end-to-end tests do.
  for (const c of cases) {
    if (only && !only.test(c.name)) continue;
    for (let attempt = 1; attempt <= 2; attempt++) {
      const t0 = Date.now();
      let error = null, note = "";
      try {
        note = await c.fn(base);
      } catch (e) {
        error = e;
      }
      for (const p of openPages) await p.close().catch(() => {});
      openPages = [];
      if (!error) {
        passed++;
        console.log(`ok   ${c.name} (${((Date.now() - t0) / 1000).toFixed(1)} s${attempt > 1 ? ", second run" : ""})` +
                    `${note ? ": " + note : ""}`);
        break;
      }
      console.log(`${attempt === 1 ? "once" : "FAIL"} ${c.name}: ${error.message}`);
      if (attempt === 2) failed++;
    }
  }
}

main()
  .catch(e => { failed++; console.log("FAIL " + e.stack); })
  .finally(async () => {
    if (browser) await browser.close().catch(() => {});
    if (server) server.kill();
    fs.rmSync(dir, {recursive: true, force: true});
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  });
