// Fuzz target: URL parsing and the request head built from it; every part must come out well formed and no
// URL text may break the head's lines.
#include <cstdint>

#include "net/Http.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const String text = String::FromUtf8(reinterpret_cast<const char*>(data), size);
    c_Url url;
    url.m_new(text, "http", 80);
    Check(url.url == text);
    Check(url.path.StartsWith("/"));
    for (const char* stop : {"/", ":", "?", "#"}) Check(!url.p_Domain().Contains(stop));
    Check(!url.path.Contains("?") && !url.path.Contains("#") && !url.query.Contains("#"));
    Check(url.p_FullPath().StartsWith(url.path));

    c_HttpRequest request;
    request.p_Open("GET", text, nullptr);
    Check(request.lines->p_Length() == 2);
    for (int i = 0; i < 2; ++i) {
        const String line = request.lines->p_Get(i);
        int spaces = 0;
        for (int k = 0; k < line.Length(); ++k) {
            Check(line[k] >= 0x20 && line[k] < 0x7F);
            spaces += line[k] == ' ';
        }
        Check(spaces == (i == 0 ? 2 : 1));
    }
    return 0;
}
