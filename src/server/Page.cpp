// The server's web page: a station's board, a player's bests and a run's status, over the JSON API.
#include "server/Server.h"

// Holds one self-contained HTML page whose script draws its views in the browser from JSON. The
// address after # picks the view: route() runs at load and on a hash change, splits the hash at
// its first slash and calls the matching show function, so #player/Ann loads Ann and an empty hash
// loads the station in the input. Those functions fetch through api(), which throws on an error
// status; route() then prints the message and empties the view. The first route() also asks once
// whether /play answers, which decides if watch links open the game or download the run file.
const char* const kServerPage = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Vexmoor leaderboard</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font-family:sans-serif;background:#10131a;color:#dde;margin:2em auto;max-width:46em;padding:0 1em}
a{color:#8cf}table{border-collapse:collapse;width:100%}td,th{padding:.3em .6em;text-align:left;border-bottom:1px solid #334}
form{margin:1em 0}input{width:6em}#error{color:#f88}
</style></head><body>
<h1>Vexmoor leaderboard</h1>
<p>Every entry is a run this server replayed itself.</p>
<form id="pick"><label>Station <input id="station" type="number" min="1" max="999" value="1"></label>
<button>Show board</button></form>
<p id="error"></p>
<div id="view"></div>
<script>
"use strict";
// Every text from the server (names above all) goes in as a text node, never as markup.
const view = document.getElementById("view"), error = document.getElementById("error");
const stationInput = document.getElementById("station");
function el(tag, attrs, ...children) {
  const n = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) n.setAttribute(k, v);
  for (const c of children) n.append(c instanceof Node ? c : document.createTextNode(String(c)));
  return n;
}
async function api(path) {
  const r = await fetch(path);
  const body = await r.json().catch(() => ({error: "no answer"}));
  if (!r.ok) throw new Error(body.error || r.statusText);
  return body;
}
async function hasWeb() {
  try { return (await fetch("/play/index.html", {method: "HEAD"})).ok; } catch (e) { return false; }
}
let webBuild = null;
function watchLink(run) {
  const id = Number(run);
  if (webBuild)
    return el("a", {class: "watch", href: `/play/index.html?watch=/api/runs/${id}/file`}, "watch");
  return el("a", {class: "watch", href: `/api/runs/${id}/file`, download: `run-${id}.run`,
                  title: "vexmoor --watch FILE"}, "watch");
}
const playerLink = name => el("a", {class: "player", href: "#player/" + encodeURIComponent(name)}, name);
const stationLink = n => el("a", {href: `#station/${Number(n)}`}, String(Number(n)));
function table(id, heads, rows) {
  return el("table", {id}, el("tr", {}, ...heads.map(h => el("th", {}, h))),
            ...rows.map(cells => el("tr", {}, ...cells.map(c => el("td", {}, ...[].concat(c))))));
}
const runCell = e => [el("a", {href: `#run/${Number(e.run)}`}, `run ${Number(e.run)}`), " ", watchLink(e.run)];
function show(...nodes) { view.replaceChildren(...nodes); }
async function showStation(n) {
  const b = await api(`/api/stations/${n}/board?limit=100`);
  stationInput.value = n;
  show(el("h2", {}, `Station ${b.station}`),
       b.entries.length ? table("board", ["#", "player", "score", "outcome", "date", ""],
                                b.entries.map(e => [e.rank, playerLink(e.player), e.score, e.outcome, e.date, runCell(e)]))
                        : el("p", {}, "No verified runs yet."));
}
async function showPlayer(name) {
  const p = await api(`/api/players/${encodeURIComponent(name)}`);
  show(el("h2", {}, p.player), table("player", ["station", "score", "outcome", "date", ""],
       p.best.map(e => [stationLink(e.station), e.score, e.outcome, e.date, runCell(e)])));
}
async function showRun(id) {
  const r = await api(`/api/runs/${id}`);
  const nodes = [el("h2", {}, `Run ${r.id}`), el("p", {id: "status"}, r.status),
                 el("p", {}, "player ", playerLink(r.player), `, sent ${r.submitted}`)];
  if (r.status === "verified")
    nodes.push(el("p", {id: "result"}, "station ", stationLink(r.station),
                  `, score ${r.score}, ${r.outcome}, ${r.date}, rank ${r.rank} `, watchLink(r.id)));
  if (r.status === "rejected") nodes.push(el("p", {id: "reason"}, r.reason));
  show(...nodes);
}
async function route() {
  error.textContent = "";
  if (webBuild === null) webBuild = await hasWeb();
  const hash = location.hash.slice(1), cut = hash.indexOf("/");
  const what = cut < 0 ? hash : hash.slice(0, cut);
  try {
    const arg = cut < 0 ? "" : decodeURIComponent(hash.slice(cut + 1));
    if (what === "player") await showPlayer(arg);
    else if (what === "run") await showRun(Number(arg));
    else await showStation(what === "station" ? Number(arg) : Number(stationInput.value) || 1);
  } catch (e) { error.textContent = e.message; view.replaceChildren(); }
}
document.getElementById("pick").addEventListener("submit", ev => {
  ev.preventDefault();
  const n = Math.min(999, Math.max(1, Math.trunc(Number(stationInput.value)) || 1));
  if (location.hash === `#station/${n}`) route(); else location.hash = `station/${n}`;
});
window.addEventListener("hashchange", route);
route();
</script></body></html>
)PAGE";
