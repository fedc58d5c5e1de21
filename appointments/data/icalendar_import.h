// agdICalImport: an iCalendar file read into appointments, compared with "Termine.csv",
// and written into it as the user chose.
#ifndef ZK_APPOINTMENTS_DATA_ICALENDAR_IMPORT_H
#define ZK_APPOINTMENTS_DATA_ICALENDAR_IMPORT_H

#include "base/result.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class agdTFile;

// Three steps, and only the last one writes:
//  1. read: the file is parsed (libical) and every event becomes appointments in
//     Europe/Berlin wall time: UTC, any TZID (with or without VTIMEZONE) and floating times
//     are converted; an all-day event gives one appointment 00:00-23:59 per day; a series
//     (RRULE, RDATE, EXDATE, RECURRENCE-ID) is expanded as "kopieren" would, up to
//     seriesLimit appointments and none after 2099. What was left out is told in notes().
//  2. plan: each appointment is new, already there unchanged (skipped), or would replace
//     what the file holds at its start minute (or the appointment of its UID at another
//     minute: moved in the other program).
//  3. apply: the new ones and the chosen replacements go into the file in one rewrite
//     (with ".bak"); the UIDs into the UID file beside it.
class agdICalImport
{
public:
    enum Kind { New, Same, Replaces };

    struct Item
    {
        std::string key;          // sort key of field 0
        std::string uid;          // empty when the event had none
        Kind kind = New;
        std::string movedFrom;    // Replaces: the key its UID holds now, if another
        wxArrayString replaced;   // Replaces: the first appointment that would go
        bool minuteTaken = false; // the file holds appointments at its minute

        Item() = default;
        Item(const Item&) = default;
        Item& operator=(const Item&) = default;
        // Moved, not copied, when the list grows.
        Item(Item&& o) noexcept { *this = std::move(o); }
        Item& operator=(Item&& o) noexcept
        {
            key.swap(o.key);
            uid.swap(o.uid);
            kind = o.kind;
            movedFrom.swap(o.movedFrom);
            replaced.swap(o.replaced);
            minuteTaken = o.minuteTaken;
            texts.swap(o.texts);
            std::copy(o.ends, o.ends + 11, ends);
            return *this;
        }

        // The eleven fields, and one of them.
        wxArrayString fields() const;
        wxString field(int i) const;
        std::string_view text(int i) const;   // as UTF-8
        void setFields(const std::string_view* fields);   // eleven, UTF-8
        // The fields as "Termine.csv" stores them (see agdTFile::appendRecord).
        void appendRecord(std::string& out) const;

    private:
        // The fields as UTF-8, one after the other, and where each ends: a large import
        // holds a few hundred bytes per appointment, not eleven strings of the toolkit.
        std::string texts;
        uint32_t ends[11] = {};
    };

    static constexpr int seriesLimit = 500;          // appointments of one series
    static constexpr size_t appointmentLimit = 200000;  // appointments of one file
    static constexpr size_t byteLimit = 32u << 20;   // size of a file

    // Step 1 from a file, or from its text (UTF-8). Failed, with the German reason, for a
    // file that is no iCalendar file, cut off, too large or binary, or holds no event.
    agdResult read(const wxString& path);
    // `quick`: plain events are read without libical's parser (the same result, faster);
    // false reads every event through libical.
    agdResult readText(const std::string& text, bool quick = true);
    // Step 2 against the program's appointment file (none yet: all is new).
    agdResult plan(agdTFile* file);
    // Step 3: `replace[i]` says for the i-th item of kind Replaces (in the order of
    // items()) whether it replaces; a missing entry keeps what is there. Done with the
    // number of appointments written.
    agdResult apply(agdTFile* file, const std::vector<bool>& replace);

    const std::vector<Item>& items() const { return list; }
    int count(Kind kind) const;
    // German lines on what the file held beyond what the appointment file can take.
    const wxArrayString& notes() const { return remarks; }
    // After apply: why the UIDs could not be kept (the appointments were written), or empty.
    const wxString& uidProblem() const { return uidTrouble; }

private:
    // readText; `owned` (the text itself, or null) is let go once the events are read.
    agdResult readUtf8(const std::string& text, std::string* owned, bool quick);

    std::vector<Item> list;
    wxArrayString remarks;
    wxString name;   // the file's name, for messages
    wxString uidTrouble;
};

#endif
