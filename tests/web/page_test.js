// The leaderboard server's web page in a real headless Chromium: a real server, real runs, the board ranked.
// Usage: node page_test.js VEXMOOR_SERVER RUNFILE SCREENSHOT.png  (puppeteer-core found through NODE_PATH)
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [serverBin, runFile, screenshot] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vexmoor-page-"));
const servers = [];
let browser = null;

function check(ok, what) {
  if (!ok) throw new Error(what);
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

function startServer(...more) {
  const server = spawn(serverBin, ["--listen", "127.0.0.1:0", "--database", path.join(dir, "store.sqlite"), ...more],
                       {stdio: ["ignore", "pipe", "pipe"]});
  servers.push(server);
  let log = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the server did not start: " + log)), 20000);
    const take = chunk => {
      log += chunk;
      const m = log.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) { clearTimeout(timer); resolve(`http://127.0.0.1:${m[1]}`); }
    };
    server.stdout.on("data", take);
    server.stderr.on("data", take);
    server.on("exit", code => reject(new Error(`the server ended (${code}): ${log}`)));
  });
}

async function submit(url, name, token, body) {
  const r = await fetch(url + "/api/runs", {method: "POST", body,
    headers: {"Content-Type": "text/plain", "X-Vexmoor-Name": name, "X-Vexmoor-Token": token}});
  const answer = await r.json();
  check(r.status === 202, `submit as ${name}: ${r.status} ${JSON.stringify(answer)}`);
  return answer.id;
}

async function settled(url, id) {
  for (let i = 0; i < 1200; i++) {
    const run = await (await fetch(`${url}/api/runs/${id}`)).json();
    if (run.status === "verified" || run.status === "rejected") return run;
    await sleep(100);
  }
  throw new Error(`run ${id} was not verified in time`);
}

const texts = (page, selector) => page.$$eval(selector, ns => ns.map(n => n.textContent.trim()));

async function main() {
  const url = await startServer("--workers", "1");
  const genuine = fs.readFileSync(runFile, "utf8");
  const hostile = "<b>x</b>";
  const alice = await submit(url, "alice", "alice-token-0123456789", genuine);
  const other = await submit(url, hostile, "hostile-token-0123456789", genuine);
  const forged = await submit(url, "alice", "alice-token-0123456789", genuine.replace("\nscore 52\n", "\nscore 5200\n"));
  check((await settled(url, alice)).status === "verified", "alice's run was not verified");
  check((await settled(url, other)).status === "verified", "the second player's run was not verified");
  check((await settled(url, forged)).status === "rejected", "the forged run was not rejected");

  const profile = fs.mkdtempSync(path.join(dir, "chromium-"));
  browser = await puppeteer.launch({
    executablePath: chromium, headless: false, userDataDir: profile,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"]});
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 600});
  const pageErrors = [];
  page.on("pageerror", e => pageErrors.push(e.message));

  // The picker takes 1..999 only, and shows an empty board for a station nobody played.
  await page.goto(url + "/", {waitUntil: "networkidle0"});
  for (const bad of ["0", "1000"]) {
    await page.$eval("#station", (n, v) => { n.value = v; }, bad);
    await page.click("#pick button");
    check(await page.$eval("#station", n => !n.checkValidity()), `station ${bad} was taken`);
    check((await page.$eval("#view h2", n => n.textContent)) === "Station 1", `station ${bad} changed the board`);
  }
  await page.$eval("#station", n => { n.value = "999"; });
  await page.click("#pick button");
  await page.waitForFunction(() => document.querySelector("#view h2")?.textContent === "Station 999");
  check((await page.$eval("#view", n => n.textContent)).includes("No verified runs yet."), "station 999 is not empty");

  // Station 1: both players ranked, the first sender first on equal scores, the hostile name shown as text.
  await page.$eval("#station", n => { n.value = "1"; });
  await page.click("#pick button");
  await page.waitForSelector("#board");
  const rows = await page.$$eval("#board tr", trs => trs.slice(1).map(tr => [...tr.cells].map(c => c.textContent.trim())));
  check(rows.length === 2, "the board has " + rows.length + " rows: " + JSON.stringify(rows));
  const want = [["1", "alice", "52", "complete"], ["2", hostile, "52", "complete"]];
  want.forEach((w, i) => check(JSON.stringify(rows[i].slice(0, 4)) === JSON.stringify(w),
                               `board row ${i + 1} is ${JSON.stringify(rows[i])}, not ${JSON.stringify(w)}`));
  check((await page.$$("#view b")).length === 0, "a player's name became markup");
  const links = await page.$$eval("#board a.watch", as => as.map(a => [a.getAttribute("href"), a.getAttribute("download")]));
  check(JSON.stringify(links[0]) === JSON.stringify([`/api/runs/${alice}/file`, `run-${alice}.run`]),
        "the watch link does not offer the run file: " + JSON.stringify(links));
  const served = await page.evaluate(async href => (await fetch(href)).text(), links[0][0]);
  check(served === genuine, "the watch link's file differs from the run sent");
  await page.screenshot({path: screenshot, fullPage: true});

  // The hostile player's page, reached by its link.
  const playerLinks = await page.$$("#board a.player");
  check(playerLinks.length === 2, "the board has " + playerLinks.length + " player links");
  await playerLinks[1].click();
  await page.waitForSelector("#player");
  check((await page.$eval("#view h2", n => n.textContent)) === hostile, "the player's page has another title");
  const best = await page.$$eval("#player tr", trs => trs.slice(1).map(tr => [...tr.cells].map(c => c.textContent.trim())));
  check(best.length === 1 && best[0][0] === "1" && best[0][1] === "52", "the player's bests: " + JSON.stringify(best));
  check((await page.$$("#view b")).length === 0, "the player's name became markup on their page");

  // That run's status, then the forged run's.
  await page.click("#player a[href^='#run/']");
  await page.waitForFunction(id => document.querySelector("#view h2")?.textContent === `Run ${id}`, {}, other);
  check((await page.$eval("#status", n => n.textContent)) === "verified", "the run is not shown verified");
  const result = await page.$eval("#result", n => n.textContent);
  check(result.includes("score 52") && result.includes("rank 2"), "the run's result: " + result);
  // Only the hash changes: the old run's view stays until the new one is drawn, so wait for its title.
  await page.goto(`${url}/#run/${forged}`, {waitUntil: "networkidle0"});
  await page.waitForFunction(id => document.querySelector("#view h2")?.textContent === `Run ${id}` &&
                                   document.querySelector("#status"), {}, forged);
  const status = await page.$eval("#status", n => n.textContent);
  check(status === "rejected", "the forged run is shown " + status + ", not rejected");
  check((await page.$eval("#reason", n => n.textContent)).includes("5200"), "the forged run's reason is missing");

  // Beside the browser build (--web), the watch link opens its watch mode on the run instead.
  const web = fs.mkdtempSync(path.join(dir, "web-"));
  fs.writeFileSync(path.join(web, "index.html"), "<!doctype html><title>browser build</title>");
  const withWeb = await startServer("--role", "api", "--web", web);
  await page.goto(`${withWeb}/#station/1`, {waitUntil: "networkidle0"});
  await page.waitForSelector("#board");
  const watch = await page.$eval("#board a.watch", a => [a.getAttribute("href"), a.hasAttribute("download")]);
  check(JSON.stringify(watch) === JSON.stringify([`/play/index.html?watch=/api/runs/${alice}/file`, false]),
        "the watch link beside the browser build: " + JSON.stringify(watch));
  check(pageErrors.length === 0, "the page threw: " + pageErrors.join("; "));
  console.log("page test: ok; screenshot " + screenshot);
}

main().then(() => 0, e => { console.error("FAIL: " + (e.stack || e)); return 1; }).then(async code => {
  if (browser) await browser.close().catch(() => {});
  await Promise.all(servers.filter(s => s.exitCode === null && s.signalCode === null)
                          .map(s => new Promise(done => { s.on("exit", done); s.kill(); })));
  fs.rmSync(dir, {recursive: true, force: true});
  process.exit(code);
});
