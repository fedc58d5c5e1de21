// vCard files as the address import reads them: any bytes read without harm, and every card
// read writes and reads back the same, so that an export never changes what came in.
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "base/text_decoder.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    agdTextDecoder text;
    text.setBytes(std::string(reinterpret_cast<const char*>(data), size));
    agdVcardImport in;
    const agdResult read = in.read(text);
    ZK_FUZZ_CHECK(read.failed() == in.items().empty());
    ZK_FUZZ_CHECK(!read.failed() || !read.reason().empty());
    if (read.failed())
        return 0;
    std::string again;
    agdVcardCard::Texts t;
    for (const agdVcardImport::Item& item : in.items()) {
        item.card.unpack(t);
        agdVcardExport::appendCard(again, t, item.card.uid);
    }
    agdTextDecoder written;
    written.setBytes(again);
    ZK_FUZZ_CHECK(agdTextDecoder::validUtf8(again.data(), again.size()));
    agdVcardImport back;
    ZK_FUZZ_CHECK(back.read(written).done());
    ZK_FUZZ_CHECK(back.items().size() == in.items().size());
    for (size_t i = 0; i < in.items().size(); ++i)
        ZK_FUZZ_CHECK(back.items()[i].card == in.items()[i].card);
    return 0;
}
