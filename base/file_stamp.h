// agdFileStamp: what tells one state of a file from a later one without reading it: the
// address file's changed-outside check, the shared copy of the appointment file.
#ifndef ZK_BASE_FILE_STAMP_H
#define ZK_BASE_FILE_STAMP_H

#include <wx/string.h>

// Size, the file's identity (device and inode) and both of its times to the nanosecond:
// the time of the last change of the content and the time of the last change of the
// file's status. Every write moves the status time, and no program can set it back (one
// that restores the modification time, as `touch -r`, `cp -p` or a sync tool do, still
// moves it); a file put in place by a rename (editors, a second program's safe write) is
// another inode. Where the system has neither (Windows), size and modification time.
//
// Reading the bytes again for a hash would cost a pass over the whole file at every
// save; the stamp costs one stat. What it cannot see: a rewrite in place that keeps the
// size within the same tick of the system's file clock as the write before it.
struct agdFileStamp
{
    bool exists = false;
    unsigned long long size = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long changed = 0;         // content, ns
    long long statusChanged = 0;   // status, ns

    // The stamp of `path` as it is now; `exists` false when there is no file of that name.
    static agdFileStamp of(const wxString& path);

    bool operator==(const agdFileStamp& o) const
    {
        return exists == o.exists && size == o.size && device == o.device && inode == o.inode
               && changed == o.changed && statusChanged == o.statusChanged;
    }
    bool operator!=(const agdFileStamp& o) const { return !(*this == o); }
};

#endif
