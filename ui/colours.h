// agdPanelColour and the other colours of the program's windows: each one named once here,
// so that a page, list or dialog and its tests ask for the colour by what it is for.
#ifndef ZK_UI_COLOURS_H
#define ZK_UI_COLOURS_H

#include <wx/colour.h>

// The pages "Termine" and "Adressen" behind their panels: the thin line between them.
inline const wxColour agdPageColour(255, 0, 0);
// The button and navigation panels of both pages, and the day list around its report.
inline const wxColour agdPanelColour(204, 255, 187);
// The report lists: the address list and the appointment list.
inline const wxColour agdListColour(204, 255, 255);
// The address entry form.
inline const wxColour agdEntryFormColour(255, 221, 187);

// The appointment entry dialogs ("Termin eingeben", "Termin ändern") and their start and
// end fields, which only "Datum" fills.
inline const wxColour agdEntryDialogColour(255, 187, 187);
inline const wxColour agdTimeFieldColour(187, 255, 255);
// "Datum" and "Termin löschen".
inline const wxColour agdDateDialogColour(221, 255, 221);

// The cells of the week grid, and the one the user selected.
inline const wxColour agdWeekCellColour(221, 255, 255);
inline const wxColour agdWeekSelectedColour(255, 255, 238);

// The small dialogs of the address page: "Typ", "Adresse einfügen", " Spalte mit Text  füllen".
inline const wxColour agdTypeDialogColour(0, 0, 255);
inline const wxColour agdOverwriteDialogColour(0, 255, 0);
inline const wxColour agdFillDialogColour(255, 255, 0);
// The address import, "Import".
inline const wxColour agdImportDialogColour(0, 255, 255);

#endif
