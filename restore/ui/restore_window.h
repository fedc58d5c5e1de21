// agdRestoreDia: "Aus Sicherung wiederherstellen": the backups, what differs from today in
// two tabs, and the restore of the ticked records or of everything.
#ifndef ZK_RESTORE_UI_RESTORE_WINDOW_H
#define ZK_RESTORE_UI_RESTORE_WINDOW_H

#include "restore/data/backup_comparison.h"
#include "restore/data/backup_reader.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxCheckBox;
class wxGrid;
class wxGridEvent;
class wxListEvent;
class wxListView;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;

enum agdRestoreId
{
    ID_RS_BACKUPS = 1300,       // the list of backups
    ID_RS_OTHER = 1301,         // "andere Datei..."
    ID_RS_TABS = 1302,
    ID_RS_ADDRESSES = 1303,     // tab "Adressen"
    ID_RS_APPOINTMENTS = 1304,  // tab "Termine"
    ID_RS_UNCHANGED = 1305,     // "unveränderte zeigen"
    ID_RS_FILTER = 1306,
    ID_RS_FIND = 1307,          // "finde"
    ID_RS_RESTORE = 1308,       // "Wiederherstellen"
    ID_RS_RESTORE_ALL = 1309,   // "Alles wiederherstellen"
};

// The window reads archives only; what it writes goes through the address list (addresses,
// marked changed until "speichern") and the restore writes (appointments, everything).
class agdRestoreDia : public wxDialog
{
public:
    // `backupDir`: where the backups are (may be empty); `appointmentsChanged`: called after
    // the appointment file was rewritten, so that the "Termine" page shows it.
    agdRestoreDia(wxWindow* parent, const wxString& backupDir, std::function<void()> appointmentsChanged);

    // Opens the archive at `path` for the comparison, adding it to the list when it is not
    // there (what "andere Datei..." does once a file is chosen).
    void openArchive(const wxString& path);

    wxListView* backups() const { return backupList; }
    wxGrid* addressGrid() const { return grids[0]; }
    wxGrid* appointmentGrid() const { return grids[1]; }
    // The text above the tabs: which backup is compared, or why it cannot be.
    wxString stateText() const;
    // The difference a grid row shows.
    const agdDifference& addressRow(int row) const { return addressDiffs[(size_t)shownRows[0][(size_t)row]]; }
    const agdDifference& appointmentRow(int row) const { return appointmentDiffs[(size_t)shownRows[1][(size_t)row]]; }

    void OnBackup(wxListEvent& event);
    void OnOther(wxCommandEvent& event);
    void OnShowChoice(wxCommandEvent& event);
    void OnRestore(wxCommandEvent& event);
    void OnRestoreAll(wxCommandEvent& event);
    void OnTick(wxGridEvent& event);

private:
    void fillBackups();
    void choose(long index);
    void compare();
    void fillGrids();
    void fillGrid(int which);
    // The two sides of a difference: the backup's cells or fields, and today's.
    void sides(int which, const agdDifference& d, std::vector<wxString>& was, std::vector<wxString>& is) const;
    // The ticked differences of one grid.
    std::vector<long> ticked(int which) const;
    int restoreAddresses(const std::vector<long>& diffs);
    int restoreAppointments(const std::vector<long>& diffs);

    wxString backupDir;
    std::function<void()> changed;
    std::vector<agdBackupFile> files;
    long chosen = -1;
    agdBackupContent content;
    std::vector<agdAddressRecord> backupAddresses, currentAddresses;
    std::vector<agdAppointmentRecord> backupAppointments, currentAppointments;
    std::vector<agdDifference> addressDiffs, appointmentDiffs;
    std::vector<long> shownRows[2];

    wxListView* backupList;
    wxStaticText* state;
    wxNotebook* tabs;
    wxGrid* grids[2];
    wxCheckBox* unchanged;
    wxTextCtrl* filter;

    wxDECLARE_EVENT_TABLE();
};

#endif
