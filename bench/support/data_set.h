// zkWriteDataSet: a whole data directory of an office that has used the program for
// years: "Adressen/Adressen.csv" and "Termine/Meine/Termine.csv" with German texts, 35
// appointments per working day. The sizes of the benchmarks: 10,000 appointments with
// 1,000 addresses, 200,000 with 100,000, 1,000,000 with 300,000.
#ifndef ZK_BENCH_SUPPORT_DATA_SET_H
#define ZK_BENCH_SUPPORT_DATA_SET_H

#include "address/data/address_fields.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zkdata {

struct Rng
{
    unsigned long long s;
    unsigned next() { s = s * 6364136223846793005ull + 1442695040888963407ull; return (unsigned)(s >> 33); }
    unsigned below(unsigned n) { return next() % n; }
    template <size_t N> const char* pick(const char* const (&a)[N]) { return a[below((unsigned)N)]; }
};

const char* const firstNames[] = {
    "Anna", "Bernd", "Claudia", "Dieter", "Elke", "Frank", "Gabriele", "Hans", "Ingrid", "J\xc3\xbcrgen",
    "Karin", "Lutz", "Monika", "Norbert", "Petra", "R\xc3\xbc" "diger", "Sabine", "Thomas", "Ursula", "Werner"};
const char* const lastNames[] = {
    "M\xc3\xbcller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
    "Hoffmann", "Sch\xc3\xa4" "fer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schr\xc3\xb6" "der",
    "Neumann", "Schwarz", "Zimmermann", "Braun", "Kr\xc3\xbcger", "Hofmann", "Hartmann", "Lange"};
const char* const streets[] = {
    "Hauptstra\xc3\x9f" "e", "Bahnhofstra\xc3\x9f" "e", "Gartenweg", "Schulstra\xc3\x9f" "e", "Kirchplatz",
    "Am M\xc3\xbchlbach", "Lindenallee", "Goethestra\xc3\x9f" "e", "Friedhofsweg", "Rosenstra\xc3\x9f" "e"};
const char* const towns[] = {
    "Berlin", "K\xc3\xb6ln", "M\xc3\xbcnchen", "Hamburg", "Leipzig", "N\xc3\xbcrnberg", "D\xc3\xbcsseldorf",
    "Freiburg im Breisgau", "Osnabr\xc3\xbc" "ck", "G\xc3\xb6ttingen", "Frankfurt am Main", "W\xc3\xbcrzburg"};
const char* const firms[] = {
    "Autohaus", "B\xc3\xa4" "ckerei", "Steuerberatung", "Elektro", "Sanit\xc3\xa4r", "Druckerei",
    "Immobilien", "Praxis Dr.", "Malerbetrieb", "Versicherungsb\xc3\xbcro"};
const char* const departments[] = {"Einkauf", "Verkauf", "Buchhaltung", "Gesch\xc3\xa4" "ftsleitung",
                                   "Personal", "Lager", ""};
const char* const subjects[] = {
    "Besprechung", "Kundentermin", "R\xc3\xbc" "ckruf", "Angebot \xc3\xbc" "berarbeiten",
    "Zahnarzt", "Steuererkl\xc3\xa4rung", "Werkstatt", "Lieferung pr\xc3\xbc" "fen", "Team; Planung",
    "Jahresgespr\xc3\xa4" "ch", "Bank", "Schulung", "Mittagessen", "Inventur", "Telefonkonferenz"};
const char* const rooms[] = {"B\xc3\xbcro", "Besprechungsraum 2", "beim Kunden", "Filiale", "online",
                             "Kantine"};
const char* const notes[] = {"", "", "Unterlagen mitbringen", "bitte best\xc3\xa4tigen",
                             "Parkplatz hinter dem Haus", "Rechnung \"2024/17\" kl\xc3\xa4ren",
                             "Ansprechpartner: Frau Gro\xc3\x9f"};

// A field as the program writes it: quoted where it holds the separator.
inline std::string field(const std::string& s)
{
    return s.find(';') != std::string::npos ? "\"" + s + "\"" : s;
}

inline bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && whole;
}

// Working days (Monday to Friday) of 2010 to 2099 as {y, m, d}.
inline std::vector<std::array<int, 3>> workingDays()
{
    std::vector<std::array<int, 3>> out;
    int wd = 4; // 1 January 2010 was a Friday (0 = Monday)
    for (int y = 2010; y <= 2099; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= agdDaysInMonth(m, y); ++d, wd = (wd + 1) % 7)
                if (wd < 5)
                    out.push_back({y, m, d});
    return out;
}

} // namespace zkdata

// The appointment file text: 35 appointments a working day between 07:00 and 20:00,
// on the working days that end with 2027 (a year ahead of the office's today) and go
// back as far as the number asks, at most to 2010; beyond that the days after 2027 fill
// up, and when every working day up to 2099 has 35, the days take more. Sorted by key,
// as the program keeps the file.
inline std::string zkAppointmentText(long n, unsigned long long seed = 1)
{
    using namespace zkdata;
    const auto all = workingDays();
    size_t last = 0; // one past 31 December 2027
    while (last < all.size() && all[last][0] <= 2027)
        ++last;
    const long perDay = 35;
    long days = (n + perDay - 1) / perDay;
    if (days > (long)all.size())
        days = (long)all.size();
    size_t first = last >= (size_t)days ? last - (size_t)days : 0;
    const size_t end = first + (size_t)days;
    Rng rng{seed * 7919u + (unsigned long long)n};
    std::string out;
    out.reserve((size_t)n * 150 + 200);
    agdTFile::writeHd(&out, ';');
    std::vector<int> starts;
    char buf[768];
    long made = 0;
    for (size_t i = first; i < end; ++i) {
        const auto& d = all[i];
        const long left = n - made, daysLeft = (long)(end - i);
        const long today = (left + daysLeft - 1) / daysLeft;
        starts.clear();
        for (long k = 0; k < today; ++k)
            starts.push_back(7 * 60 + (int)rng.below(52) * 15);
        std::sort(starts.begin(), starts.end());
        for (int start : starts) {
            const int endMin = std::min(start + 15 + (int)rng.below(8) * 15, 20 * 60);
            const std::string who = std::string(rng.pick(firstNames)) + " " + rng.pick(lastNames);
            std::snprintf(buf, sizeof buf, "%u;%s;%s;%s;%s;%c;%s;%s;%05u;%s %u;Deutschland;%s;\r\n",
                          agdKeyOf(d[0], d[1], d[2], start / 60, start % 60),
                          agdStartText(d[0], d[1], d[2], start / 60, start % 60).c_str(),
                          agdStartText(d[0], d[1], d[2], endMin / 60, endMin % 60).c_str(),
                          field(rng.pick(subjects)).c_str(), who.c_str(), (char)('A' + rng.below(26)),
                          rng.pick(rooms), rng.pick(towns), 1000 + rng.below(98000), rng.pick(streets),
                          1 + rng.below(120), field(rng.pick(notes)).c_str());
            out += buf;
        }
        made += today;
    }
    return out;
}

// The address file text: `n` addresses with reference numbers ARN0000000001 ... in the
// order they were entered, every third one marked "M".
inline std::string zkAddressText(long n, unsigned long long seed = 1)
{
    using namespace zkdata;
    Rng rng{seed * 104729u + (unsigned long long)n};
    std::string out = "Ref.Nr.;M.;";
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        out += std::string(wxString(stLiob[i].label).utf8_str()) + ";";
    out += "\r\n";
    out.reserve((size_t)n * 200 + out.size());
    static const char* const kinds[] = {"Kunde", "Lieferant", "privat", "Beh\xc3\xb6rde"};
    char buf[1024];
    for (long i = 1; i <= n; ++i) {
        const char* first = rng.pick(firstNames);
        const char* last = rng.pick(lastNames);
        const bool female = (first[std::strlen(first) - 1] == 'a' || first[std::strlen(first) - 1] == 'e');
        std::snprintf(buf, sizeof buf,
                      "ARN%010ld;%s;%s;%s %s;%s;%s;%s;%s;%s;%u;%05u;%s;Deutschland;"
                      "%c.%s%ld@example.de;0%u %u;;01%u %u;%s;;%s;\r\n",
                      i, i % 3 == 0 ? "M" : "", rng.pick(kinds), rng.pick(firms), last,
                      rng.pick(departments), female ? "Frau" : "Herr", first, last, rng.pick(streets),
                      1 + rng.below(150), 1000 + rng.below(98000), rng.pick(towns), first[0], last, i,
                      30 + rng.below(9000), 100000 + rng.below(900000), 50 + rng.below(130),
                      1000000 + rng.below(9000000),
                      rng.below(4) == 0 ? ("DE" + std::to_string(100000000 + rng.below(899999999))).c_str() : "",
                      rng.below(5) == 0 ? "Weihnachtskarte; Katalog" : "");
        // A note with the separator is written quoted, as the program does.
        std::string line = buf;
        const size_t at = line.find("Weihnachtskarte; Katalog");
        if (at != std::string::npos)
            line.replace(at, 24, "\"Weihnachtskarte; Katalog\"");
        out += line;
    }
    return out;
}

// Writes both files below `dir` (creating the folders); returns false when a file
// could not be written.
inline bool zkWriteDataSet(const std::string& dir, long appointments, long addresses)
{
    wxFileName::Mkdir(wxString::FromUTF8(dir), 0777, wxPATH_MKDIR_FULL);
    for (const char* sub : {"/Adressen", "/Termine/Meine"})
        wxFileName::Mkdir(wxString::FromUTF8(dir + sub), 0777, wxPATH_MKDIR_FULL);
    bool ok = true;
    if (addresses > 0)
        ok = zkdata::writeFile(dir + "/Adressen/Adressen.csv", zkAddressText(addresses)) && ok;
    if (appointments > 0)
        ok = zkdata::writeFile(dir + "/Termine/Meine/Termine.csv", zkAppointmentText(appointments)) && ok;
    return ok;
}

#endif
