// nrvtool ini: read and change a settings file from scripts, with the same rules as the programs.
#include "IniCommand.h"

#include "Command.h"
#include "settings/PrivateIni.h"

#include <ostream>

namespace nrvtool {

// Sets the file and section first, then picks the verb by argument count. Every shape not matched
// below falls through to the usage error with exit code 2, "get" with no key among them.
int runIni(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() < 3) {
        err << "usage: nrvtool ini get|set|delete FILE SECTION [KEY [VALUE|DEFAULT]]\n";
        return 2;
    }
    const std::string& verb = args[0];
    norvo::PrivateIni ini;
    ini.FileName(args[1]);
    ini.SectionName(args[2]);
    // With four arguments the default is the empty string; a fifth argument is the default printed
    // when the key is absent.
    if (verb == "get" && (args.size() == 4 || args.size() == 5)) {
        out << ini.GetString(args[3], args.size() == 5 ? args[4] : std::string()) << "\n";
        return 0;
    }
    // Only "set" reports a failure: it returns 1 when IniWrite fails, while "delete" always
    // returns 0.
    if (verb == "set" && args.size() == 5) {
        if (ini.IniWrite(args[3], args[4]))
            return 0;
        err << "nrvtool: could not write " << args[1] << "\n";
        return 1;
    }
    if (verb == "delete" && args.size() == 4) {
        ini.DeleteEntry(args[3]);
        return 0;
    }
    // With no key, "delete" removes the whole section rather than one entry.
    if (verb == "delete" && args.size() == 3) {
        ini.DeleteSection();
        return 0;
    }
    err << "nrvtool ini: unknown form; see nrvtool --help\n";
    return 2;
}

} // namespace nrvtool
