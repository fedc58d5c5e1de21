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
#include <vector>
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
//
// Several files of one save (the appointment file and its UID file) are each written
// first and then put in place together:
//
//     agdResult r = agdSafeFile::commitTogether({{&records, true}, {&uids, true}});
//
class agdSafeFile;
struct agdSafeCommit
{
    agdSafeFile* file;
    bool backup;   // keep the present file as ".bak", as commit(true) does
};

// Writes further files of a save (each through its own agdSafeFile, kept alive by the
// caller) and adds them to `together`, to be put in place with the first file, after it.
// A failure (with its reason) stops the save with every file as it was.
typedef std::function<agdResult(std::vector<agdSafeCommit>* together)> agdSafeCompanions;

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
    // Puts the written files in place one after the other, in the order given, each as
    // commit() would, and makes the renames last with one flush of each directory after
    // the last of them instead of one per file. A failed rename stops there: the files
    // before it are new, it and those after it are as they were (the ".neu" of those after
    // it goes with their agdSafeFile), and what was put in place is made to last all the
    // same. A kill between two renames leaves the earlier files new and the later ones
    // old: put first the file the others describe. A power cut before the flush keeps the
    // renames made so far in order where the file system writes a directory's changes in
    // order (a journal, or a directory of one block); elsewhere it may keep any of them.
    static agdResult commitTogether(const std::vector<agdSafeCommit>& files);

    // The file that is replaced: the target with the links at its end followed.
    const wxString& file() const { return real; }
    // Whether the new content was put in place; why not, where that failed.
    bool committed() const { return placed; }
    const wxString& problem() const { return why; }

private:
    // commit() without making the rename last.
    agdResult putInPlace(bool backup);

    wxString target;
    wxString real;
    wxString neu;
    wxString bak;
    wxString refusal; // why there is no file to write (no name, a loop of links)
    bool written = false; // ".neu" holds content that is not yet in place
    bool placed = false;
    wxString why;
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
