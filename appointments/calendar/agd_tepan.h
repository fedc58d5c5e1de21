#ifndef AGD_TEPAN_H
#define AGD_TEPAN_H

#include <wx/panel.h>

// The "Termine" page of the main window.
class agdTePan : public wxPanel
{
public:
    explicit agdTePan(wxWindow* parent);
};

#endif
