#include "appointments/data/store_conflicts.h"

#include "base/rows_in_memory.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"

namespace {

// "14.12.2026 09:30 Zahnarzt (Meier)": how an appointment is named in the question.
wxString shortName(const agdRowsInMemory& table, long row)
{
    wxString text = table.getCell(row, 0);
    const wxString subject = table.getCell(row, 2);
    const wxString whom = table.getCell(row, 3);
    if (!subject.empty())
        text += " " + subject;
    if (!whom.empty())
        text += " (" + whom + ")";
    return text;
}

// The short name, and where another appointment of the minute has the same one, every
// further field that is not empty ("..., bis 14.12.2026 10:30, Raum 2"): the user must
// be able to tell which of the two goes.
wxString describe(const agdRowsInMemory& table, long row)
{
    const wxString text = shortName(table, row);
    bool alike = false;
    for (long other = 0; other < table.rowCount() && !alike; ++other)
        alike = other != row && shortName(table, other) == text;
    if (!alike)
        return text;
    wxString more;
    for (int c = 1; c < agdTFieldCount; ++c) {
        if (c == 2 || c == 3)
            continue;
        const wxString cell = table.getCell(row, c);
        if (cell.empty())
            continue;
        more += c == 1 ? ", bis " + cell : ", " + cell;
    }
    return text + more;
}

// The appointments stored under `key`, minus one that matches `skip` field by field;
// with `firstOnly` just the first of them.
void collect(const wxString& key, const wxArrayString* skip, bool firstOnly, wxArrayString& out)
{
    if (key.empty() || !tF || !tF->file)
        return;
    agdRowsInMemory table(agdTFieldCount);
    tF->file->readTeLi(key, key, &table, ';');
    bool skipped = false;
    for (long row = 0; row < table.rowCount(); ++row) {
        if (skip && !skipped) {
            bool same = true;
            for (int c = 0; c < agdTFieldCount && same; ++c)
                same = table.getCell(row, c) == (c < (int)skip->GetCount() ? (*skip)[c] : wxString());
            if (same) {
                skipped = true;
                continue;
            }
        }
        out.Add(describe(table, row));
        if (firstOnly)
            return;
    }
}

} // namespace

wxArrayString agdTakenBy(const wxString& key, const wxString& oldKey, const wxArrayString& old)
{
    wxArrayString lost;
    if (!oldKey.empty() && oldKey == key) {
        // A change within its minute rewrites the whole minute: every other appointment
        // stored there goes.
        collect(key, &old, false, lost);
        return lost;
    }
    // A store replaces the first appointment of its minute.
    collect(key, nullptr, true, lost);
    // Moving away from the old minute deletes that minute's lines, so any other
    // appointment stored there would go too.
    if (!oldKey.empty())
        collect(oldKey, &old, false, lost);
    return lost;
}
