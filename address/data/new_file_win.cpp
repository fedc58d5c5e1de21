#include "address/data/new_file.h"

#include <windows.h>

agdPlaced agdPlaceNewFile(const wxString& from, const wxString& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (::MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_WRITE_THROUGH))
        return agdPlacedThere;
    const DWORD err = ::GetLastError();
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? agdPlaceTaken : agdPlaceFailed;
}
