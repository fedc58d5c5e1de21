// agdCsvRecords: a foreign CSV file (a contact export of another program) read record by
// record and split into field values the way standard CSV is read.
#ifndef ZK_ADDRESS_DATA_CSV_RECORDS_H
#define ZK_ADDRESS_DATA_CSV_RECORDS_H

#include "address/data/line_reader.h"
#include "address/data/rows_utf8.h"

#include <wx/string.h>

#include <cstddef>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Standard CSV, as spreadsheets and mail programs write it: a field that begins with a
// double quote runs to the next quote that is not doubled; inside it the separator and
// line breaks are part of the value and a doubled quote stands for one. The enclosing
// quotes are not part of the value. Text after a closing quote, up to the separator,
// still belongs to the field; a quote inside a field that did not begin with one is an
// ordinary character.
//
// A record is one line, or several when a quoted field holds line breaks (they come back
// as LF). A quoted field that is never closed (a damaged file) does not swallow the rest
// of the file: its record is that one line, with the quote taken as an ordinary character,
// and reading goes on with the next line.
//
// The text is decoded by the program's one decoder: a byte-order mark, else each line UTF-8
// when it is valid UTF-8 and Windows-1252 otherwise. Records are handed out as ranges of
// the decoded text (a record of several lines in a buffer of its own), so reading a file
// costs no memory per record beyond the largest one.
class agdCsvRecords
{
public:
    explicit agdCsvRecords(wxUniChar separator) : sep((char)separator.GetValue()) {}

    // Takes in the whole file; false when it cannot be read.
    bool open(const wxString& file);
    void setBytes(const std::string& bytes);
    // Back to the first record.
    void rewind();
    char separator() const { return sep; }
    // The number of lines of the text (no record has fewer); reading starts again at the
    // first record afterwards.
    size_t countLines();

    // The next record as UTF-8 as it stands in the file (quotes and separators included,
    // its lines joined by LF), valid until the next call; false at the end.
    bool next(agdUtf8Cell& record);
    // The same as a wxString.
    bool next(wxString& record);
    // The next record's field values; false at the end.
    bool next(std::vector<wxString>& fields);

    // The field values of one record, at most `limit` of them. An empty record has one
    // empty field; a separator at the end gives a last empty field. The bytes of `record`
    // are rewritten in place (a doubled quote becomes one), and the fields point into them.
    static void split(char* record, size_t n, char sep, std::vector<agdUtf8Cell>& fields,
                      size_t limit = (size_t)-1);
    // The same, handing each field to `take(const agdUtf8Cell&)` in turn instead of keeping
    // them: a record of a million fields needs no room for them.
    template <class Take>
    static void splitEach(char* record, size_t n, char sep, Take take, size_t limit = (size_t)-1);
    static void split(const wxString& record, wxUniChar sep, std::vector<wxString>& fields,
                      size_t limit = (size_t)-1);

private:
    bool nextLine(agdTextDecoder::Line& line);

    agdLineReader lines;
    char sep;
    std::deque<agdTextDecoder::Line> ahead;   // lines read while looking for a closing quote
    std::string joined;                       // a record of several lines
    std::string scratch;                      // a record split for next(fields)
};

// One field of a record, from `i`; returns the index of its end (the separator or `n`).
// The value is written over the field's own bytes, never ahead of them: from `w` on.
size_t agdCsvField(char* s, size_t n, size_t i, char sep, agdUtf8Cell& field);

template <class Take>
void agdCsvRecords::splitEach(char* s, size_t n, char sep, Take take, size_t limit)
{
    if (limit == 0)
        return;
    size_t i = 0;
    for (size_t count = 1;; ++count) {
        agdUtf8Cell field;
        i = agdCsvField(s, n, i, sep, field);
        take(field);
        if (i >= n || count >= limit)
            return;
        ++i;
    }
}

#endif
