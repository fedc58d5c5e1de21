// agdTSyncSide: the appointment file as the sync sees it: every appointment a calendar entry
// of its own under its lasting UID (the UID file beside "Termine.csv").
#ifndef ZK_SYNC_DATA_APPOINTMENT_SYNC_SIDE_H
#define ZK_SYNC_DATA_APPOINTMENT_SYNC_SIDE_H

#include "appointments/data/icalendar_import.h"
#include "sync/data/sync_side.h"

#include <memory>
#include <unordered_map>

class agdICalWriter;
class agdTFile;

// The texts are those of the iCalendar export, one VCALENDAR per appointment; what the server
// sends is read as the iCalendar import reads it. A series (an event that stands for several
// appointments) is not taken: it is reported.
class agdTSyncSide : public agdSyncSide
{
public:
    explicit agdTSyncSide(agdTFile* file);
    ~agdTSyncSide() override;

    bool calendar() const override { return true; }
    agdResult records(std::map<std::string, std::string>& out) override;
    std::string stored(const std::string& serverText, wxString& why) override;
    agdResult apply(const std::map<std::string, std::string>& put,
                    const std::vector<std::string>& drop) override;
    std::vector<std::pair<wxString, wxString>> fields(const std::string& text) override;
    std::string withFields(const std::string& text, const std::vector<wxString>& values) override;
    // The appointment file and its UID file as they lie on disk.
    std::string version() override;

private:
    // The one appointment `text` stands for, read once and kept here by UID: stored() reads
    // what apply() then takes, and reading an event is the costly part of taking 100,000 of
    // them. Null, with why, when the text stands for none or several.
    agdICalImport::Item* appointmentOf(const std::string& uid, const std::string& text, wxString& why);

    agdTFile* file;
    std::map<std::string, std::string> held;   // the texts of the last records(), by UID
    struct Read
    {
        size_t hash = 0;   // of the text read
        bool read = false;
        agdICalImport::Item record;
    };
    std::unordered_map<std::string, Read> read;   // by UID
    // stored() writes each event through one writer: the calendar's head is made once.
    std::unique_ptr<agdICalWriter> writer;
    std::string head;
};

#endif
