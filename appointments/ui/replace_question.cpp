/*
 * Lets the user confirm before a new start takes a minute that agdTakenBy finds held by others,
 * and returns at once when it finds none.
 */
#include "appointments/ui/replace_question.h"

#include "appointments/data/store_conflicts.h"
#include "ui/messages.h"

bool agdMayTakeMinute(const wxString& key, const wxString& oldKey, const wxArrayString& old,
                      wxArrayString* lostOut)
{
    const wxArrayString lost = agdTakenBy(key, oldKey, old);
    if (lostOut)
        *lostOut = lost;
    if (lost.IsEmpty())
        return true;
    // Singular or plural wording.
    wxString text = lost.GetCount() == 1
        ? wxString(L"Dieser Termin wird dabei ersetzt:\n")
        : wxString(L"Diese Termine werden dabei ersetzt:\n");
    for (const wxString& one : lost)
        text += "\n" + one;
    text += L"\n\nTrotzdem speichern?";
    return agdAskYesNo(text, "Termin");
}
