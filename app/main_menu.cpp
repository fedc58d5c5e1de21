/*
 * Builds the main menu bar with four menus and installs it in the frame given to the constructor;
 * the frame's event table receives the item ids. enaDelB later switches the items that depend on a
 * data directory, and it reaches "Datei" by its position. The order of the Append calls and
 * enaDelB must therefore agree.
 */
#include "app/main_menu.h"

#include "ui/window_ids.h"

#include <wx/frame.h>

agdMenuBar::agdMenuBar(wxFrame* f)
    : frame(f)
{
    wxMenu* file = new wxMenu;
    file->Append(ID_NEWBASE, L"&Verzeichnis w\u00e4hlen", wxEmptyString);
    file->Append(ID_DELBASE, L"&Verzeichnis-Eintrag l\u00f6schen", wxEmptyString);
    file->AppendSeparator();
    file->Append(ID_SAVEDATA, L"&Daten sichern", wxEmptyString);
    file->Append(ID_SAVEDIR, L"&Sicherungs Verzeichnis \u00e4ndern", wxEmptyString);
    file->Append(ID_RESTORE, L"Aus Sicherung &wiederherstellen...", wxEmptyString);
    file->AppendSeparator();
    file->Append(ID_IMPORT, L"&Adressen importieren", wxEmptyString);
    file->Append(ID_SAVEAS, L"&Adressen speichern als..", wxEmptyString);
    file->AppendSeparator();
    // wxID_EXIT and wxID_ABOUT are the standard wxWidgets ids, so the platform can put these items
    // where it expects them.
    file->Append(wxID_EXIT, L"&Beenden", wxEmptyString);

    wxMenu* edit = new wxMenu;
    edit->Append(ID_XMLFILE, L"Adresse nach &XML", wxEmptyString);
    edit->Append(ID_COPYADR, L"&Adresse kopieren", wxEmptyString);
    edit->Append(ID_COPYANS, L"&Anschrift kopieren", wxEmptyString);
    edit->Append(ID_ECALL, L"&Email aufrufen", wxEmptyString);

    // Exchange with other programs; its own menu, so that every item above keeps its place.
    wxMenu* extras = new wxMenu;
    extras->Append(ID_ICALEXPORT, L"Termine &exportieren (iCalendar)...", wxEmptyString);
    extras->Append(ID_ICALIMPORT, L"Termine &importieren (iCalendar)...", wxEmptyString);
    extras->Append(ID_VCARDEXPORT, L"Adressen e&xportieren (vCard)...", wxEmptyString);
    extras->Append(ID_VCARDIMPORT, L"Adressen im&portieren (vCard)...", wxEmptyString);
    extras->AppendSeparator();
    extras->Append(ID_SYNCSETUP, L"&Abgleich einrichten...", wxEmptyString);
    extras->Append(ID_SYNCNOW, L"&Jetzt abgleichen", wxEmptyString);
    extras->AppendSeparator();
    extras->Append(ID_REMIND, L"Erinne&rungen...", wxEmptyString);

    wxMenu* info = new wxMenu;
    info->Append(wxID_ABOUT, L"&\u00dcber...", wxEmptyString);

    // The order here sets the menu positions; enaDelB takes position 0 to be "Datei".
    Append(file, L"&Datei");
    Append(edit, L"&Bearbeiten");
    Append(extras, L"&Extras");
    Append(info, L"&Info");
    // From here on the frame owns the bar and deletes it together with itself.
    frame->SetMenuBar(this);
}

void agdMenuBar::enaDelB(bool inUse)
{
    wxMenu* file = GetMenu(0);
    // With a directory in use, choosing another is disabled and deleting, importing and restoring
    // are enabled; with none in use it is the other way round.
    file->Enable(ID_NEWBASE, !inUse);
    file->Enable(ID_DELBASE, inUse);
    file->Enable(ID_IMPORT, inUse);
    file->Enable(ID_RESTORE, inUse);
    // The vCard exchange reads and writes the directory's address file.
    Enable(ID_VCARDEXPORT, inUse);
    Enable(ID_VCARDIMPORT, inUse);
}
