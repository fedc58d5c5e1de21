#include "appointments/ui/store_typed.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_uids.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/replace_question.h"
#include "base/result.h"
#include "ui/messages.h"

void agdShowWriteFailed(const wxString& what, const agdResult& result)
{
    const wxString reason = result.failed()
                                ? result.reason()
                                : wxString(L"Es ist kein Datenverzeichnis gew\u00e4hlt.");
    agdShowFailure(what + "\n" + reason);
}

bool agdCanStoreAppointments(agdTFile* file)
{
    if (file && !file->getDB().empty())
        return true;
    agdShowWriteFailed(L"Der Termin kann nicht gespeichert werden.", agdResult::refusedQuietly());
    return false;
}

bool agdMayStore(agdTFile* file, agdStoreRequest& request)
{
    request.lost.Clear();
    if (!file || request.record.GetCount() < 2)
        return true;   // nothing will be written; agdStoreAppointment says so
    const agdResult start = file->checkStart(request.record[0]);
    if (start.failed()) {
        agdShowWriteFailed(L"Der Termin wurde nicht gespeichert.", start);
        return false;
    }
    const wxString key = getSorStr(request.record[0]);
    return agdMayTakeMinute(key, request.change ? request.oldKey : wxString(), request.old,
                            &request.lost);
}

agdStored agdStoreAppointment(agdTFile* file, const agdStoreRequest& request)
{
    if (!file || request.record.GetCount() < 2) {
        agdShowWriteFailed(L"Der Termin wurde nicht gespeichert.", agdResult::refusedQuietly());
        return agdStored::no;
    }
    const wxString key = getSorStr(request.record[0]);
    // The user agreed to give up the other appointments of this minute: they go in the
    // same rewrite that stores the changed one, so a failure keeps them all.
    const bool wholeMinute = request.change && key == request.oldKey && !request.lost.IsEmpty();
    const agdResult stored = wholeMinute ? file->replaceMinute(key, &request.record, ';')
                                         : file->saveTeLi(key, &request.record, true, ';');
    if (!stored.done()) {
        agdShowWriteFailed(L"Der Termin wurde nicht gespeichert.", stored);
        return agdStored::no;
    }
    // A new appointment in place of others of its minute is not theirs: their UID goes.
    if (!request.change && !request.lost.IsEmpty())
        (void)agdTUids::deleted(file, key, false);
    if (request.change && key != request.oldKey) {
        const agdResult deleted = file->delTeM(request.oldKey, false, ';');
        if (deleted.failed()) {
            agdShowWriteFailed(L"Der Termin ist unter der neuen Zeit gespeichert, "
                               L"unter der alten aber nicht gel\u00f6scht worden.",
                               deleted);
            return agdStored::oldKept;
        }
        // The appointment keeps its UID under its new time: another program that holds it
        // sees it moved, not a new one beside the old.
        (void)agdTUids::moved(file, request.oldKey, key);
    }
    return agdStored::yes;
}
