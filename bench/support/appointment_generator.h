// zkGenerateAppointments: the one generator of appointment files for the benchmarks.
#ifndef ZK_BENCH_SUPPORT_APPOINTMENT_GENERATOR_H
#define ZK_BENCH_SUPPORT_APPOINTMENT_GENERATOR_H

#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct ZkRng
{
    unsigned long long s;
    unsigned next() { s = s * 6364136223846793005ull + 1442695040888963407ull; return (unsigned)(s >> 33); }
    unsigned below(unsigned n) { return next() % n; }
};

// Working days (Monday to Friday) from 2010 to 2030 as {y, m, d}.
inline std::vector<std::array<int, 3>> zkWorkingDays()
{
    std::vector<std::array<int, 3>> out;
    int wd = 4; // 1 January 2010 was a Friday (0 = Monday)
    for (int y = 2010; y <= 2030; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= agdDaysInMonth(m, y); ++d, wd = (wd + 1) % 7)
                if (wd < 5)
                    out.push_back({y, m, d});
    return out;
}

// A file of n appointments, several per working day, sorted by key, in the program's
// format (some fields quoted, some umlauts).
inline void zkGenerateAppointments(int n, const std::string& path)
{
    static const char* words[] = {"Besprechung", "Zahnarzt", "Kunde M\xc3\xbcller", "Steuer",
                                  "Werkstatt", "Team; Planung", "Schule", "Bank", "Lieferung",
                                  "Angebot \xc3\xbc" "berarbeiten"};
    static const char* towns[] = {"Berlin", "K\xc3\xb6ln", "M\xc3\xbcnchen", "Hamburg", "Leipzig"};
    const auto days = zkWorkingDays();
    ZkRng rng{(unsigned long long)n * 7919u};
    std::vector<std::pair<unsigned, std::string>> lines;
    lines.reserve((size_t)n);
    char buf[512];
    for (int i = 0; i < n; ++i) {
        const auto& d = days[rng.below((unsigned)days.size())];
        const int start = 7 * 60 + (int)rng.below(48) * 15;
        const int end = start + 15 + (int)rng.below(8) * 15;
        const unsigned key = agdKeyOf(d[0], d[1], d[2], start / 60, start % 60);
        auto field = [](const char* w) {
            const std::string s = w;
            return s.find(';') != std::string::npos ? "\"" + s + "\"" : s;
        };
        snprintf(buf, sizeof buf,
                 "%u;%s;%s;%s;%s;%c;%s;%s;%05u;"
                 "Hauptstra\xc3\x9f" "e %u;Deutschland;%s bis %u;\r\n",
                 key, agdStartText(d[0], d[1], d[2], start / 60, start % 60).c_str(),
                 agdStartText(d[0], d[1], d[2], end / 60, end % 60).c_str(),
                 field(words[rng.below(10)]).c_str(), field(words[rng.below(10)]).c_str(),
                 (char)('A' + rng.below(26)), "B\xc3\xbcro", towns[rng.below(5)], 10000 + rng.below(89999),
                 1 + rng.below(200), field(words[rng.below(10)]).c_str(), rng.below(100000));
        lines.emplace_back(key, buf);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    agdTFile::writeHd(&out, ';');
    for (const auto& l : lines)
        out += l.second;
    wxFileName::Mkdir(wxString::FromUTF8(path.substr(0, path.rfind('/'))), 0777, wxPATH_MKDIR_FULL);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(out.data(), 1, out.size(), f);
    fclose(f);
}

#endif
