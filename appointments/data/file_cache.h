// agdTFileCache: the one decoded copy of "Termine.csv" that the queries which need the
// whole file share while the file is unchanged.
#ifndef ZK_APPOINTMENTS_DATA_FILE_CACHE_H
#define ZK_APPOINTMENTS_DATA_FILE_CACHE_H

#include <wx/string.h>

#include <memory>

class agdTDecodedFile;
class agdTOrder;

// A query that needs every line (the list of all appointments, a day list over years,
// the free intervals, which must see every earlier appointment) would otherwise read and
// decode the whole file into a fresh buffer each time, and the system would fault every
// page of it in again. The copy is kept for one path and checked by one stat on every
// use: device, inode, size and the times of last change and of last status change. A
// copy is only kept when any later change of the file must give it another stamp (its
// last change lies before the moment the reading began, in a clock no coarser than the
// file system's). Updates never write from it: they read the file afresh, and drop the
// copy before and after they write.
class agdTFileCache
{
public:
    // The copy of `path` when it is still the file's content; null otherwise.
    static std::shared_ptr<const agdTDecodedFile> current(const wxString& path);
    // The copy of `path`, read and decoded afresh where there is none or the file changed
    // since. Null when the file is missing or cannot be read.
    static std::shared_ptr<const agdTDecodedFile> whole(const wxString& path);
    // Forgets the copy and the order kept in memory (holders of them keep theirs).
    static void drop();

    // The order of the lines of `path` as its bytes stand, from byte `start` on (past a
    // byte-order mark): one reading of the whole file, kept like the copy while the file
    // keeps its stamp, in memory and in the user's cache folder
    // ($XDG_CACHE_HOME/Zeitkontor/Termine-Reihenfolge, for the last file read), so that
    // only a change of the file costs another, not a start of the program. Null when the
    // file cannot be read.
    static std::shared_ptr<const agdTOrder> order(const wxString& path, size_t start, char sep);
    // The order of the lines of a text that whole() or current() gave (offsets in its
    // decoded text); kept with the copy.
    static std::shared_ptr<const agdTOrder> orderOf(const std::shared_ptr<const agdTDecodedFile>& text,
                                                    char sep);
};

#endif
