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

std::string agdICalFields::encodeX(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendX(out, text);
    return out;
}

void agdICalFields::appendX(std::string& out, std::string_view text)
{
    // A property without a value is no property to most readers: an empty text is a
    // lone "%" (a "%" of the text itself is "%25").
    if (text.empty()) {
        out += '%';
        return;
    }
    static const char hex[] = "0123456789ABCDEF";
    // Readers trim blanks at the ends of a value: those are written as "%20" too.
    size_t lead = 0, trail = text.size();
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    while (trail > lead && text[trail - 1] == ' ')
        --trail;
    size_t plain = 0;   // start of the run of bytes that go as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == ';' || c == ','
            || (c == ' ' && (i < lead || i >= trail))) {
            out.append(text.data() + plain, i - plain);
            const char esc[3] = {'%', hex[c >> 4], hex[c & 15]};
            out.append(esc, 3);
            plain = i + 1;
        }
    }
    out.append(text.data() + plain, text.size() - plain);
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

void agdICalFields::appendText(std::string& out, std::string_view text)
{
    size_t plain = 0;   // start of the run of bytes that go as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' && c != ';' && c != ',' && c != '\n')
            continue;
        out.append(text.data() + plain, i - plain);
        out += '\\';
        out += c == '\n' ? 'n' : c;
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}
