/*
 * Defines tF, which starts out null, and agdTFu, which creates an agdTFile for the given directory
 * and deletes it in its destructor.
 */
#include "appointments/data/appointment_context.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"

agdTFu* tF = nullptr;

agdTFu::agdTFu(const wxString& db)
    : columns(stTLiob)
    , file(new agdTFile(db))
{
}

agdTFu::~agdTFu()
{
    delete file;
}

unsigned agdTFu::sortNumber(const wxString& text) const
{
    return agdSortNumber(text);
}
