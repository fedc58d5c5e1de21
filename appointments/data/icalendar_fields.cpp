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

std::string agdICalFields::encodeX(const std::string& text)
{
    // A property without a value is no property to most readers: an empty text is a
    // lone "%" (a "%" of the text itself is "%25").
    if (text.empty())
        return "%";
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Readers trim blanks at the ends of a value: those are written as "%20" too.
    size_t lead = 0, trail = text.size();
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    while (trail > lead && text[trail - 1] == ' ')
        --trail;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == ';' || c == ','
            || (c == ' ' && (i < lead || i >= trail))) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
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

bool agdICalFields::textCarries(const std::string& text)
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

void agdICalFields::appendText(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}
