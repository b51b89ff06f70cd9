/*
 * Holds a complete playlist management page, with its styles and script, as one constant string.
 * The script keeps the credentials, the playlist being edited and the chosen kind in three
 * variables, and call() merges the credentials into every POST body, so a login must come before
 * the other requests. Replies to login, save and delete all go to show(), which rebuilds the table
 * and closes the editor. Each of those replies must therefore carry `mac_address` and the whole
 * `playlists` array. A failed request throws instead, and its message is shown while the current
 * view stays.
 */
#include "web_portal.h"

namespace lumora::devserver {

// Data from the server is only ever put into the page as text (textContent, input values).
const char* webPageHtml() {
    // The literal is raw, so backslashes reach the browser as written, and the page must not
    // contain the closing delimiter. It has static storage, so callers must not free it. Element
    // ids tie the markup to the script: renaming one means changing both. In openEditor(), null
    // means a new playlist, and only an edit sends `playlist_id`. For an `xc` entry, splitXtream()
    // fills the fields from the address's origin and its `username` and `password` parameters, or
    // leaves them blank if it can't be parsed. An error reply without JSON gives a message such as
    // "HTTP 502".
    return R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Lumora playlists</title>
<style>
  body { font-family: Roboto, "DejaVu Sans", sans-serif; background: #1d0d29; color: #f4eefa;
         margin: 0; padding: 2rem; }
  main { max-width: 52rem; margin: 0 auto; }
  h1 { font-weight: 500; } h1 span { color: #ffb300; }
  section { background: rgba(255,255,255,0.08); border-radius: 6px; padding: 1.2rem;
            margin-bottom: 1.2rem; }
  label { display: block; margin: 0.6rem 0 0.2rem; font-size: 0.9rem; color: #d9c8e8; }
  input { width: 100%; box-sizing: border-box; padding: 0.5rem; border-radius: 4px;
          border: 1px solid #7b4f99; background: #2c1740; color: #fff; font-size: 1rem; }
  button { background: #591a72; color: #fff; border: 0; border-radius: 4px; padding: 0.55rem 1rem;
           margin: 0.8rem 0.4rem 0 0; font-size: 0.95rem; cursor: pointer; }
  button.link { background: transparent; color: #ffb300; padding: 0.2rem 0.5rem; margin: 0; }
  button.danger { background: #8e1b2c; }
  table { width: 100%; border-collapse: collapse; }
  /* Words wrap whole; only an address (one long run of characters) may break anywhere. */
  td, th { text-align: left; padding: 0.45rem; border-bottom: 1px solid rgba(255,255,255,0.12);
           vertical-align: top; overflow-wrap: break-word; }
  td.address { overflow-wrap: anywhere; }
  td.actions { white-space: nowrap; }
  /* Phones: less padding, and each playlist as a small card of name, address and actions. */
  @media (max-width: 40rem) {
    body { padding: 0.75rem; }
    section { padding: 0.9rem; }
    h1 { font-size: 1.6rem; }
    thead { display: none; }
    table, tbody, tr, td { display: block; }
    tr { padding: 0.5rem 0; border-bottom: 1px solid rgba(255,255,255,0.12); }
    td { border-bottom: 0; padding: 0.15rem 0; }
    td:first-child { font-weight: 500; }
    td.address { color: #d9c8e8; font-size: 0.9rem; }
  }
  .tabs button { background: transparent; border-bottom: 2px solid transparent; border-radius: 0; }
  .tabs button.active { border-bottom-color: #ffb300; }
  .hidden { display: none; }
  #message { min-height: 1.4rem; color: #ffb300; }
  .muted { color: #b9a6c9; }
</style>
</head>
<body>
<main>
  <h1>Lumora <span>playlists</span></h1>
  <p class="muted">Lumora is a general media player and doesn't include any content. Enter the
     MAC address and device key shown in the app's playlist screen.</p>
  <p id="message" role="status"></p>

  <section id="login">
    <form id="loginForm">
      <label for="mac">MAC address</label>
      <input id="mac" autocomplete="off" placeholder="00:1A:79:00:00:00" required>
      <label for="key">Device key</label>
      <input id="key" autocomplete="off" inputmode="numeric" placeholder="123456" required>
      <button type="submit">Show playlists</button>
    </form>
  </section>

  <section id="device" class="hidden">
    <p>Device <strong id="deviceMac"></strong>
       <button class="link" id="logout" type="button">Sign out</button></p>
    <table>
      <thead><tr><th>Name</th><th>Address</th><th></th></tr></thead>
      <tbody id="rows"></tbody>
    </table>
    <button id="addButton" type="button">Add playlist</button>
  </section>

  <section id="editor" class="hidden">
    <h2 id="editorTitle">Add playlist</h2>
    <div class="tabs">
      <button type="button" id="tabM3u" class="active">M3U URL</button>
      <button type="button" id="tabXc">Xtream Codes API</button>
    </div>
    <form id="editForm">
      <label for="name">Playlist name</label>
      <input id="name" required maxlength="200">
      <div id="m3uFields">
        <label for="url">M3U URL</label>
        <input id="url" placeholder="http://server_domain:8080/list.m3u">
      </div>
      <div id="xcFields" class="hidden">
        <label for="server">Server address (URL + port)</label>
        <input id="server" placeholder="http://server_domain:8080">
        <label for="username">User name</label>
        <input id="username" autocomplete="off">
        <label for="password">Password</label>
        <input id="password" autocomplete="off">
      </div>
      <button type="submit" id="saveButton">Save</button>
      <button type="button" id="cancelButton">Cancel</button>
    </form>
  </section>
</main>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
let credentials = null;
let editing = null;
let kind = "m3u";

function say(text) { $("message").textContent = text; }

async function call(path, body) {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(Object.assign({}, credentials, body)),
  });
  let data = {};
  try { data = await response.json(); } catch (e) { data = {}; }
  if (!response.ok) { throw new Error(data.error || ("HTTP " + response.status)); }
  return data;
}

function setKind(next) {
  kind = next;
  $("tabM3u").classList.toggle("active", kind === "m3u");
  $("tabXc").classList.toggle("active", kind === "xc");
  $("m3uFields").classList.toggle("hidden", kind !== "m3u");
  $("xcFields").classList.toggle("hidden", kind !== "xc");
}

function splitXtream(url) {
  try {
    const u = new URL(url);
    return { server: u.origin, username: u.searchParams.get("username") || "",
             password: u.searchParams.get("password") || "" };
  } catch (e) { return { server: "", username: "", password: "" }; }
}

function openEditor(playlist) {
  editing = playlist;
  $("editorTitle").textContent = playlist ? "Edit playlist" : "Add playlist";
  $("name").value = playlist ? playlist.name : "";
  $("url").value = "";
  $("server").value = ""; $("username").value = ""; $("password").value = "";
  if (playlist && playlist.type === "xc") {
    const parts = splitXtream(playlist.url);
    $("server").value = parts.server; $("username").value = parts.username;
    $("password").value = parts.password;
    setKind("xc");
  } else {
    if (playlist) { $("url").value = playlist.url; }
    setKind("m3u");
  }
  $("editor").classList.remove("hidden");
  $("name").focus();
}

function show(data) {
  $("login").classList.add("hidden");
  $("device").classList.remove("hidden");
  $("editor").classList.add("hidden");
  $("deviceMac").textContent = data.mac_address;
  const rows = $("rows");
  rows.replaceChildren();
  for (const p of data.playlists) {
    const tr = document.createElement("tr");
    const name = document.createElement("td");
    name.textContent = p.name;
    const url = document.createElement("td");
    url.className = "address";
    url.textContent = p.is_protected ? "Protected" : p.url;
    const actions = document.createElement("td");
    actions.className = "actions";
    if (!p.is_protected) {
      const edit = document.createElement("button");
      edit.className = "link"; edit.type = "button"; edit.textContent = "Edit";
      edit.addEventListener("click", () => openEditor(p));
      actions.appendChild(edit);
    }
    const del = document.createElement("button");
    del.className = "link"; del.type = "button"; del.textContent = "Delete";
    del.addEventListener("click", async () => {
      if (!confirm("Delete the playlist \u201c" + p.name + "\u201d?")) { return; }
      try { show(await call("/web/api/playlists/delete", { playlist_id: p.id })); say("Deleted."); }
      catch (e) { say(e.message); }
    });
    actions.appendChild(del);
    tr.append(name, url, actions);
    rows.appendChild(tr);
  }
  if (data.playlists.length === 0) {
    const tr = document.createElement("tr");
    const td = document.createElement("td");
    td.colSpan = 3; td.className = "muted"; td.textContent = "No playlists yet.";
    tr.appendChild(td); rows.appendChild(tr);
  }
}

$("loginForm").addEventListener("submit", async (event) => {
  event.preventDefault();
  credentials = { mac_address: $("mac").value.trim(), device_key: $("key").value.trim() };
  try { show(await call("/web/api/login", {})); say(""); }
  catch (e) { credentials = null; say(e.message); }
});
$("logout").addEventListener("click", () => {
  credentials = null;
  $("rows").replaceChildren();
  $("device").classList.add("hidden"); $("editor").classList.add("hidden");
  $("login").classList.remove("hidden");
  say("");
});
$("addButton").addEventListener("click", () => openEditor(null));
$("cancelButton").addEventListener("click", () => $("editor").classList.add("hidden"));
$("tabM3u").addEventListener("click", () => setKind("m3u"));
$("tabXc").addEventListener("click", () => setKind("xc"));
$("editForm").addEventListener("submit", async (event) => {
  event.preventDefault();
  const body = { name: $("name").value.trim(), kind: kind };
  if (editing) { body.playlist_id = editing.id; }
  if (kind === "m3u") { body.url = $("url").value.trim(); }
  else { body.server = $("server").value.trim(); body.username = $("username").value.trim();
         body.password = $("password").value.trim(); }
  try { show(await call("/web/api/playlists", body)); say(editing ? "Saved." : "Added."); }
  catch (e) { say(e.message); }
});
</script>
</body>
</html>
)HTML";
}

} // namespace lumora::devserver
