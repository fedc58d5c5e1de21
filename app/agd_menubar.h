#ifndef AGD_MENUBAR_H
#define AGD_MENUBAR_H

#include <wx/menu.h>

class wxFrame;

// The main menu: "&Datei", "&Bearbeiten", "&Info". Installs itself in its frame.
class agdMenuBar : public wxMenuBar
{
public:
    explicit agdMenuBar(wxFrame* frame);

    // Switches the data-directory items between "none in use" and "in use".
    void enaDelB(bool inUse);

private:
    wxFrame* frame;
};

#endif
