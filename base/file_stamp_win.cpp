/*
 * Builds an agdFileStamp through std::filesystem from the size and the last write time only.
 * Device, inode and status time stay zero, so they never make two stamps differ.
 */
#include "base/file_stamp.h"

#include <filesystem>
#include <system_error>

agdFileStamp agdFileStamp::of(const wxString& path)
{
    agdFileStamp st;
    if (path.empty())
        return st;
    std::error_code err;
    const std::filesystem::path p(path.wc_str());
    const auto size = std::filesystem::file_size(p, err);
    if (err)
        return st;
    const auto changed = std::filesystem::last_write_time(p, err);
    if (err)
        return st;
    st.exists = true;
    st.size = (unsigned long long)size;
    // The count is in the file clock's own ticks; it is only ever compared with other stamps made
    // here.
    st.changed = (long long)changed.time_since_epoch().count();
    return st;
}
