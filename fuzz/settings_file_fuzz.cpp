// The two settings files on any bytes: every reader of the settings takes what it finds,
// and a value written reads back as written while every other value stays.
#include "base/settings.h"
#include "base/settings_file.h"
#include "fuzz/fuzz_support.h"

#include <wx/filename.h>

namespace {
const wchar_t* const keys[] = {L"path", L"prefix", L"maxrow", L"of", L"until", L"wline",
                               L"sipath"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZkFuzzInput in(data, size);
    // The value to write: up to 24 bytes as Latin-1 (a zero byte ends it: no path has one).
    wxString value;
    const int valueLen = in.byte() % 25;
    for (int i = 0; i < valueLen; ++i) {
        const uint8_t b = in.byte();
        if (b == 0)
            break;
        value += wxUniChar((wchar_t)b);
    }
    const int written = in.byte() % 7;
    const std::string bytes = in.rest();
    const wxString dir = zkFuzzDir() + "/config";
    const wxString adr = dir + "/Adressen.conf", zkp = dir + "/ZKP.conf";
    zkFuzzWrite(adr, bytes);
    zkFuzzWrite(zkp, bytes);

    {
        agdConf conf;
        wxString s, t;
        conf.agdReadPath(s);
        conf.agdReadVors(s);
        conf.agdGetMaxr();
        conf.agdReadTPath(s);
        conf.agdReadTLimits(s, t);
        conf.agdReadTWUnit(s);
        conf.agdReadSi(s);
    }

    agdConfFile file(zkp, wxString());
    wxString before[7];
    bool had[7];
    for (int k = 0; k < 7; ++k)
        had[k] = file.read(keys[k], before[k]);
    const agdResult r = file.write({{keys[written], value}});
    ZK_FUZZ_CHECK(r.done());
    agdConfFile reread(zkp, wxString());
    for (int k = 0; k < 7; ++k) {
        wxString now;
        const bool has = reread.read(keys[k], now);
        if (k == written)
            ZK_FUZZ_CHECK(has && now == value);
        else
            ZK_FUZZ_CHECK(has == had[k] && now == (had[k] ? before[k] : wxString()));
    }
    return 0;
}
