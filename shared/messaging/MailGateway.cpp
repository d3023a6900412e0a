/*
 * Sends a mail as the query of one web request and supplies the sender address from the settings.
 */
#include "shared/messaging/MailGateway.h"

#include "shared/messaging/HttpRequest.h"
#include "shared/messaging/MessagingSettings.h"

bool SendMail(const std::string& from, const std::string& to, const std::string& cc,
              const std::string& subject, const std::string& contents) {
    // Each value is encoded by itself, so an & or = inside a text cannot end its field: "a&b" goes
    // out as "a%26b".
    std::string query = "from=" + UrlEncode(from) + "&to=" + UrlEncode(to) +
                        "&subject=" + UrlEncode(subject) + "&cc=" + UrlEncode(cc) +
                        "&contents=" + UrlEncode(contents);
    // Two equal mails have the same address, so without kReload a cached answer could keep the
    // second from the gateway.
    CHttpRequest request(msg::settings::MailGatewayHost() + "/SendEmail.asp?" + query,
                         msg::settings::ResourceDir() + "/temp.html", "GET", {}, {}, {},
                         CHttpRequest::kReload);
    return request.Send();
}

std::string MailSenderAddress() {
    return msg::settings::MailSender();
}
