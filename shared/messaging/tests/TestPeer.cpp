// A second program for the tests: it opens both queues and its window, answers requests as its
// script says, and records every message that it receives, one line each (PeerRecord.h).
//
//   queue_test_peer [--title T] [--inbox Q] [--outbox Q] [--reply-to NAME] [--count N]
//
// Defaults: the title is the program's file name, so that a copy named "Quenfetch" is the load
// agent's window; its inbox is "QuenfetchMq", its outbox "QuenvarMq", and replies go to the
// window that FindAppWindow("Quenvar") finds. With --count it ends after N messages.
// Environment (a started copy gets no arguments): NORVALE_PEER_RECORD, the file to append to,
// whose first line is "pid N"; NORVALE_PEER_SCRIPT, lines "<request type> <reply type>";
// NORVALE_PEER_NO_WINDOW=1 ends at once without a window (a program that fails to come up).
#include "shared/messaging/AppWindow.h"
#include "shared/messaging/InboxReader.h"
#include "shared/messaging/SharedMemQueue.h"
#include "shared/messaging/tests/PeerRecord.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

CQueueMessage ReplyTo(const CQueueMessage& request, int32_t replyType) {
    int err = 0;
    int32_t id = NewMessageId();
    switch (replyType) {
    case msg::kLoadDone: {
        std::vector<uint32_t> ids;
        request.GetSecIDs(ids);
        return CQueueMessage::MakeLoadDoneReply(id, ids, request.GetType(err));
    }
    case msg::kInfoPageUrl: {
        int32_t secId = request.GetSecID(err);
        return CQueueMessage::MakeUrlReply(id, secId, request.GetInfoType(err),
                                           "http://peer.test/" + std::to_string(secId));
    }
    case msg::kGeneralSite:
        return CQueueMessage::MakeGeneralUrlReply(id, "http://site.test/", "Site", 0, 0);
    default:
        return CQueueMessage::MakeBasic(id, replyType);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (Env("NORVALE_PEER_NO_WINDOW") == "1")
        return 3;
    std::string self = argv[0];
    std::string title = self.substr(self.rfind('/') + 1);
    std::string inbox = kAgentInboxName, outbox = kMainInboxName, replyTo = "Quenvar";
    long count = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--title")
            title = value;
        else if (option == "--inbox")
            inbox = value;
        else if (option == "--outbox")
            outbox = value;
        else if (option == "--reply-to")
            replyTo = value;
        else if (option == "--count")
            count = std::atol(value.c_str());
    }
    std::map<int32_t, int32_t> script;
    std::ifstream scriptFile(Env("NORVALE_PEER_SCRIPT"));
    for (int32_t request, reply; scriptFile >> request >> reply;)
        script[request] = reply;
    std::ofstream record;
    if (!Env("NORVALE_PEER_RECORD").empty()) {
        record.open(Env("NORVALE_PEER_RECORD"), std::ios::app);
        record << "pid " << getpid() << std::endl;
    }

    CSharedMemQueue in(inbox), out(outbox);
    auto reader = CInboxReader::Open(title, in);
    if (!reader)
        return 2;
    long received = 0;
    while (count < 0 || received < count) {
        pollfd watch{reader->Fd(), POLLIN, 0};
        if (poll(&watch, 1, 1000) <= 0)
            continue;
        reader->OnReadable([&](const CQueueMessage& message) {
            ++received;
            if (record.is_open())
                record << RecordLine(message) << std::endl; // seen before it is answered
            int err = 0;
            auto answer = script.find(message.GetType(err));
            if (err == 0 && answer != script.end()) {
                out.Write(ReplyTo(message, answer->second));
                if (auto window = FindAppWindow(replyTo))
                    RingDoorbell(*window);
            }
            return true;
        });
    }
    return 0;
}
