/*
 * Reads a backup zip. read checks that the file is a non-empty zip, lists its entries, refuses
 * names that would land outside the unpack folder, picks the address and appointment CSV nearest
 * the top, and inflates them within size limits into agdBackupContent. Each refusal is a single
 * German message built by refusal, and the content is reset on failure. nameOf parses names shaped
 * like T_d.m.yyyy[_n].zip, describe combines the name, file status and read into an agdBackupFile,
 * and list does this for every matching file of a folder.
 */
#include "restore/data/backup_reader.h"

#include "restore/data/backup_records.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <memory>
#include <regex>

namespace {

wxString quoted(const wxString& text)
{
    return L"\u201e" + text + L"\u201c";
}

wxString refusal(const wxString& archive, const wxString& why)
{
    return wxString(L"Die Sicherung ") + quoted(wxFileName(archive).GetFullName()) + L" kann nicht gelesen werden: "
           + why;
}

// A name that would land outside the folder it is unpacked into.
bool escapes(const wxString& name)
{
    // Refuses a leading slash or backslash, a drive letter such as "C:x", and any ".." part;
    // "a..b" passes because only whole parts between separators are compared.
    if (name.StartsWith("/") || name.StartsWith("\\") || (name.length() > 1 && name[1] == ':'))
        return true;
    wxStringTokenizer parts(name, "/\\");
    while (parts.HasMoreTokens())
        if (parts.GetNextToken() == "..")
            return true;
    return false;
}

// Where a data file stands among the entry's folders: the folders in front of it, or false
// when the entry is no such file.
bool dataFileAt(const wxString& name, const wchar_t* const* tail, size_t tailLen, wxString* front)
{
    // wxTOKEN_STRTOK drops empty parts, so "x//Adressen/adressen.CSV" matches addressTail (case is
    // ignored) with front "x/".
    wxArrayString parts = wxStringTokenize(name, "/\\", wxTOKEN_STRTOK);
    if (parts.size() < tailLen)
        return false;
    const size_t start = parts.size() - tailLen;
    for (size_t i = 0; i < tailLen; ++i)
        if (parts[start + i].CmpNoCase(tail[i]) != 0)
            return false;
    front->clear();
    for (size_t i = 0; i < start; ++i)
        *front += parts[i] + "/";
    return true;
}

// The name of an entry as its local header writes it: the entry objects give names with a
// leading "/" taken away.
std::string rawName(wxFFile& file, const wxZipEntry& entry)
{
    unsigned char head[30];
    // A local header is 30 bytes long and starts with PK\3\4; bytes 26 and 27 hold the name
    // length, low byte first. Any mismatch gives an empty name, which escapes tests as harmless.
    if (!file.Seek(entry.GetOffset()) || file.Read(head, sizeof head) != sizeof head || head[0] != 'P'
        || head[1] != 'K' || head[2] != 3 || head[3] != 4)
        return std::string();
    const size_t len = (size_t)head[26] | ((size_t)head[27] << 8);
    std::string name(len, '\0');
    if (len && file.Read(&name[0], len) != len)
        return std::string();
    return name;
}

const wchar_t* const addressTail[] = {L"Adressen", L"Adressen.csv"};
const wchar_t* const appointmentTail[] = {L"Termine", L"Meine", L"Termine.csv"};

// The bytes of one entry, read no further than the limits allow. Empty reason when read.
wxString readEntry(wxZipInputStream& zip, wxZipEntry& entry, std::string& out)
{
    const uint64_t packed = (uint64_t)std::max<wxFileOffset>(entry.GetCompressedSize(), 0);
    // A negative compressed size counts as 0, which still allows floorBytes; maxBytes caps the
    // allowance whatever the ratio gives.
    const uint64_t allowed = std::min(agdBackupReader::maxBytes,
                                      std::max(agdBackupReader::floorBytes, packed * agdBackupReader::ratioLimit));
    const wxFileOffset declared = entry.GetSize();
    // A declared size of 0 or an unknown one skips this early test and leaves the limit to the
    // read loop.
    if (declared > 0 && (uint64_t)declared > allowed)
        return L"eine Datei darin w\u00fcrde beim Entpacken unzul\u00e4ssig gro\u00df (" + entry.GetName(wxPATH_UNIX) + ").";
    if (!zip.OpenEntry(entry))
        return L"eine Datei darin l\u00e4sst sich nicht \u00f6ffnen (" + entry.GetName(wxPATH_UNIX) + ").";
    out.clear();
    // declared is at most allowed here, so the reservation is bounded.
    if (declared > 0)
        out.reserve((size_t)declared);
    char buf[64 * 1024];
    while (true) {
        zip.Read(buf, sizeof buf);
        const size_t got = zip.LastRead();
        if (got == 0)
            break;
        // The size written in the archive can lie: the bytes that arrive count.
        if (out.size() + got > allowed) {
            out.clear();
            return L"eine Datei darin w\u00fcrde beim Entpacken unzul\u00e4ssig gro\u00df (" + entry.GetName(wxPATH_UNIX) + ").";
        }
        out.append(buf, got);
    }
    // At its end the stream checks length and checksum: anything but a clean end is damage.
    if (!zip.Eof() || (declared >= 0 && (uint64_t)declared != out.size())) {
        out.clear();
        return L"eine Datei darin ist besch\u00e4digt (" + entry.GetName(wxPATH_UNIX) + ").";
    }
    return wxString();
}

} // namespace

bool agdBackupReader::nameOf(const wxString& fileName, wxDateTime* day, int* suffix)
{
    // The whole name must match: a 1–2 digit day and month, a 4-digit year and an optional "_"
    // suffix of 1–3 digits.
    static const std::wregex pattern(L"T_([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})(?:_([0-9]{1,3}))?\\.zip");
    std::wsmatch m;
    const std::wstring name = fileName.ToStdWstring();
    if (!std::regex_match(name, m, pattern))
        return false;
    const int d = std::stoi(m[1].str()), mo = std::stoi(m[2].str()), y = std::stoi(m[3].str());
    // The day is checked against that month's length in that year, so February 29 passes only in
    // leap years.
    if (mo < 1 || mo > 12 || d < 1 || d > wxDateTime::GetNumberOfDays((wxDateTime::Month)(mo - 1), y))
        return false;
    if (day)
        *day = wxDateTime(d, (wxDateTime::Month)(mo - 1), y);
    if (suffix)
        *suffix = m[4].matched ? std::stoi(m[4].str()) : 0;
    return true;
}

agdResult agdBackupReader::read(const wxString& archive, agdBackupContent& out)
{
    // Reset first, so that a refusal never returns content from an earlier call.
    out = agdBackupContent();
    // What is wrong is told once, in the message, not also by the library's log.
    wxLogNull quiet;
    if (!wxFileName::FileExists(archive))
        return agdResult::failure(refusal(archive, L"die Datei ist nicht da."));
    wxFFileInputStream file(archive);
    if (!file.IsOk())
        return agdResult::failure(refusal(archive, L"die Datei l\u00e4sst sich nicht \u00f6ffnen."));
    const wxFileOffset length = file.GetLength();
    if (length == 0)
        return agdResult::failure(refusal(archive, L"die Datei ist leer."));
    // Only "PK" is checked, but at least 4 bytes must arrive; the stream is rewound afterwards so
    // the zip reader starts at the beginning.
    char magic[4] = {0, 0, 0, 0};
    file.Read(magic, 4);
    if (file.LastRead() < 4 || magic[0] != 'P' || magic[1] != 'K')
        return agdResult::failure(refusal(archive, L"die Datei ist kein Zip-Archiv."));
    file.SeekI(0);

    // Entry names are decoded as ISO-8859-1, one character per byte.
    wxZipInputStream zip(file, wxConvISO8859_1);
    std::vector<std::unique_ptr<wxZipEntry>> entries;
    while (wxZipEntry* e = zip.GetNextEntry())
        entries.emplace_back(e);
    // Without its closing directory (a copy cut off) the archive shows no entry at all.
    if (!zip.Eof() || entries.empty())
        return agdResult::failure(refusal(archive, L"das Zip-Archiv ist unvollst\u00e4ndig oder besch\u00e4digt."));

    wxZipEntry* address = nullptr;
    wxZipEntry* appointment = nullptr;
    wxString addressFront, appointmentFront;
    // A second handle for rawName, so that the zip stream's position is left untouched.
    wxFFile raw(archive, "rb");
    for (const auto& e : entries) {
        const wxString name = e->GetName(wxPATH_UNIX);
        // The internal name, the Unix name and the raw header name are each checked.
        if (escapes(e->GetInternalName()) || escapes(name) || escapes(wxString::From8BitData(rawName(raw, *e).c_str())))
            return agdResult::failure(refusal(archive, L"es enth\u00e4lt Namen au\u00dferhalb seines Ordners ("
                                                       + e->GetInternalName() + ")."));
        if (e->IsDir())
            continue;
        wxString front;
        // Of several, the one nearest the top: the data directory itself, not one below it.
        if (dataFileAt(name, addressTail, 2, &front)
            && (!address || front.Freq('/') < addressFront.Freq('/'))) {
            address = e.get();
            addressFront = front;
        }
        if (dataFileAt(name, appointmentTail, 3, &front)
            && (!appointment || front.Freq('/') < appointmentFront.Freq('/'))) {
            appointment = e.get();
            appointmentFront = front;
        }
    }
    // Two files from different folders are not one data directory: the upper one counts.
    if (address && appointment && addressFront != appointmentFront) {
        // At equal depth in different folders the address file is kept.
        if (addressFront.Freq('/') <= appointmentFront.Freq('/'))
            appointment = nullptr;
        else
            address = nullptr;
    }
    if (!address && !appointment)
        return agdResult::failure(refusal(archive, L"es enth\u00e4lt keine Datendateien "
                                                   L"(\u201eAdressen/Adressen.csv\u201c, \u201eTermine/Meine/Termine.csv\u201c)."));
    // Bit 0 of the zip flags marks an encrypted entry.
    for (wxZipEntry* e : {address, appointment})
        if (e && (e->GetFlags() & 1))
            return agdResult::failure(refusal(archive, L"es ist mit einem Passwort gesch\u00fctzt."));
    for (wxZipEntry* e : {address, appointment}) {
        if (!e)
            continue;
        std::string& bytes = e == address ? out.addresses : out.appointments;
        const wxString why = readEntry(zip, *e, bytes);
        if (!why.empty()) {
            // Clears the address bytes already read when the appointment file fails afterwards.
            out = agdBackupContent();
            return agdResult::failure(refusal(archive, why));
        }
    }
    out.hasAddresses = address != nullptr;
    out.hasAppointments = appointment != nullptr;
    // The time of the address entry when there is one, else that of the appointment entry.
    out.made = (address ? address : appointment)->GetDateTime();
    return agdResult::success((int)out.hasAddresses + (int)out.hasAppointments);
}

agdBackupFile agdBackupReader::describe(const wxString& archive)
{
    agdBackupFile f;
    f.path = archive;
    // The result is ignored: any name is described, and day and suffix keep their defaults when
    // nameOf refuses it.
    nameOf(wxFileName(archive).GetFullName(), &f.day, &f.suffix);
    wxStructStat st;
    // Size and modification time come from the file system; made is replaced below by the entry's
    // time when that is valid.
    if (wxStat(archive, &st) == 0) {
        f.size = (uint64_t)st.st_size;
        f.made = wxDateTime((time_t)st.st_mtime);
    }
    agdBackupContent content;
    const agdResult r = read(archive, content);
    // A refused file is still listed, carrying its reason and no counts.
    if (r.failed()) {
        f.fault = r.reason();
        return f;
    }
    if (content.made.IsValid())
        f.made = content.made;
    if (content.hasAddresses)
        f.addresses = agdBackupRecords::countAddresses(content.addresses);
    if (content.hasAppointments)
        f.appointments = agdBackupRecords::countAppointments(content.appointments, ';');
    return f;
}

std::vector<agdBackupFile> agdBackupReader::list(const wxString& backupDir)
{
    std::vector<agdBackupFile> out;
    wxDir dir;
    {
        wxLogNull quiet;
        if (backupDir.empty() || !wxDir::Exists(backupDir) || !dir.Open(backupDir))
            return out;
    }
    wxString name;
    // The wildcard only narrows the listing; nameOf then applies the exact pattern.
    for (bool more = dir.GetFirst(&name, "T_*.zip", wxDIR_FILES); more; more = dir.GetNext(&name))
        if (nameOf(name, nullptr, nullptr))
            out.push_back(describe(wxFileName(backupDir, name).GetFullPath()));
    // Latest day first, and within one day the higher suffix first.
    std::sort(out.begin(), out.end(), [](const agdBackupFile& a, const agdBackupFile& b) {
        if (!a.day.IsEqualTo(b.day))
            return a.day.IsLaterThan(b.day);
        return a.suffix > b.suffix;
    });
    return out;
}
