#ifndef AGD_FIELDS_H
#define AGD_FIELDS_H

#include <wx/string.h>

// One field of an address: label, kind (0 line, 2 type, 8 e-mail, >9 multi-line)
// and width of its text control in pixels.
struct agdLiob
{
    const wchar_t* label;
    short kind;
    short width;
};

// The 18 address fields in their fixed order, ended by an entry with an empty label.
extern const agdLiob stLiob[];
enum { agdFieldCount = 18 };

// Created once at start-up: makes the field table known to the application context.
class agdAdr
{
public:
    agdAdr();
};

#endif
