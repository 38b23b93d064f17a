// Fuzz target: an HTTP response arriving in chunks of any size, read by the request's head reader and body
// collection; the request must end exactly once, with no status unless a status line was read.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/Http.h"

namespace {
struct Sink : c_IOnHttpRequestComplete {
    int calls = 0;
    void p_OnHttpRequestComplete(c_HttpRequest*) override { ++calls; }
};

void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

// Input: chunk size byte, repeat byte, then the response bytes. The response is replayed up to 64 times so
// that short inputs can still build lines longer than the receive buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int chunk = data[0] + 1;
    const size_t rounds = (data[1] & 63) + 1;
    const uint8_t* body = data + 2;
    const size_t bodySize = size - 2;
    const size_t total = bodySize * rounds;

    Sink sink;
    c_HttpRequest request;
    request.p_Open("GET", "http://fuzz.example/", &sink);
    request.p_OnConnectComplete(true, nullptr);
    c_DataBuffer* buffer = request.receiveBuffer;

    int next = 0;
    size_t pos = 0;
    bool ended = false;
    while (pos < total && !ended) {
        const int room = buffer->length - next;
        Check(room > 0);
        const int n = static_cast<int>(
            std::min<size_t>({static_cast<size_t>(chunk), static_cast<size_t>(room), total - pos}));
        for (int i = 0; i < n; ++i)
            buffer->data[next + i] = static_cast<signed char>(body[(pos + i) % bodySize]);
        pos += static_cast<size_t>(n);
        if (!request.responseParts) {
            next = request.p_ReadHead(next, n);
            ended = next < 0;
        } else {
            request.p_OnReceiveComplete(buffer, 0, n, nullptr);
            next = 0;
        }
        Check(sink.calls == 0);
    }
    // The server closes (or the reader gave up): either way the request ends now, once.
    request.p_OnReceiveComplete(buffer, 0, 0, nullptr);
    request.p_OnReceiveComplete(buffer, 0, 0, nullptr);
    Check(sink.calls == 1);
    if (!request.responseParts) {
        Check(request.p_Status() == -1);
        Check(request.p_ResponseText().Empty());
    }
    return 0;
}
