// The server's web page: a station's board, a player's bests and a run's status, over the JSON API.
#include "server/Server.h"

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
const view = document.getElementById("view"), error = document.getElementById("error");
const esc = s => String(s).replace(/[&<>"']/g, c => ({"&":"&amp;","<":"&lt;",">":"&gt;","\"":"&quot;","'":"&#39;"}[c]));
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
  return webBuild ? `<a class="watch" href="/play/index.html?watch=/api/runs/${run}/file">watch</a>`
                  : `<a class="watch" href="/api/runs/${run}/file" download="run-${run}.run" title="vexmoor --watch FILE">watch</a>`;
}
function rows(entries, first) {
  return entries.map(e => `<tr><td>${e.rank || ""}</td><td><a href="#player/${encodeURIComponent(e.player)}">${esc(e.player)}</a></td>` +
    `<td>${first === "station" ? `<a href="#station/${e.station}">${e.station}</a>` : e.score}</td>` +
    `<td>${first === "station" ? e.score : esc(e.outcome)}</td><td>${esc(e.date)}</td>` +
    `<td><a href="#run/${e.run}">run ${e.run}</a> ${watchLink(e.run)}</td></tr>`).join("");
}
async function showStation(n) {
  const b = await api(`/api/stations/${n}/board?limit=100`);
  document.getElementById("station").value = n;
  view.innerHTML = `<h2>Station ${b.station}</h2>` + (b.entries.length ?
    `<table id="board"><tr><th>#</th><th>player</th><th>score</th><th>outcome</th><th>date</th><th></th></tr>${rows(b.entries)}</table>` :
    `<p>No verified runs yet.</p>`);
}
async function showPlayer(name) {
  const p = await api(`/api/players/${encodeURIComponent(name)}`);
  view.innerHTML = `<h2>${esc(p.player)}</h2><table id="player"><tr><th></th><th>player</th><th>station</th><th>score</th><th>date</th><th></th></tr>` +
    rows(p.best, "station") + `</table>`;
}
async function showRun(id) {
  const r = await api(`/api/runs/${id}`);
  let html = `<h2>Run ${r.id}</h2><p id="status">${esc(r.status)}</p><p>player <a href="#player/${encodeURIComponent(r.player)}">${esc(r.player)}</a>, sent ${esc(r.submitted)}</p>`;
  if (r.status === "verified") html += `<p>station <a href="#station/${r.station}">${r.station}</a>, score ${r.score}, ${esc(r.outcome)}, ${esc(r.date)}, rank ${r.rank} ${watchLink(r.id)}</p>`;
  if (r.status === "rejected") html += `<p>${esc(r.reason)}</p>`;
  view.innerHTML = html;
}
async function route() {
  error.textContent = "";
  if (webBuild === null) webBuild = await hasWeb();
  const [what, arg] = decodeURIComponent(location.hash.slice(1)).split("/");
  try {
    if (what === "player") await showPlayer(arg);
    else if (what === "run") await showRun(Number(arg));
    else await showStation(what === "station" ? Number(arg) : Number(document.getElementById("station").value) || 1);
  } catch (e) { error.textContent = e.message; view.innerHTML = ""; }
}
document.getElementById("pick").addEventListener("submit", ev => {
  ev.preventDefault();
  const n = Math.min(999, Math.max(1, Number(document.getElementById("station").value) || 1));
  location.hash = `station/${n}`;
});
window.addEventListener("hashchange", route);
route();
</script></body></html>
)PAGE";
