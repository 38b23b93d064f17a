// URL parsing and the HTTP/1.0 request: head building, sending, head reading across receives, the body.
#include "net/Http.h"

#include <algorithm>
#include <string>

namespace {
// Longest port text that is converted; the rest is ignored.
constexpr int kMaxPortText = 63;

// Index of what at or after start when it lies before end, else -1.
int FindBefore(const String& text, const String& what, int start, int end) {
    const int at = text.Find(what, start);
    return at >= 0 && at < end ? at : -1;
}

// Text safe to put into a request head line: every byte of the UTF-8 form outside the printable ASCII
// range (control characters, space, line breaks, and characters that would be cut to their low 8 bits)
// becomes %XX, so that no text from a URL can break the line or add a header.
String HeadSafe(const String& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : text.ToUtf8()) {
        if (b > 0x20 && b < 0x7F) {
            out.push_back(static_cast<char>(b));
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return String(out);
}

// Decimal port text as the C library converts it: leading digits count, anything else gives 0.
int PortNumber(const String& text) {
    return text.Slice(0, kMaxPortText).ToInt();
}
}  // namespace

c_Url* c_Url::m_new(const String& newUrl, const String& newDefaultScheme, int newDefaultPort) {
    defaultScheme = newDefaultScheme;
    defaultPort = newDefaultPort;
    return p_Set2(newUrl);
}

c_Url* c_Url::p_Set2(const String& text) {
    url = text;
    scheme = defaultScheme;
    username = password = domain = query = fragment = String();
    port = defaultPort;
    path = String("/");

    int q = text.Find("?");
    const int h = text.Find("#");
    // A "?" after the "#" belongs to the fragment.
    if (q >= 0 && h >= 0 && h < q) q = -1;
    int e = text.Length();
    if (q >= 0) e = q;
    if (h >= 0 && h < e) e = h;

    int start = 0;
    const int schemeEnd = FindBefore(text, "://", 0, e);
    if (schemeEnd >= 0) {
        scheme = text.Slice(0, schemeEnd);
        start = schemeEnd + 3;
    }

    const int at = FindBefore(text, "@", start, e);
    if (at >= 0) {
        const int colon = FindBefore(text, ":", start, at);
        if (colon >= 0) {
            username = text.Slice(start, colon);
            password = text.Slice(colon + 1, at);
        } else {
            username = text.Slice(start, at);
        }
        start = at + 1;
    }

    const int c = FindBefore(text, ":", start, e);
    const int s = FindBefore(text, "/", start, e);
    if (c < 0 && s < 0) {
        domain = text.Slice(start, e);
    } else if (c < 0 || (s >= 0 && s < c)) {
        domain = text.Slice(start, s);
        path = text.Slice(s, e);
    } else if (s < 0) {
        domain = text.Slice(start, c);
        port = PortNumber(text.Slice(c + 1, e));
    } else {
        domain = text.Slice(start, c);
        port = PortNumber(text.Slice(c + 1, s));
        path = text.Slice(s, e);
    }

    if (q >= 0) query = text.Slice(q + 1, h >= 0 ? h : text.Length());
    if (h >= 0) fragment = text.Slice(h + 1);
    return this;
}

String c_Url::p_FullPath() const {
    String full = path;
    if (!query.Empty()) full += String("?") + query;
    if (!fragment.Empty()) full += String("#") + fragment;
    return full;
}

c_HttpRequest::c_HttpRequest() {
    sendBuffer = (new c_DataBuffer())->m_new(kSendBufferSize);
    receiveBuffer = (new c_DataBuffer())->m_new(kReceiveBufferSize);
}

c_HttpRequest::~c_HttpRequest() {
    delete requestUrl;
    delete bodyBuffer;
    delete responseParts;
    delete lines;
    delete sendBuffer;
    delete receiveBuffer;
}

c_HttpRequest* c_HttpRequest::p_Open(const String& newMethod, const String& url,
                                     c_IOnHttpRequestComplete* newOnComplete) {
    method = newMethod;
    delete requestUrl;
    requestUrl = (new c_Url())->m_new(url, "http", 80);
    onComplete = newOnComplete;
    delete bodyBuffer;
    bodyBuffer = nullptr;
    bodyLength = 0;
    status = -1;
    delete responseParts;
    responseParts = nullptr;
    responseText = String();
    delete lines;
    lines = new c_StringStack();
    lines->p_Push(method + " " + HeadSafe(requestUrl->p_FullPath()) + " HTTP/1.0");
    lines->p_Push(String("Host: ") + HeadSafe(requestUrl->p_Domain()));
    finished_ = false;
    responseBytes_ = 0;
    return this;
}

HttpSender bb_http_sender = nullptr;

Array<String> c_HttpRequest::HeaderLines() const {
    Array<String> out;
    for (int i = 1; lines && i < lines->p_Length(); ++i)
        if (!lines->p_Get(i).Empty()) out.push_back(lines->p_Get(i));
    return out;
}

void c_HttpRequest::p_Complete(int newStatus, const String& text) {
    if (finished_) return;
    status = newStatus;
    delete responseParts;
    responseParts = nullptr;
    responseText = text;
    Finish();
}

void c_HttpRequest::p_Send() {
    if (bb_http_sender) {
        bb_http_sender(this);
        return;
    }
    socket = new c_Socket("stream");
    socket->p_SetTimeLimits(quietLimitMs, wholeLimitMs);
    socket->p_ConnectAsync(requestUrl->p_Domain(), requestUrl->p_Port(), this);
}

void c_HttpRequest::p_SetHeader(const String& name, const String& value) {
    // Printable ASCII only (spaces kept in the value): nothing that could end the line or the head.
    auto printable = [](const String& text, bool spaces) {
        std::string out;
        for (unsigned char b : text.ToUtf8())
            if ((b > 0x20 || (spaces && b == 0x20)) && b < 0x7F && (spaces || b != ':'))
                out.push_back(static_cast<char>(b));
        return String(out);
    };
    lines->p_Push(printable(name, false) + ": " + printable(value, true));
}

void c_HttpRequest::p_Send2(const String& data, const String& mimeType, const String& encoding) {
    delete bodyBuffer;
    // Three bytes per character hold any text in either encoding.
    bodyBuffer = (new c_DataBuffer())->m_new(data.Length() * 3);
    bodyLength = bodyBuffer->p_PokeString(0, data, encoding);
    if (!mimeType.Empty()) lines->p_Push(String("Content-Type: ") + mimeType);
    lines->p_Push(String("Content-Length: ") + String(bodyLength));
    p_Send();
}

void c_HttpRequest::p_OnConnectComplete(bool connected, c_Socket* source) {
    if (!connected) {
        Finish();
        return;
    }
    lines->p_Push(String());
    lines->p_Push(String());
    const String head = lines->p_Join("\r\n");
    // A head larger than the usual send buffer gets a buffer of its own size rather than going out cut short.
    if (head.Length() > sendBuffer->length) {
        delete sendBuffer;
        sendBuffer = (new c_DataBuffer())->m_new(head.Length());
    }
    const int headLength = sendBuffer->p_PokeString(0, head, "ascii");
    lines->p_Clear();
    if (socket && socket->p_IsConnected()) {
        socket->p_SendAsync(sendBuffer, 0, headLength, this);
        ReceiveFrom(0);
    }
}

void c_HttpRequest::p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    if (bodyLength == 0) return;
    if (socket && socket->p_IsConnected()) socket->p_SendAsync(bodyBuffer, 0, bodyLength, this);
    bodyLength = 0;
}

void c_HttpRequest::p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    // 0: the server closed the connection, the normal end. Negative: the receive failed, and the connection
    // is of no further use, so the request ends there too instead of receiving again and again.
    if (count <= 0) {
        if (count < 0 && socket && socket->p_TimedOut()) {
            // The server kept the answer back too long: whatever came is not the whole answer.
            status = -1;
            delete responseParts;
            responseParts = nullptr;
        }
        Finish();
        return;
    }
    responseBytes_ += count;
    if (responseBytes_ > kMaxResponseBytes) {
        // An answer this large is no answer this client can use: it ends like a broken one, without a
        // status and without text, instead of growing the head lines or the body without end.
        status = -1;
        delete responseParts;
        responseParts = nullptr;
        Finish();
        return;
    }
    if (!responseParts) {
        const int next = p_ReadHead(offset, count);
        if (next < 0) {
            Finish();
            return;
        }
        ReceiveFrom(next);
        return;
    }
    responseParts->p_Push(receiveBuffer->p_PeekString(offset, count, "utf8"));
    ReceiveFrom(0);
}

int c_HttpRequest::p_ReadHead(int offset, int count) {
    if (offset < 0 || count < 0 || offset > receiveBuffer->length) return -1;
    const signed char* bytes = receiveBuffer->data;
    const int end = offset + std::min(count, receiveBuffer->length - offset);
    int lineStart = 0;
    for (int i = offset; i < end; ++i) {
        if (bytes[i] != '\n') continue;
        const String line = receiveBuffer->p_PeekString(lineStart, i - lineStart, "ascii").Trim();
        lineStart = i + 1;
        if (!line.Empty()) {
            lines->p_Push(line);
            continue;
        }
        // The empty line ends the head.
        if (lines->p_Length() == 0) return -1;
        const Array<String> words = lines->p_Get(0).ToUpper().Split(" ");
        if (Length(words) < 3 || !words[0].StartsWith("HTTP/")) return -1;
        status = words[1].ToInt();
        responseParts = new c_StringStack();
        if (lineStart < end)
            responseParts->p_Push(receiveBuffer->p_PeekString(lineStart, end - lineStart, "utf8"));
        return 0;
    }
    const int pending = end - lineStart;
    // A line that fills the whole buffer can never be finished: give up rather than receive nothing forever.
    if (pending >= receiveBuffer->length) return -1;
    if (lineStart > 0) receiveBuffer->p_CopyBytes(lineStart, receiveBuffer, 0, pending);
    return pending;
}

void c_HttpRequest::ReceiveFrom(int offset) {
    if (socket && socket->p_IsConnected())
        socket->p_ReceiveAsync(receiveBuffer, offset, receiveBuffer->length - offset, this);
}

void c_HttpRequest::Finish() {
    if (finished_) return;
    finished_ = true;
    if (socket) socket->p_Close();
    if (responseParts) responseText = responseParts->p_Join(String());
    if (onComplete) onComplete->p_OnHttpRequestComplete(this);
}
