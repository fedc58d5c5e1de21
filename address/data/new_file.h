// agdPlaceNewFile: puts a written file under a name that no file has, never in the place
// of one that is there.
#ifndef ZK_ADDRESS_DATA_NEW_FILE_H
#define ZK_ADDRESS_DATA_NEW_FILE_H

#include <wx/string.h>

enum agdPlaced
{
    agdPlacedThere,    // `to` is now the file `from` was (`from` may still be there too)
    agdPlaceTaken,     // a file of that name is there: nothing was done
    agdPlaceFailed,    // any other failure: nothing was done
};

// Gives the file `from` the name `to` in one step, and only when no file of that name
// exists: where the system has hard links, a link that fails when the name is taken.
agdPlaced agdPlaceNewFile(const wxString& from, const wxString& to);

#endif
