// Data buffers: allocation, loading through the host, clipped byte copies and the two text encodings.
#include "net/DataBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Error.h"
#include "host/BBGame.h"
#include "net/Thread.h"

namespace {
// Manages one malloc'd byte block per buffer and moves bytes and text in and out of it. A block
// comes in through _New, either freshly zeroed or handed over by _Load, and is released with free.
// The peek, poke and copy methods rely on Clip for the number of bytes that fit, so a request past
// the end shrinks instead of failing.
enum class Encoding { kUtf8, kAscii };

Encoding ParseEncoding(const String& name) {
    if (name == String("utf8")) return Encoding::kUtf8;
    if (name == String("ascii")) return Encoding::kAscii;
    // No value is returned after this call, so the function counts on bbError not coming back.
    // Names match exactly: "UTF8" ends here too.
    bbError(String("Invalid string encoding:") + name);
}
}  // namespace

BBDataBuffer::~BBDataBuffer() {
    std::free(data);
}

bool BBDataBuffer::_New(int length, void* block) {
    if (data || length < 0) return false;
    if (!block) {
        // One byte at least, so that a held block is never null and a second _New is refused.
        block = std::calloc(static_cast<size_t>(std::max(length, 1)), 1);
        if (!block) return false;
    }
    // Ownership passes only here; after any earlier false, a block passed in still belongs to the
    // caller.
    data = static_cast<signed char*>(block);
    this->length = length;
    return true;
}

bool BBDataBuffer::_Load(const String& path) {
    if (data || !BBGame::_game) return false;
    int size = 0;
    unsigned char* block = BBGame::_game->LoadData(path, &size);
    if (!block) return false;
    if (!_New(size, block)) {
        std::free(block);
        return false;
    }
    return true;
}

void BBDataBuffer::_LoadAsync(const String& path, BBThread* thread) {
    // On failure the thread's result is left untouched.
    if (_Load(path)) thread->SetResult(this);
}

void BBDataBuffer::Discard() {
    std::free(data);
    data = nullptr;
    length = 0;
}

c_DataBuffer* c_DataBuffer::m_new(int length) {
    // Answering this lets creation and sizing chain, as in (new c_DataBuffer())->m_new(16).
    if (!_New(length)) bbError("Allocate DataBuffer failed");
    return this;
}

c_DataBuffer* c_DataBuffer::m_Load(const String& path) {
    c_DataBuffer* buffer = new c_DataBuffer();
    if (buffer->_Load(path)) return buffer;
    delete buffer;
    return nullptr;
}

int c_DataBuffer::Clip(int address, int count, int room) const {
    if (address < 0 || room < 0) return 0;
    // 64-bit arithmetic: length - address cannot overflow for any int address.
    long long n = std::min<long long>({count, static_cast<long long>(length) - address, room});
    // With length 10, address 8, count 5 and room 20 the minimum is 2. Address 12 gives -2 and so
    // 0, as does a negative count.
    return n > 0 ? static_cast<int>(n) : 0;
}

int c_DataBuffer::p_PokeBytes(int address, const Array<int>& bytes, int offset, int count) {
    if (offset < 0) return 0;
    const int n = Clip(address, count, ::Length(bytes) - offset);
    // Only the low 8 bits are kept: 300 is stored as 44, and 200 as -56, which p_PeekBytes later
    // reads back as -56.
    for (int i = 0; i < n; ++i) data[address + i] = static_cast<signed char>(bytes[offset + i] & 0xFF);
    return 0;
}

int c_DataBuffer::p_PeekBytes(int address, Array<int>& bytes, int offset, int count) {
    if (offset < 0) return 0;
    const int n = Clip(address, count, ::Length(bytes) - offset);
    for (int i = 0; i < n; ++i) bytes[offset + i] = data[address + i];
    return 0;
}

Array<int> c_DataBuffer::p_PeekBytes2(int address, int count) {
    // A new array has no limit of its own, so count doubles as the room.
    const int n = Clip(address, count, count);
    Array<int> bytes(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) bytes[i] = data[address + i];
    return bytes;
}

int c_DataBuffer::p_CopyBytes(int address, c_DataBuffer* destination, int destinationAddress, int count) {
    if (!destination || destinationAddress < 0) return 0;
    const int n = Clip(address, count, destination->length - destinationAddress);
    // memmove chooses the copy direction, so a range shifted within one buffer is not smeared.
    if (n > 0) std::memmove(destination->data + destinationAddress, data + address, static_cast<size_t>(n));
    return 0;
}

int c_DataBuffer::p_PokeString(int address, const String& text, const String& encoding) {
    const std::string bytes = ParseEncoding(encoding) == Encoding::kUtf8 ? text.ToUtf8() : text.ToLatin1();
    const int total = static_cast<int>(bytes.size());
    // The cut is made in bytes, so a UTF-8 character at the end can be split.
    const int n = Clip(address, total, total);
    if (n > 0) std::memcpy(data + address, bytes.data(), static_cast<size_t>(n));
    // Six encoded bytes at address 8 of a 10-byte buffer write 2 but answer 6, so a caller can
    // detect the cut.
    return total;
}

String c_DataBuffer::p_PeekString(int address, int count, const String& encoding) {
    // Parsed before the empty check, so a wrong encoding name is fatal even when there is nothing
    // to read.
    const Encoding enc = ParseEncoding(encoding);
    const int n = Clip(address, count, count);
    if (n == 0) return String();
    const char* bytes = reinterpret_cast<const char*>(data + address);
    if (enc == Encoding::kUtf8) return String::FromUtf8(bytes, static_cast<size_t>(n));
    std::u16string out(static_cast<size_t>(n), u'\0');
    // Without the unsigned cast, byte 0xE9 could widen to 0xFFE9 instead of 0x00E9.
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return String(std::move(out));
}

String c_DataBuffer::p_PeekString2(int address, const String& encoding) {
    // Passing count 0 avoids overflow in length - address, while the encoding name is still
    // checked.
    if (address < 0) return p_PeekString(address, 0, encoding);
    return p_PeekString(address, length - address, encoding);
}
