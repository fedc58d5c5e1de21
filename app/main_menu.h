// agdMenuBar: the main menu "&Datei", "&Bearbeiten", "&Extras", "&Info".
#ifndef ZK_APP_MAIN_MENU_H
#define ZK_APP_MAIN_MENU_H

#include <wx/menu.h>

class wxFrame;

// The main menu: "&Datei", "&Bearbeiten", "&Extras", "&Info". Installs itself in its frame.
class agdMenuBar : public wxMenuBar
{
public:
    explicit agdMenuBar(wxFrame* frame);

    // Switches the items that need a data directory between "none in use" and "in use".
    void enaDelB(bool inUse);

private:
    wxFrame* frame;
};

#endif
