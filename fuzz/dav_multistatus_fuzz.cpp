// WebDAV multistatus answers as the sync reads them: the quick scan either leaves a document
// to libxml2's tree or reads exactly what the tree reads.
#include "fuzz/fuzz_support.h"
#include "sync/data/dav_multistatus.h"

namespace {

bool same(const agdDavMultistatus& a, const agdDavMultistatus& b)
{
    if (a.syncToken != b.syncToken || a.responses.size() != b.responses.size())
        return false;
    for (size_t i = 0; i < a.responses.size(); ++i) {
        const agdDavResponse& x = a.responses[i];
        const agdDavResponse& y = b.responses[i];
        if (x.href != y.href || x.status != y.status || x.props != y.props)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    agdDavMultistatus quick, tree;
    if (!quick.parseQuick(body))
        return 0;
    ZK_FUZZ_CHECK(tree.parseTree(body));
    ZK_FUZZ_CHECK(same(quick, tree));
    return 0;
}
