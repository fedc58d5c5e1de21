// agdFu, agdF: the application context that every window reaches, and the field scanner.
#ifndef ZK_BASE_APP_CONTEXT_H
#define ZK_BASE_APP_CONTEXT_H

#include <wx/string.h>

class agdConf;

// The application context: what every window of the program reaches through agdF.
class agdFu
{
public:
    agdConf* conf = nullptr;
    bool quoted = false;

    // Index of the separator that ends the field starting at `start` (or `bound` when
    // the field runs to the end), by the one rule of agdScanField, counted in characters.
    // A field that begins with a double quote may contain separators inside its quoted
    // section; `quoted` tells whether one was seen.
    int scanString(const wxString& line, char sep, int start, int bound);
};

extern agdFu obagdFu;
extern agdFu* agdF;

#endif
