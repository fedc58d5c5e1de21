#include "address/data/new_file.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

agdPlaced agdPlaceNewFile(const wxString& from, const wxString& to)
{
    if (::link(from.fn_str(), to.fn_str()) == 0)
        return agdPlacedThere;
    if (errno == EEXIST)
        return agdPlaceTaken;
    // A file system without hard links: a rename, after a look at the name.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV)
        return agdPlaceFailed;
    if (wxFileName::Exists(to))
        return agdPlaceTaken;
    return std::rename(from.fn_str(), to.fn_str()) == 0 ? agdPlacedThere : agdPlaceFailed;
}
