// URL parsing and a minimal HTTP/1.0 client over the asynchronous sockets: one request, the response read
// until the server closes, the status and body text reported once on the main thread.
#pragma once

#include "core/Array.h"
#include "core/String.h"
#include "net/DataBuffer.h"
#include "net/Socket.h"

class c_Url {
  public:
    c_Url* m_new(const String& url, const String& defaultScheme, int defaultPort);
    // Parses url into the fields; absent parts keep the defaults ("/" for the path).
    c_Url* p_Set2(const String& url);
    // path, then "?" + query and "#" + fragment when they are not empty.
    String p_FullPath() const;
    String p_Domain() const { return domain; }
    int p_Port() const { return port; }

    String defaultScheme;
    int defaultPort = 0;
    String url;
    String scheme;
    String username, password;
    String domain;
    int port = 0;
    String path;
    String query;
    String fragment;
};

// A growable list of strings.
class c_StringStack {
  public:
    void p_Push(const String& value) { data_.push_back(value); }
    String p_Get(int index) const { return data_[static_cast<size_t>(index)]; }
    int p_Length() const { return Length(data_); }
    void p_Clear() { data_.clear(); }
    // The elements with separator between them; one element unchanged, none the empty string.
    String p_Join(const String& separator) const { return separator.Join(data_); }

  private:
    Array<String> data_;
};

class c_HttpRequest;

// A host's own HTTP (a browser has no sockets but fetch): when set, p_Send hands the request to it instead
// of a socket. The sender reads the request (method, requestUrl, HeaderLines, the body) and later, on the
// main thread inside bb_asyncevent_UpdateAsyncEvents, calls p_Complete once.
using HttpSender = void (*)(c_HttpRequest* request);
extern HttpSender bb_http_sender;

class c_IOnHttpRequestComplete {
  public:
    virtual ~c_IOnHttpRequestComplete() = default;
    virtual void p_OnHttpRequestComplete(c_HttpRequest* request) = 0;
};

// One HTTP/1.0 request. Every step runs inside bb_asyncevent_UpdateAsyncEvents; the callback comes exactly
// once, also when the connection fails (status -1, empty text). Delete a request only after its callback and
// once its socket is idle (c_Socket::p_Idle), since queued sends still refer to its buffers.
class c_HttpRequest : public c_IOnConnectComplete, public c_IOnSendComplete, public c_IOnReceiveComplete {
  public:
    static constexpr int kSendBufferSize = 4096;
    static constexpr int kReceiveBufferSize = 16384;
    // Most bytes of an answer (head and body) that are kept; a server sending more ends the request
    // without a status rather than filling memory until the game dies.
    static constexpr int kMaxResponseBytes = 8 << 20;
    // How long the server may stay silent (connecting, or between any two pieces of the answer), and how
    // long the whole request may take, in milliseconds: a server that never answers, or answers a byte at
    // a time, ends the request with status -1 and no text instead of keeping it (and a worker thread)
    // waiting. Change them before p_Send.
    int quietLimitMs = 15000;
    int wholeLimitMs = 60000;

    c_HttpRequest();
    ~c_HttpRequest() override;
    c_HttpRequest(const c_HttpRequest&) = delete;
    c_HttpRequest& operator=(const c_HttpRequest&) = delete;

    // Prepares the request line and the Host line; nothing is sent yet.
    c_HttpRequest* p_Open(const String& method, const String& url, c_IOnHttpRequestComplete* onComplete);
    // Adds a header line to the request (after p_Open, before sending); line breaks in either part are
    // dropped, so a value cannot add lines of its own.
    void p_SetHeader(const String& name, const String& value);
    // Connects and sends the request without a body.
    void p_Send();
    // Sends data encoded with encoding as the body, with Content-Type (when mimeType is given) and
    // Content-Length.
    void p_Send2(const String& data, const String& mimeType, const String& encoding);
    // The header lines after the request line and before the blank line, as "Name: value".
    Array<String> HeaderLines() const;
    // A host sender's answer: the status (-1: none) and the body text; the callback comes now, once.
    void p_Complete(int newStatus, const String& text);
    // Valid once the callback has come: the status (-1 without a status line) and the body text.
    int p_Status() const { return status; }
    String p_ResponseText() const { return responseText; }

    void p_OnConnectComplete(bool connected, c_Socket* source) override;
    void p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;
    void p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;

    // The head reader, kept apart from the socket so that it can be driven directly. Scans the received bytes
    // [offset, offset + count) of receiveBuffer, whose unfinished line always starts at position 0. Answers
    // where the next receive goes (0 once the head has ended, else after the unfinished line), or -1 when the
    // request must finish: an empty head, a first line that is no HTTP status line, or a line that fills the
    // whole buffer.
    int p_ReadHead(int offset, int count);

    String method;
    c_Url* requestUrl = nullptr;
    c_IOnHttpRequestComplete* onComplete = nullptr;
    c_DataBuffer* bodyBuffer = nullptr;
    int bodyLength = 0;
    int status = -1;
    c_StringStack* responseParts = nullptr;
    String responseText;
    c_StringStack* lines = nullptr;
    c_Socket* socket = nullptr;
    c_DataBuffer* sendBuffer = nullptr;
    c_DataBuffer* receiveBuffer = nullptr;

  private:
    // Receives into receiveBuffer from offset to its end, while the socket is connected.
    void ReceiveFrom(int offset);
    // Closes the socket, gathers the body text and calls back, once.
    void Finish();

    bool finished_ = false;
    int responseBytes_ = 0;  // bytes of the answer received so far
};
