/*
 * Turns the seeded Random into the text of test notes: words from fixed lists, links, sentences,
 * paragraphs, line lists and the four kinds of section built from them. Every method draws through
 * the one shared m_random reference, so the text depends on the seed and on the exact order of
 * draws. Adding, removing or reordering a single draw shifts every value after it. Lines are
 * joined with CRLF, and paragraphs with an empty CRLF line between them.
 */
#include "testdata/TestTextMaker.h"

#include "time/DayNumber.h"

#include <cstdio>

namespace norvo::testdata {

namespace {

// word() takes from this list about 35 times in 100, so short joining words appear often in
// generated sentences.
constexpr auto kCommonWords = std::to_array<std::string_view>(
    {"the",  "and",   "of",    "to",     "a",     "in",   "for", "is",     "on",   "that",
     "with", "as",    "at",    "by",     "from",  "this", "it",  "be",     "or",   "we",
     "will", "about", "after", "before", "our",   "all",  "new", "more",   "some", "into",
     "over", "when",  "then",  "which",  "their", "not",  "can", "should", "each", "other"});

// plainWord() draws from this list, and so do links, addresses and folder titles; an entry listed
// twice is drawn twice as often.
constexpr auto kWords = std::to_array<std::string_view>(
    {"meeting",   "invoice",  "garden",   "recipe",   "project",  "account",  "budget",
     "schedule",  "report",   "letter",   "customer", "supplier", "order",    "delivery",
     "payment",   "contract", "holiday",  "flight",   "hotel",    "train",    "ticket",
     "museum",    "library",  "book",     "chapter",  "author",   "review",   "summary",
     "question",  "answer",   "problem",  "solution", "idea",     "plan",     "draft",
     "version",   "release",  "feature",  "server",   "network",  "printer",  "backup",
     "password",  "folder",   "document", "picture",  "camera",   "lens",     "kitchen",
     "bathroom",  "window",   "door",     "roof",     "paint",    "tools",    "hammer",
     "doctor",    "dentist",  "medicine", "exercise", "running",  "bicycle",  "weather",
     "morning",   "evening",  "weekend",  "monday",   "friday",   "january",  "april",
     "september", "december", "birthday", "wedding",  "family",   "friends",  "neighbour",
     "school",    "teacher",  "lesson",   "homework", "exam",     "music",    "guitar",
     "piano",     "concert",  "album",    "movie",    "theatre",  "river",    "mountain",
     "forest",    "beach",    "island",   "city",     "village",  "street",   "market",
     "coffee",    "bread",    "cheese",   "apples",   "tomatoes", "garlic",   "onions",
     "butter",    "flour",    "sugar",    "salt",     "pepper",   "oven",     "minutes",
     "hours",     "price",    "discount", "receipt",  "warranty", "repair",   "insurance",
     "tax",       "bank",     "loan",     "savings",  "pension",  "salary",   "office",
     "manager",   "team",     "agenda",   "minutes",  "deadline", "estimate", "quote",
     "sample",    "test",     "result",   "analysis", "data",     "chart",    "table",
     "check",     "call",     "write",    "send",     "buy",      "pay",      "book",
     "visit",     "fix",      "clean",    "update",   "finish",   "start",    "remember",
     "important", "urgent",   "quick",    "simple",   "early",    "late",     "green",
     "blue",      "large",    "small",    "old",      "second"});

// UTF-8 words, so every generated set carries text beyond ASCII.
constexpr auto kWideWords = std::to_array<std::string_view>(
    {"café", "naïve", "résumé", "Müller", "façade", "São Paulo", "smörgåsbord", "jalapeño",
     "Zürich", "crème brûlée", "Ångström", "piñata", "Kraków", "déjà vu"});
// labelledSection() compares the label against these exact strings, so a renamed label falls
// through to its default branch of plain words.
constexpr auto kFieldLabels = std::to_array<std::string_view>(
    {"Name:", "Phone:", "Web Site:", "E-mail:", "Address:", "Status:", "Due:", "Reference:",
     "Contact:", "Category:", "Source:", "Price:"});
// The empty entry gives a free-text section no label, one time in six.
constexpr auto kTextLabels = std::to_array<std::string_view>(
    {"", "Notes:", "Description:", "Summary:", "Details:", "Comments:"});
constexpr auto kBulletLabels =
    std::to_array<std::string_view>({"To Do:", "Items:", "Ideas:", "Shopping:", "Questions:"});
constexpr auto kNumberLabels =
    std::to_array<std::string_view>({"Steps:", "Agenda:", "Priorities:", "Instructions:"});

// Used both as the line separator and, doubled, as the paragraph separator.
constexpr const char* kLineBreak = "\r\n";

} // namespace

// Pads with a zero to at least two characters: 7 gives "07", while 123 stays "123".
std::string twoDigits(long n)
{
    char text[24]; // room for any long: GCC checks the -O2 format width against it
    std::snprintf(text, sizeof text, "%02ld", n);
    return text;
}

// Keeps only the first eight characters of the stamp, the date part that the header describes.
std::string dayText(long day)
{
    return StampFromDayNumber(day).substr(0, 8);
}

std::string_view TextMaker::plainWord()
{
    return m_random.pick(kWords);
}

std::string TextMaker::word()
{
    // Out of 100 draws, 0 to 34 give a common word, 35 and 36 a UTF-8 word, and 37 to 99 a plain
    // word.
    std::uint64_t r = m_random.below(100);
    if (r < 35)
        return std::string(m_random.pick(kCommonWords));
    if (r < 37)
        return std::string(m_random.pick(kWideWords));
    return std::string(plainWord());
}

std::string TextMaker::capitalized(std::string text)
{
    // Only an ASCII lowercase first byte changes, so words starting with a capital or with a UTF-8
    // byte stay as they are.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string TextMaker::digits(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>('0' + m_random.below(10)));
    return out;
}

std::string TextMaker::webLink()
{
    // Seven times in ten a two-word .html path; otherwise a query link with a five-digit id.
    if (m_random.chance(70))
        return "http://www.example.com/" + std::string(plainWord()) + "/" +
               std::string(plainWord()) + ".html";
    return "https://www.example.org/" + std::string(plainWord()) + "?id=" + digits(5);
}

std::string TextMaker::mailLink()
{
    return "mailto:" + std::string(plainWord()) + "." + std::string(plainWord()) + "@example.com";
}

std::string TextMaker::anyLink()
{
    // Web links get two of the five cases; mail, phone and ftp links get one each.
    switch (m_random.below(5)) {
    case 0:
    case 1:
        return webLink();
    case 2:
        return mailLink();
    case 3:
        return phoneLink();
    default:
        return "ftp://ftp.example.net/pub/" + std::string(plainWord()) + ".zip";
    }
}

std::string TextMaker::words(long low, long high)
{
    std::string out;
    // The count is drawn once, when the loop starts; a count of zero returns an empty string.
    for (long i = 0, n = m_random.between(low, high); i < n; ++i) {
        if (i)
            out += ' ';
        out += word();
    }
    return out;
}

std::string TextMaker::sentence()
{
    std::string out = capitalized(words(5, 16));
    // The ending is a question mark 1 time in 20, an exclamation mark 1 time in 20, and a full
    // stop otherwise.
    std::uint64_t end = m_random.below(20);
    out += end == 0 ? "?" : end == 1 ? "!" : ".";
    return out;
}

std::string TextMaker::paragraphs(long low, long high, bool link)
{
    std::string out;
    long count = m_random.between(low, high);
    // linkAt is drawn only when a link is wanted, so calls with a link and calls without one use a
    // different number of draws.
    long linkAt = link ? m_random.between(0, count - 1) : -1;
    for (long p = 0; p < count; ++p) {
        if (p)
            out += std::string(kLineBreak) + kLineBreak;
        for (long s = 0, n = m_random.between(1, 5); s < n; ++s) {
            if (s)
                out += ' ';
            // The link sentence replaces the first sentence of the chosen paragraph.
            if (p == linkAt && s == 0)
                out += "See " + anyLink() + " for " + words(1, 4) + ".";
            else
                out += sentence();
        }
    }
    return out;
}

std::string TextMaker::lines(long low, long high, long wordsLow, long wordsHigh, bool link)
{
    std::string out;
    long count = m_random.between(low, high);
    long linkAt = link ? m_random.between(0, count - 1) : -1;
    for (long i = 0; i < count; ++i) {
        if (i)
            out += kLineBreak;
        // A link line has only 1 to 3 words before the link, not the caller's usual word range.
        out += i == linkAt ? capitalized(words(1, 3)) + " " + anyLink()
                           : capitalized(words(wordsLow, wordsHigh));
    }
    return out;
}

Section TextMaker::labelledSection()
{
    Section s;
    s.kind = 0;
    s.label = std::string(m_random.pick(kFieldLabels));
    // Each label that implies a format gets matching text; the remaining labels, such as Name: and
    // Status:, get 1 to 5 words.
    if (s.label == "Phone:") {
        s.text = phoneLink();
        s.hasLink = true;
    } else if (s.label == "Web Site:") {
        s.text = webLink();
        s.hasLink = true;
    } else if (s.label == "E-mail:") {
        s.text = mailLink();
        s.hasLink = true;
    } else if (s.label == "Address:") {
        s.text = std::to_string(m_random.between(1, 999)) + " " +
                 capitalized(std::string(plainWord())) + " Street" + kLineBreak +
                 capitalized(std::string(plainWord())) + ", " + digits(5);
    } else if (s.label == "Due:") {
        // Both ends are inclusive, so the day runs from kFirstDay to kFirstDay + kSpanDays.
        long day = kFirstDay + m_random.between(0, kSpanDays);
        std::string d = dayText(day);
        // Reformats "YYYYMMDD" as "YYYY/MM/DD", so "20150307" becomes "2015/03/07".
        s.text = d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
    } else if (s.label == "Price:") {
        // Dollars run from 1 to 2500 with two random cent digits, for example "$42.07".
        s.text = "$" + std::to_string(m_random.between(1, 2500)) + "." + digits(2);
    } else {
        s.text = capitalized(words(1, 5));
    }
    return s;
}

Section TextMaker::section(int kind)
{
    Section s;
    s.kind = kind;
    switch (kind) {
    case 0:
        // The returned section comes from labelledSection(), which sets its own kind of 0; the
        // local s is not used.
        return labelledSection();
    case 1:
        s.label = std::string(m_random.pick(kTextLabels));
        s.hasLink = m_random.chance(20);
        s.text = paragraphs(1, 4, s.hasLink);
        break;
    case 2:
        s.label = std::string(m_random.pick(kBulletLabels));
        s.hasLink = m_random.chance(10);
        s.text = lines(2, 8, 2, 7, s.hasLink);
        break;
    // Any kind other than 0, 1 or 2 becomes a numbered list, but s.kind keeps the value that was
    // passed in.
    default:
        s.label = std::string(m_random.pick(kNumberLabels));
        s.hasLink = m_random.chance(10);
        s.text = lines(2, 6, 3, 10, s.hasLink);
        break;
    }
    return s;
}

std::string TextMaker::largeText(std::size_t size)
{
    std::string out;
    // The last paragraph can run past `size`, so the extra 2048 bytes cover a typical overshoot
    // without a reallocation.
    out.reserve(size + 2048);
    // The loop stops only once `size` is reached, so the result is at least `size` bytes; a size
    // of 0 gives an empty string.
    while (out.size() < size) {
        if (!out.empty())
            out += std::string(kLineBreak) + kLineBreak;
        out += paragraphs(1, 1, false);
    }
    return out;
}

std::string TextMaker::title()
{
    std::string t = capitalized(words(2, 7));
    // Five titles in 100 end with a year from 2010 to 2024.
    if (m_random.chance(5))
        t += " " + std::to_string(m_random.between(2010, 2024));
    return t;
}

std::string TextMaker::folderTitle()
{
    std::string t = capitalized(std::string(plainWord()));
    // Four times in ten a second word is added, twice in ten a year, and otherwise the title stays
    // a single word.
    std::uint64_t r = m_random.below(10);
    if (r < 4)
        t += " " + capitalized(std::string(plainWord()));
    else if (r < 6)
        t += " " + std::to_string(m_random.between(2010, 2024));
    return t;
}

} // namespace norvo::testdata
