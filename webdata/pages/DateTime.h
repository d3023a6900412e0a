#pragma once

// Dates and times as sites write them ("Jan. 5, 2000 4:01pm", "5-Jan-00", "12/31/99"), read into
// seconds since 1970. Every time is a local time of the machine.
namespace htmlscan {

// Flags of ParseDateTime.
inline constexpr int kKeepCurrentYear = 1;         // ignore the year in the text
inline constexpr int kYearBeforeForLaterMonth = 2; // a date without year after this month is last year's

// The first date found in the text, in seconds since 1970; 0 when none. Today's date fills the
// fields that the text leaves out.
long ParseDateTime(const char* text, int flags);
// The same with "now" given, for callers that decide the day themselves.
long ParseDateTimeAt(const char* text, int flags, long now);

// The same with one pattern of letters (any case): Y year, M month, D day, T time of day, O the
// rest is optional. -1 for a letter outside them; any non-zero flags act as
// kYearBeforeForLaterMonth.
long ParseDateFormat(const char* format, const char* text, int flags);
long ParseDateFormatAt(const char* format, const char* text, int flags, long now);

// Seconds since midnight of the first time of day in the text ("4:01", "10:30pm", "9:05:10"),
// 12 hours more when the next word is "pm" and the time is before noon; 0 when none.
long FindTimeOfDay(const char* text);

// The local parts of a time (year in full, month 1 to 12); any pointer may be null. 0, or -1 when
// the time cannot be converted.
int SplitTime(long time, int* year, int* month, int* day, int* hour, int* minute, int* second);

long Now();
// Local midnight of today.
long Today();
// Local midnight of the day of the time (a calendar day, also on a daylight-saving change).
long MidnightOf(long time);

// A local time in seconds since 1970; -1 when it cannot be converted. A year of 100 or more is a
// full year; below 50 it means 2000 + year, 50 to 99 mean 1900 + year.
long MakeTime(int year, int month, int day, int hour, int minute, int second);

} // namespace htmlscan
