/*
 * Holds the table of address fields and the rules that turn a reference number into its
 * 13-character text and back. agdRefText pads the number after the prefix. agdRefNumber reads a
 * text back by skipping the prefix's characters and converting the ASCII digits after them.
 * agdRefNumberWith tries the prefix in use first and otherwise falls back to the digit run at the
 * text's end. agdRefPrefixRoom and agdRefFits decide whether a number may be handed out, and the
 * two refusal functions word a failed check.
 */
#include "address/data/address_fields.h"

#include "base/app_context.h"
#include "base/utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// The empty label must stay last: loops over the table, such as the header writer in
// address_file.cpp, stop on it.
const agdLiob stLiob[] = {
    {L"Typ", 2, 90},
    {L"Firma", 0, 300},
    {L"Abteilung", 0, 300},
    {L"Anrede", 0, 80},
    {L"Vorname", 0, 300},
    {L"Name", 0, 300},
    {L"Stra\u00dfe", 0, 350},
    {L"Nr.", 0, 80},
    {L"PLZ", 0, 60},
    {L"Ort", 0, 250},
    {L"Land", 0, 150},
    {L"E-Mail", 8, 390},
    {L"Telefon", 0, 120},
    {L"Fax", 0, 120},
    {L"Mobil", 0, 120},
    {L"Steuer-Id.", 0, 140},
    {L"Umsatzst.-Id.", 0, 140},
    {L"sonst", 80, 300},
    {L"", 0, 0},
};

agdAdr::agdAdr()
{
    agdAD->fieldTable = stLiob;
}

wxString agdRefText(long number, const wxString& prefix)
{
    // Example: prefix "ARN" leaves 10 digits, so 1 becomes "ARN0000000001". A prefix of 13 or more
    // characters still gets one digit, giving a text longer than 13.
    int digits = agdRefLen - (int)prefix.length();
    if (digits < 1)
        digits = 1;
    return prefix + wxString::Format("%0*ld", digits, number);
}

long agdRefNumber(const wxString& text, int prefixLen)
{
    const std::string utf8 = agdUtf8::kept(text);
    return agdRefNumber(utf8.data(), utf8.size(), prefixLen);
}

long agdRefNumber(const char* s, size_t n, int prefixLen)
{
    // A prefix of 13 characters or more leaves no digits to read.
    if (prefixLen < 0 || prefixLen >= agdRefLen)
        return 0;
    // Characters, not bytes: every byte that does not continue a character starts one.
    const auto continues = [](char b) { return ((unsigned char)b & 0xC0) == 0x80; };
    size_t at = 0;
    // Each pass steps over one lead byte and its continuation bytes. A text shorter than the
    // prefix returns 0 below.
    for (int skipped = 0; skipped < prefixLen && at < n; ++skipped)
        for (++at; at < n && continues(s[at]);)
            ++at;
    if (at >= n)
        return 0;
    // Only ASCII can form a number; anything else ends the conversion, as strtol does.
    char buf[agdRefLen + 1];
    size_t len = 0;
    // At most 13 minus prefixLen bytes are copied, so buf always has room for its terminator.
    for (int taken = prefixLen; taken < agdRefLen && at < n; ++taken, ++at) {
        const unsigned char c = (unsigned char)s[at];
        if (c >= 0x80 || c == 0)
            break;
        buf[len++] = (char)c;
    }
    buf[len] = 0;
    errno = 0;
    long v = std::strtol(buf, nullptr, 10);
    if (errno == ERANGE)
        return 0;
    return v;
}

long agdRefNumberWith(const wxString& text, const wxString& prefix, long next)
{
    const std::string t = agdUtf8::kept(text);
    const std::string p = agdUtf8::kept(prefix);
    return agdRefNumberWith(t.data(), t.size(), p.data(), p.size(), next);
}

namespace {

// Digits s[from] .. s[n - 1] as a number, 0 when there are none or too many.
long digitsAt(const char* s, size_t from, size_t n)
{
    // A run longer than 13 bytes would overrun buf, so it reads as 0.
    if (from >= n || n - from > agdRefLen)
        return 0;
    char buf[agdRefLen + 1];
    std::memcpy(buf, s + from, n - from);
    buf[n - from] = 0;
    errno = 0;
    const long v = std::strtol(buf, nullptr, 10);
    return errno == ERANGE ? 0 : v;
}

} // namespace

long agdRefNumberWith(const char* s, size_t n, const char* prefix, size_t prefixBytes, long next)
{
    size_t prefixLen = 0;
    for (size_t i = 0; i < prefixBytes; ++i)
        prefixLen += ((unsigned char)prefix[i] & 0xC0) != 0x80;
    // Example: prefix "K27" with "K270000000042" gives 42 here. A result of 0, from all-zero
    // digits or none, falls through to the checks below.
    if (prefixLen < agdRefLen && prefixBytes <= n && std::memcmp(s, prefix, prefixBytes) == 0) {
        const long v = agdRefNumber(s, n, (int)prefixLen);
        if (v != 0)
            return v;
    }
    size_t first = n;
    while (first > 0 && s[first - 1] >= '0' && s[first - 1] <= '9')
        --first;
    // The run of digits reaches back over the prefix's length: an earlier prefix of the
    // same length that ended in digits, when the prefix in use is a sane one.
    size_t firstChar = 0;
    for (size_t i = 0; i < first; ++i)
        firstChar += ((unsigned char)s[i] & 0xC0) != 0x80;
    // Example with prefix "K27": in "K260000000042" the digit run starts at character 1, within
    // the prefix length, so the 10 characters after three are read, giving 42. If the run starts
    // later, or next does not fit the prefix, only the run itself is read.
    if (agdRefFits(next > 0 ? next : 1, (int)prefixLen) && firstChar <= prefixLen && first < n)
        return agdRefNumber(s, n, (int)prefixLen);
    return digitsAt(s, first, n);
}

int agdRefPrefixRoom(long number)
{
    int digits = 1;
    // Example: 12345 has five digits, leaving room 8. Zero and negative numbers count as one
    // digit; agdRefFits rejects them separately.
    for (long n = number; n >= 10; n /= 10)
        ++digits;
    return agdRefLen - digits;
}

bool agdRefFits(long number, int prefixLen)
{
    return number > 0 && prefixLen >= 0 && prefixLen <= agdRefPrefixRoom(number);
}

wxString agdRefRefusal(long number, const wxString& prefix)
{
    if (agdRefFits(number, (int)prefix.length()))
        return wxString();
    const int room = agdRefPrefixRoom(number);
    // A room below 1 means the number alone has 13 or more digits, so no prefix length helps.
    if (number <= 0 || room < 1)
        return wxString::Format(L"Die Referenznummer %ld kann nicht vergeben werden.", number);
    return wxString::Format(L"Die Referenznummer %ld passt mit der Vorsilbe \"%s\" nicht in "
                            L"13 Zeichen und wird nicht vergeben.\n"
                            L"Bitte eine Vorsilbe von h\u00f6chstens %d Zeichen eingeben.",
                            number, prefix, room);
}

wxString agdRefTextRefusal(const wxString& text, long next, const wxString& prefix)
{
    // Any text of 13 characters or fewer gets an empty answer, whatever number it reads as.
    if (text.length() <= (size_t)agdRefLen)
        return wxString();
    // A text that equals what next and prefix produce is refused for the prefix's length instead.
    if (text == agdRefText(next, prefix))
        return agdRefRefusal(next, prefix);
    return wxString::Format(L"Die Referenznummer \"%s\" hat mehr als 13 Zeichen und "
                            L"w\u00fcrde als eine andere Nummer gelesen.\n"
                            L"Bitte die Referenznummer berichtigen.",
                            text);
}
