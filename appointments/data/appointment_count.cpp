#include "appointments/data/appointment_count.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/file_cache.h"
#include "appointments/data/decoded_file.h"
#include "base/utf8.h"

#include <memory>
#include <string>

long agdCountDeletes(agdTFile& file, const wxString& key, bool all, char sep)
{
    wxString path;
    if (key.length() != 9 || !key.IsNumber() || !file.strPfad(path))
        return -1;
    // The copy the queries share: counting again as the user turns the date costs one
    // pass over the lines, not a read of the file.
    const std::shared_ptr<const agdTDecodedFile> whole = agdTFileCache::whole(path);
    if (!whole)
        return -1;
    agdTDecodedFile buf;
    buf.view(whole, 0, whole->size());
    const std::string k = agdUtf8::of(key);
    agdTDecodedFile::Line l;
    // The header stays, as delTeM keeps it.
    if (buf.next(l) && !agdTDecodedFile::isHeader(l, sep))
        buf.rewind();
    long count = 0;
    while (buf.next(l)) {
        l = agdTDecodedFile::trimRight(l);
        if (l.empty())
            continue;
        const size_t n = l.n < k.size() ? l.n : k.size();
        const int c = agdTDecodedFile::compare(l.p, n, k.data(), k.size());
        if (c == 0 || (c < 0 && all))
            ++count;
    }
    return count;
}
