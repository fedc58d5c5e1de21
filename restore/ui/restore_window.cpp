/*
 * Dialog for taking data back from a backup. It lists the archives of the backup directory, reads
 * the chosen one and compares its addresses and appointments with today's. Today's addresses come
 * from the address book in memory, and today's appointments from the appointment file on disk. The
 * differences appear in two grids with a tick column. Ticked rows are restored one by one, and
 * "Alles wiederherstellen" replaces both data files. Reading is done by choose, which reads an
 * archive and calls compare. compare builds the differences, and fillGrid filters them and records
 * in shownRows which difference each grid row shows. Every restore calls compare again, so the
 * grids, and with them all ticks, are rebuilt afterwards.
 */
#include "restore/ui/restore_window.h"

#include "restore/data/restore_writes.h"
#include "address/data/address_context.h"
#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/ui/address_windows.h"
#include "address/ui/list_panel.h"
#include "address/ui/overwrite_dialog.h"
#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "ui/fit.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(agdRestoreDia, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_RS_BACKUPS,      agdRestoreDia::OnBackup)
    EVT_BUTTON            (ID_RS_OTHER,        agdRestoreDia::OnOther)
    EVT_CHECKBOX          (ID_RS_UNCHANGED,    agdRestoreDia::OnShowChoice)
    EVT_BUTTON            (ID_RS_FIND,         agdRestoreDia::OnShowChoice)
    EVT_TEXT_ENTER        (ID_RS_FILTER,       agdRestoreDia::OnShowChoice)
    EVT_BUTTON            (ID_RS_RESTORE,      agdRestoreDia::OnRestore)
    EVT_BUTTON            (ID_RS_RESTORE_ALL,  agdRestoreDia::OnRestoreAll)
    EVT_GRID_CELL_LEFT_CLICK(                  agdRestoreDia::OnTick)
wxEND_EVENT_TABLE()

namespace {

// Backgrounds set by fillGrid: the first marks a field that differs from today's, the second greys
// the tick cell of a row that cannot be ticked.
const wxColour changedCell(255, 240, 130);   // a field that differs from today's
const wxColour noTick(235, 235, 235);        // a record that cannot be taken back

// Sizes below one MiB are shown in KB. For example, 1536 bytes shows as "1.5 KB", and 3145728
// bytes shows as "3.0 MB".
wxString sizeText(uint64_t bytes)
{
    if (bytes >= 1024 * 1024)
        return wxString::Format("%.1f MB", bytes / 1048576.0);
    return wxString::Format("%.1f KB", bytes / 1024.0);
}

// A negative count, which means the file is missing or the archive cannot be read, shows as an em
// dash instead of a number.
wxString countText(long n)
{
    return n < 0 ? wxString(L"\u2014") : wxString::Format("%ld", n);
}

// Picks the singular only for exactly one. For example, counted(1, ...) gives "1 Adresse", and
// counted(0, ...) gives "0 Adressen".
wxString counted(int n, const wchar_t* one, const wchar_t* many)
{
    return wxString::Format("%d ", n) + (n == 1 ? one : many);
}

// Only a record deleted or changed since the backup can be taken back. New and unchanged rows have
// nothing to restore.
bool restorable(const agdDifference& d)
{
    return d.kind == agdDifference::Deleted || d.kind == agdDifference::Changed;
}

// "Ref.Nr." and "M." come first because an address record's cells start with the reference number
// and the mark (cells 0 and 1, as restoreAddresses reads them). The labels of the fields follow.
std::vector<wxString> addressLabels()
{
    std::vector<wxString> l{"Ref.Nr.", "M."};
    for (int i = 0; i < agdFieldCount; ++i)
        l.push_back(stLiob[i].label);
    return l;
}

std::vector<wxString> appointmentLabels()
{
    std::vector<wxString> l;
    // stTLiob ends with an entry whose name is empty.
    for (const agdTLiob* c = stTLiob; !c->name.empty(); ++c)
        l.push_back(c->name);
    return l;
}

wxGrid* makeGrid(wxWindow* parent, int id, const std::vector<wxString>& labels)
{
    wxGrid* g = new wxGrid(parent, id);
    // Two columns come before the labels: column 0 holds the tick and column 1 the kind of
    // difference, so label i sits in column i + 2.
    g->CreateGrid(0, (int)labels.size() + 2);
    g->SetRowLabelSize(0);
    g->EnableEditing(false);
    g->SetColLabelValue(0, wxString());
    g->SetColLabelValue(1, "Stand");
    for (size_t i = 0; i < labels.size(); ++i)
        g->SetColLabelValue((int)i + 2, labels[i]);
    // Column 0 draws "1" as a ticked box. Editing is off, so a tick only changes through OnTick.
    wxGridCellAttr* tick = new wxGridCellAttr;
    tick->SetRenderer(new wxGridCellBoolRenderer);
    tick->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    g->SetColAttr(0, tick);
    g->SetColSize(0, 28);
    g->SetColSize(1, 100);
    // The window decides the grid's size and the grid scrolls: its best size would be
    // every column at its full width.
    g->SetMinSize(wxSize(500, 220));
    return g;
}

} // namespace

agdRestoreDia::agdRestoreDia(wxWindow* parent, const wxString& dir, std::function<void()> appointmentsChanged)
    : wxDialog(parent, wxID_ANY, L"Aus Sicherung wiederherstellen", wxDefaultPosition, wxSize(1000, 680),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "restore"),
      backupDir(dir),
      changed(std::move(appointmentsChanged))
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, L"Sicherungen:"), 0, wxLEFT | wxTOP, 8);
    backupList = new wxListView(this, ID_RS_BACKUPS, wxDefaultPosition, wxSize(-1, 150),
                                wxLC_REPORT | wxLC_SINGLE_SEL);
    backupList->SetMinSize(wxSize(500, 150));
    const wchar_t* heads[] = {L"Sicherung", L"Datum", L"Uhrzeit", L"Gr\u00f6\u00dfe", L"Adressen", L"Termine",
                              L"Zustand"};
    const int widths[] = {190, 90, 70, 80, 80, 80, 380};
    for (int i = 0; i < 7; ++i)
        backupList->AppendColumn(heads[i], i >= 3 && i <= 5 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, widths[i]);
    box->Add(backupList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    wxBoxSizer* other = new wxBoxSizer(wxHORIZONTAL);
    other->Add(new wxButton(this, ID_RS_OTHER, L"andere Datei..."), 0);
    box->Add(other, 0, wxLEFT | wxTOP, 8);

    state = new wxStaticText(this, wxID_ANY, wxString());
    box->Add(state, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    tabs = new wxNotebook(this, ID_RS_TABS);
    grids[0] = makeGrid(tabs, ID_RS_ADDRESSES, addressLabels());
    grids[1] = makeGrid(tabs, ID_RS_APPOINTMENTS, appointmentLabels());
    tabs->AddPage(grids[0], "Adressen", true);
    tabs->AddPage(grids[1], "Termine", false);
    // The book asks its pages for their full size, not for the least they take.
    tabs->SetMinSize(wxSize(600, 280));
    box->Add(tabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    wxBoxSizer* show = new wxBoxSizer(wxHORIZONTAL);
    unchanged = new wxCheckBox(this, ID_RS_UNCHANGED, L"unver\u00e4nderte zeigen");
    show->Add(unchanged, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    show->Add(new wxStaticText(this, wxID_ANY, "Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    filter = new wxTextCtrl(this, ID_RS_FILTER, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PROCESS_ENTER);
    show->Add(filter, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    show->Add(new wxButton(this, ID_RS_FIND, "finde"), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(show, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_RS_RESTORE, "Wiederherstellen"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, ID_RS_RESTORE_ALL, "Alles wiederherstellen"), 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Schlie\u00dfen"), 0);
    box->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(box);
    agdFitAtLeast(this, wxSize(1000, 680));
    SetEscapeId(wxID_CANCEL);

    fillBackups();
    // The first readable archive is chosen, and unreadable ones are skipped. When none is
    // readable, choose is never called and the label below explains why.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].fault.empty()) {
            choose((long)i);
            break;
        }
    if (chosen < 0)
        state->SetLabel(files.empty() ? L"Im Sicherungsverzeichnis ist keine Sicherung; eine andere Datei "
                                        L"l\u00e4sst sich mit \u201eandere Datei...\u201c w\u00e4hlen."
                                      : L"Keine der Sicherungen l\u00e4sst sich lesen.");
}

// Compares full paths, so an archive already in the list is only chosen again, never added twice.
// A new archive is described and put at the top. chosen is reset because every index shifts by
// one. fillBackups keeps the list it has, since files is not empty.
void agdRestoreDia::openArchive(const wxString& path)
{
    const wxString full = wxFileName(path).GetFullPath();
    for (size_t i = 0; i < files.size(); ++i)
        if (wxFileName(files[i].path).GetFullPath() == full) {
            choose((long)i);
            return;
        }
    files.insert(files.begin(), agdBackupReader::describe(full));
    chosen = -1;
    fillBackups();
    choose(0);
}

wxString agdRestoreDia::stateText() const
{
    return state->GetLabel();
}

void agdRestoreDia::OnBackup(wxListEvent& event)
{
    // choose sets chosen before it selects the row, so a selection event raised by that call
    // compares equal and does not read the archive a second time.
    if (event.GetIndex() != chosen)
        choose(event.GetIndex());
}

void agdRestoreDia::OnOther(wxCommandEvent&)
{
    wxFileDialog dlg(this, L"Sicherung \u00f6ffnen", backupDir, wxString(),
                     L"Zip-Archive (*.zip)|*.zip;*.ZIP|Alle Dateien (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty())
        return;
    openArchive(dlg.GetPath());
}

void agdRestoreDia::OnShowChoice(wxCommandEvent&)
{
    fillGrids();
}

void agdRestoreDia::OnTick(wxGridEvent& event)
{
    // Only column 0 of one of the two grids toggles a tick. The row maps through shownRows to its
    // difference, and a row that cannot be restored keeps its empty tick. Skip lets the grid
    // handle the click as usual.
    wxGrid* g = wxDynamicCast(event.GetEventObject(), wxGrid);
    const int which = g == grids[0] ? 0 : g == grids[1] ? 1 : -1;
    if (which < 0 || event.GetCol() != 0) {
        event.Skip();
        return;
    }
    const int row = event.GetRow();
    const std::vector<agdDifference>& diffs = which == 0 ? addressDiffs : appointmentDiffs;
    if (row >= 0 && row < (int)shownRows[which].size() && restorable(diffs[(size_t)shownRows[which][(size_t)row]]))
        g->SetCellValue(row, 0, g->GetCellValue(row, 0) == "1" ? wxString() : wxString("1"));
    event.Skip();
}

void agdRestoreDia::OnRestore(wxCommandEvent&)
{
    // Both lists are taken before anything is restored, since compare afterwards rebuilds the
    // grids and shownRows.
    const std::vector<long> adr = ticked(0), ter = ticked(1);
    if (adr.empty() && ter.empty()) {
        agdShowNotice(L"Es ist nichts angehakt: bitte die Adressen und Termine anhaken, die zur\u00fcckkommen sollen.",
                      L"Wiederherstellen");
        return;
    }
    const int addresses = restoreAddresses(adr);
    const int appointments = restoreAppointments(ter);
    compare();
    state->SetLabel(counted(addresses, L"Adresse", L"Adressen") + L" und " + counted(appointments, L"Termin", L"Termine")
                    + L" aus der Sicherung zur\u00fcckgeholt. "
                    + (addresses > 0 ? L"Die Adressen sind ge\u00e4ndert, aber erst mit \u201espeichern\u201c gespeichert."
                                     : L""));
}

void agdRestoreDia::OnRestoreAll(wxCommandEvent&)
{
    // Needs a readable chosen backup holding at least one data file. The data directory comes from
    // today's address file, and without one nothing happens.
    if (chosen < 0 || (!content.hasAddresses && !content.hasAppointments))
        return;
    const wxString dataDir = agdAD && agdAD->file ? agdAD->file->getDB() : wxString();
    if (dataDir.empty())
        return;
    const wxString name = wxFileName(files[(size_t)chosen].path).GetFullName();
    wxString what;
    if (content.hasAddresses)
        what += wxString::Format(L"\n\u2022 die %zu Adressen der Sicherung ersetzen die %zu von heute",
                                 backupAddresses.size(), currentAddresses.size());
    if (content.hasAppointments)
        what += wxString::Format(L"\n\u2022 die %zu Termine der Sicherung ersetzen die %zu von heute",
                                 backupAppointments.size(), currentAppointments.size());
    const wxString question = L"Alles aus \u201e" + name + L"\u201c wiederherstellen?" + what
                              + L"\n\nVorher wird das heutige Datenverzeichnis als neue Sicherung in \u201e"
                              + backupDir + L"\u201c abgelegt; mit ihr l\u00e4sst sich der Schritt zur\u00fccknehmen.";
    if (!agdAskYesNo(question, L"Alles wiederherstellen"))
        return;
    // Address changes not yet saved go into today's backup, not into nothing.
    agdLVLi* list = agdAW ? agdAW->listPanel : nullptr;
    if (list && !list->mayLeave(agdLVLi::LeaveDirectory))
        return;
    wxString made;
    const agdResult r = agdRestore::everything(content, dataDir, backupDir, &made);
    if (r.failed()) {
        agdShowFailure(r.reason());
        return;
    }
    // Reloads the address list from the replaced file and tells the appointment side through the
    // callback.
    if (list)
        list->Load();
    if (changed)
        changed();
    // The path is kept before the list is read anew, because the new archive of today shifts every
    // index. openArchive finds the backup again, or puts it back at the top when it lies outside
    // the backup directory.
    const wxString chosenPath = files[(size_t)chosen].path;
    files = agdBackupReader::list(backupDir);
    chosen = -1;
    fillBackups();
    openArchive(chosenPath);
    state->SetLabel(L"Alles aus \u201e" + name + L"\u201c wiederhergestellt; der vorige Stand ist in \u201e"
                    + wxFileName(made).GetFullName() + L"\u201c gesichert.");
}

void agdRestoreDia::fillBackups()
{
    // The directory is read only when the list is empty. Entries added by openArchive stay until
    // the list is replaced explicitly.
    if (files.empty() && !backupDir.empty())
        files = agdBackupReader::list(backupDir);
    backupList->DeleteAllItems();
    for (size_t i = 0; i < files.size(); ++i) {
        const agdBackupFile& f = files[i];
        // Each row is inserted at its index in files, so a list row and its file share one index.
        const long row = backupList->InsertItem((long)i, wxFileName(f.path).GetFullName());
        backupList->SetItem(row, 1, f.day.IsValid() ? f.day.Format("%d.%m.%Y") : wxString());
        backupList->SetItem(row, 2, f.made.IsValid() ? f.made.Format("%H:%M") : wxString());
        backupList->SetItem(row, 3, sizeText(f.size));
        backupList->SetItem(row, 4, countText(f.addresses));
        backupList->SetItem(row, 5, countText(f.appointments));
        backupList->SetItem(row, 6, f.fault.empty() ? wxString(L"lesbar") : f.fault);
        if (!f.fault.empty())
            backupList->SetItemTextColour(row, *wxRED);
    }
}

void agdRestoreDia::choose(long index)
{
    // An index out of range is ignored and leaves the current choice as it is.
    if (index < 0 || index >= (long)files.size())
        return;
    chosen = index;
    if (!backupList->IsSelected(index))
        backupList->Select(index);
    backupList->EnsureVisible(index);
    const agdResult r = agdBackupReader::read(files[(size_t)index].path, content);
    // A failed read clears every backup-side record and difference, so both grids empty and the
    // label shows the reason. chosen still names the failed entry, and compare is not called.
    if (r.failed()) {
        content = agdBackupContent();
        backupAddresses.clear();
        backupAppointments.clear();
        addressDiffs.clear();
        appointmentDiffs.clear();
        fillGrids();
        state->SetLabel(r.reason());
        return;
    }
    // The address reader needs today's address file for its separator and reference prefix, and
    // without it the backup shows no addresses.
    backupAddresses = content.hasAddresses && agdAD && agdAD->file
                          ? agdBackupRecords::addresses(content.addresses, *agdAD->file)
                          : std::vector<agdAddressRecord>();
    // Both the backup and today's appointment file are read with ';' as the separator.
    backupAppointments = content.hasAppointments ? agdBackupRecords::appointments(content.appointments, ';')
                                                 : std::vector<agdAppointmentRecord>();
    compare();
}

void agdRestoreDia::compare()
{
    // Today's side is read anew on every call: addresses from the book in memory, including
    // changes not yet saved, and appointments from the file on disk. A read failure is shown, and
    // the comparison goes on with no current appointments.
    currentAddresses.clear();
    if (agdAD && agdAD->book)
        currentAddresses = agdBackupRecords::addresses(*agdAD->book);
    currentAppointments.clear();
    wxString path;
    if (tF && tF->file && tF->file->strPfad(path)) {
        const agdResult r = agdBackupRecords::appointments(path, ';', currentAppointments);
        if (r.failed())
            agdShowFailure(r.reason());
    }
    addressDiffs = content.hasAddresses ? agdBackupComparison::addresses(backupAddresses, currentAddresses)
                                        : std::vector<agdDifference>();
    appointmentDiffs = content.hasAppointments
                           ? agdBackupComparison::appointments(backupAppointments, currentAppointments)
                           : std::vector<agdDifference>();
    // The counts are indexed by kind. The text reads slots 0, 1 and 2 as deleted, changed and new,
    // and the fourth slot is counted but not shown.
    int counts[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (const agdDifference& d : addressDiffs)
        ++counts[0][d.kind];
    for (const agdDifference& d : appointmentDiffs)
        ++counts[1][d.kind];
    const agdBackupFile& f = files[(size_t)chosen];
    wxString text = L"\u201e" + wxFileName(f.path).GetFullName() + L"\u201c verglichen mit heute \u2014 ";
    text += content.hasAddresses ? wxString::Format(L"Adressen: %d gel\u00f6scht, %d ge\u00e4ndert, %d neu seitdem",
                                                    counts[0][0], counts[0][1], counts[0][2])
                                 : wxString(L"keine Adressen in der Sicherung");
    text += "; ";
    text += content.hasAppointments ? wxString::Format(L"Termine: %d gel\u00f6scht, %d ge\u00e4ndert, %d neu seitdem",
                                                       counts[1][0], counts[1][1], counts[1][2])
                                    : wxString(L"keine Termine in der Sicherung");
    state->SetLabel(text);
    fillGrids();
}

void agdRestoreDia::fillGrids()
{
    fillGrid(0);
    fillGrid(1);
}

void agdRestoreDia::fillGrid(int which)
{
    // Two passes. The first picks the differences to show, using the checkbox for unchanged rows
    // and the filter applied to the texts of both sides. The second rebuilds the grid from
    // nothing, which also clears every tick.
    wxGrid* g = grids[which];
    const std::vector<agdDifference>& diffs = which == 0 ? addressDiffs : appointmentDiffs;
    const wxString pattern = filter->GetValue();
    const bool showSame = unchanged->GetValue();
    shownRows[which].clear();
    for (size_t i = 0; i < diffs.size(); ++i) {
        const agdDifference& d = diffs[i];
        if (d.kind == agdDifference::Same && !showSame)
            continue;
        std::vector<wxString> was, is;
        sides(which, d, was, is);
        was.insert(was.end(), is.begin(), is.end());
        if (!agdBackupComparison::shows(pattern, was))
            continue;
        shownRows[which].push_back((long)i);
    }
    g->BeginBatch();
    if (g->GetNumberRows() > 0)
        g->DeleteRows(0, g->GetNumberRows());
    g->AppendRows((int)shownRows[which].size());
    const int cols = g->GetNumberCols() - 2;
    for (size_t r = 0; r < shownRows[which].size(); ++r) {
        const agdDifference& d = diffs[(size_t)shownRows[which][r]];
        const int row = (int)r;
        g->SetCellValue(row, 1, agdBackupComparison::kindText(d.kind));
        if (!restorable(d))
            g->SetCellBackgroundColour(row, 0, noTick);
        const bool fromBackup = d.backup >= 0;
        std::vector<wxString> was, is;
        sides(which, d, was, is);
        // A row with a backup record (deleted, changed or the same) shows the backup's values. A
        // row with only today's record (new) shows today's.
        const std::vector<wxString>& shown = fromBackup ? was : is;
        for (int c = 0; c < cols && c < (int)shown.size(); ++c)
            g->SetCellValue(row, c + 2, shown[(size_t)c]);
        // A changed field shows what comes back and what it replaces.
        for (int c : d.changed) {
            if (c >= cols)
                continue;
            const wxString now = c < (int)is.size() ? is[(size_t)c] : wxString();
            g->SetCellValue(row, c + 2, (c < (int)was.size() ? was[(size_t)c] : wxString()) + L"  \u2192 heute: "
                                            + (now.empty() ? wxString(L"(leer)") : now));
            g->SetCellBackgroundColour(row, c + 2, changedCell);
        }
    }
    g->EndBatch();
    // Sizing to the texts measures every cell: with all of a large book shown, the
    // columns keep the widths they have.
    if (g->GetNumberRows() <= 2000) {
        g->AutoSizeColumns(false);
        // Sizing to the texts also widens the tick column, so it is set back to its fixed width.
        g->SetColSize(0, 28);
    }
    // The tab shows how many rows pass the current filter, not how many differences exist.
    tabs->SetPageText(which, wxString::Format("%s (%zu)", which == 0 ? "Adressen" : "Termine",
                                              shownRows[which].size()));
}

void agdRestoreDia::sides(int which, const agdDifference& d, std::vector<wxString>& was,
                          std::vector<wxString>& is) const
{
    was.clear();
    is.clear();
    // A side whose index is negative has no record and stays empty. Addresses give their cells,
    // and appointments their cut fields.
    if (which == 0) {
        if (d.backup >= 0)
            was.assign(backupAddresses[(size_t)d.backup].cells.begin(), backupAddresses[(size_t)d.backup].cells.end());
        if (d.current >= 0)
            is.assign(currentAddresses[(size_t)d.current].cells.begin(),
                      currentAddresses[(size_t)d.current].cells.end());
        return;
    }
    if (d.backup >= 0)
        was.assign(backupAppointments[(size_t)d.backup].fields().begin(), backupAppointments[(size_t)d.backup].fields().end());
    if (d.current >= 0)
        is.assign(currentAppointments[(size_t)d.current].fields().begin(),
                  currentAppointments[(size_t)d.current].fields().end());
}

// Maps each ticked grid row back to the index of its difference, through the rows that fillGrid
// last showed.
std::vector<long> agdRestoreDia::ticked(int which) const
{
    std::vector<long> out;
    for (int r = 0; r < grids[which]->GetNumberRows(); ++r)
        if (grids[which]->GetCellValue(r, 0) == "1")
            out.push_back(shownRows[which][(size_t)r]);
    return out;
}

int agdRestoreDia::restoreAddresses(const std::vector<long>& diffs)
{
    // Each address goes to the book as the entry form would hand it over: refusal check, question
    // about a number already taken, then store. A refused or failed record is shown and skipped,
    // and the others go on.
    agdAddressBook* book = agdAD ? agdAD->book : nullptr;
    if (diffs.empty() || !book)
        return 0;
    int done = 0;
    for (long i : diffs) {
        const agdDifference& d = addressDiffs[(size_t)i];
        if (!restorable(d))
            continue;
        const agdAddressRecord& back = backupAddresses[(size_t)d.backup];
        agdExData record;
        // Cells 0 and 1 are the reference number and the mark, in the order of the grid's first
        // two labels.
        record.refText = back.cells[0];
        record.refNr = checkRefNr(record.refText);
        record.markText = back.cells[1];
        // The line of every value, as the entry form hands an address to the book.
        for (const wxString& cell : back.cells)
            record.line << cell << '\t';
        const wxString refused = book->refTextRefusal(record);
        if (!refused.empty()) {
            agdShowFailure(refused);
            continue;
        }
        // A number taken today asks as storing from the form does: "überschreiben" or
        // "neu anlegen" (the default).
        agdStoreAs how = agdStoreAs::typed;
        const long taken = book->takenRow(record);
        if (taken >= 0) {
            // Cancelling skips only this address, and the rest are still restored.
            agdSCDia ask(this);
            if (ask.ShowModal() != wxID_OK)
                continue;
            how = ask.getOverWrite() ? agdStoreAs::overwrite : agdStoreAs::fresh;
        }
        const agdResult stored = book->store(record, how, taken);
        if (stored.failed()) {
            agdShowFailure(stored.reason());
            continue;
        }
        ++done;
    }
    // The list shows the rows and that they are not saved yet; "speichern" writes them.
    if (done > 0)
        book->markChanged();
    return done;
}

int agdRestoreDia::restoreAppointments(const std::vector<long>& diffs)
{
    if (diffs.empty() || !tF || !tF->file)
        return 0;
    // A changed appointment swaps today's record for the backup's. A deleted one goes back in, but
    // first asks when its minute holds other appointments today.
    std::vector<agdAppointmentRecord> put, gone;
    std::vector<std::string> clear;
    for (long i : diffs) {
        const agdDifference& d = appointmentDiffs[(size_t)i];
        if (!restorable(d))
            continue;
        const agdAppointmentRecord& back = backupAppointments[(size_t)d.backup];
        if (d.kind == agdDifference::Changed) {
            gone.push_back(currentAppointments[(size_t)d.current]);
            put.push_back(back);
            continue;
        }
        // A minute that holds another appointment today: asked first, as storing does.
        wxString others;
        for (const agdAppointmentRecord& c : currentAppointments)
            if (c.key == back.key)
                others << L"\n\u2022 " << c.fields()[0] << " - " << c.fields()[1] << "  " << c.fields()[2];
        // The question is not asked when the minute is already being cleared, because the earlier
        // answer covers it.
        if (!others.empty() && std::find(clear.begin(), clear.end(), back.key) == clear.end()) {
            wxMessageDialog ask(this,
                                L"Um " + back.fields()[0] + L" steht heute schon:" + others + L"\n\nDer Termin \u201e"
                                    + back.fields()[2] + L"\u201c der Sicherung soll diese ersetzen, neben ihnen "
                                    L"stehen oder ausgelassen werden?",
                                "Termin", wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
            // Yes means "Ersetzen" and clears the minute, No means "Beide behalten" and only adds,
            // Cancel means "Auslassen" and skips. Cancel is the default.
            ask.SetYesNoCancelLabels(L"Ersetzen", L"Beide behalten", L"Auslassen");
            const int answer = ask.ShowModal();
            if (answer == wxID_CANCEL)
                continue;
            if (answer == wxID_YES)
                clear.push_back(back.key);
        }
        put.push_back(back);
    }
    // When every appointment was skipped, the file is not rewritten at all.
    if (put.empty())
        return 0;
    // All chosen appointments go in through one rewrite. On failure none of them count, and the
    // callback is not called.
    const agdResult r = agdRestore::appointments(*tF->file, put, gone, clear, ';');
    if (r.failed()) {
        agdShowFailure(r.reason());
        return 0;
    }
    if (changed)
        changed();
    return r.count();
}
