/*
 * Installs the first German locale the system offers, trying Germany, then Austria, then
 * Switzerland, and keeps it in a static for the program's life.
 */
#include "app/german_locale.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <clocale>

bool agdUseGermanLocale()
{
    static wxLocale* locale = nullptr;
    if (locale)
        return true;
    // Silences the log messages of a failed Init.
    wxLogNull quiet;
    const wxLanguage candidates[] = {wxLANGUAGE_GERMAN, wxLANGUAGE_GERMAN_AUSTRIAN,
                                     wxLANGUAGE_GERMAN_SWISS};
    for (wxLanguage lang : candidates) {
        if (!wxLocale::IsAvailable(lang))
            continue;
        locale = new wxLocale;
        if (locale->Init(lang)) {
            // Numbers in files and settings are written with a decimal point.
            std::setlocale(LC_NUMERIC, "C");
            return true;
        }
        delete locale;
        locale = nullptr;
    }
    return false;
}
