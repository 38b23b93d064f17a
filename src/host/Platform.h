// The operating system calls that code below the platform line needs, each with a plain fallback where a
// system lacks it (a browser build, another libc): the program's own path, the allocator's trim, and blocks
// of pages that cost memory only once written.
#pragma once

#include <cstddef>
#include <string>

// The running program's absolute path, empty when the system does not tell it.
std::string bbExecutablePath();

// Asks the allocator to give freed pages back to the system; nothing where it has no such request.
void bbTrimHeap();

// The size of a memory page (4096 where the system does not tell it).
size_t bbPageSize();
// A zero-filled, page-aligned block whose pages take memory only once written (an anonymous mapping, or
// an aligned zeroed allocation as the fallback); null when there is no memory. Free with bbFreePages.
unsigned char* bbAllocPages(size_t bytes);
void bbFreePages(unsigned char* block, size_t bytes);
// Hands one whole page of such a block back to the system, after which it reads as zeros again; false
// when the system cannot (the caller then zeroes it itself).
bool bbZeroPage(unsigned char* page, size_t bytes);
// Fills one flag per page of the block (bit 0 set: resident); false when the system cannot tell, and then
// every page must be taken as resident.
bool bbResidentPages(const unsigned char* block, size_t bytes, unsigned char* flags);
