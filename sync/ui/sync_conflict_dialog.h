// agdSyncConflictDialog: the records changed here and on the server since the last sync,
// field by field where they differ, each with the server's and the local value to choose.
#ifndef ZK_SYNC_UI_SYNC_CONFLICT_DIALOG_H
#define ZK_SYNC_UI_SYNC_CONFLICT_DIALOG_H

#include "sync/data/sync_conflict.h"

#include <wx/dialog.h>

#include <vector>

class wxRadioButton;

class agdSyncConflictDialog : public wxDialog
{
public:
    agdSyncConflictDialog(wxWindow* parent, const std::vector<agdSyncConflict>& conflicts);

    // Per conflict, per field: whether the local value was chosen (the server's is preset).
    std::vector<std::vector<bool>> choices() const;
    // The buttons of field `field` of conflict `conflict` (null where the values agree).
    wxRadioButton* serverButton(size_t conflict, size_t field) const;
    wxRadioButton* localButton(size_t conflict, size_t field) const;

private:
    std::vector<agdSyncConflict> shown;
    std::vector<std::vector<wxRadioButton*>> server, local;
};

// Shows the conflicts and keeps what the user chose in `side`; with "Abbruch" both
// versions stay as they are. Returns how many records were settled.
int agdSettleConflicts(wxWindow* parent, agdSyncSide& side,
                       const std::vector<std::pair<std::string, std::string>>& pairs);

#endif
