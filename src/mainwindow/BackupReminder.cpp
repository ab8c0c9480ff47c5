/*
 * Decides at each start whether to remind the user of a backup, shows the reminder and applies the
 * answer. check() reads the last backup day from the settings, turns it and today into day counts
 * and compares their distance with the interval from the options. run() calls check(), shows the
 * box only when check() says remind, and hands the answer to applyAnswer(). The date helpers parse
 * and write the stored text and count days, and programPath() builds the utility's path beside the
 * executable.
 */
#include "mainwindow/BackupReminder.h"

#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "settings/OptionList.h"
#include "settings/PrivateIni.h"

#include <chrono>
#include <cstdio>

namespace norvo {

namespace {

// check() selects this section before reading the key, so the settings object is left on it.
constexpr std::string_view kSection = "Backup";
constexpr std::string_view kKey = "LastBackupDone";

// The year limits keep the year within the four digits that formatDate writes and parseDate reads,
// so a year of 0 read from "0000" is refused here.
bool validDate(const CivilDate& date)
{
    if (date.year < 1 || date.year > 9999)
        return false;
    const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    // ok() also rejects a day past the month's end, so 2023/02/29 fails while 2024/02/29 passes.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && ymd.ok();
}

// Reads 1..maxDigits digits at pos; nothing when there are none.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t minDigits,
                          std::size_t maxDigits)
{
    // pos is left after the last digit read, where the caller checks for its separator; e.g.
    // "2024/3/7" read from 0 with 4 and 4 gives 2024 and leaves pos at 4.
    std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    if (pos - start < minDigits)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<CivilDate> BackupReminder::parseDate(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::size_t pos = 0;
    CivilDate date;
    // The trimmed text " 2024/3/7 " gives 2024, 3 and 7, while a year of other than four digits
    // fails here.
    auto year = digits(text, pos, 4, 4);
    if (!year || pos >= text.size() || text[pos++] != '/')
        return std::nullopt;
    auto month = digits(text, pos, 1, 2);
    if (!month || pos >= text.size() || text[pos++] != '/')
        return std::nullopt;
    auto day = digits(text, pos, 1, 2);
    // "2024/03/007" fails here because the day reads only two digits and pos is then not at the
    // end.
    if (!day || pos != text.size())
        return std::nullopt;
    date = {*year, *month, *day};
    if (!validDate(date))
        return std::nullopt;
    return date;
}

std::string BackupReminder::formatDate(const CivilDate& date)
{
    char text[32];
    // Zero padding gives text that parseDate accepts; e.g. {2024, 3, 7} gives "2024/03/07".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    return text;
}

std::int64_t BackupReminder::dayNumber(const CivilDate& date)
{
    // sys_days counts from 1 January 1970, so 1970/01/02 gives 1, and check() uses only the
    // difference of two such numbers.
    const std::chrono::sys_days days{std::chrono::year_month_day{
        std::chrono::year(date.year), std::chrono::month(static_cast<unsigned>(date.month)),
        std::chrono::day(static_cast<unsigned>(date.day))}};
    return days.time_since_epoch().count();
}

BackupReminder::Check BackupReminder::check(const OptionList& options, PrivateIni& settings,
                                            const CivilDate& today)
{
    Check result;
    // Any text in option 31, such as the "X" that applyAnswer writes, switches the reminder off
    // before the settings are read or written.
    if (!options.field(OptionList::BackupReminder).empty())
        return result;
    settings.SectionName(kSection);
    const std::optional<CivilDate> last = parseDate(settings.GetString(kKey));
    // The write's result is ignored, so if the write fails the next start finds no date and writes
    // today again.
    if (!last) {
        (void)settings.IniWrite(kKey, formatDate(today));
        return result;
    }
    result.interval = options.backupDays();
    // The distance must exceed the interval: with an interval of 3, a backup on 2024/03/01 gives a
    // reminder on 2024/03/05 (4 days) but not on 2024/03/04.
    if (dayNumber(today) - dayNumber(*last) > result.interval) {
        result.remind = true;
        result.text = "You have not done a backup for more than " +
                      std::to_string(result.interval) + " day(s)" +
                      "\r\nWould you like to do a backup now?";
    }
    return result;
}

BackupReminder::Outcome BackupReminder::run(OptionList& options, PrivateIni& settings,
                                            const CivilDate& today, UserPort& port)
{
    Outcome outcome;
    const Check decision = check(options, settings, today);
    if (!decision.remind)
        return outcome;
    int answer = 0;
    {
        // The scope keeps the modal count raised only while the box is open, and the block ends it
        // before the answer is applied.
        ModalCount::Scope modal;
        answer = port.showGeneralMessage(decision.text, kCaption, kPicture, true);
    }
    outcome.shown = true;
    // optionChanged is found by comparing the field's text before and after applyAnswer.
    const std::string before = options.field(OptionList::BackupReminder);
    outcome.startBackup = applyAnswer(answer, options);
    outcome.optionChanged = options.field(OptionList::BackupReminder) != before;
    return outcome;
}

bool BackupReminder::applyAnswer(int answer, OptionList& options)
{
    // The bits are tested separately: 9 (OK plus 8) sets "X" and starts the backup, while 10
    // (Cancel plus 8) only sets "X".
    if (answer & GenMsgAnswer::DontShowAgain)
        options.setField(OptionList::BackupReminder, "X");
    return (answer & GenMsgAnswer::Ok) != 0;
}

std::string BackupReminder::programPath(const std::string& executablePath)
{
    // Everything up to the last slash is kept: "/usr/bin/norvo" gives "/usr/bin/nrvbackup",
    // "/norvo" gives "/nrvbackup", and a path without a slash gives "./nrvbackup".
    const std::size_t slash = executablePath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : executablePath.substr(0, slash);
    return dir + "/" + kProgramName;
}

} // namespace norvo
