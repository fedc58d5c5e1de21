#ifndef AGD_TFU_H
#define AGD_TFU_H

#include <wx/string.h>

class agdTFile;

// One column of the appointment record: its name (file header word and list column
// title), kind (3 date and time, 0 text) and list column width in pixels.
struct agdTLiob
{
    wxString name;
    short kind;
    short width;
};

// The appointment column table: the eleven record fields in order, ended by an entry
// with an empty name.
extern const agdTLiob stTLiob[];
enum { agdTFieldCount = 11 };

// The appointment helper: owns the appointment file object and computes sort numbers.
class agdTFu
{
public:
    explicit agdTFu(const wxString& db);
    ~agdTFu();
    agdTFu(const agdTFu&) = delete;
    agdTFu& operator=(const agdTFu&) = delete;

    unsigned sortNumber(const wxString& text) const;

    const agdTLiob* columns;
    agdTFile* file;
};

extern agdTFu* tF;

#endif
