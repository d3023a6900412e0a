/*
 * Stores settings as text in the registry, and answers the date, clock and connection questions
 * that go with them. Reads pass through ReadLimited, which makes a value too long for its buffer
 * an error; its callers hand that error on or replace it with a default. Writes pass through
 * RegWriteDefault. Nothing is cached between calls, so a changed setting counts from the next read
 * on.
 */
#include "shared/settings/Settings.h"

#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"
#include "shared/settings/ConnectionCheck.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <net/if.h>
#include <string_view>

namespace {

// Reads a value that must fit a buffer of bufferBytes with its terminating zero.
int ReadLimited(std::string_view keyPath, size_t bufferBytes, std::string& value) {
    value.clear();
    // The text lands in a local first, so a failed or oversized read leaves value empty.
    std::string read;
    if (int error = platform::RegistryRead(keyPath, read); error != 0)
        return error;
    if (read.size() + 1 > bufferBytes)
        return ERANGE;
    value = std::move(read);
    return 0;
}

std::string PathSettingOr(std::string_view keyPath, const std::string& fallback, bool* isDefault) {
    std::string value;
    // Any error selects the fallback, a too long path included; a text read without error is
    // returned even when it is empty.
    bool useDefault = ReadLimited(keyPath, kPathSettingBytes, value) != 0;
    if (isDefault)
        *isDefault = useDefault;
    return useDefault ? fallback : value;
}

std::string FormatFixed3(double value) {
    std::array<char, 400> buffer{}; // room for the widest double in fixed notation
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    // to_chars adds no terminating zero, so the returned end pointer marks where the text stops.
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0.000");
}

// The number at the start of the text as the C library's atof reads it in the "C" locale (leading
// blanks skipped, an optional sign, 0 when no number starts there), whatever the process's locale.
double LeadingNumber(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    // from_chars takes a minus but rejects a plus, so a plus is dropped here. In "+-1" it stays,
    // which makes the parse fail and give 0 instead of -1.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    // Parsing stops at the first character that cannot continue the number and ignores the rest:
    // "2,5" gives 2 and "7.25 dollars" gives 7.25.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond the range of a double counts as none.
    return ec == std::errc() ? value : 0;
}

} // namespace

std::string GetDatabasePath(bool* isDefault) {
    return PathSettingOr(kDatabasePathKey, platform::DataFolder() + "/resources/Kelp.db", isDefault);
}

std::string GetResourceDir() {
    return PathSettingOr(kResourceDirKey, platform::DataFolder() + "/resources", nullptr);
}

int RegReadDefault(const std::string& keyPath, std::string& value) {
    return ReadLimited(keyPath, kDefaultValueBytes, value);
}

int RegWriteDefault(const std::string& keyPath, const std::string& value) {
    return platform::RegistryWrite(keyPath, value);
}

int SaveBrokerPage(const std::string& address) {
    return RegWriteDefault(kBrokerPageKey, address) == 0 ? 1 : 0;
}

std::string LoadBrokerPage() {
    std::string page;
    // The error can be ignored because ReadLimited leaves page empty on failure.
    ReadLimited(kBrokerPageKey, kBrokerPageBytes, page);
    return page;
}

int SaveTransactionFee(double base, double percent) {
    if (RegWriteDefault(kTransfeeBaseKey, FormatFixed3(base)) != 0)
        return 0;
    // When this second write fails, the new base is already stored, so a result of 0 does not mean
    // that nothing changed.
    return RegWriteDefault(kTransfeePerKey, FormatFixed3(percent)) == 0 ? 1 : 0;
}

int LoadTransactionFee(double& base, double& percent) {
    std::string text;
    if (RegReadDefault(kTransfeeBaseKey, text) != 0)
        return 0;
    // A text without a number still counts as read: it sets 0 and does not make the function fail.
    base = LeadingNumber(text);
    if (RegReadDefault(kTransfeePerKey, text) != 0)
        return 0;
    percent = LeadingNumber(text);
    return 1;
}

std::string FormatDate(int64_t time, bool shortFormat) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    time_t when = static_cast<time_t>(time > 0 ? time : CurrentTime());
    tm local{};
    // localtime_r fails when the year does not fit in a tm; the result is then an empty text.
    if (!localtime_r(&when, &local))
        return {};
    std::string_view month = kMonths[static_cast<size_t>(local.tm_mon) % kMonths.size()];
    // Two digits and a zero, so that day 5 becomes "05" and can be appended as a C string.
    char day[3] = {static_cast<char>('0' + local.tm_mday / 10), static_cast<char>('0' + local.tm_mday % 10),
                   0};
    if (shortFormat)
        return std::string(month.substr(0, 3)) + " " + day;
    return std::string(month) + " " + day + ", " + std::to_string(local.tm_year + 1900);
}

int64_t CurrentTime() {
    return static_cast<int64_t>(::time(nullptr));
}

int SetDetectConnect(bool detect) {
    return RegWriteDefault(kDetectConnectKey, detect ? "yes" : "no") == 0 ? 1 : 0;
}

int GetDetectConnect() {
    std::string value;
    // The length test comes first, so both characters exist when they are compared, and longer
    // texts such as "nope" leave the check on.
    if (RegReadDefault(kDetectConnectKey, value) != 0 || value.size() != 2)
        return 1;
    bool isNo = (value[0] == 'n' || value[0] == 'N') && (value[1] == 'o' || value[1] == 'O');
    return isNo ? 0 : 1;
}

bool HasActiveInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        // One entry must meet all three conditions; flags spread over several entries do not add
        // up.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            return true;
    }
    return false;
}

bool IsInternetConnected() {
    if (GetDetectConnect() == 1)
        return true;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return true; // cannot ask the system: do not block the programs
    // The answer is taken before freeifaddrs, since the list's entries are gone after it.
    bool connected = HasActiveInterface(interfaces);
    freeifaddrs(interfaces);
    return connected;
}
