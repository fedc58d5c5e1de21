#ifndef AGD_PANEL_H
#define AGD_PANEL_H

#include <wx/panel.h>

// The "Adressen" page of the main window.
class agdPanel : public wxPanel
{
public:
    explicit agdPanel(wxWindow* parent);
};

#endif
