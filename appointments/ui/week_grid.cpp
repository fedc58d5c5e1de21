/*
 * Shows a week of appointment slots as a grid with one column per day. Row 0 is "früher", rows 1
 * to n are the slot starts, row n+1 is "später", and any further rows are hidden. setTRows must
 * come before showData, which uses starts, dtanf and slot. showData puts the week's column heads
 * in place, reads the texts through agdWeekBounds and readTeWDay, and writes shortened cell texts
 * while full keeps the whole ones for the tooltips. OnSCell tracks the chosen cell in remRow and
 * remCol, and getSelect turns it into start and end texts.
 */
#include "appointments/ui/week_grid.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"
#include "appointments/data/week_slots.h"
#include "appointments/ui/date_range.h"
#include "ui/colours.h"

#include <wx/dcclient.h>
#include <wx/panel.h>

wxBEGIN_EVENT_TABLE(agdWoGrid, wxGrid)
    EVT_GRID_SELECT_CELL(agdWoGrid::OnSCell)
wxEND_EVENT_TABLE()

namespace {

agdStartParts partsOf(const wxDateTime& day)
{
    const wxDateTime::Tm tm = day.GetTm(wxDateTime::Local);
    agdStartParts p;
    p.year = tm.year;
    p.month = tm.mon + 1;
    p.day = tm.mday;
    return p;
}

int minuteOfDay(const wxDateTime& t)
{
    // An invalid time counts as midnight.
    return t.IsValid() ? t.GetHour() * 60 + t.GetMinute() : 0;
}

// The start text of minute `minute` counted from the first minute of `day` (a minute
// past midnight lies on the next day).
wxString startAt(const wxDateTime& day, int minute)
{
    // Example: minute 1470 adds one day and leaves 30, giving 00:30 on the next day.
    wxDateTime d = day;
    d.Add(wxDateSpan::Days(minute / (24 * 60)));
    const agdStartParts p = partsOf(d);
    minute %= 24 * 60;
    return wxString::FromAscii(agdStartText(p.year, p.month, p.day, minute / 60, minute % 60).c_str());
}

} // namespace

agdWoGrid::agdWoGrid(wxPanel* parent, int id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid"),
      tdakt(wxDateTime::Now())
{
    // ROWS is only the starting count; setTRows appends rows as needed.
    CreateGrid(ROWS, DAYS, wxGridSelectCells);
    SetDefaultCellBackgroundColour(agdWeekCellColour);
    SetGridLineColour(wxColour(192, 192, 192));
    SetDefaultRenderer(new wxGridCellAutoWrapStringRenderer);
    EnableEditing(false);
    SetColLabelSize(50);
    SetRowLabelSize(50);
    SetCornerLabelValue("Zeit");
    for (int c = 0; c < DAYS; ++c)
        SetColSize(c, 120);
    // Mouse motion over the cells arrives at the grid window, not at the grid itself.
    GetGridWindow()->Bind(wxEVT_MOTION, &agdWoGrid::OnGridMotion, this);
}

int agdWoGrid::setTRows(const wxDateTime& anf, const wxDateTime& ende, int minutes)
{
    dtanf = anf;
    dtende = ende;
    slot = minutes;
    starts = agdSlotStarts(minuteOfDay(anf), minuteOfDay(ende), minutes);
    // Every slot gets its row and the day always ends with "später", however short the
    // slots: a grid of a fixed number of rows would drop the evening's appointments.
    const int n = (int)starts.size();
    // Example: three slots give rows 0 to 4, so five rows are needed.
    const int last = n + 1;   // the last row shown
    BeginBatch();
    if (GetNumberRows() < last + 1)
        AppendRows(last + 1 - GetNumberRows());
    SetRowLabelValue(0, wxString::FromUTF8("fr\xc3\xbcher"));
    for (int r = 1; r <= n; ++r)
        SetRowLabelValue(r, wxString::Format("%02d:%02d", starts[r - 1] / 60, starts[r - 1] % 60));
    SetRowLabelValue(last, wxString::FromUTF8("sp\xc3\xa4ter"));
    // Rows past "später" are hidden rather than deleted, so the row count only grows.
    for (int r = 1; r < GetNumberRows(); ++r) {
        if (r <= last)
            ShowRow(r);
        else
            HideRow(r);
    }
    EndBatch();
    // irmax counts the slot rows; fitRows and getSelect rely on it.
    irmax = n;
    return irmax;
}

int agdWoGrid::setLabels(const wxDateTime& date)
{
    tdakt = date;
    wxDateTime day = date;
    int column = 0;
    // agdDD sets dtmo to the week's Monday and returns the column of date; without it the column
    // is 0 and dtmo stays as it was.
    if (agdDD)
        column = agdDD->getMonday(day, dtmo);
    for (int c = 0; c < DAYS; ++c) {
        wxDateTime d = dtmo;
        d.Add(wxDateSpan::Days(c));
        const wxString name = agdDD ? agdDD->agdGetDStr(c, dtWeekDay) : wxString();
        SetColLabelValue(c, name + "\n" + d.Format("%d.%m.%Y"));
    }
    return column;
}

int agdWoGrid::setDateHeads(const wxDateTime& date)
{
    const int column = setLabels(date);
    // The cursor goes there too, so that the highlight and the keyboard start from it.
    SetGridCursor(0, column);
    // Row 0 is "früher", so getSelect refuses until a slot row is chosen.
    SelectBlock(0, column, 0, column, false);
    remRow = 0;
    remCol = column;
    return column;
}

void agdWoGrid::showData(const wxDateTime& date)
{
    if (!date.IsValid())
        return;
    // The heads are redone only for a new date or while no Monday is known.
    if (!date.IsSameDate(tdakt) || !dtmo.IsValid())
        setDateHeads(date);
    if (!dtmo.IsValid())
        return;
    wxArrayString bounds;
    const int perDay = agdWeekBounds(partsOf(dtmo), starts, minuteOfDay(dtanf), slot, &bounds);
    // Without an appointment file nothing is read; with nothing found, the cells and the kept full
    // texts are emptied.
    const int found = tF && tF->file ? tF->file->readTeWDay(&bounds, ';') : 0;
    BeginBatch();
    if (found > 0)
        insColum(&bounds, perDay);
    else {
        ClearGrid();
        full.clear();
    }
    fitRows();
    EndBatch();
    shown = true;
}

void agdWoGrid::insColum(const wxArrayString* texts, int perDay)
{
    if (!texts || perDay < 1)
        return;
    // The texts come day by day, perDay entries each, so day c, row r is at c * perDay + r; full
    // is kept row by row.
    const int m = std::min(perDay, GetNumberRows());
    full.assign((size_t)GetNumberRows() * DAYS, wxString());
    for (int c = 0; c < DAYS; ++c) {
        for (int r = 0; r < GetNumberRows(); ++r) {
            const size_t i = (size_t)c * perDay + r;
            const wxString text = r < m && i < texts->GetCount() ? (*texts)[i] : wxString();
            full[(size_t)r * DAYS + c] = text;
            SetCellValue(r, c, cellShort(text));
        }
    }
}

wxString agdWoGrid::cellShort(const wxString& text)
{
    // A cell shows a few lines; its whole text is in its tooltip and, for the first
    // appointment, on "Termin". Wrapping a long text anew at every paint made the grid
    // unusable.
    if (text.length() <= LINE_CHARS && text.Find('\n') == wxNOT_FOUND)
        return text;
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    wxString out;
    // With more lines than CELL_ITEMS, CELL_ITEMS - 1 are shown and a line "+ k weitere" makes up
    // the last one.
    const size_t shown = lines.GetCount() > CELL_ITEMS ? CELL_ITEMS - 1 : lines.GetCount();
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0)
            out += '\n';
        // A long line is cut to LINE_CHARS - 1 characters plus the ellipsis, LINE_CHARS in all.
        out += lines[i].length() > LINE_CHARS ? lines[i].Left(LINE_CHARS - 1) + L"\u2026"
                                              : lines[i];
    }
    if (shown < lines.GetCount())
        out += wxString::Format(L"\n+ %u weitere", (unsigned)(lines.GetCount() - shown));
    return out;
}

wxString agdWoGrid::fullText(int row, int col) const
{
    const size_t i = (size_t)row * DAYS + col;
    return row >= 0 && col >= 0 && col < DAYS && i < full.size() ? full[i] : wxString();
}

void agdWoGrid::OnGridMotion(wxMouseEvent& event)
{
    event.Skip();
    const wxGridCellCoords at = XYToCell(CalcUnscrolledPosition(event.GetPosition()));
    // The tooltip is set again only when the pointer enters another cell.
    if (at == tipCell)
        return;
    tipCell = at;
    const wxString text = at.GetRow() >= 0 ? fullText(at.GetRow(), at.GetCol()) : wxString();
    if (text.empty())
        GetGridWindow()->UnsetToolTip();
    else
        GetGridWindow()->SetToolTip(text);
}

void agdWoGrid::fitRows()
{
    // Each visible row as high as its fullest cell, with the subjects wrapped at the
    // column's width; never lower than the grid's default, nor higher than a few lines.
    wxClientDC dc(GetGridWindow());
    const int most = GetDefaultRowSize() * MAX_ROW_LINES;
    // The slot rows plus "später", but never past the last row that exists.
    const int last = std::min(irmax + 1, GetNumberRows() - 1);
    for (int r = 0; r <= last; ++r) {
        int want = GetDefaultRowSize();
        for (int c = 0; c < DAYS; ++c) {
            if (GetCellValue(r, c).empty())
                continue;
            wxGridCellAttr* attr = GetOrCreateCellAttr(r, c);
            wxGridCellRenderer* renderer = attr->GetRenderer(this, r, c);
            // Four pixels are added as padding; the attribute and the renderer come with a
            // reference each, which DecRef gives back.
            want = std::max(want, renderer->GetBestHeight(*this, *attr, dc, r, c, GetColSize(c)) + 4);
            renderer->DecRef();
            attr->DecRef();
        }
        want = std::min(want, most);
        if (GetRowSize(r) != want)
            SetRowSize(r, want);
    }
}

bool agdWoGrid::getSelect(wxArrayString* out)
{
    if (!out)
        return false;
    out->Clear();
    // Refuses with an empty list on "früher", on "später" (irmax + 1), before any data or without
    // a week.
    if (remRow == 0 || remRow > irmax || !shown || !dtmo.IsValid())
        return false;
    wxDateTime day = dtmo;
    day.Add(wxDateSpan::Days(remCol));
    const int start = starts[remRow - 1];
    out->Add(startAt(day, start));
    out->Add(startAt(day, start + slot));
    // Example: 30-minute slots at 23:45 end at minute 1455, that is 00:15 the next day. The result
    // is true only for a free cell, but the start and end are filled either way.
    return GetCellValue(remRow, remCol).empty();
}

void agdWoGrid::OnSCell(wxGridEvent& event)
{
    // The previous cell gets its normal colour back before the new one is marked.
    SetCellBackgroundColour(remRow, remCol, agdWeekCellColour);
    RefreshBlock(remRow, remCol, remRow, remCol);
    remRow = event.GetRow();
    remCol = event.GetCol();
    SetCellBackgroundColour(remRow, remCol, agdWeekSelectedColour);
    RefreshBlock(remRow, remCol, remRow, remCol);
    // Skipped so that the grid still moves its cursor.
    event.Skip();
}
