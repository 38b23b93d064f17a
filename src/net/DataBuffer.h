// Data buffers: fixed-size byte blocks with clipped copies and "utf8" / "ascii" text encodings.
#pragma once

#include "core/Array.h"
#include "core/String.h"

class BBThread;

// The host part: owns one block of bytes (allocated with malloc, so blocks from the host's LoadData fit).
class BBDataBuffer {
  public:
    BBDataBuffer() = default;
    virtual ~BBDataBuffer();
    BBDataBuffer(const BBDataBuffer&) = delete;
    BBDataBuffer& operator=(const BBDataBuffer&) = delete;

    // Takes the given malloc'd block, or allocates a zeroed one of length bytes; false when a block is
    // already held, the length is negative or the allocation fails.
    bool _New(int length, void* block = nullptr);
    // The whole file through the host's LoadData; false when a block is already held or the file is
    // unreadable.
    bool _Load(const String& path);
    // The same load, run on a worker thread; on success this buffer becomes the thread's result.
    void _LoadAsync(const String& path, BBThread* thread);
    // Frees the block; the buffer then holds nothing.
    void Discard();

    int Length() const { return length; }

    signed char* data = nullptr;
    int length = 0;
};

class c_DataBuffer : public BBDataBuffer {
  public:
    // Allocates length bytes; fatal "Allocate DataBuffer failed" when that is impossible or a block is held.
    c_DataBuffer* m_new(int length);
    // A new buffer filled from a file, null when the file cannot be read.
    static c_DataBuffer* m_Load(const String& path);

    // Every copy below answers 0 and is clipped to both ends: count shrinks to the bytes left in this buffer
    // from address and to the room left in the other side from its offset; negative positions copy nothing.
    int p_PokeBytes(int address, const Array<int>& bytes, int offset, int count);
    int p_PeekBytes(int address, Array<int>& bytes, int offset, int count);
    // The bytes from address as a new array of signed values.
    Array<int> p_PeekBytes2(int address, int count);
    // Overlapping ranges within one buffer copy correctly.
    int p_CopyBytes(int address, c_DataBuffer* destination, int destinationAddress, int count);

    // Writes the encoded text from address (clipped) and answers the full encoded length.
    int p_PokeString(int address, const String& text, const String& encoding);
    // Decodes count bytes (clipped) from address.
    String p_PeekString(int address, int count, const String& encoding);
    // Decodes from address to the end of the buffer.
    String p_PeekString2(int address, const String& encoding);

  private:
    // Bytes that a copy of count from address can move, with room bytes available on the other side.
    int Clip(int address, int count, int room) const;
};
