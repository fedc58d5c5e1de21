// zkReadZip: the entries of a zip archive as an independent reader (Python's zipfile)
// sees them, with every entry's checksum tested.
#ifndef ZK_TESTS_SUPPORT_ZIP_READER_H
#define ZK_TESTS_SUPPORT_ZIP_READER_H

#include <wx/string.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// One entry: its name as the reader decodes it (UTF-8 where the archive says its names are
// UTF-8) and its bytes.
using ZkZipEntry = std::pair<std::string, std::string>;

// The entries in archive order; `ok` is false when the reader refused the archive or a
// checksum did not match.
inline std::vector<ZkZipEntry> zkReadZip(const wxString& archive, bool& ok)
{
    static const char script[] =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "if z.testzip() is not None: sys.exit(1)\n"
        "out = sys.stdout.buffer\n"
        "for i in z.infolist():\n"
        "    out.write(i.filename.encode('utf-8') + b'\\t' + z.read(i).hex().encode() + b'\\n')\n";
    std::string cmd = "python3 -c \"$ZK_ZIP_SCRIPT\" '" + std::string(archive.utf8_str()) + "'";
    setenv("ZK_ZIP_SCRIPT", script, 1);
    std::vector<ZkZipEntry> entries;
    ok = false;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return entries;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ok = pclose(p) == 0;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t tab = out.find('\t', pos);
        const size_t end = out.find('\n', tab);
        if (tab == std::string::npos || end == std::string::npos) {
            ok = false;
            break;
        }
        std::string bytes;
        for (size_t i = tab + 1; i + 1 < end; i += 2)
            bytes += (char)std::stoi(out.substr(i, 2), nullptr, 16);
        entries.emplace_back(out.substr(pos, tab - pos), bytes);
        pos = end + 1;
    }
    return entries;
}

#endif
