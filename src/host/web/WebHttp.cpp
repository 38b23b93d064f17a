// The framework's HTTP requests through the browser's fetch: the request goes out at once, its answer is
// kept by the page's script until the next pass of the async events, which hands it to the request on the
// main thread (the same order of events as a socket's answer). Answers are bounded as on the desktop.
#include "host/web/WebHttp.h"

#include <emscripten.h>

#include <map>
#include <string>

#include "net/AsyncEvent.h"
#include "net/Http.h"

// clang-format off
EM_JS(void, web_http_start, (int id, const char* method, const char* url, const char* headers, const void* body,
                             int bodyLength, int maxBytes), {
    var answers = Module.vexmoorHttp || (Module.vexmoorHttp = {});
    var head = {};
    UTF8ToString(headers).split("\n").forEach(function(line) {
        var colon = line.indexOf(":");
        if (colon > 0) head[line.substring(0, colon)] = line.substring(colon + 1).trim();
    });
    var init = {method: UTF8ToString(method), headers: head};
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    fetch(UTF8ToString(url), init).then(function(response) {
        return response.arrayBuffer().then(function(bytes) {
            answers[id] = bytes.byteLength > maxBytes ? {status: -1, text: ""}
                                                      : {status: response.status, text: new TextDecoder().decode(bytes)};
        });
    }).catch(function() { answers[id] = {status: -1, text: ""}; });
});

// The answer's status (-2 while none has come); the text goes to buf, which holds cap bytes.
EM_JS(int, web_http_take, (int id, char* buf, int cap), {
    var answers = Module.vexmoorHttp || {};
    var a = answers[id];
    if (!a) return -2;
    if (lengthBytesUTF8(a.text) + 1 > cap) return -3 - lengthBytesUTF8(a.text);
    stringToUTF8(a.text, buf, cap);
    delete answers[id];
    return a.status;
});
// clang-format on

namespace {

class FetchEvents : public c_IAsyncEventSource {
  public:
    std::map<int, c_HttpRequest*> pending;
    int next = 1;

    void p_UpdateAsyncEvents() override {
        for (auto it = pending.begin(); it != pending.end();) {
            std::string text(4096, '\0');
            int status = web_http_take(it->first, text.data(), static_cast<int>(text.size()));
            if (status <= -3) {
                text.assign(static_cast<size_t>(-3 - status) + 1, '\0');
                status = web_http_take(it->first, text.data(), static_cast<int>(text.size()));
            }
            if (status == -2) {
                ++it;
                continue;
            }
            text.resize(text.find('\0'));
            c_HttpRequest* request = it->second;
            it = pending.erase(it);
            request->p_Complete(status, String(text));
        }
    }
};

FetchEvents& Events() {
    static FetchEvents* events = [] {
        auto* e = new FetchEvents();
        bb_asyncevent_AddAsyncEventSource(e);
        return e;
    }();
    return *events;
}

void SendByFetch(c_HttpRequest* request) {
    FetchEvents& events = Events();
    const int id = events.next++;
    events.pending[id] = request;
    std::string headers;
    for (const String& line : request->HeaderLines()) {
        const std::string l = line.ToUtf8();
        // The browser sets these itself and refuses them from a page.
        if (l.rfind("Host:", 0) == 0 || l.rfind("Content-Length:", 0) == 0) continue;
        headers += l + "\n";
    }
    const void* body = request->bodyBuffer ? request->bodyBuffer->data : nullptr;
    web_http_start(id, request->method.ToUtf8().c_str(), request->requestUrl->url.ToUtf8().c_str(),
                   headers.c_str(), body, body ? request->bodyLength : 0, c_HttpRequest::kMaxResponseBytes);
}

}  // namespace

void bbWebUseFetch() {
    bb_http_sender = SendByFetch;
}
