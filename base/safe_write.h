// agdSafeFile: replaces a user's file as a whole, so that it is afterwards either exactly
// the old file or exactly the new one, whatever happens on the way (full disk, no
// permission, a crash); agdSafeWrite is the one call the writers use.
#ifndef ZK_BASE_SAFE_WRITE_H
#define ZK_BASE_SAFE_WRITE_H

#include "base/result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <wx/string.h>

// agdSafeStream: the new content of a file as it is produced, piece by piece, through a
// buffer of fixed size (agdSafeFile::write with a producer): a file of any size is written
// without its whole new content in memory. After a failed write further pieces are dropped.
class agdSafeStream
{
public:
    typedef std::function<bool(const char* data, size_t size)> Put;
    explicit agdSafeStream(const Put& put);
    agdSafeStream(const agdSafeStream&) = delete;
    agdSafeStream& operator=(const agdSafeStream&) = delete;

    // Pieces of an eighth of the buffer or more go on without a copy when the buffer is
    // empty (after flush()).
    void append(const char* p, size_t n);
    agdSafeStream& operator+=(const std::string& s)
    {
        append(s.data(), s.size());
        return *this;
    }
    agdSafeStream& operator+=(char c)
    {
        if (used == kBufferSize)
            flush();
        buf[used++] = c;
        return *this;
    }
    // Writes what the buffer holds; false once any write failed.
    bool flush();
    bool failed() const { return broken; }

    static constexpr size_t kBufferSize = 1 << 20;

private:
    Put put;
    std::unique_ptr<char[]> buf; // not cleared: only what is used is touched
    size_t used = 0;
    bool broken = false;
};

// The new content goes to `<file>.neu` beside the file, is flushed to disk, and then takes
// the file's place in one step. A target that is a symbolic link stays a link: the file it
// points to is replaced, with its ".neu" and ".bak" beside it.
//
//     agdSafeFile out(target);
//     agdResult r = out.write(bytes);
//     if (r.done())
//         r = out.commit(true);
//     if (r.failed())
//         report(r.reason());
//
// What was written but not committed is removed when the object goes.
class agdSafeFile
{
public:
    explicit agdSafeFile(const wxString& target);
    ~agdSafeFile();
    agdSafeFile(const agdSafeFile&) = delete;
    agdSafeFile& operator=(const agdSafeFile&) = delete;

    // Writes the whole new content to the ".neu" file and flushes it. Refuses when the
    // file exists and may not be written (a rename would replace it all the same), and
    // when it lies in a data directory that is used read-only.
    // A failure's reason is a short German text naming the file.
    agdResult write(const std::string& content);
    // The same with the content produced by `produce` into a stream (see agdSafeStream).
    // With `pastCache` the bytes go to the disk past the system's cache where it allows
    // that: for a large file written once (an export), not for one the program reads back.
    agdResult write(const std::function<void(agdSafeStream& out)>& produce, bool pastCache = false);
    // With `backup`, keeps the present file as ".bak" (replacing an older one); then puts
    // the new file in its place.
    agdResult commit(bool backup);

    // The file that is replaced: the target with the links at its end followed.
    const wxString& file() const { return real; }

private:
    wxString target;
    wxString real;
    wxString neu;
    wxString bak;
    wxString refusal; // why there is no file to write (no name, a loop of links)
    bool written = false; // ".neu" holds content that is not yet in place
};

// Replaces `target` by `content` (see agdSafeFile); with `backup` an existing target is
// kept as ".bak". Fails, with the reason, when the target was not replaced.
agdResult agdSafeWrite(const wxString& target, const std::string& content, bool backup);
// The same with the content produced into a stream (see agdSafeStream); `pastCache` as
// for agdSafeFile::write.
agdResult agdSafeWrite(const wxString& target,
                       const std::function<void(agdSafeStream& out)>& produce, bool backup,
                       bool pastCache = false);

// Removes the ".neu" that a save of `target` left beside it when it was cut off by a crash
// or a kill, provided that file is older than the lock of the data directory this program
// holds (a save of this program cannot have made it then, and no other program saves here
// while the lock is held). Nothing else is touched. True when a leftover went.
bool agdRemoveLeftoverOf(const wxString& target);

// Makes a write beyond the process's file-size limit fail like a full disk, with a reason
// to tell, instead of ending the program in the middle of a save.
void agdFailWritesBeyondSizeLimit();

#endif
