#pragma once

#include <string>

// The settings that the messaging code reads, in one place.
namespace msg::settings {

inline constexpr const char kMailGatewayKey[] = "SOFTWARE\\Norvale\\Quenfetch\\MailGateway";
inline constexpr const char kMailSenderKey[] = "SOFTWARE\\Norvale\\Quenfetch\\MailSender";
inline constexpr const char kConnectTimeoutKey[] = "SOFTWARE\\Norvale\\Quenfetch\\HttpConnectTimeout";
inline constexpr const char kTotalTimeoutKey[] = "SOFTWARE\\Norvale\\Quenfetch\\HttpTimeout";

// The connection check: false only when the machine is known to be offline.
bool IsConnected();
// The folder of reports and pages; the mail gateway's answer is saved there.
std::string ResourceDir();
// The base address of the mail gateway ("https://host[:port]"); its page is "/SendEmail.asp".
std::string MailGatewayHost();
// The sender address of the mails that the load agent sends.
std::string MailSender();
// Time-outs of an HTTP request, in seconds: to connect, and for the whole request.
long HttpConnectTimeout();
long HttpTotalTimeout();

} // namespace msg::settings
