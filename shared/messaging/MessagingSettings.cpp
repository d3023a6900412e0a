#include "shared/messaging/MessagingSettings.h"

#include "platform/paths/Paths.h"

namespace msg::settings {

bool IsConnected() {
    return true;
}

std::string ResourceDir() {
    return platform::DataFolder() + "/resources";
}

std::string MailGatewayHost() {
    return "https://www.norvale.com";
}

std::string MailSender() {
    return "alerts@norvale.com";
}

long HttpConnectTimeout() {
    return 15;
}

long HttpTotalTimeout() {
    return 60;
}

} // namespace msg::settings
