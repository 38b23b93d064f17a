// String: the program's immutable text of 16-bit characters, with value semantics and number conversions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class String {
  public:
    using Char = char16_t;

    String() = default;
    String(const char16_t* text) : s_(text) {}
    String(std::u16string text) : s_(std::move(text)) {}
    // ASCII or UTF-8 literal text; invalid UTF-8 falls back to one character per byte.
    String(const char* utf8) : String(FromUtf8(utf8)) {}
    String(const std::string& utf8) : String(FromUtf8(utf8)) {}
    // Decimal text of a number, as the program writes numbers.
    explicit String(int value);
    explicit String(long long value);
    explicit String(double value);
    explicit String(float value) : String(static_cast<double>(value)) {}
    // One character repeated count times.
    String(Char ch, int count) : s_(count > 0 ? static_cast<size_t>(count) : 0, ch) {}

    static String FromChar(int ch) { return String(std::u16string(1, static_cast<Char>(ch))); }
    static String FromChars(const std::vector<int>& chars);
    // Decodes UTF-8 (1 to 3 byte forms); on any malformed sequence every byte becomes one character.
    static String FromUtf8(const std::string& bytes);
    static String FromUtf8(const char* bytes, size_t n) { return FromUtf8(std::string(bytes, n)); }
    // Decodes a text file's bytes: UTF-16 with byte-order mark, else UTF-8 with optional mark, else bytes.
    static String Decode(const unsigned char* bytes, size_t n);
    // Reads an open file to its end (or its first maxBytes bytes) and decodes it as Decode does.
    static String Load(FILE* file, size_t maxBytes = SIZE_MAX);

    int Length() const { return static_cast<int>(s_.size()); }
    bool Empty() const { return s_.empty(); }
    // Character at index, as an Int; callers keep the index in range.
    int operator[](int i) const { return s_[static_cast<size_t>(i)]; }
    const std::u16string& Data() const { return s_; }

    String operator+(const String& o) const { return String(s_ + o.s_); }
    String operator+(const char* o) const { return *this + String(o); }
    String& operator+=(const String& o) {
        s_ += o.s_;
        return *this;
    }
    bool operator==(const String& o) const { return s_ == o.s_; }
    bool operator!=(const String& o) const { return s_ != o.s_; }
    bool operator<(const String& o) const { return s_ < o.s_; }
    bool operator>(const String& o) const { return s_ > o.s_; }
    bool operator<=(const String& o) const { return s_ <= o.s_; }
    bool operator>=(const String& o) const { return s_ >= o.s_; }
    // Three-way comparison: negative, 0 or positive.
    int Compare(const String& o) const { return s_.compare(o.s_); }

    // Index of the first occurrence at or after start, -1 when absent.
    int Find(const String& what, int start = 0) const;
    // Index of the last occurrence, -1 when absent.
    int FindLast(const String& what) const;
    bool Contains(const String& what) const { return Find(what) >= 0; }
    bool StartsWith(const String& what) const;
    bool EndsWith(const String& what) const;
    // Characters from..to-1 with the usual clamping; negative indices count from the end.
    String Slice(int from) const { return Slice(from, Length()); }
    String Slice(int from, int to) const;
    String Replace(const String& find, const String& with) const;
    std::vector<String> Split(const String& separator) const;
    String Join(const std::vector<String>& parts) const;
    String Trim() const;
    String ToUpper() const;
    String ToLower() const;

    // Leading decimal digits with an optional sign, 0 when there are none (C library style).
    int ToInt() const;
    // Leading decimal number, 0 when there is none.
    double ToFloat() const;
    // UTF-8 bytes of the text (1 to 3 bytes per 16-bit character, no surrogate pairing).
    std::string ToUtf8() const;
    // Each character narrowed to its low 8 bits.
    std::string ToLatin1() const;

  private:
    std::u16string s_;
};

inline String operator+(const char* a, const String& b) {
    return String(a) + b;
}
