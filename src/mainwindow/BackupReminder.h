#pragma once
// The start-up backup reminder. While option 31 is empty the program compares the day of the
// last backup ("LastBackupDone" of section "Backup" of the settings file, "YYYY/MM/DD", written
// by the backup utility) with today; more than option 41's number of days (3 when 0) gives a
// reminder. A value that is not a date is replaced by today, so a new installation starts
// counting from its first start instead of reminding at once. The answer of the reminder box
// decides the rest: "Don't show me this again" sets option 31 to "X", OK starts the backup
// utility, which closes the program, backs up, and starts it again ("/R/A").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class OptionList;
class PrivateIni;
class UserPort;

struct CivilDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

class BackupReminder
{
public:
    static constexpr const char* kCaption = "Norvo Backup";
    static constexpr int kPicture = 113;
    static constexpr const char* kProgramName = "nrvbackup";
    static constexpr const char* kArguments = "/R/A";

    struct Check
    {
        bool remind = false;
        long interval = 0; // days
        std::string text;  // the reminder box's text when remind is set
    };

    // The decision of one start. `settings` is the program's settings file; its section is
    // "Backup" afterwards. Writes today's date when "LastBackupDone" is not a date.
    static Check check(const OptionList& options, PrivateIni& settings, const CivilDate& today);

    struct Outcome
    {
        bool shown = false;         // the reminder box was shown
        bool optionChanged = false; // option 31 became "X"
        bool startBackup = false;   // OK: the caller starts the backup utility
    };

    // The whole step: check(), the general message box through the port with the modal count
    // raised around it, and applyAnswer().
    static Outcome run(OptionList& options, PrivateIni& settings, const CivilDate& today,
                       UserPort& port);

    // Applies the answer of the box (1 OK, 2 Cancel, plus 8 for "Don't show me this again"):
    // sets option 31 to "X" for the 8. True when the backup utility is to be started.
    static bool applyAnswer(int answer, OptionList& options);

    // The backup utility next to the running executable, and its arguments.
    static std::string programPath(const std::string& executablePath);
    static std::vector<std::string> arguments() { return {kArguments}; }

    // "YYYY/MM/DD" (month and day may have one digit; blanks around are ignored) as a date;
    // nothing for any other text or an impossible date.
    static std::optional<CivilDate> parseDate(std::string_view text);
    static std::string formatDate(const CivilDate& date);
    // Days since 1 January 1970 of a valid date.
    static std::int64_t dayNumber(const CivilDate& date);
};

} // namespace norvo
