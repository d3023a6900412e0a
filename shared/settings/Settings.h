#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The system's settings, kept in the per-user registry file (platform/registry), and the small
// routines that sit beside them: dates for display, the current time and the connection check.
// A setting that is missing or unreadable gives its default; nothing is reported.

// Buffers the settings are read into, terminating zero included: a longer value is unreadable.
inline constexpr size_t kPathSettingBytes = 248;  // DSN22, ResDir
inline constexpr size_t kDefaultValueBytes = 256; // RegReadDefault
inline constexpr size_t kBrokerPageBytes = 512;   // BrokerPage

// The suggestion mail builds its key names from this prefix.
inline constexpr const char kQuenvarKey[] = "SOFTWARE\\Norvale\\Quenvar\\";
inline constexpr const char kDatabasePathKey[] = "SOFTWARE\\Norvale\\Quenfetch\\DSN22";
inline constexpr const char kResourceDirKey[] = "SOFTWARE\\Norvale\\Quenfetch\\ResDir";
inline constexpr const char kDetectConnectKey[] = "SOFTWARE\\Norvale\\Quenfetch\\DetectConnect";
inline constexpr const char kHomePageKey[] = "SOFTWARE\\Norvale\\Quenvar\\HomePage";
inline constexpr const char kBrokerPageKey[] = "SOFTWARE\\Norvale\\Quenvar\\BrokerPage";
inline constexpr const char kRealEmailKey[] = "SOFTWARE\\Norvale\\Quenvar\\RealEmail";
inline constexpr const char kEmailKey[] = "SOFTWARE\\Norvale\\Quenvar\\email";
inline constexpr const char kNotifyAddrKey[] = "SOFTWARE\\Norvale\\Quenvar\\notifyAddr";
inline constexpr const char kTransfeeBaseKey[] = "SOFTWARE\\Norvale\\Quenvar\\TransfeeBase";
inline constexpr const char kTransfeePerKey[] = "SOFTWARE\\Norvale\\Quenvar\\TransfeePer";
inline constexpr const char kKelpbedTimeKey[] = "SOFTWARE\\Norvale\\Quenvar\\KelpbedTime";

// The database file: DSN22, else DataFolder() + "/resources/Kelp.db". isDefault, when given, tells
// whether the default was taken.
std::string GetDatabasePath(bool* isDefault = nullptr);

// The resource directory (reports, logs, pages): ResDir, else DataFolder() + "/resources".
std::string GetResourceDir();

// Reads a setting's value (at most kDefaultValueBytes - 1 bytes). value is set to "" first and
// receives the text only on success. Returns 0, or an errno value: ENOENT when missing, ERANGE
// when too long, EINVAL for a key path that cannot be stored, or the file error.
int RegReadDefault(const std::string& keyPath, std::string& value);

// Writes a setting's value, creating the key when missing. Returns 0 or an errno value.
int RegWriteDefault(const std::string& keyPath, const std::string& value);

// 1 when written, else 0.
int SaveBrokerPage(const std::string& address);
// The broker page, "" when missing or longer than kBrokerPageBytes - 1.
std::string LoadBrokerPage();

// Writes the commission base and then, only when that worked, the percent, each as "%.3f" text
// with a '.' whatever the locale. 1 when both were written, else 0.
int SaveTransactionFee(double base, double percent);
// Reads both texts' leading numbers. 0 when the base cannot be read (both outs untouched); 0 when
// the percent cannot be read (the base is then set); 1 when both were read.
int LoadTransactionFee(double& base, double& percent);

// The time in local time as "Mar 05" (shortFormat) or "March 05, 2026", with English month names
// whatever the locale. A time of 0 or less formats the current time.
std::string FormatDate(int64_t time, bool shortFormat);

// Seconds since 1970-01-01 UTC.
int64_t CurrentTime();

// Stores "yes" or "no" in DetectConnect. 1 when written, 0 on a registry error.
int SetDetectConnect(bool detect);
// 0 when DetectConnect reads "no" in any case; 1 otherwise, also when missing or unreadable.
int GetDetectConnect();

// Whether the programs may go online. With DetectConnect on (the default) the answer is yes and
// the system is not asked; with it off, yes when a network interface other than loopback is up
// and running, and also when the interfaces cannot be listed.
bool IsInternetConnected();
