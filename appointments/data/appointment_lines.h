// agdTLines: every line of an appointment file as it was read, each row's cells cut out
// only when they are asked for (the rows of the list of all appointments).
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_LINES_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_LINES_H

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

class agdTBuf;

// One row per line of the file: its item data (the number of its first nine characters)
// and the place of its fields in the file's text, which the rows keep in memory as read.
// A whole file of 200,000 appointments costs its bytes and 24 bytes a row, where a string
// per cell costs ten times the file.
class agdTLines
{
public:
    agdTLines();
    ~agdTLines();
    agdTLines(const agdTLines&) = delete;
    agdTLines& operator=(const agdTLines&) = delete;

    long count() const { return (long)rows.size(); }
    long data(long row) const;
    // Field `column` of a row as handed on (quotes and escape form resolved); empty where
    // the line has fewer fields.
    wxString cell(long row, int column) const;
    void erase(long row);
    void clear();

    // Used by agdTFile::readCSVFile: the text the rows point into, and one row.
    void adopt(std::unique_ptr<agdTBuf> text, char sep);
    // `offset`: where its fields begin in the text.
    void add(size_t offset, size_t length, long data);

private:
    struct Row
    {
        size_t offset; // of its fields in the text
        size_t length;
        long data;
    };

    std::unique_ptr<agdTBuf> text;
    std::vector<Row> rows;
    char sep = ';';
};

#endif
