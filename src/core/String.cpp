// String: conversions, searching and decoding of the program's 16-bit text.
#include "core/String.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

// Converts between 16-bit text and numbers, UTF-8, UTF-16 and raw bytes, and searches, cuts and
// rebuilds that text. File input runs from Load through Decode to FromUtf8 unless a UTF-16 mark is
// found, and the integer constructors pass through FromUtf8 as well. The editing methods leave
// their own text alone and build a new string. Positions count 16-bit units, so a surrogate pair
// counts as two.
String::String(int value) : String(std::to_string(value)) {}
String::String(long long value) : String(std::to_string(value)) {}

String::String(double value) {
    // Shortest text that reads back as the same float, always with a decimal point, like "1.0" or "0.5".
    if (std::isnan(value)) {
        *this = String("nan");
        return;
    }
    if (std::isinf(value)) {
        *this = String(value < 0 ? "-inf" : "inf");
        return;
    }
    char buf[64];
    // Tries growing precision until the text reads back as the same float. 0.1f arrives as about
    // 0.100000001, yet one digit, "0.1", already matches, so the widening noise is never printed.
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, value);
        if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(value)) break;
    }
    std::string t(buf);
    // Whole numbers print without a point, so "1" becomes "1.0"; exponent forms such as "1e+20"
    // are left as they are.
    if (t.find_first_of(".en") == std::string::npos) t += ".0";
    *this = String(t);
}

String String::FromChars(const std::vector<int>& chars) {
    std::u16string out;
    out.reserve(chars.size());
    // Only the low 16 bits of each value are kept: 0x10041 becomes 0x41.
    for (int c : chars) out.push_back(static_cast<Char>(c));
    return String(std::move(out));
}

// The lead byte selects the form, and continuation bytes are checked before use. For example C3 A9
// gives (3 << 6) | 0x29 = 0xE9. Four-byte forms match no branch, so they take the fallback too.
String String::FromUtf8(const std::string& bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        unsigned c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.push_back(static_cast<Char>(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n &&
                   (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
            out.push_back(static_cast<Char>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n &&
                   (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(bytes[i + 2]) & 0xC0) == 0x80) {
            out.push_back(
                static_cast<Char>(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Starts again from the first byte and drops what was decoded so far, so the result is
            // never half UTF-8 and half raw bytes.
            std::u16string raw;
            raw.reserve(n);
            for (unsigned char b : bytes) raw.push_back(b);
            return String(std::move(raw));
        }
    }
    return String(std::move(out));
}

String String::Decode(const unsigned char* p, size_t n) {
    if (n == 0) return String();
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        std::u16string out;
        // Bytes are taken in pairs after the mark, high byte first: 00 41 gives 0x41. An odd last
        // byte is ignored.
        for (size_t i = 2; i + 1 < n; i += 2) out.push_back(static_cast<Char>((p[i] << 8) | p[i + 1]));
        return String(std::move(out));
    }
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        std::u16string out;
        for (size_t i = 2; i + 1 < n; i += 2) out.push_back(static_cast<Char>(p[i] | (p[i + 1] << 8)));
        return String(std::move(out));
    }
    size_t start = 0;
    if (n > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) start = 3;
    return FromUtf8(std::string(reinterpret_cast<const char*>(p) + start, n - start));
}

String String::Load(FILE* file, size_t maxBytes) {
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    while (bytes.size() < maxBytes) {
        size_t want = std::min(sizeof block, maxBytes - bytes.size());
        size_t got = std::fread(block, 1, want, file);
        bytes.insert(bytes.end(), block, block + got);
        // A short read means end of file or a read error; both end the loop, and what was read so
        // far is decoded.
        if (got < want) break;
    }
    return Decode(bytes.data(), bytes.size());
}

int String::Find(const String& what, int start) const {
    if (start < 0) start = 0;
    // A start equal to the length is allowed, so an empty search text is found there; anything
    // beyond gives -1.
    if (start > Length()) return -1;
    size_t at = s_.find(what.s_, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int String::FindLast(const String& what) const {
    size_t at = s_.rfind(what.s_);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

bool String::StartsWith(const String& what) const {
    return what.s_.size() <= s_.size() && s_.compare(0, what.s_.size(), what.s_) == 0;
}

bool String::EndsWith(const String& what) const {
    // The size test comes first because the unsigned subtraction would wrap round for a longer
    // ending.
    return what.s_.size() <= s_.size() &&
           s_.compare(s_.size() - what.s_.size(), what.s_.size(), what.s_) == 0;
}

String String::Slice(int from, int to) const {
    const int len = Length();
    // Negative positions are turned into offsets from the start before clamping: on "hello",
    // Slice(-3, -1) becomes 2 to 4 and gives "ll".
    if (from < 0) from = std::max(0, len + from);
    if (to < 0) to = std::max(0, len + to);
    if (from > len) from = len;
    if (to > len) to = len;
    if (to <= from) return String();
    return String(s_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

String String::Replace(const String& find, const String& with) const {
    // An empty search text would match at every position without moving pos forward, and the loop
    // would not end.
    if (find.Empty()) return *this;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t at = s_.find(find.s_, pos);
        if (at == std::u16string::npos) break;
        out.append(s_, pos, at - pos);
        out += with.s_;
        // Continues after the match in the source text, so inserted text is not searched again:
        // replacing "aa" by "b" in "aaa" gives "ba".
        pos = at + find.s_.size();
    }
    out.append(s_, pos, std::u16string::npos);
    return String(std::move(out));
}

std::vector<String> String::Split(const String& sep) const {
    std::vector<String> parts;
    if (sep.Empty()) {
        parts.push_back(*this);
        return parts;
    }
    size_t pos = 0;
    for (;;) {
        size_t at = s_.find(sep.s_, pos);
        if (at == std::u16string::npos) break;
        parts.emplace_back(s_.substr(pos, at - pos));
        pos = at + sep.s_.size();
    }
    // The rest after the last separator is added even when empty, so there is one part more than
    // separators: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
    parts.emplace_back(s_.substr(pos));
    return parts;
}

// This string is the separator, placed between parts only, so Join undoes a Split made with the
// same separator.
String String::Join(const std::vector<String>& parts) const {
    std::u16string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += s_;
        out += parts[i].s_;
    }
    return String(std::move(out));
}

String String::Trim() const {
    size_t a = 0, b = s_.size();
    while (a < b && s_[a] <= 32) ++a;
    while (b > a && s_[b - 1] <= 32) --b;
    // Both scans strip codes up to 32, control characters included; for blank text they meet and
    // the result is empty.
    return String(s_.substr(a, b - a));
}

// Only a to z change; accented and other letters beyond ASCII stay as they are.
String String::ToUpper() const {
    std::u16string out = s_;
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 32);
    return String(std::move(out));
}

String String::ToLower() const {
    std::u16string out = s_;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c + 32);
    return String(std::move(out));
}

namespace {
// The text as bytes for the C library's number parsers; characters beyond ASCII become a stop character,
// so that no wide character is mistaken for the digit its low byte happens to be.
std::string asciiForNumbers(const std::u16string& s) {
    std::string t;
    t.reserve(s.size());
    // U+0131, for instance, would narrow to 0x31, the digit 1.
    for (char16_t c : s) t.push_back(c < 128 ? static_cast<char>(c) : '\x7f');
    return t;
}
}  // namespace

int String::ToInt() const {
    std::string t = asciiForNumbers(s_);
    // Parsing skips leading white space and stops at the first character that does not fit: "12px"
    // gives 12, "0x10" gives 0.
    return static_cast<int>(std::strtol(t.c_str(), nullptr, 10));
}

double String::ToFloat() const {
    std::string t = asciiForNumbers(s_);
    // strtod also accepts exponents, hexadecimal forms and words such as "inf".
    return std::strtod(t.c_str(), nullptr);
}

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(s_.size());
    for (Char c : s_) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // U+20AC becomes E2 82 AC. Each half of a surrogate pair is written as its own three
            // bytes, which FromUtf8 reads back to the same character.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string String::ToLatin1() const {
    std::string out;
    out.reserve(s_.size());
    // Restores the original bytes of text that FromUtf8 took one byte per character; higher
    // characters lose their upper byte, so U+0141 becomes 0x41.
    for (Char c : s_) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}
