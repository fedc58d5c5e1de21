#include "address/data/csv_records.h"

namespace {

// Where a reader stands after some text of a record.
enum State
{
    FieldStart,   // at the start of a field
    Plain,        // inside a field that did not begin with a quote
    Quoted,       // inside a quoted field
    QuoteSeen,    // just after a quote inside a quoted field: closed, or the first of two
    AfterClose,   // after the closing quote, before the separator
};

State scan(State state, const wxString& text, wxUniChar sep)
{
    const wxUniChar quote('"');
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        switch (state) {
        case FieldStart:
            state = c == quote ? Quoted : (c == sep ? FieldStart : Plain);
            break;
        case Plain:
        case AfterClose:
            if (c == sep)
                state = FieldStart;
            break;
        case Quoted:
            if (c == quote)
                state = QuoteSeen;
            break;
        case QuoteSeen:
            state = c == quote ? Quoted : (c == sep ? FieldStart : AfterClose);
            break;
        }
    }
    return state;
}

// A quoted field longer than this many lines is taken for an unclosed quote: a damaged
// file must not make every later line be looked at again for each line before it.
const size_t maxRecordLines = 1000;

} // namespace

bool agdCsvRecords::open(const wxString& file)
{
    ahead.clear();
    return lines.open(file);
}

void agdCsvRecords::setBytes(const std::string& bytes)
{
    ahead.clear();
    lines.setBytes(bytes);
}

bool agdCsvRecords::nextLine(wxString& line)
{
    if (ahead.empty())
        return lines.next(line);
    line = ahead.front();
    ahead.pop_front();
    return true;
}

bool agdCsvRecords::next(wxString& record)
{
    wxString first;
    if (!nextLine(first))
        return false;
    State state = scan(FieldStart, first, sep);
    if (state != Quoted) {
        record = first;
        return true;
    }
    std::vector<wxString> taken;
    wxString joined = first;
    while (taken.size() < maxRecordLines) {
        wxString more;
        if (!nextLine(more))
            break;
        taken.push_back(more);
        joined += '\n';
        joined += more;
        state = scan(state, more, sep);   // the line break itself leaves a quoted field open
        if (state != Quoted) {
            record = joined;
            return true;
        }
    }
    // Never closed: the record is its first line alone, the others are read again.
    ahead.insert(ahead.begin(), taken.begin(), taken.end());
    record = first;
    return true;
}

bool agdCsvRecords::next(std::vector<wxString>& fields)
{
    wxString record;
    if (!next(record))
        return false;
    split(record, sep, fields);
    return true;
}

void agdCsvRecords::split(const wxString& record, wxUniChar sep, std::vector<wxString>& fields,
                          size_t limit)
{
    fields.clear();
    if (limit == 0)
        return;
    const wxUniChar quote('"');
    const wxString::const_iterator end = record.end();
    wxString::const_iterator it = record.begin();
    auto plainUpToSeparator = [&](wxString& value) {
        for (; it != end && *it != sep; ++it)
            value += *it;
    };
    for (;;) {
        wxString value;
        if (it != end && *it == quote) {
            const wxString::const_iterator opening = it;
            bool closed = false;
            for (++it; it != end; ++it) {
                if (*it != quote) {
                    value += *it;
                    continue;
                }
                wxString::const_iterator after = it;
                ++after;
                if (after == end || *after != quote) {
                    it = after;
                    closed = true;
                    break;
                }
                value += quote;   // a doubled quote
                it = after;
            }
            if (!closed) {
                // The quote opens nothing: it is part of a field like any other character.
                value.clear();
                it = opening;
            }
        }
        plainUpToSeparator(value);
        fields.push_back(value);
        if (it == end || fields.size() >= limit)
            return;
        ++it;
    }
}
