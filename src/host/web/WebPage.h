// What the host asks of its page (web/vexmoor-page.js): full screen, the cursor, links, messages, and the
// browser's storage.
#pragma once

#include <string>

void WebPageSetFullscreen(bool fullscreen);
void WebPageSetCursorVisible(bool visible);
void WebPageOpenUrl(const std::string& url);
// The touch stick: shown with its centre, the finger and its radius in CSS pixels of the canvas, or hidden.
void WebPageShowStick(bool shown, double centreX, double centreY, double x, double y, double radius);
// The game shows its menu for the first time: the page may fetch what only play needs.
void WebPageMenuShown();
// The kept runs changed: the page lists them again for download.
void WebPageRunsChanged();
// The game has quit: the page says so.
void WebPageEnded();
// The game cannot start or go on: the page shows the message instead of the canvas.
void WebPageFail(const std::string& message);
// A replay or a watched run has ended with this digest (and the saved state it left).
void WebPageDigest(const std::string& digest, const std::string& savedState);
