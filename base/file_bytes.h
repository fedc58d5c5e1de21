// agdFileBytes: a whole file read into memory with one call; the one reader behind every
// place that takes in a file as a whole (text files, settings, the address-book copy).
#ifndef ZK_BASE_FILE_BYTES_H
#define ZK_BASE_FILE_BYTES_H

#include "base/big_buffer.h"

#include <wx/string.h>

#include <cstddef>
#include <string>

// A missing file and one that is there but cannot be read are told apart: a caller may
// start afresh in place of the first, but must not replace the second with what it holds
// in memory.
class agdFileBytes
{
public:
    enum { Loaded = 1, Missing = 0, Unreadable = -1 };

    agdFileBytes() = default;
    ~agdFileBytes() { clear(); }
    agdFileBytes(const agdFileBytes&) = delete;
    agdFileBytes& operator=(const agdFileBytes&) = delete;

    // Loaded; Missing (no name, or nothing of that name); Unreadable (something is there
    // but cannot be read as a file: no permission, a directory, a device or a pipe, a read
    // error). Holds no bytes unless Loaded. A file that shrinks while it is read counts
    // with what it still held.
    int load(const wxString& path);
    // The same, but the bytes are the file's pages mapped into memory where the system
    // allows (read-only, private); elsewhere, and for an empty or special file, as load.
    // A mapping costs no fresh memory: the pages are those the system keeps of the file
    // anyway. Should another program cut the file short while it is mapped, the pages
    // beyond its new end read as zero bytes instead of stopping the program.
    int map(const wxString& path);
    // Gives the pages of mapped bytes that lie wholly within [begin, end) back to the
    // system: they are read again from the file's pages when touched. Does nothing to bytes
    // that were read into memory.
    void release(size_t begin, size_t end);
    bool isMapped() const { return mapped != nullptr; }
    // Takes bytes from elsewhere (tests, text that did not come from a file).
    void assign(const char* p, size_t n);
    // Gives the memory back.
    void clear();

    // The bytes (never null; the buffer is not zeroed first, files can be big).
    const char* data() const { return mapped ? mapped : buf.data() ? buf.data() : ""; }
    size_t size() const { return len; }

    // The whole file in `out` (empty unless Loaded); returns what load returns.
    static int read(const wxString& path, std::string& out);

private:
    agdBigBuffer buf;   // a large file in huge pages: its first reading faults far less
    const char* mapped = nullptr;
    size_t len = 0;
};

#endif
