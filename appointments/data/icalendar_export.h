// agdICalWriter, agdExportICal: appointments out as an iCalendar file (RFC 5545).
#ifndef ZK_APPOINTMENTS_DATA_ICALENDAR_EXPORT_H
#define ZK_APPOINTMENTS_DATA_ICALENDAR_EXPORT_H

#include "base/result.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <string_view>

class agdTFile;

// Builds the text of a calendar: CR LF line ends, lines folded at 75 octets (never inside
// a character), every VEVENT with UID and DTSTAMP, times in Europe/Berlin with its
// VTIMEZONE. An appointment from 00:00 of one day to 23:59 of the same or a later day is
// an all-day event (VALUE=DATE).
class agdICalWriter
{
public:
    // `stamp`: the DTSTAMP of every event, "YYYYMMDDTHHMMSSZ" (empty: now).
    explicit agdICalWriter(const std::string& stamp = std::string());
    // Adds one appointment: its eleven fields as UTF-8 (missing ones count as empty);
    // false, and nothing added, when its start is no date and time.
    bool add(const std::string* fields, size_t n, const std::string& uid);
    bool add(const std::string_view* fields, size_t n, std::string_view uid);
    // The whole calendar; the writer is empty afterwards.
    std::string finish();

    // For a calendar of any size: appends the text built so far to `piece` and forgets
    // it; finish() then gives only what came after.
    void passTo(std::string& piece);
    // The same without a copy: the text built so far is handed over in `text` (its size in
    // `size`, its room in `capacity`), and the buffer that was there becomes the writer's.
    void passTo(std::unique_ptr<char[]>& text, size_t& size, size_t& capacity);
    // The bytes built and not yet handed on.
    size_t pending() const { return used; }

    static std::string now();

private:
    // Room for `n` more bytes at the end of the text; where they go.
    char* room(size_t n);
    // Ends the content line from `start` to `end` with CR LF, folded where it is longer
    // than a line may be; the end of the line.
    char* endLine(char* start, char* end);

    // The text is written through a plain buffer: an event is built with one check for
    // room, not one for every piece.
    std::unique_ptr<char[]> buf;
    size_t used = 0;
    size_t cap = 0;
    std::string stampLine; // "DTSTAMP:..." folded, with its line end: one for every event
    std::string where;     // LOCATION's text being put together
    std::string folded;    // a long line being folded
};

// Writes the appointments of the program's own file whose keys lie from `fromKey` to
// `toKey` (nine-digit key texts; both empty: all) into `target`, through the safe write,
// as the file is read: the calendar is never whole in memory.
// Their UIDs come from the appointments' UID file (made and kept there at the first export).
// `stamp`: the DTSTAMP of every event (empty: now).
// Done with the number of appointments written; a failure says why, in German. Lines that
// hold no appointment are passed over.
agdResult agdExportICal(agdTFile* file, const wxString& fromKey, const wxString& toKey,
                        const wxString& target, const std::string& stamp = std::string());

#endif
