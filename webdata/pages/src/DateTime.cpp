/*
 * Finds dates and times in loosely written text, and converts between epoch seconds and calendar
 * fields in the local time zone. The text is cut at delimiters, each word is classified by what it
 * could mean, and neighbouring known words form a run. A run is tried against patterns of field
 * letters, and the first match that gives a usable time is the answer. Date fields the text leaves
 * out come from a reference time, passed in or taken from the clock.
 */
#include "webdata/pages/DateTime.h"

#include <climits>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace htmlscan {
namespace {

// A token longer than this is an unknown word, and a run keeps at most this many tokens.
constexpr std::size_t kMaxTokenLength = 39;
constexpr int kMaxRunTokens = 39;
// Digits beyond this value read as this value: far beyond any year, and no arithmetic overflows.
constexpr long kMaxNumber = 999999999;

// Bits, because one number can fit several fields: 7 may be a month, a day or a year.
enum Class : unsigned { kMonth = 1, kDay = 2, kYear = 4, kTime = 8 };

// kKnown joins the run, kPm marks the whole run, kSkipped leaves no trace and kUnknown ends the
// run.
enum class Word { kKnown, kPm, kSkipped, kUnknown };

// `value` is a month number, a plain number or seconds of the day, depending on `classes`. The
// defaults describe an unknown word.
struct Token {
    Word word = Word::kUnknown;
    unsigned classes = 0;
    long value = 0;
};

struct Run {
    Token tokens[kMaxRunTokens];
    int count = 0;
    // Set by a "pm" standing as its own word anywhere in the run; BuildTime applies it.
    bool pm = false;
};

// "|" in the table of patterns is the optional mark "O" here; fields after it may be missing.
constexpr std::string_view kPatterns[] = {"MDYOT", "DMYOT", "TMDOY", "TDMOY", "YMDOT", "YDMOT",
                                          "MDOT",  "DMOT",  "MDOY",  "DMOY",  "MY"};

// Three entries a month, so index / 3 + 1 is the month: "sep" at index 25 gives 9. The empty
// entries keep that step for May.
constexpr std::string_view kMonthNames[] = {
    "jan.", "jan", "january", "feb.", "feb", "february", "mar.", "mar", "march",
    "apr.", "apr", "april",   "may",  "",    "",         "jun.", "jun", "june",
    "jul.", "jul", "july",    "aug.", "aug", "august",   "sep.", "sep", "september",
    "oct.", "oct", "october", "nov.", "nov", "november", "dec.", "dec", "december"};

bool IsDelimiter(unsigned char c) {
    // "." and ":" do not delimit, so "jan." and "10:30" stay whole words.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '-' || c == '/' || c == '@' ||
           c == 0xB7;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds only `text`, and only ASCII letters; `lowerWord` must already be lower case.
bool EqualsFolded(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i])
            return false;
    }
    return true;
}

// The next run of non-delimiters at or after p; false at the end of the text.
bool NextToken(const char*& p, std::string_view& token) {
    while (*p && IsDelimiter(static_cast<unsigned char>(*p)))
        ++p;
    if (!*p)
        return false;
    const char* start = p;
    while (*p && !IsDelimiter(static_cast<unsigned char>(*p)))
        ++p;
    token = std::string_view(start, static_cast<std::size_t>(p - start));
    return true;
}

// One or two digits at p.
bool ReadTwoDigits(std::string_view text, std::size_t& p, int& value) {
    // A third digit is left unread: in "10:305" the final 5 becomes a suffix, which ReadTimeOfDay
    // refuses.
    if (p >= text.size() || !IsDigit(text[p]))
        return false;
    value = text[p++] - '0';
    if (p < text.size() && IsDigit(text[p]))
        value = value * 10 + (text[p++] - '0');
    return true;
}

// "h:mm" or "h:mm:ss", with "am" or "pm" right after it, as seconds of the day.
bool ReadTimeOfDay(std::string_view text, long& seconds) {
    std::size_t p = 0;
    int hour, minute, second = 0;
    if (!ReadTwoDigits(text, p, hour) || p >= text.size() || text[p++] != ':' ||
        !ReadTwoDigits(text, p, minute))
        return false;
    if (p < text.size() && text[p] == ':' && !ReadTwoDigits(text, ++p, second))
        return false;
    std::string_view suffix = text.substr(p);
    bool pm = EqualsFolded(suffix, "pm");
    if (!suffix.empty() && !pm && !EqualsFolded(suffix, "am"))
        return false;
    if (hour > 24 || minute > 60)
        return false;
    // 12 pm is already noon, so only earlier hours move: "7:05pm" is 19 * 3600 + 5 * 60 = 68700.
    if (pm && hour < 12)
        hour += 12;
    seconds = hour * 3600L + minute * 60L + second;
    return true;
}

Token Classify(std::string_view text) {
    Token token;
    if (text.size() > kMaxTokenLength)
        return token;
    for (std::size_t i = 0; i < std::size(kMonthNames); ++i) {
        if (!kMonthNames[i].empty() && EqualsFolded(text, kMonthNames[i]))
            return {Word::kKnown, kMonth, static_cast<long>(i / 3 + 1)};
    }
    if (EqualsFolded(text, "pm"))
        return {Word::kPm, 0, 0};
    // "@" is a delimiter too, so it never comes as a word of its own.
    if (EqualsFolded(text, "at") || EqualsFolded(text, "am"))
        return {Word::kSkipped, 0, 0};
    bool digits = true;
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            digits = false;
            break;
        }
        // Sticks at the cap, so even 39 digits fit a long and, later, the int of a year.
        value = value >= kMaxNumber / 10 ? kMaxNumber : value * 10 + (c - '0');
    }
    if (digits) {
        token = {Word::kKnown, 0, value};
        // The classes overlap: 7 gets all three, 25 is a day or a year, 1999 only a year. A number
        // such as 500 gets none; it stays in the run but matches no letter.
        if (value >= 1 && value <= 12)
            token.classes |= kMonth;
        if (value >= 1 && value <= 31)
            token.classes |= kDay;
        // Two-digit years are read in the window of MakeTime: below 50 is 20xx, 50 to 99 19xx.
        if (value <= 99 || value >= 1900)
            token.classes |= kYear;
        return token;
    }
    // On failure the token is still the default one, so the word counts as unknown.
    if (ReadTimeOfDay(text, token.value))
        token = {Word::kKnown, kTime, token.value};
    return token;
}

// The form tm_year wants: 5 becomes 105 (2005), 75 stays 75 (1975) and 2020 becomes 120.
int YearSince1900(long value) {
    if (value >= 1900)
        return static_cast<int>(value - 1900);
    return static_cast<int>(value < 50 ? value + 100 : value);
}

// "O" must not come here, as it would count as a time; Match steps over it first.
unsigned ClassOf(char letter) {
    switch (letter) {
    case 'M':
        return kMonth;
    case 'D':
        return kDay;
    case 'Y':
        return kYear;
    default:
        return kTime;
    }
}

// Where the pattern matches the run: the token index of the match, or -1. `taken` is the number
// of pattern letters matched; the rest of the pattern was optional.
int Match(const Run& run, std::string_view pattern, std::size_t& taken) {
    std::size_t pos = 0;
    int i = 0;
    int start = 0;
    for (;;) {
        // Must come before the other tests, since `pattern[pos]` is out of range after a full
        // match. Tokens left over are ignored.
        if (pos == pattern.size()) {
            taken = pos;
            return start;
        }
        if (i == run.count) {
            taken = pos;
            // "March 5 2020" against "MDYOT" ends here with `taken` 3. If a token does follow at
            // the "O", it has to match the next letter, or the search starts again.
            return pattern[pos] == 'O' ? start : -1;
        }
        if (pattern[pos] == 'O') {
            ++pos;
        } else if (run.tokens[i].classes & ClassOf(pattern[pos])) {
            ++pos;
            ++i;
        } else {
            // Start again with the first letter: at the mismatching token when tokens were
            // matched, else at the next one.
            if (i == start)
                ++i;
            start = i;
            pos = 0;
        }
    }
}

// The time of a match: today's date at midnight with the fields of the match put in.
long BuildTime(const Run& run, std::string_view pattern, int start, std::size_t taken, int flags,
               const std::tm& today) {
    // Date fields the pattern lacks keep today's values: "MY" keeps today's day of the month.
    std::tm t = today;
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    bool hasYear = false;
    int token = start;
    for (std::size_t k = 0; k < taken; ++k) {
        if (pattern[k] == 'O')
            continue;
        long value = run.tokens[token++].value;
        switch (pattern[k]) {
        case 'Y':
            hasYear = true;
            // Under this flag the written year is passed over, yet it still counts as given, so
            // the step back a year below does not apply.
            if (!(flags & kKeepCurrentYear))
                t.tm_year = YearSince1900(value);
            break;
        case 'M':
            t.tm_mon = static_cast<int>(value - 1);
            break;
        case 'D':
            t.tm_mday = static_cast<int>(value);
            break;
        default: {
            int hour = static_cast<int>(value / 3600);
            // The test on the hour keeps a time with its own "pm" attached from moving twice.
            t.tm_hour = run.pm && hour < 12 ? hour + 12 : hour;
            t.tm_min = static_cast<int>(value / 60 % 60);
            t.tm_sec = static_cast<int>(value % 60);
        }
        }
    }
    // Without a year, a month later than the current one is taken from last year: "Dec 30" read in
    // January goes back a year.
    if ((flags & kYearBeforeForLaterMonth) && !hasYear && t.tm_mon > today.tm_mon)
        --t.tm_year;
    // Lets mktime work out daylight saving for the date itself; the flag copied from today could
    // shift the hour.
    t.tm_isdst = -1;
    std::time_t time = std::mktime(&t);
    // ReadDate takes 0 as no result and goes on to the next pattern.
    return time == -1 ? 0 : static_cast<long>(time);
}

// Reads the text in runs of known tokens and gives each run to the patterns in order; the first
// non-zero time wins.
long ReadDate(const char* text, const std::string_view* patterns, std::size_t patternCount, int flags,
              long now) {
    std::time_t nowTime = now;
    std::tm today;
    if (!text || !localtime_r(&nowTime, &today))
        return 0;
    const char* p = text;
    bool more = true;
    Run run;
    while (more) {
        run.count = 0;
        run.pm = false;
        std::string_view word;
        for (;;) {
            if (!NextToken(p, word)) {
                more = false;
                break;
            }
            Token token = Classify(word);
            if (token.word == Word::kSkipped)
                continue;
            if (token.word == Word::kPm) {
                run.pm = true;
                continue;
            }
            // In "posted March 5, 2020 by" the outer words are unknown, so the three date tokens
            // make a run of their own.
            if (token.word == Word::kUnknown)
                break;
            if (run.count < kMaxRunTokens)
                run.tokens[run.count++] = token;
        }
        if (run.count == 0)
            continue;
        // The order settles ambiguous dates: "3/4/2020" fits "MDYOT" first and is March 4, while
        // in "25/3/2020" 25 cannot be a month, so "DMYOT" takes it.
        for (std::size_t i = 0; i < patternCount; ++i) {
            std::size_t taken;
            int start = Match(run, patterns[i], taken);
            if (start < 0)
                continue;
            if (long time = BuildTime(run, patterns[i], start, taken, flags, today); time != 0)
                return time;
        }
    }
    return 0;
}

} // namespace

long ParseDateTimeAt(const char* text, int flags, long now) {
    return ReadDate(text, kPatterns, std::size(kPatterns), flags, now);
}

long ParseDateTime(const char* text, int flags) {
    return ParseDateTimeAt(text, flags, Now());
}

// Either case is accepted, so "mdot" works as "MDOT". -1 means a null format or another letter in
// it; 0 means no date was found.
long ParseDateFormatAt(const char* format, const char* text, int flags, long now) {
    if (!format)
        return -1;
    std::string pattern;
    for (const char* p = format; *p; ++p) {
        char letter = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
        if (std::string_view("YMDTO").find(letter) == std::string_view::npos)
            return -1;
        pattern += letter;
    }
    std::string_view only = pattern;
    // `flags` is only a switch here: any non-zero value turns on kYearBeforeForLaterMonth and
    // nothing else.
    return ReadDate(text, &only, 1, flags ? kYearBeforeForLaterMonth : 0, now);
}

long ParseDateFormat(const char* format, const char* text, int flags) {
    return ParseDateFormatAt(format, text, flags, Now());
}

// Gives the first time in the text as seconds of the day. 0 means that none was found, but it is
// also the value of "0:00".
long FindTimeOfDay(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    std::string_view token;
    while (NextToken(p, token)) {
        Token found = Classify(token);
        if (!(found.classes & kTime))
            continue;
        std::string_view next;
        // 43200 is noon. "7:05 pm" gives 25500 + 43200 = 68700, while "12:30 pm" is past noon
        // already and stays as it is.
        if (found.value < 43200 && NextToken(p, next) && EqualsFolded(next, "pm"))
            found.value += 43200;
        return found.value;
    }
    return 0;
}

// Null outputs are skipped, so a caller can ask for just some parts. On failure the result is -1
// and no output is written.
int SplitTime(long time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
    std::time_t t = time;
    std::tm parts;
    if (!localtime_r(&t, &parts))
        return -1;
    for (auto [out, value] : {std::pair{year, parts.tm_year + 1900},
                              {month, parts.tm_mon + 1},
                              {day, parts.tm_mday},
                              {hour, parts.tm_hour},
                              {minute, parts.tm_min},
                              {second, parts.tm_sec}}) {
        if (out)
            *out = value;
    }
    return 0;
}

long Now() {
    return static_cast<long>(std::time(nullptr));
}

long Today() {
    return MidnightOf(Now());
}

// Goes through calendar fields because midnight is local and a day with a clock change is not 24
// hours long. If a conversion fails, `time` comes back unchanged.
long MidnightOf(long time) {
    std::time_t t = time;
    std::tm parts;
    if (!localtime_r(&t, &parts))
        return time;
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    parts.tm_isdst = -1;
    std::time_t midnight = std::mktime(&parts);
    return midnight == -1 ? time : static_cast<long>(midnight);
}

// mktime normalises fields out of range, so day 0 is the last day of the month before.
long MakeTime(int year, int month, int day, int hour, int minute, int second) {
    long long fullYear = year >= 100 ? year : year < 50 ? 2000LL + year : 1900LL + year;
    // In int, INT_MIN - 1 would overflow; as long long it is caught by the next check.
    long long monthIndex = static_cast<long long>(month) - 1;
    if (monthIndex < INT_MIN || fullYear - 1900 > INT_MAX)
        return -1;
    std::tm parts{};
    parts.tm_year = static_cast<int>(fullYear - 1900);
    parts.tm_mon = static_cast<int>(monthIndex);
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    std::time_t time = std::mktime(&parts);
    return time == -1 ? -1 : static_cast<long>(time);
}

} // namespace htmlscan
