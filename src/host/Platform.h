// The operating system calls that code below the platform line needs, each with a plain fallback where a
// system lacks it (a browser build, another libc): the program's own path, the allocator's trim, blocks
// of pages that cost memory only once written, and the two file calls of the safe writes (Files.h).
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

// A new file, open for writing, whose name is `stem` followed by six characters that make it unique: made
// exclusively (never an existing file, never through a link), with the permissions `mode` less the
// process's umask (as it was at start). Answers the descriptor and sets *path to the name made, or -1 with
// errno. mkstemp where the system has it; elsewhere bbCreateUniqueFilePlain.
int bbCreateUniqueFile(const std::string& stem, unsigned mode, std::string* path);
// The fallback: six characters from a counter, the process and the clock, each name tried exclusively.
int bbCreateUniqueFilePlain(const std::string& stem, unsigned mode, std::string* path);

// Gives the file `from` the name `to` only if nothing has that name yet: 0, or the errno (EEXIST when the
// name is taken, and `from` then stays as it was). A hard link to the new name and the old name removed,
// where the system and the file system have hard links; elsewhere bbRenameNewPlain.
int bbRenameNew(const std::string& from, const std::string& to);
// The fallback: a rename once no entry of that name is found. A second writer could take the name
// between the look and the rename, which the link cannot lose; the callers own their folder.
int bbRenameNewPlain(const std::string& from, const std::string& to);
