// agdTFile::readTeWDay: the texts of the week grid's slots.

#include "appointments/data/appointment_file.h"

#include "base/utf8.h"
#include "appointments/data/appointment_file_internal.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"

#include <memory>
#include <string>
#include <vector>

namespace {

typedef agdTDecodedFile::Line Line;

} // namespace

// Each appointment goes to the slot of its key, wherever its line stands in the file.
int agdTFile::readTeWDay(wxArrayString* keys, char sep)
{
    if (!keys || keys->GetCount() < 2)
        return 0;
    const size_t slots = keys->GetCount() - 1;
    std::vector<std::string> bounds(keys->GetCount());
    for (size_t i = 0; i < bounds.size(); ++i)
        bounds[i] = agdUtf8::of((*keys)[i]);
    const std::shared_ptr<agdTDecodedFile> range = loadRange(bounds.front(), bounds.back(), false, sep);
    if (!range)
        return 0;
    agdTDecodedFile& buf = *range;

    std::vector<wxString> texts(slots);
    int count = 0;
    Line l;
    while (buf.next(l)) {
        const Line t = agdTDecodedFile::trimRight(l);
        size_t k;
        if (!agdTOrder::keyOf(t.p, t.n, sep, &k))
            continue;
        const std::string key(t.p, k);
        // The slot s with bounds[s] <= key < bounds[s + 1].
        size_t s = 0;
        while (s < slots && !(bounds[s] <= key && key < bounds[s + 1]))
            ++s;
        if (s == slots)
            continue;
        ++count;
        // The start text (its last five characters are the time) and "Termin".
        size_t b0, e0, b2, e2;
        fieldBounds(t, k + 1, 0, sep, &b0, &e0);
        fieldBounds(t, k + 1, 2, sep, &b2, &e2);
        const wxString start = agdTDecodedFile::fieldText(t.p, b0, e0, sep);
        wxString& text = texts[s];
        if (!text.empty())
            text += "\n";
        text += start.length() > 5 ? start.Right(5) : start;
        text += " ";
        text += agdTDecodedFile::fieldText(t.p, b2, e2, sep);
    }
    for (size_t s = 0; s < slots; ++s)
        (*keys)[s] = texts[s];
    return count;
}
