#include "appointments/data/icalendar_fields.h"

#include "base/content_line.h"

#include <cstring>

namespace {

const char* const stXNames[agdICalFields::count] = {
    "X-ZEITKONTOR-VON",   "X-ZEITKONTOR-BIS", "X-ZEITKONTOR-TERMIN",  "X-ZEITKONTOR-BETRIFFT",
    "X-ZEITKONTOR-SY",    "X-ZEITKONTOR-WO",  "X-ZEITKONTOR-ORT",     "X-ZEITKONTOR-PLZ",
    "X-ZEITKONTOR-STRASSE", "X-ZEITKONTOR-LAND", "X-ZEITKONTOR-BEMERKUNG"};

} // namespace

const char agdICalFields::zone[] = "Europe/Berlin";

const char* agdICalFields::xName(int i)
{
    return i >= 0 && i < count ? stXNames[i] : "";
}

int agdICalFields::fieldOfX(const char* name)
{
    for (int i = 0; i < count; ++i)
        if (strcasecmp(name, stXNames[i]) == 0)
            return i;
    return -1;
}

char* agdICalFields::writeX(char* out, std::string_view text)
{
    // A property without a value is no property to most readers: an empty text is a
    // lone "%" (a "%" of the text itself is "%25").
    if (text.empty()) {
        *out++ = '%';
        return out;
    }
    static const char hex[] = "0123456789ABCDEF";
    const char* p = text.data();
    const size_t n = text.size();
    // Readers trim blanks at the ends of a value: those are written as "%20" too.
    size_t lead = 0, trail = n;
    while (lead < n && p[lead] == ' ')
        ++lead;
    while (trail > lead && p[trail - 1] == ' ')
        --trail;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)p[i];
        if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == ';' || c == ','
            || (c == ' ' && (i < lead || i >= trail))) {
            out[0] = '%';
            out[1] = hex[c >> 4];
            out[2] = hex[c & 15];
            out += 3;
        } else {
            *out++ = (char)c;
        }
    }
    return out;
}

std::string agdICalFields::decodeX(const std::string& value)
{
    if (value == "%")
        return std::string();
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        int h, l;
        if (value[i] == '%' && i + 2 < value.size() && (h = agdHexValue(value[i + 1])) >= 0
            && (l = agdHexValue(value[i + 2])) >= 0) {
            out += (char)(h * 16 + l);
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool agdICalFields::textCarries(std::string_view text)
{
    // Readers trim blanks at the ends of a value.
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' '
                          || text.back() == '\t'))
        return false;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    return true;
}

char* agdICalFields::writeText(char* out, std::string_view text)
{
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == ',' || c == '\n') {
            *out++ = '\\';
            *out++ = c == '\n' ? 'n' : c;
        } else {
            *out++ = c;
        }
    }
    return out;
}
