// The start-up ping: one background HTTP GET announcing the game's number, behind bb_Orvantide_J_On_Allow.
#include <cstdlib>

#include "game/MyApp.h"
#include "net/Http.h"

String bb_Orvantide_PingURL() {
    // The host is a setting; the path and the query keys are fixed.
    String host("housecall.vexmoor.net");
    if (const char* env = std::getenv("VEXMOOR_PING_HOST")) {
        String h(env);
        // Only a host name with an optional port: nothing that could change the path or add a scheme.
        bool ok = !h.Empty();
        for (int i = 0; i < h.Length() && ok; ++i) {
            int c = h[i];
            ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == ':';
        }
        if (ok) host = h;
    }
    return String("http://") + host + "/housecall.php";
}

int c_MyApp::p_GetURL(const String& url, const String& query) {
    ping.pingResponse = String("N/A");
    c_HttpRequest* request = new c_HttpRequest();
    request->p_Open("GET", url + "?" + query, this);
    ping.pingRequest = request;
    request->p_Send();
    bbPrint("Requesting URL");
    ping.pingDone = 0;
    return 0;
}

void c_MyApp::p_OnHttpRequestComplete(c_HttpRequest* request) {
    if (request != ping.pingRequest) return;
    bbPrint(String("Http GET complete! ") + String(request->p_Status()));
    ping.pingDone = 1;
    ping.pingResponse = request->p_ResponseText();
    if (!ping.pingResponse.Empty()) bb_Orvantide_J_On_Able = 1;
}
