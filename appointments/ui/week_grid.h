// agdWoGrid: the grid of the week window, one column per day and one row per time slot.
#ifndef ZK_APPOINTMENTS_UI_WEEK_GRID_H
#define ZK_APPOINTMENTS_UI_WEEK_GRID_H

#include <wx/datetime.h>
#include <wx/grid.h>

#include <vector>

class wxPanel;

// One Monday-to-Sunday week: a column per day, a row "früher" for what starts before the
// day start, one row per time slot and a row "später" for the rest of the day; a cell
// lists the appointments that start in its slot ("HH:MM Termin", one per line).
class agdWoGrid : public wxGrid
{
public:
    // ROWS: rows made at first; a day of more slots gets more. A cell shows at most
    // CELL_ITEMS lines of LINE_CHARS characters, a row grows to MAX_ROW_LINES default rows.
    enum { ROWS = 40, DAYS = 7, CELL_ITEMS = 4, LINE_CHARS = 60, MAX_ROW_LINES = 4 };

    agdWoGrid(wxPanel* parent, int id);

    // Rows for a day from `anf` to `ende` (hour and minute) in slots of `minutes`; the
    // rows past "später" are hidden. Returns the index of the last time row.
    int setTRows(const wxDateTime& anf, const wxDateTime& ende, int minutes);
    // Headings ("Montag", a line break, "06.05.2024") of the week of `date`; returns the
    // date's column (Monday 0 ... Sunday 6).
    int setLabels(const wxDateTime& date);
    // setLabels, then the cell "früher" of the date's day is the selected one.
    int setDateHeads(const wxDateTime& date);
    // Fills the cells with the appointments of the week of `date`.
    void showData(const wxDateTime& date);
    // Column i gets texts[i * perDay + row] for the rows the grid has.
    void insColum(const wxArrayString* texts, int perDay);
    // The slot of the selected cell: its start and end text. True for an empty cell,
    // false for one that lists appointments; `out` stays empty for "früher", "später" and
    // before anything was shown.
    bool getSelect(wxArrayString* out);

    void OnSCell(wxGridEvent& event);
    // The tooltip of the cell under the mouse: its whole text.
    void OnGridMotion(wxMouseEvent& event);

    // The whole text of a cell (what the cell shows may be shortened).
    wxString fullText(int row, int col) const;
    // What a cell shows of `text`: at most CELL_ITEMS lines (the last one then says how
    // many more there are), each cut to LINE_CHARS characters.
    static wxString cellShort(const wxString& text);

    int lastTimeRow() const { return irmax; }
    int slotMinutes() const { return slot; }
    bool dataShown() const { return shown; }
    // The day whose week is shown (or was last given a heading).
    const wxDateTime& shownDate() const { return tdakt; }
    int selectedRow() const { return remRow; }
    int selectedColumn() const { return remCol; }

private:
    // The visible rows grow to show every line of their cells.
    void fitRows();

    int slot = 60;
    int remRow = 0;
    int remCol = 0;
    bool shown = false;
    wxDateTime dtanf;
    wxDateTime dtende;
    std::vector<int> starts;   // minutes of the day of every time slot
    std::vector<wxString> full;   // whole text of every cell, row by row
    wxGridCellCoords tipCell;
    int irmax = 0;
    wxDateTime tdakt;
    wxDateTime dtmo;

    wxDECLARE_EVENT_TABLE();
};

#endif
