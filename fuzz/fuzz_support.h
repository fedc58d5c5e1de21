// zkFuzzStart, zkFuzzDir, zkFuzzWrite, ZK_FUZZ_CHECK: what every fuzz target shares — wx
// started once, a scratch folder for files the readers open, and checks that stop the run.
#ifndef ZK_FUZZ_FUZZ_SUPPORT_H
#define ZK_FUZZ_FUZZ_SUPPORT_H

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// A property the reader broke: reported like a crash, so that libFuzzer keeps the input.
#define ZK_FUZZ_CHECK(cond)                                                                  \
    do {                                                                                     \
        if (!(cond))                                                                         \
            zkFuzzFail(#cond, __FILE__, __LINE__);                                           \
    } while (0)

[[noreturn]] void zkFuzzFail(const char* what, const char* file, int line);

// Starts wxBase, makes a scratch folder (in memory where /dev/shm allows) and points HOME
// and XDG_CONFIG_HOME into it, so that no reader touches the user's own files. A failed
// wx assert stops the run: in the program it would be a message box in front of the user.
void zkFuzzStart();
// The scratch folder (no trailing slash).
const wxString& zkFuzzDir();
// Writes `bytes` to `path` (creating the folders above it); stops the run on failure.
void zkFuzzWrite(const wxString& path, const std::string& bytes);

// An upper bound of the lines any reader can see in `bytes`: every CR and every LF may end
// one (also inside UTF-16 and UTF-32 text, where they are bytes of their own).
size_t zkFuzzLineBound(const std::string& bytes);

// Takes bytes off the front of the fuzzer's input, as long as there are any (then zeros).
class ZkFuzzInput
{
public:
    ZkFuzzInput(const uint8_t* data, size_t size) : p(data), n(size) {}
    uint8_t byte()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }
    // What is left, as bytes.
    std::string rest() const { return std::string((const char*)p, n); }

private:
    const uint8_t* p;
    size_t n;
};

#endif
