// The settings file (Norvo.ini) is a text file anyone can edit. Reading any key never fails,
// and writing one key keeps what every other key read before.
#include "FuzzCheck.h"
#include "settings/PrivateIni.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/norvo-fuzz-settings-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    norvo::PrivateIni ini;
    ini.FileName(path);
    ini.SectionName("Options");
    const std::string before = ini.GetString("Browser", "none");
    ini.SectionName("Mail");
    ini.GetString("Server");
    // Every write is flushed to the disk, which is slow: check the writing on one input in 8.
    if (size % 8 != 0)
        return 0;
    ini.SectionName("Fuzz");
    if (ini.IniWrite("Written", "value")) {
        NORVO_FUZZ_CHECK(ini.GetString("Written") == "value");
        ini.SectionName("Options");
        NORVO_FUZZ_CHECK(ini.GetString("Browser", "none") == before);
    }
    return 0;
}
