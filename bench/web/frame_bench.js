// The browser build measured in one headless Chromium run (software WebGL) at 1280 x 720: CPU per frame of
// play against a reference page that draws one full-canvas textured blended layer, the time from navigation
// to the first menu frame on loopback, the bytes fetched before it (as sent and gzip-compressed, as a web
// host that compresses would send them) and the module's size. A benchmark, not a test: it prints figures.
// Usage: node frame_bench.js BUILD_WEB  (puppeteer-core found through NODE_PATH)
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const webDir = path.resolve(process.argv[2] || "build-web");
const seconds = Number(process.env.VEXMOOR_BENCH_SECONDS || 8);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vexmoor-bench-"));
const sleep = ms => new Promise(r => setTimeout(r, ms));
let server = null, browser = null;

function serve(root) {
  server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "0"], {cwd: root, stdio: ["ignore", "pipe", "pipe"]});
  let log = "";
  return new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error("the static server did not start")), 20000);
    const take = c => { log += c; const m = log.match(/port (\d+)/); if (m) resolve(`http://127.0.0.1:${m[1]}`); };
    server.stdout.on("data", take);
    server.stderr.on("data", take);
  });
}

// CPU seconds used so far by each process of the browser (renderer, GPU, utility), by pid, with its type.
function treeCpu(rootPid) {
  const ticks = 100;  // USER_HZ on Linux
  const children = new Map();
  const stats = new Map();
  for (const p of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(p)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${p}/stat`, "utf8"); } catch (e) { continue; }
    const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const ppid = Number(f[1]);
    stats.set(Number(p), (Number(f[11]) + Number(f[12])) / ticks);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(p));
  }
  const out = new Map();
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    let cmd = "";
    try { cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"); } catch (e) { /* gone */ }
    out.set(pid, {cpu: stats.get(pid) || 0, type: (cmd.match(/--type=([a-z-]+)/) || [, "browser"])[1]});
    for (const c of children.get(pid) || []) todo.push(c);
  }
  return out;
}

// The CPU used between two readings, by process type. A process that ended in between (Chromium may
// restart its GPU process) counts nothing rather than taking its whole past off the sum; one that started
// counts all it used.
function cpuBetween(before, after) {
  const by = {};
  let total = 0;
  for (const [pid, {cpu, type}] of after) {
    const used = cpu - (before.has(pid) ? before.get(pid).cpu : 0);
    by[type] = (by[type] || 0) + used;
    total += used;
  }
  const ended = [...before.keys()].filter(pid => !after.has(pid)).length;
  return {total, by, ended};
}

async function perFrame(page, pid, what) {
  await page.evaluate(() => {
    window.benchFrames = 0;
    if (window.benchTick) return;  // one frame counter a page, however often it is measured
    window.benchTick = () => { window.benchFrames++; requestAnimationFrame(window.benchTick); };
    requestAnimationFrame(window.benchTick);
  });
  await sleep(1000);
  const f0 = await page.evaluate(() => window.benchFrames), c0 = treeCpu(pid);
  await sleep(seconds * 1000);
  const f1 = await page.evaluate(() => window.benchFrames), c1 = treeCpu(pid);
  const frames = f1 - f0, {total: cpu, by, ended} = cpuBetween(c0, c1);
  const split = Object.entries(by).filter(([, v]) => v >= 0.01).map(([k, v]) => `${k} ${(100 * v / seconds).toFixed(0)} %`);
  console.log(`${what}: ${frames} frames in ${seconds} s, ${(1000 * cpu / frames).toFixed(2)} ms CPU a frame ` +
              `(${(100 * cpu / seconds).toFixed(0)} % of a core: ${split.join(", ")})` +
              (ended ? `; ${ended} process(es) ended meanwhile, their CPU uncounted` : ""));
  return cpu / frames;
}

async function main() {
  const root = path.join(dir, "www");
  fs.mkdirSync(root);
  for (const f of fs.readdirSync(webDir))
    if (/\.(html|js|css|wasm|data|metadata|json)$/.test(f)) fs.symlinkSync(path.join(webDir, f), path.join(root, f));
  fs.copyFileSync(path.join(__dirname, "reference.html"), path.join(root, "reference.html"));
  const base = await serve(root);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: "new",
    userDataDir: fs.mkdtempSync(path.join(dir, "chromium-")),
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
           "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"]});
  const pid = browser.process().pid;

  const wasm = fs.readFileSync(path.join(webDir, "vexmoor.wasm"));
  console.log(`wasm: ${wasm.length} bytes, ${zlib.gzipSync(wasm, {level: 9}).length} gzip-compressed`);

  // The reference layer.
  const ref = await browser.newPage();
  await ref.setViewport({width: 1280, height: 720});
  await ref.goto(`${base}/reference.html`);
  // A window in which Chromium took the reference's context away measures nothing drawn: measured again.
  let refCost = 0;
  for (let attempt = 1; attempt <= 3; attempt++) {
    const lost = await ref.evaluate(() => window.lost_);
    refCost = await perFrame(ref, pid, "reference layer at 1280 x 720");
    if ((await ref.evaluate(() => window.lost_)) === lost) break;
    console.log("(the reference page lost its WebGL context meanwhile: measured again)");
  }
  await ref.close();

  // The game: navigation to the cover, the click, the first menu frame; the bytes fetched until then.
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  const t0 = Date.now();
  await page.goto(`${base}/index.html`);
  await page.waitForSelector("#cover:not([hidden])", {timeout: 120000});
  const tCover = Date.now();
  await page.click("#play");
  const tClick = Date.now();
  await page.waitForFunction(() => window.vexmoorMenuAt, {timeout: 120000, polling: "raf"});
  const tMenu = Date.now();
  // What the page had asked for when it drew the first menu frame (the page marks that frame); the tunes
  // of play it asks for right after are not counted.
  const fetched = await page.evaluate(() => [location.href, ...performance.getEntriesByType("resource")
    .filter(e => e.startTime < window.vexmoorMenuAt).map(e => e.name)]);
  let sent = 0, gzipped = 0;
  for (const url of new Set(fetched)) {
    const file = path.join(webDir, decodeURIComponent(new URL(url).pathname).replace(/^\//, ""));
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    sent += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 6}).length;
  }
  console.log(`navigation to the cover: ${tCover - t0} ms; click to the first menu frame: ${tMenu - tClick} ms; ` +
              `navigation to the first menu frame without the wait for the click: ${tCover - t0 + tMenu - tClick} ms`);
  console.log(`fetched before the first menu frame: ${sent} bytes, ${gzipped} gzip-compressed (${new Set(fetched).size} files)`);

  // Play: station 1 from the menu, then the frames of play.
  await sleep(1500);
  for (const k of ["ArrowRight", "Enter"]) {
    await page.keyboard.down(k); await sleep(100); await page.keyboard.up(k); await sleep(800);
  }
  await page.waitForFunction(() => /^mode 10 /m.test(Module.UTF8ToString(Module._vexmoor_web_digest())),
                             {timeout: 120000, polling: 500});
  await sleep(3000);
  await page.keyboard.down("ArrowLeft");
  const playCost = await perFrame(page, pid, "play at 1280 x 720");
  await page.keyboard.up("ArrowLeft");
  console.log(`play costs ${(playCost / refCost).toFixed(2)} reference layers a frame`);
}

main()
  .catch(e => { console.error(e.stack); process.exitCode = 1; })
  .finally(async () => {
    if (browser) await browser.close().catch(() => {});
    if (server) server.kill();
    fs.rmSync(dir, {recursive: true, force: true});
  });
