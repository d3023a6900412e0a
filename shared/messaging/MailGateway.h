#pragma once

#include <string>

// Mail goes out through the mail gateway: one HTTP GET of its page "SendEmail.asp" whose query
// carries the form-encoded sender, recipients, subject, copy addresses and text. The gateway's
// answer is saved to "temp.html" in the resource directory and not read. True when the gateway
// answered, whatever it said.
bool SendMail(const std::string& from, const std::string& to, const std::string& cc,
              const std::string& subject, const std::string& contents);

// The sender address of the load agent's mails (a setting).
std::string MailSenderAddress();
