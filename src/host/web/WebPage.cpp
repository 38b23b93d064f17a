// The host's calls into its page: each one hands over to the page's script (window.vexmoorPage), which
// may be missing when the module runs in a page of its own.
#include "host/web/WebPage.h"

#include <emscripten.h>

#include "host/web/BBWebGame.h"

// clang-format off
EM_JS(void, web_page_call, (const char* name, const char* a, const char* b), {
    var page = (typeof window !== 'undefined') && window.vexmoorPage;
    var fn = page && page[UTF8ToString(name)];
    if (fn) fn(a ? UTF8ToString(a) : "", b ? UTF8ToString(b) : "");
});

// The page's script does the copying. Without a page, or with one that has no syncStorage, the
// call does nothing and reports nothing.
EM_JS(void, web_page_sync, (), {
    var page = (typeof window !== 'undefined') && window.vexmoorPage;
    if (page && page.syncStorage) page.syncStorage();
});
// Separate from web_page_call because that one carries only two strings, while these six values
// reach the page as numbers.
EM_JS(void, web_page_stick, (int shown, double cx, double cy, double x, double y, double r), {
    var page = (typeof window !== 'undefined') && window.vexmoorPage;
    if (page && page.showStick) page.showStick(shown, cx, cy, x, y, r);
});
// clang-format on

void WebPageShowStick(bool shown, double centreX, double centreY, double x, double y, double radius) {
    web_page_stick(shown ? 1 : 0, centreX, centreY, x, y, radius);
}

void WebPageSetFullscreen(bool fullscreen) {
    // The flag travels as text, and in JavaScript the string "0" counts as true, so the page has
    // to compare it with "1" or "0" rather than test it directly.
    web_page_call("setFullscreen", fullscreen ? "1" : "0", nullptr);
}

void WebPageSetCursorVisible(bool visible) {
    web_page_call("setCursorVisible", visible ? "1" : "0", nullptr);
}

void WebPageOpenUrl(const std::string& url) {
    web_page_call("openUrl", url.c_str(), nullptr);
}

void WebPageRunsChanged() {
    // The null arguments reach the page's function as empty strings.
    web_page_call("runsChanged", nullptr, nullptr);
}

void WebPageMenuShown() {
    web_page_call("menuShown", nullptr, nullptr);
}

void WebPageEnded() {
    web_page_call("ended", nullptr, nullptr);
}

void WebPageFail(const std::string& message) {
    web_page_call("fail", message.c_str(), nullptr);
}

void WebPageDigest(const std::string& digest, const std::string& savedState) {
    // Both strings are read up to their first zero byte during the call, so the pointers need to
    // last no longer than that.
    web_page_call("digest", digest.c_str(), savedState.c_str());
}

void bbWebSyncStorage() {
    web_page_sync();
}
