/*
 * Builds an agdFileStamp from a single stat call, with both times in nanoseconds since the epoch.
 * An empty path or a failed stat gives a stamp with exists false and every field zero.
 */
#include "base/file_stamp.h"

#include <sys/stat.h>

agdFileStamp agdFileStamp::of(const wxString& path)
{
    agdFileStamp st;
    struct stat s;
    if (path.empty() || ::stat(path.fn_str(), &s) != 0)
        return st;
    st.exists = true;
    st.size = (unsigned long long)s.st_size;
    st.device = (unsigned long long)s.st_dev;
    st.inode = (unsigned long long)s.st_ino;
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    st.changed = (long long)s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec;
    st.statusChanged = (long long)s.st_ctim.tv_sec * 1000000000LL + s.st_ctim.tv_nsec;
    return st;
}
